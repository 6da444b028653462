/*
 * Checks that the notifier passes an event to the callbacks whose mask has that event's bit, and
 * that adding and removing callbacks behaves, even during a broadcast. The callbacks are plain
 * functions that append to one shared log, which the tests read back for order and data. The
 * fixture destroys the singleton before and after each test, so no registration carries over.
 */
#include "gfx/draw/LoadProgressNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Received {
  std::string who;
  int event;
  void* data;
};

std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

void First(int event, void* data) {
  Log().push_back({"first", event, data});
}
void Second(int event, void* data) {
  Log().push_back({"second", event, data});
}
// Removes Second when it is called before it.
void RemovesSecond(int event, void* data) {
  Log().push_back({"remover", event, data});
  LoadProgressNotifier::GetInstance()->Remove(Second);
}

class Notifier : public testing::Test {
 protected:
  void SetUp() override {
    LoadProgressNotifier::DestroyInstance();
    Log().clear();
  }
  void TearDown() override { LoadProgressNotifier::DestroyInstance(); }
  LoadProgressNotifier* N() { return LoadProgressNotifier::GetInstance(); }
};

TEST_F(Notifier, TheFrameworksMaskReceivesTheLoadEventsOnly) {
  // 14 is 2 | 4 | 8, so of the seven events sent below only those three are logged.
  N()->Add(First, 14);
  N()->Add(First, 1 | 16 | 32 | 64);  // already registered: keeps 14
  EXPECT_EQ(N()->GetMask(First), 14);
  EXPECT_EQ(N()->GetNumCallbacks(), 1);
  float percent = 40.0f;
  for (int event : {1, 2, 4, 8, 16, 32, 64}) N()->Notify(event, event == 4 ? &percent : nullptr);
  ASSERT_EQ(Log().size(), 3u);
  EXPECT_EQ(Log()[0].event, 2);
  EXPECT_EQ(Log()[1].event, 4);
  EXPECT_EQ(*static_cast<float*>(Log()[1].data), 40.0f);
  EXPECT_EQ(Log()[2].event, 8);
  EXPECT_EQ(Log()[2].data, nullptr);
}

TEST_F(Notifier, EveryCallbackAskingForTheEventIsCalledOnceInTheOrderOfTheMap) {
  N()->Add(Second, 64);
  N()->Add(First, 64 | 2);
  N()->Notify(64, nullptr);
  ASSERT_EQ(Log().size(), 2u);
  // The map is ordered by callback.
  const bool firstBelow = std::less<LoadProgressNotifier::Callback>()(First, Second);
  EXPECT_EQ(Log()[0].who, firstBelow ? "first" : "second");
  EXPECT_EQ(Log()[1].who, firstBelow ? "second" : "first");

  Log().clear();
  N()->Remove(Second);
  N()->Remove(Second);  // not registered any more: nothing
  EXPECT_EQ(N()->GetMask(Second), 0);
  N()->Notify(64, nullptr);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].who, "first");
}

TEST_F(Notifier, ACallbackRemovedDuringTheBroadcastIsNotCalled) {
  N()->Add(RemovesSecond, 8);
  N()->Add(Second, 8);
  N()->Notify(8, nullptr);
  const bool removerFirst = std::less<LoadProgressNotifier::Callback>()(RemovesSecond, Second);
  // If the remover comes first, Second is gone before its turn and one call is logged; otherwise
  // Second has already run and there are two. Either way it ends up unregistered.
  ASSERT_EQ(Log().size(), removerFirst ? 1u : 2u);
  EXPECT_EQ(N()->GetMask(Second), 0);
}

}  // namespace
