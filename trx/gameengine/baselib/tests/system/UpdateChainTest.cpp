#include "baselib/system/UpdateChain.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the callbacks of a test did, in order.
std::string g_calls;

int A() {
  g_calls += 'a';
  return 0;
}
int B() {
  g_calls += 'b';
  return 0;
}
int Ends() {
  g_calls += 'E';
  return 1;
}
int Seven() {
  g_calls += '7';
  return 7;
}
int RemovesItself() {
  g_calls += 'r';
  UpdateChain::GetInstance()->Remove(RemovesItself);
  return 0;
}
int RemovesA() {
  g_calls += 'x';
  UpdateChain::GetInstance()->Remove(A);
  return 0;
}
int AddsB() {
  g_calls += '+';
  UpdateChain::GetInstance()->Remove(AddsB);
  UpdateChain::GetInstance()->Add(B);
  return 0;
}

class Chain : public testing::Test {
 protected:
  void SetUp() override {
    UpdateChain::DestroyInstance();
    g_calls.clear();
  }
  void TearDown() override { UpdateChain::DestroyInstance(); }
  UpdateChain& chain() { return *UpdateChain::GetInstance(); }
  std::string RunOnce() {
    g_calls.clear();
    chain().Run();
    return g_calls;
  }
};

TEST_F(Chain, RunsInOrderAndStopsAfterOne) {
  EXPECT_EQ(chain().Run(), 0);  // empty
  chain().Add(A);
  chain().Add(Ends);
  chain().Add(B);
  EXPECT_EQ(chain().Run(), 1);
  EXPECT_EQ(g_calls, "aE");
  chain().Remove(Ends);
  chain().Add(Seven);
  EXPECT_EQ(chain().Run(), 7);  // the last called callback's result
}

TEST_F(Chain, AddedTwiceRunsTwiceAndRemoveTakesOne) {
  chain().Add(A);
  chain().Add(B);
  chain().Add(A);
  EXPECT_EQ(RunOnce(), "aba");
  chain().Remove(A);
  EXPECT_EQ(RunOnce(), "ba");
  chain().Remove(Seven);  // absent
  chain().Add(nullptr);
  EXPECT_EQ(RunOnce(), "ba");
}

// A callback that removes itself or one before it used to make the run skip
// the callback behind it.
TEST_F(Chain, CallbacksChangingTheChainWhileItRuns) {
  chain().Add(RemovesItself);
  chain().Add(A);
  EXPECT_EQ(RunOnce(), "ra");
  EXPECT_EQ(RunOnce(), "a");

  chain().Add(RemovesA);
  chain().Add(B);
  EXPECT_EQ(RunOnce(), "axb");
  EXPECT_EQ(RunOnce(), "xb");

  chain().Add(AddsB);  // B added during the run runs in it
  EXPECT_EQ(RunOnce(), "xb+b");
  EXPECT_EQ(RunOnce(), "xbb");
}

TEST_F(Chain, DestroyedChainComesBackEmpty) {
  chain().Add(A);
  UpdateChain::DestroyInstance();
  EXPECT_EQ(RunOnce(), "");
}

}  // namespace
