/*
 * Checks how loading progress adds up and when it reaches the screen. Participants (LoadTask) join
 * the manager's shared LoadTaskInfo by name, a LoadSequence lists such infos, and between its
 * Start and Stop the participants' Begin, SetProgress and End calls change the totals. Progress
 * that counts as shown goes two ways, to the display passed to Start and to a global redraw hook,
 * and the tests record both. The manager is one global instance, so the fixture destroys it around
 * each test.
 */
#include "baselib/load/LoadManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/xml/StringTableManager.h"
#include "baselib_test/AllocFailure.h"
#include "baselib_test/LogCapture.h"
#include "xml/XmlTestFiles.h"

namespace {

// Kept outside the fixture because the hook is a plain function that is handed no object. SetUp
// sets it to 0, and tests set it again when earlier calls have already drawn.
int s_redraws = 0;
void CountRedraw() {
  ++s_redraws;
}

// What the loading screen was told, and the sequence's progress at each
// update.
class RecordingDisplay : public LoadDisplay {
 public:
  void Begin() override { calls.push_back("begin"); }
  void Update(LoadSequence* sequence) override {
    calls.push_back("update");
    // -1 lies outside the 0 to 1 range of real progress, so an update without a sequence would
    // stand out in the record.
    progress.push_back(sequence ? sequence->GetProgress() : -1.0f);
  }
  void End() override { calls.push_back("end"); }
  std::vector<std::string> calls;
  std::vector<float> progress;
};

// Every test starts on a fresh manager with the counting hook installed.
class LoadProgress : public testing::Test {
 protected:
  void SetUp() override {
    LoadManager::DestroyInstance();
    LoadManager::SetRedrawHook(CountRedraw);
    s_redraws = 0;
  }
  void TearDown() override {
    // The hook is global too, so it is taken out here and does not go on counting after the test.
    LoadManager::SetRedrawHook(nullptr);
    LoadManager::DestroyInstance();
  }
  LoadManager* Manager() { return LoadManager::GetInstance(); }
};

TEST_F(LoadProgress, StepsBelowTheThresholdAreNotRedrawn) {
  LoadTask task(u"ID_LOAD_MAP");
  LoadSequence sequence;
  sequence.AddTask(u"ID_LOAD_MAP");
  sequence.Start(nullptr);
  task.Begin();
  // Read after Start and Begin because both of them redraw; only the SetProgress calls below are
  // counted.
  const int before = s_redraws;
  task.SetProgress(0.1f);
  EXPECT_EQ(s_redraws, before + 1);
  task.SetProgress(0.102f);  // 0.002 above: not shown, not kept
  EXPECT_EQ(s_redraws, before + 1);
  EXPECT_FLOAT_EQ(task.GetProgress(), 0.1f);
  // Measured from 0.1, not from the dropped 0.102. Against 0.102 the step would be only 0.002 and
  // be dropped as well, so a run of tiny steps would never show.
  task.SetProgress(0.104f);  // 0.004 above the last shown value
  EXPECT_EQ(s_redraws, before + 2);
  EXPECT_FLOAT_EQ(task.GetProgress(), 0.104f);
  task.SetProgress(0.05f);  // backwards: ignored
  EXPECT_EQ(s_redraws, before + 2);
  // Clamped to 1 before it is kept, and drawn once like other large steps.
  task.SetProgress(1.5f);
  EXPECT_FLOAT_EQ(task.GetProgress(), 1.0f);
  EXPECT_EQ(s_redraws, before + 3);
  sequence.Stop();
}

TEST_F(LoadProgress, ATaskOfTwoParticipantsReachesOneOnlyAfterBoth) {
  LoadTask first(u"ID_LOAD_MAP");
  LoadTask second(u"id_load_map");  // the same task: names compare without case
  LoadTaskInfo* info = first.GetInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(second.GetInfo(), info);
  EXPECT_EQ(info->GetNumParticipants(), 2);

  LoadSequence sequence;
  sequence.AddTask(u"ID_LOAD_MAP");
  sequence.Start(nullptr);
  first.Begin();
  first.SetProgress(0.5f);
  // Each of the two participants carries half of the task: 0.5 / 2 = 0.25. After its End the first
  // counts as 1, giving 1 / 2 = 0.5, and the second at 0.5 makes it (1 + 0.5) / 2 = 0.75.
  EXPECT_FLOAT_EQ(info->GetProgress(), 0.25f);
  first.End();
  EXPECT_FLOAT_EQ(info->GetProgress(), 0.5f);
  EXPECT_TRUE(info->IsRunning());
  // One participant's End does not finish the task. It stays the sequence's current task, although
  // nobody is working on it until the second one begins.
  EXPECT_EQ(sequence.GetFinishedCount(), 0);
  EXPECT_EQ(sequence.GetCurrentTask(), info);
  second.Begin();
  second.SetProgress(0.5f);
  EXPECT_FLOAT_EQ(info->GetProgress(), 0.75f);
  EXPECT_LT(info->GetProgress(), 1.0f);
  second.End();
  EXPECT_FLOAT_EQ(info->GetProgress(), 1.0f);
  EXPECT_FALSE(info->IsRunning());
  EXPECT_EQ(sequence.GetFinishedCount(), 1);
  EXPECT_EQ(sequence.GetCurrentTask(), nullptr);
  EXPECT_FLOAT_EQ(sequence.GetProgress(), 1.0f);
  sequence.Stop();
}

TEST_F(LoadProgress, WithoutASequenceTaskCallsChangeAndDrawNothing) {
  RecordingDisplay display;
  LoadTask task(u"ID_LOAD_MAP");
  LoadTaskInfo* info = task.GetInfo();
  task.Begin();
  task.SetProgress(0.5f);
  task.End();
  EXPECT_EQ(s_redraws, 0);
  // With no sequence running a participant reads as complete, so the 0.5 passed above leaves no
  // trace.
  EXPECT_FLOAT_EQ(task.GetProgress(), 1.0f);
  EXPECT_FALSE(info->IsRunning());
  EXPECT_EQ(info->GetNumFinished(), 0);
  EXPECT_EQ(info->GetCurrentParticipant(), nullptr);
  EXPECT_FALSE(Manager()->IsActive());

  // The same after a sequence has stopped.
  LoadSequence sequence;
  sequence.AddTask(u"ID_LOAD_MAP");
  sequence.Start(&display);
  sequence.Stop();
  // Start has drawn once through the hook, so the count begins again here. The display's record
  // needs no reset: its three calls come from Start and Stop alone.
  s_redraws = 0;
  task.Begin();
  task.SetProgress(0.5f);
  EXPECT_EQ(s_redraws, 0);
  EXPECT_FLOAT_EQ(task.GetProgress(), 1.0f);
  EXPECT_EQ(display.calls, (std::vector<std::string>{"begin", "update", "end"}));
}

TEST_F(LoadProgress, ASequenceCountsFinishedTasksAndTheCurrentOnesProgress) {
  LoadTask a(u"ID_A"), b(u"ID_B"), c(u"ID_C");
  LoadSequence sequence(7);
  EXPECT_FLOAT_EQ(sequence.GetProgress(), 1.0f);  // no tasks
  sequence.AddTask(u"ID_A");
  sequence.AddTask(u"ID_B");
  sequence.AddTask(u"ID_C");
  RecordingDisplay display;
  sequence.Start(&display);
  EXPECT_TRUE(Manager()->IsActive());
  EXPECT_EQ(Manager()->GetSequence(), &sequence);
  // With tasks listed, a started sequence begins at 0; the 1 above holds only for an empty list,
  // where there is no count to divide by.
  EXPECT_FLOAT_EQ(sequence.GetProgress(), 0.0f);
  a.Begin();
  a.End();
  b.Begin();
  b.SetProgress(0.5f);
  EXPECT_EQ(sequence.GetCurrentTask(), b.GetInfo());
  EXPECT_EQ(sequence.GetFinishedCount(), 1);
  // One finished task plus half of the current one, over three tasks: 1.5 / 3 = 0.5.
  EXPECT_FLOAT_EQ(sequence.GetProgress(), (1.0f + 0.5f) / 3.0f);
  EXPECT_FLOAT_EQ(display.progress.back(), (1.0f + 0.5f) / 3.0f);
  sequence.Stop();
  EXPECT_FALSE(Manager()->IsActive());
  EXPECT_EQ(sequence.GetId(), 7);
  // begin, the redraw of the start, a: begin and end, b: begin and step.
  EXPECT_EQ(display.calls, (std::vector<std::string>{"begin", "update", "update", "update",
                                                     "update", "update", "end"}));
  // The hook runs once for each of the five updates, and not for the display's begin and end.
  EXPECT_EQ(s_redraws, 5);
}

TEST_F(LoadProgress, StartResetsTheTasksOfAnEarlierRun) {
  LoadTask task(u"ID_A");
  LoadSequence sequence;
  sequence.AddTask(u"ID_A");
  sequence.Start(nullptr);
  task.Begin();
  task.End();
  // The finished participant is counted here; after the second Start the count must be 0 again, or
  // the new run would open with the task already done.
  EXPECT_EQ(task.GetInfo()->GetNumFinished(), 1);
  sequence.Stop();
  sequence.Start(nullptr);
  EXPECT_EQ(task.GetInfo()->GetNumFinished(), 0);
  EXPECT_EQ(sequence.GetFinishedCount(), 0);
  EXPECT_FLOAT_EQ(sequence.GetProgress(), 0.0f);
  sequence.Stop();
}

TEST_F(LoadProgress, ASequenceDestroyedWhileRunningStopsFirst) {
  LoadTask task(u"ID_A");
  RecordingDisplay display;
  {
    // The inner block ends the sequence's life while its task is still begun. The manager hands
    // out the address of the running sequence, so the destructor has to stop it, or that address
    // would point to a dead object.
    LoadSequence sequence;
    sequence.AddTask(u"ID_A");
    sequence.Start(&display);
    task.Begin();
  }
  EXPECT_FALSE(Manager()->IsActive());
  EXPECT_EQ(display.calls.back(), "end");
  s_redraws = 0;
  task.SetProgress(0.5f);
  task.End();
  EXPECT_EQ(s_redraws, 0);
}

TEST_F(LoadProgress, WithoutAHookOnlyTheDisplayIsUpdated) {
  // Undoes what SetUp installed. Start and Begin each still bring one update to the display.
  LoadManager::SetRedrawHook(nullptr);
  LoadTask task(u"ID_A");
  LoadSequence sequence;
  sequence.AddTask(u"ID_A");
  RecordingDisplay display;
  sequence.Start(&display);
  task.Begin();
  sequence.Stop();
  EXPECT_EQ(s_redraws, 0);
  EXPECT_EQ(display.calls, (std::vector<std::string>{"begin", "update", "update", "end"}));
}

TEST_F(LoadProgress, ATaskThatCannotBeMadeIsReportedAndNotListed) {
  test_support::LogCapture log;
  {
    // The failure covers one allocation of exactly this size and ends with the block. The log
    // capture is declared outside it, so the report can be read afterwards.
    test_support::ScopedAllocFailure failure(sizeof(LoadTaskInfo));
    EXPECT_EQ(Manager()->GetTask(u"ID_A"), nullptr);
  }
  EXPECT_EQ(Manager()->GetNumTasks(), 0);
  EXPECT_NE(log.Text().find("EXCEPTION 1 at gameengine\\baselib\\loadmanager (520): Out of memory"),
            std::string::npos)
      << log.Text();
  // The next call tries again.
  LoadTaskInfo* info = Manager()->GetTask(u"ID_A");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Manager()->FindTask(u"id_a"), info);
  EXPECT_EQ(Manager()->FindTask(u"ID_B"), nullptr);
  // GetTask makes the info but joins nobody to it, and a task without participants reads as
  // complete.
  EXPECT_EQ(info->GetNumParticipants(), 0);
  EXPECT_FLOAT_EQ(info->GetProgress(), 1.0f);
}

TEST_F(LoadProgress, TheDisplayTextComesFromTheStringTables) {
  xml_test::MemoryFiles files;
  files.Put("mod:Specs/strings.xml",
            xml_test::Utf16Bytes(
                "<strings><string name=\"ID_LOAD_MAP\">Loading the map</string></strings>", false,
                "\xFF\xFE"));
  // Drops tables loaded earlier, so the texts can come only from the file put in above.
  StringTableManager::DestroyInstance();
  StringTableManager::GetInstance().SetLog(nullptr);
  ASSERT_TRUE(StringTableManager::GetInstance().LoadFile("mod:Specs/strings.xml"));
  // The table spells the name in capitals, so this also shows that the look-up ignores case.
  LoadTaskInfo* known = Manager()->GetTask(u"id_load_map");
  LoadTaskInfo* unknown = Manager()->GetTask(u"ID_UNKNOWN");
  EXPECT_EQ(std::u16string(known->GetDisplayText().GetText()), u"Loading the map");
  // A name without an entry is shown as it stands.
  EXPECT_EQ(std::u16string(unknown->GetDisplayText().GetText()), u"ID_UNKNOWN");
  // Kept from the first look-up.
  StringTableManager::DestroyInstance();
  EXPECT_EQ(std::u16string(known->GetDisplayText().GetText()), u"Loading the map");
}

TEST_F(LoadProgress, AParticipantOutlivingItsManagerJoinsTheNextOne) {
  LoadTask task(u"ID_A");
  LoadManager::DestroyInstance();  // the task's info goes with it
  LoadSequence sequence;
  sequence.AddTask(u"ID_A");
  sequence.Start(nullptr);
  task.Begin();
  LoadTaskInfo* info = Manager()->FindTask(u"ID_A");
  ASSERT_NE(info, nullptr);
  // The participant must not keep using the info that went with the old manager. By the end of
  // Begin it belongs to the new one and is counted once.
  EXPECT_EQ(task.GetInfo(), info);
  EXPECT_EQ(info->GetNumParticipants(), 1);
  EXPECT_EQ(info->GetCurrentParticipant(), &task);
  task.End();
  EXPECT_EQ(sequence.GetFinishedCount(), 1);
  sequence.Stop();
}

TEST_F(LoadProgress, AParticipantLeavesItsTask) {
  LoadTask stays(u"ID_A");
  LoadTaskInfo* info = stays.GetInfo();
  {
    LoadTask leaves(u"ID_A");
    EXPECT_EQ(info->GetNumParticipants(), 2);
  }
  EXPECT_EQ(info->GetNumParticipants(), 1);
  // A participant destroyed after its manager touches nothing.
  auto* late = new LoadTask(u"ID_A");
  LoadManager::DestroyInstance();
  delete late;
}

}  // namespace
