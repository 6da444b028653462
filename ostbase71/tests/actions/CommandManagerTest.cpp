/*
 * Checks how command records join a module and how VCommandManager finds, counts and sorts the
 * commands of its registered modules. A VCommandType adds itself to its module's linked list when
 * constructed, so the global records below are in place before a test runs. Tests then register
 * those modules with a manager of their own and query it by name, by index or by relevance.
 */
#include "ostbase71/actions/VCommandManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace command_manager_test {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

int g_relevanceCalls = 0;
int Relevant() {
  ++g_relevanceCalls;
  return 1;
}
int NotRelevant() {
  ++g_relevanceCalls;
  return 0;
}
int RunCommand() {
  return 1;
}

// Builds a module that differs from the others in its name alone. Globals in one file are
// constructed in order, so a module has to stand above the records that add themselves to it.
VModule MakeModule(const char* name) {
  return VModule{1,       1,       name,    "Tests", "",      nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// Registered as (View, b), (Edit, z), (edit, a), with one that never applies.
VModule g_Sort = MakeModule("Sort");
VCommandType g_view(Relevant, RunCommand, "View", "b", "View b", nullptr, &g_Sort);
VCommandType g_editZ(Relevant, RunCommand, "Edit", "z", "Edit z", "more", &g_Sort);
// "Aaa" would sort ahead of the other first texts, so a listing that ignored relevance would show
// this record at the front.
VCommandType g_hidden(NotRelevant, RunCommand, "Aaa", "hidden", "never listed", nullptr, &g_Sort);
VCommandType g_editA(Relevant, RunCommand, "edit", "a", "edit a", nullptr, &g_Sort);

VModule g_Menu = MakeModule("Menu");
VCommandType g_open(Relevant, RunCommand, "File", "Open", "Open", nullptr, &g_Menu);
VCommandType g_save(Relevant, RunCommand, "File", "Save", "Save", nullptr, &g_Menu);
// Incomplete records stay out of the module.
VCommandType g_noName(Relevant, RunCommand, "File", "", "nameless", nullptr, &g_Menu);
VCommandType g_noThird(Relevant, RunCommand, "File", "third", "", nullptr, &g_Menu);
VCommandType g_noTest(nullptr, RunCommand, "File", "untested", "x", nullptr, &g_Menu);

VModule g_Other = MakeModule("Other");
// Differs from g_save's name in case alone, so the two compete for one entry once both modules are
// registered.
VCommandType g_otherSave(Relevant, RunCommand, "File", "save", "other save", nullptr, &g_Other);
VCommandType g_otherOnly(Relevant, RunCommand, "File", "Export", "export", nullptr, &g_Other);

Pairs Listed(const VPList& list) {
  Pairs pairs;
  for (int i = 0; i < list.GetLength(); ++i) {
    const auto* c = static_cast<const VCommandType*>(list.Get(i));
    pairs.emplace_back(c->m_lpszFirstText, c->m_lpszName);
  }
  return pairs;
}

TEST(CommandType, IncompleteRecordsAreNotRegistered) {
  int listed = 0;
  for (VCommandType* c = g_Menu.GetCommandTypeList(); c; c = c->m_pNext) {
    ++listed;
    EXPECT_NE(c, &g_noName);
    EXPECT_NE(c, &g_noThird);
    EXPECT_NE(c, &g_noTest);
  }
  EXPECT_EQ(listed, 2);
  // What was stored stops at the first missing field.
  EXPECT_STREQ(g_noThird.m_lpszName, "third");
  // The empty third text ended the constructor's work early: the name before it was stored, the
  // module after it was not. g_noTest fails at its first argument, so even its second function
  // stays null.
  EXPECT_EQ(g_noThird.m_lpszThirdText, nullptr);
  EXPECT_EQ(g_noThird.m_pModule, nullptr);
  EXPECT_EQ(g_noTest.m_pfnSecond, nullptr);
  EXPECT_EQ(g_editZ.m_pModule, &g_Sort);
  EXPECT_STREQ(g_editZ.m_lpszFourthText, "more");
}

TEST(CommandManager, RelevantCommandsSortByFirstTextThenName) {
  VCommandManager manager;
  ASSERT_EQ(manager.RegisterModule(&g_Sort), 1);
  VPList list;
  // A leftover entry: the three pairs expected below show that the call empties the list before
  // filling it.
  list.Append(nullptr);
  g_relevanceCalls = 0;
  manager.GetRelevantCommandList(list);
  EXPECT_EQ(g_relevanceCalls, 4);
  EXPECT_EQ(Listed(list), (Pairs{{"edit", "a"}, {"Edit", "z"}, {"View", "b"}}));
}

TEST(CommandManager, FirstModuleWithANameWins) {
  VCommandManager manager;
  ASSERT_EQ(manager.RegisterModule(&g_Menu), 1);
  EXPECT_EQ(manager.RegisterModule(&g_Menu), 0);
  EXPECT_EQ(manager.RegisterModule(nullptr), 0);
  ASSERT_EQ(manager.RegisterModule(&g_Other), 1);
  EXPECT_EQ(manager.FromName("save"), &g_save);
  EXPECT_EQ(manager.FromName("SAVE"), &g_save);
  EXPECT_EQ(manager.FromName("export"), &g_otherOnly);
  EXPECT_EQ(manager.FromName(""), nullptr);
  EXPECT_EQ(manager.FromName(nullptr), nullptr);
  EXPECT_EQ(manager.FromName("sav"), nullptr);
  // Open, Save and Export. The second "save" lost to the first and is not counted, so valid
  // indices are 0 to 2.
  EXPECT_EQ(manager.GetCommandTypeCount(), 3);
  EXPECT_EQ(manager.GetCommandType(0), &g_save);  // registration order: newest of the module first
  EXPECT_EQ(manager.GetCommandType(3), nullptr);

  // Dropping the later module leaves the first one's command.
  VCommandManager copy(manager);
  ASSERT_EQ(manager.UnregisterModule(&g_Other), 1);
  EXPECT_EQ(manager.FromName("save"), &g_save);
  EXPECT_EQ(manager.FromName("export"), nullptr);
  EXPECT_EQ(manager.GetCommandTypeCount(), 2);
  EXPECT_EQ(manager.UnregisterModule(&g_Other), 0);
  ASSERT_EQ(manager.UnregisterModule(&g_Menu), 1);
  EXPECT_EQ(manager.GetCommandTypeCount(), 0);
  EXPECT_EQ(manager.GetModuleList()->GetLength(), 0);

  // The copy kept its own map and lists.
  EXPECT_EQ(copy.FromName("export"), &g_otherOnly);
  EXPECT_EQ(copy.GetCommandTypeCount(), 3);
}

TEST(CommandManager, ModuleRefusesASecondCommandOfTheSameName) {
  VModule module = MakeModule("Dup");
  VCommandType first(Relevant, RunCommand, "File", "Open", "open", nullptr, &module);
  const VCommandType second(Relevant, RunCommand, "File", "OPEN", "open again", nullptr, &module);
  EXPECT_EQ(module.GetCommandTypeList(), &first);
  EXPECT_EQ(first.m_pNext, nullptr);
  EXPECT_STREQ(second.m_lpszName, "OPEN");
  // Linking the record in again would make m_pNext point at the record itself, and a walk along
  // the list would never end.
  module.RegisterCommandType(&first);  // again: still one entry
  EXPECT_EQ(first.m_pNext, nullptr);
}

}  // namespace

}  // namespace command_manager_test
