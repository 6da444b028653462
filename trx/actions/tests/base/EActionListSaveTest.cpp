// The queue's save-game state: round trips, and damaged or foreign streams
// refused whole.
#include "ActionsTest.h"
#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "world/serializer/ESerializer.h"

#include <cstdint>
#include <functional>

namespace actions_test {
namespace {

using Ints = std::vector<int>;

// An action of a class the registry does not know.
class UnregisteredAction : public ScriptedAction {
 public:
  // The name handed to the base is the one that ends up in the saved stream, so the load test can
  // look for it in the console message.
  UnregisteredAction() : ScriptedAction("TestActionUnregistered") {}
};

// A registered class that is no action.
class NotAnAction : public RegisteredObject {};
// Registration happens in the initializer of this namespace-scope constant, so the registry knows
// the class before a test body runs.
const ClassDescriptor* const kNotAnAction = BLRegisterClass<NotAnAction>("TestNotAnAction");

// The helpers share one file, q.bin in the test's scratch folder: Save and SaveRaw write it, Load
// reads it back. A recording console stands in during each test so that refusal messages can be
// counted.
class ActionSaveTest : public ActionFileTest {
 protected:
  void SetUp() override {
    ActionFileTest::SetUp();
    BLSetConsole(&console_);
  }
  void TearDown() override {
    // console_ is a member and dies with the fixture after TearDown, so the global pointer to it
    // has to go first.
    BLSetConsole(nullptr);
    ActionFileTest::TearDown();
  }

  void Save(EActionList& list) {
    ESerializer out;
    // A failed ASSERT returns only from this helper, not from the test that called it. The
    // serializer is local, so it is gone before Load opens the same file.
    ASSERT_TRUE(out.OpenWrite(Url("q.bin").c_str(), nullptr, 0));
    EXPECT_TRUE(list.SerializeTo(out));
  }
  // Writes the values through write.
  void SaveRaw(const std::function<void(ESerializer&)>& write) {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("q.bin").c_str(), nullptr, 0));
    write(out);
  }
  bool Load(EActionList& list) {
    ESerializer in;
    // EXPECT, because a gtest ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(in.OpenRead(Url("q.bin").c_str(), nullptr, nullptr));
    return list.SerializeFrom(in);
  }
  // A queue of three actions, the first begun when begin is set.
  void SaveThree(bool begin) {
    EActionList list;
    // The script says running so that the step below leaves this action queued; had it finished,
    // only two actions would be saved.
    auto* a = MakeA({EAction::kRunning}, 11);
    auto* b = MakeB({}, 22);
    auto* c = MakeC({}, 33);
    // The tag and the interruptible flag differ from the defaults on different actions, so a value
    // lost or read into the wrong action shows up.
    b->SetTag("fistfight");
    c->SetInterruptible(false);
    list.PushAction(ACTION_APPEND, a);
    list.PushAction(ACTION_APPEND, b);
    list.PushAction(ACTION_APPEND, c);
    if (begin) {
      // In the second round the list of the first round has been cleared at its end. Without the
      // reset, Update would stop after the pre-action hook and the action would not be started.
      EActionList::ResetListCleared();
      list.Update();
      ASSERT_TRUE(a->IsStarted());
    }
    Save(list);
  }
  // Refusal leaves an empty queue and deletes what was read.
  void ExpectRefused(EActionList& list) {
    EXPECT_FALSE(Load(list));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.HasFirstBegun());
    for (const std::string& event : Log()) {
      // rfind with position 0 matches only at the start, so this is a prefix test. An empty log
      // passes as well.
      EXPECT_EQ(event.rfind("delete ", 0), 0u) << event;
    }
  }

  test_support::RecordingConsole console_;
};

TEST_F(ActionSaveTest, AQueueOfThreeRoundTrips) {
  for (bool begin : {false, true}) {
    SCOPED_TRACE(begin);
    SaveThree(begin);
    // The highest id given out before the load; a loaded action above it was numbered while
    // loading.
    const int lastId = EAction::GetLastActionId();
    EActionList list;
    // SaveThree logs the deletes of its own list and, when begun, the hook and the update; these
    // must not count against the load.
    ClearEventLog();
    mission_.calls.clear();
    ASSERT_TRUE(Load(list));
    // Loading calls no hook, no Finish.
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(mission_.calls.empty());
    EXPECT_EQ(Values(list), (Ints{11, 22, 33}));
    EXPECT_STREQ(list.GetAction(0)->GetClassName(), "TestActionA");
    EXPECT_STREQ(list.GetAction(1)->GetClassName(), "TestActionB");
    EXPECT_STREQ(list.GetAction(2)->GetClassName(), "TestActionC");
    EXPECT_STREQ(list.GetAction(1)->GetTypeName().GetText(), "TestActionB");
    EXPECT_EQ(list.GetAction(0)->IsStarted(), begin);
    EXPECT_STREQ(list.GetAction(1)->GetTag().GetText(), "fistfight");
    EXPECT_TRUE(list.GetAction(1)->IsInterruptible());
    EXPECT_FALSE(list.GetAction(2)->IsInterruptible());
    EXPECT_EQ(list.GetAction(0)->GetOwner(), nullptr);
    // New ids.
    EXPECT_GT(list.GetAction(0)->GetActionId(), lastId);
    EXPECT_EQ(list.HasFirstBegun(), begin);
    // A begun first action is not asked about again.
    list.Update();
    EXPECT_EQ(mission_.Count("pre", "TestActionA"), begin ? 0 : 1);
  }
}

TEST_F(ActionSaveTest, AnEmptyQueueRoundTrips) {
  // A saved empty queue is accepted, while the "nothing" case of DamagedStreamsAreRefused, a file
  // without a single value, is not.
  EActionList empty;
  Save(empty);
  EActionList list;
  EXPECT_TRUE(Load(list));
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(ActionSaveTest, AnUnknownClassRefusesTheWholeQueue) {
  // The unknown class sits in the middle: one action is already read when it is met, and the one
  // behind it is not created, as the log shows.
  EActionList saved;
  saved.PushAction(ACTION_APPEND, MakeA({}, 1));
  saved.PushAction(ACTION_APPEND, new UnregisteredAction());
  saved.PushAction(ACTION_APPEND, MakeB({}, 3));
  Save(saved);
  EActionList list;
  // saved lives until the test ends, so its deletes cannot mix with those of the load.
  ClearEventLog();
  ExpectRefused(list);
  // The action read before the unknown one is gone again.
  EXPECT_EQ(Log(), (Events{"delete TestActionA"}));
  EXPECT_EQ(console_.Count("?Unknown action class 'TestActionUnregistered'"), 1);
}

TEST_F(ActionSaveTest, AClassThatIsNoActionRefusesTheQueue) {
  // Shows that the name is found, so the refusal must come from the class not being an action. The
  // message is the same as for an unknown name.
  ASSERT_NE(ClassRegistry::GetInstance()->FindClass("TestNotAnAction"), nullptr);
  SaveRaw([](ESerializer& out) {
    out.WriteInt(1);
    out.WriteString("TestNotAnAction");
    out.WriteString("");
    out.WriteInt(-1);
    out.WriteBool(true);
    out.WriteBool(false);
    out.WriteBool(false);
  });
  EActionList list;
  ExpectRefused(list);
  EXPECT_EQ(console_.Count("?Unknown action class 'TestNotAnAction'"), 1);
}

TEST_F(ActionSaveTest, AnActionThatFailsToReadRefusesTheQueue) {
  EActionList saved;
  saved.PushAction(ACTION_APPEND, MakeA({}, 1));
  auto* bad = new TestActionBadRead();
  bad->value = -5;
  saved.PushAction(ACTION_APPEND, bad);
  Save(saved);
  EActionList list;
  ClearEventLog();
  ExpectRefused(list);
  // The failing action already exists when its read fails; it is deleted first, then the one read
  // before it.
  EXPECT_EQ(Log(), (Events{"delete TestActionBadRead", "delete TestActionA"}));
}

struct DamagedCase {
  const char* name;
  std::function<void(ESerializer&)> write;
};

TEST_F(ActionSaveTest, DamagedStreamsAreRefused) {
  const DamagedCase cases[] = {
      {"nothing", [](ESerializer&) {}},
      {"negative count", [](ESerializer& out) { out.WriteInt(-1); }},
      {"count beyond the bytes",
       [](ESerializer& out) {
         // A million actions are claimed, but only 40 ints follow.
         out.WriteInt(1000000);
         for (int i = 0; i < 40; ++i) out.WriteInt(0);
       }},
      {"cut inside an action",
       [](ESerializer& out) {
         out.WriteInt(1);
         out.WriteString("TestActionA");
         out.WriteString("tag");
         out.WriteInt(-1);
         // The stream ends here, after one flag byte and still inside the action's own fields.
         out.WriteUChar(1);
       }},
      {"no begun flag",
       [](ESerializer& out) {
         out.WriteInt(1);
         out.WriteString("TestActionA");
         out.WriteString("");
         out.WriteInt(-1);
         out.WriteBool(true);
         out.WriteBool(false);
         out.WriteInt(4);
         // The action whole, but no flag after it.
       }},
      {"empty class name",
       [](ESerializer& out) {
         out.WriteInt(1);
         out.WriteString("");
         // Zero bytes follow so that the stream does not simply end after the empty name.
         for (int i = 0; i < 20; ++i) out.WriteUChar(0);
       }},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SaveRaw(c.write);
    EActionList list;
    // Each case is judged on its own log; ExpectRefused accepts deletes whether or not an action
    // was created before the damage was met.
    ClearEventLog();
    ExpectRefused(list);
  }
}

}  // namespace
}  // namespace actions_test
