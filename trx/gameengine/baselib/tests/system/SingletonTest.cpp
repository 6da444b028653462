// The singleton lifetime: made on first use, again after an explicit
// destruction, and left to the exit guard only when nothing destroyed it.
#include "baselib/system/BLSingleton.h"

#include <gtest/gtest.h>

namespace {

// Each test uses a type of its own: the destroyed flag is per type and, as in
// the program, is never cleared. Counts are taken relative to the start of a
// test, so that the tests repeat.
template <int kId>
class Probe : public BLSingleton {
 public:
  static inline int numMade = 0;
  static inline int numDeleted = 0;
  int value;

 private:
  template <class T>
  friend class ::BLSingletonOf;
  explicit Probe(int v = 0) : value(v) { ++numMade; }
  ~Probe() override { ++numDeleted; }
};

TEST(Singleton, GetMakesOnceAndAgainAfterDestroy) {
  using P = Probe<1>;
  using Of = BLSingletonOf<P>;
  const int made = P::numMade, deleted = P::numDeleted;
  EXPECT_EQ(Of::Peek(), nullptr);
  P* first = Of::Get(7);
  EXPECT_EQ(Of::Get(9), first) << "a second Get returns the same instance";
  EXPECT_EQ(first->value, 7);
  EXPECT_EQ(P::numMade, made + 1);

  Of::Destroy();
  EXPECT_EQ(P::numDeleted, deleted + 1);
  EXPECT_EQ(Of::Peek(), nullptr);
  EXPECT_TRUE(Of::WasDestroyed());

  P* second = Of::Get(3);
  EXPECT_EQ(P::numMade, made + 2) << "Get after Destroy makes a new instance";
  EXPECT_EQ(second->value, 3);
  Of::Destroy();
  EXPECT_EQ(P::numDeleted, deleted + 2);
  Of::Destroy();  // nothing left: deletes nothing
  EXPECT_EQ(P::numDeleted, deleted + 2);
}

TEST(Singleton, CreateMakesOnlyWhenAbsent) {
  using P = Probe<2>;
  using Of = BLSingletonOf<P>;
  const int made = P::numMade;
  Of::Create(5);
  Of::Create(6);
  EXPECT_EQ(P::numMade, made + 1);
  EXPECT_EQ(Of::Peek()->value, 5);
  Of::Destroy();
}

TEST(Singleton, GuardDestroysWhatNoShutDownDestroyed) {
  using P = Probe<3>;
  const int deleted = P::numDeleted;
  {
    BLSingletonGuard<P> guard;
    BLSingletonOf<P>::Get();
  }
  EXPECT_EQ(P::numDeleted, deleted + 1);
  EXPECT_EQ(BLSingletonOf<P>::Peek(), nullptr);
}

TEST(Singleton, GuardDoesNotDestroyAgainAfterDestroy) {
  using P = Probe<4>;
  using Of = BLSingletonOf<P>;
  const int deleted = P::numDeleted;
  {
    BLSingletonGuard<P> guard;
    Of::Get();
    Of::Destroy();
    EXPECT_EQ(P::numDeleted, deleted + 1);
  }
  EXPECT_EQ(P::numDeleted, deleted + 1);

  // An instance made again after the shut-down is left alone at exit, as
  // other statics destroyed later may still use it.
  {
    BLSingletonGuard<P> guard;
    Of::Get();
  }
  EXPECT_EQ(P::numDeleted, deleted + 1);
  ASSERT_NE(Of::Peek(), nullptr);
  Of::Destroy();
  EXPECT_EQ(P::numDeleted, deleted + 2);
}

}  // namespace
