/*
 * Checks how VUndoRedoStack moves actions between its undo and redo lists, limits their number and
 * deletes them. Tests push actions made by MakeUndoable and hand over ownership with the push.
 * They then read the order from the stack, and the undo, redo and delete calls from the shared
 * journal. Index 0 is the newest action.
 */
#include "ostbase71/actions/VUndoRedoStack.h"

#include "TestActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace undo_redo_stack_test {

namespace {

using action_test::Journal;
using action_test::MakeUndoable;
using Strings = std::vector<std::string>;

Strings UndoNames(const VUndoRedoStack& stack) {
  Strings names;
  for (int i = 0; i < stack.GetUndoCount(); ++i)
    names.push_back(stack.GetUndoAction(i)->GetActionString());
  return names;
}

// Captures what the library module prints.
class ModulePrints {
 public:
  // The broadcaster is global and outlives this object, so the destructor has to take the log out
  // again. As a member, log exists before this body runs and until after the destructor's body
  // ends.
  ModulePrints() { g_OstbaseModule.GetLogBroadcaster()->Add(&log); }
  ~ModulePrints() { g_OstbaseModule.GetLogBroadcaster()->Remove(&log); }
  action_test::MessageLog log;
};

class UndoRedoStack : public testing::Test {
 protected:
  // The journal is shared by the whole program, and stacks destroyed at the end of earlier tests
  // leave "Delete" entries in it.
  void SetUp() override { Journal().clear(); }
};

TEST_F(UndoRedoStack, FullStackDropsTheOldest) {
  VUndoRedoStack stack(2);
  stack.PushAction(MakeUndoable("A"));
  stack.PushAction(MakeUndoable("B"));
  stack.PushAction(MakeUndoable("C"));
  EXPECT_EQ(UndoNames(stack), (Strings{"C", "B"}));
  EXPECT_EQ(Journal(), (Strings{"Delete A"}));
}

TEST_F(UndoRedoStack, UndoAndRedoMoveOneActionAndPrint) {
  ModulePrints prints;
  VUndoRedoStack stack(10);
  stack.PushAction(MakeUndoable("A 1"));
  stack.PushAction(MakeUndoable("B"));
  EXPECT_EQ(stack.Undo(), 1);
  EXPECT_EQ(stack.GetUndoCount(), 1);
  EXPECT_EQ(stack.GetRedoCount(), 1);
  EXPECT_STREQ(stack.GetRedoAction(0)->GetActionString(), "B");
  EXPECT_EQ(stack.Redo(), 1);
  EXPECT_EQ(UndoNames(stack), (Strings{"B", "A 1"}));
  EXPECT_EQ(stack.GetRedoCount(), 0);
  EXPECT_EQ(Journal(), (Strings{"Undo B", "Redo B"}));
  EXPECT_EQ(prints.log.messages,
            (std::vector<action_test::Message>{{0, "UNDONE: B;\n"}, {0, "REDONE: B;\n"}}));
  // Nothing left to redo.
  EXPECT_EQ(stack.Redo(), 0);
}

TEST_F(UndoRedoStack, NewActionDeletesTheUndoneOnes) {
  VUndoRedoStack stack(10);
  stack.PushAction(MakeUndoable("A"));
  ASSERT_EQ(stack.Undo(), 1);
  stack.PushAction(MakeUndoable("B"));
  EXPECT_EQ(stack.GetRedoCount(), 0);
  EXPECT_EQ(Journal(), (Strings{"Undo A", "Delete A"}));
}

TEST_F(UndoRedoStack, FailedUndoLeavesTheActionAndPrintsNothing) {
  ModulePrints prints;
  VUndoRedoStack stack(10);
  auto* stuck = MakeUndoable("A");
  VArgList args;
  args.AddArgumentString("stuck");
  // Running Do with "stuck" as first argument is what makes the later Undo return 0.
  stuck->Do(args);
  stack.PushAction(stuck);
  Journal().clear();
  EXPECT_EQ(stack.Undo(), 0);
  EXPECT_EQ(stack.GetUndoCount(), 1);
  EXPECT_EQ(stack.GetRedoCount(), 0);
  EXPECT_TRUE(prints.log.messages.empty());
  EXPECT_EQ(VUndoRedoStack(3).Undo(), 0);
}

TEST_F(UndoRedoStack, SizeZeroKeepsEverything) {
  VUndoRedoStack stack(0);
  for (const char* name : {"A", "B", "C", "D"}) stack.PushAction(MakeUndoable(name));
  EXPECT_EQ(stack.GetUndoCount(), 4);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(UndoRedoStack, ShrinkingDeletesOneOldestPerStep) {
  VUndoRedoStack growing(10);
  for (const char* name : {"a", "b"}) growing.PushAction(MakeUndoable(name));
  growing.SetSize(12);
  EXPECT_EQ(growing.GetUndoCount(), 2);

  VUndoRedoStack stack(10);
  for (const char* name : {"A", "B", "C", "D", "E"}) stack.PushAction(MakeUndoable(name));
  // What counts is the change in size, not whether the actions fit: 10 to 8 is two steps, so A and
  // B go although five actions are below the limit of 8.
  stack.SetSize(8);
  EXPECT_EQ(UndoNames(stack), (Strings{"E", "D", "C"}));
  EXPECT_EQ(Journal(), (Strings{"Delete A", "Delete B"}));
  // Far below: stops when the list is empty.
  stack.SetSize(-2147483647 - 1);
  // From 8 down to -2147483648 is 2147483656 steps, more than a 32-bit int can hold, so this also
  // covers the extreme of the range.
  EXPECT_EQ(stack.GetUndoCount(), 0);
}

TEST_F(UndoRedoStack, CopiesNeverShareActions) {
  {
    VUndoRedoStack stack(4);
    stack.PushAction(MakeUndoable("A"));
    VUndoRedoStack copy(stack);
    EXPECT_EQ(copy.GetUndoCount(), 0);
    EXPECT_EQ(copy.GetSize(), 4);
    VUndoRedoStack assigned(1);
    // Assignment takes over the size but no actions, and deletes what the target held. "Delete B"
    // therefore comes before "Delete A", which is written when stack leaves the block.
    assigned.PushAction(MakeUndoable("B"));
    assigned = stack;
    EXPECT_EQ(assigned.GetUndoCount(), 0);
    EXPECT_EQ(assigned.GetSize(), 4);
  }
  // Each action was deleted exactly once.
  EXPECT_EQ(Journal(), (Strings{"Delete B", "Delete A"}));
}

}  // namespace

}  // namespace undo_redo_stack_test
