// The undo manager's lists and memory budget, with steps that record what
// they are asked.
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/EditorTest.h"
#include "editor_test/LoggedStep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using editor_test::LoggedStep;
using editor_test::UndoMemoryScope;

class UndoManager : public testing::Test {
 protected:
  LoggedStep* Step(const char* name, int size = 100) { return new LoggedStep(name, size, &log); }
  std::vector<std::string> Names(const std::deque<EUndoCommand*>& list) const {
    std::vector<std::string> names;
    for (const EUndoCommand* step : list) names.push_back(step->GetName().GetText());
    return names;
  }

  std::vector<std::string> log;
  EUndoManager manager;
};

TEST_F(UndoManager, TheBudgetDropsTheOldestStepsButNeverTheNewOne) {
  UndoMemoryScope budget(1);  // 1024 bytes
  manager.Push(Step("a", 1244), true);
  manager.Push(Step("b", 1244), true);
  EXPECT_EQ(manager.Push(Step("c", 1244), true), 0);
  EXPECT_EQ(Names(manager.GetUndoList()), (std::vector<std::string>{"c"}));
  EXPECT_EQ(log, (std::vector<std::string>{"delete a", "delete b"}));
  EXPECT_EQ(manager.GetMemoryUsed(), 1244);

  manager.Clear();
  manager.Push(Step("lone", 2000), true);
  EXPECT_EQ(Names(manager.GetUndoList()), (std::vector<std::string>{"lone"}));
  EXPECT_EQ(manager.GetMemoryUsed(), 2000);
}

TEST_F(UndoManager, AnOpenGroupCountsNothingUntilItsRecordingEnds) {
  EUndoGroup* group = manager.BeginGroup("Move Object");
  EXPECT_EQ(manager.GetRecordingGroup(), group);
  EXPECT_EQ(manager.Push(Step("a", 300), true), -1);
  EXPECT_EQ(manager.Push(Step("b", 200), true), -1);
  EXPECT_EQ(manager.GetMemoryUsed(), 0);
  EXPECT_EQ(manager.EndGroup(), 500);
  EXPECT_EQ(manager.GetMemoryUsed(), 500);
  EXPECT_EQ(manager.GetRecordingGroup(), nullptr);
  EXPECT_EQ(manager.EndGroup(), 0);
  EXPECT_EQ(Names(manager.GetUndoList()), (std::vector<std::string>{"Move Object"}));
}

TEST_F(UndoManager, RedoAfterUndoCountsAStepOnce) {
  LoggedStep* a = Step("a", 700);
  manager.Push(a, true);
  manager.UndoTo(a);
  EXPECT_EQ(manager.GetMemoryUsed(), 700);
  EXPECT_TRUE(manager.RedoOne());
  EXPECT_EQ(manager.GetMemoryUsed(), 700);
  EXPECT_FALSE(manager.RedoOne());
  manager.Clear();
  EXPECT_EQ(manager.GetMemoryUsed(), 0);
}

TEST_F(UndoManager, UndoAndRedoRunInHistoryOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> expectedLog;
    std::vector<std::string> undo, redo;
  };
  LoggedStep* steps[4] = {Step("1"), Step("2"), Step("3"), Step("4")};
  for (LoggedStep* s : steps) manager.Push(s, true);

  // Back to the third-newest: three steps, newest first.
  manager.UndoTo(steps[1]);
  EXPECT_EQ(log, (std::vector<std::string>{"undo 4", "undo 3", "undo 2"}));
  EXPECT_EQ(Names(manager.GetUndoList()), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Names(manager.GetRedoList()), (std::vector<std::string>{"4", "3", "2"}));

  // Up to the oldest redo entry: all of them, oldest first.
  log.clear();
  manager.RedoTo(steps[3]);
  EXPECT_EQ(log, (std::vector<std::string>{"redo 2", "redo 3", "redo 4"}));
  EXPECT_EQ(Names(manager.GetUndoList()), (std::vector<std::string>{"1", "2", "3", "4"}));

  // A new step empties the redo list.
  manager.UndoTo(steps[3]);
  log.clear();
  manager.Push(Step("5"), true);
  EXPECT_EQ(log, (std::vector<std::string>{"delete 4"}));
  EXPECT_TRUE(manager.GetRedoList().empty());

  // A step that is in neither list changes nothing.
  LoggedStep stray("stray", 1, &log);
  log.clear();
  manager.UndoTo(&stray);
  manager.RedoTo(&stray);
  manager.UndoTo(nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(manager.Push(nullptr, true), -1);
}

TEST_F(UndoManager, AGroupUndoesItsStepsInReverseAndRedoesThemInOrder) {
  EUndoGroup* group = manager.BeginGroup("Paste Objects");
  manager.Push(Step("a"), true);
  manager.Push(Step("b"), true);
  manager.Push(Step("c"), true);
  manager.EndGroup();
  manager.UndoTo(group);
  EXPECT_EQ(log, (std::vector<std::string>{"undo c", "undo b", "undo a"}));
  log.clear();
  manager.RedoOne();
  EXPECT_EQ(log, (std::vector<std::string>{"redo a", "redo b", "redo c"}));
}

TEST_F(UndoManager, UndoOrANewGroupEndsTheRecordingGroupFirst) {
  // An undo while a group records (Ctrl+Z during a drag): the group is
  // ended and undone as a whole; a later step does not go into it.
  EUndoGroup* drag = manager.BeginGroup("Move Object");
  manager.Push(Step("a", 400), true);
  manager.UndoTo(drag);
  EXPECT_EQ(manager.GetRecordingGroup(), nullptr);
  EXPECT_EQ(manager.GetMemoryUsed(), 400);
  EXPECT_EQ(manager.Push(Step("b", 100), true), 0);
  EXPECT_EQ(Names(manager.GetUndoList()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(manager.GetMemoryUsed(), 100);

  // A second group ends the first.
  EUndoGroup* first = manager.BeginGroup("first");
  EUndoGroup* second = manager.BeginGroup("second");
  EXPECT_NE(first, second);
  EXPECT_EQ(manager.GetRecordingGroup(), second);
  manager.Clear();
  EXPECT_EQ(manager.GetRecordingGroup(), nullptr);
  EXPECT_EQ(manager.GetMemoryUsed(), 0);
}

TEST_F(UndoManager, TheTrimKeepsTheRecordingGroup) {
  manager.Push(Step("old", 1500), true);
  EUndoGroup* group = manager.BeginGroup("group");
  manager.Push(Step("newer", 1500), true);
  {
    // The budget is lowered while the group records: the trim drops the
    // older step and keeps the group, into which the next step goes.
    UndoMemoryScope budget(1);
    manager.Push(Step("a", 10), true);
    EXPECT_EQ(Names(manager.GetUndoList()), (std::vector<std::string>{"group"}));
    EXPECT_EQ(manager.GetRecordingGroup(), group);
    EXPECT_EQ(group->GetCount(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"delete old"}));
  }
  EXPECT_EQ(manager.EndGroup(), 1510);
  EXPECT_EQ(manager.GetMemoryUsed(), 1510);
}

}  // namespace
