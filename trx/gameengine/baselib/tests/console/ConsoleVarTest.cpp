/*
 * Checks console variables from two sides: the setters of BLConsoleVar, and text lines handed to
 * the registry's Set(). Set() splits a line into name and value. A known name with a value is
 * changed, a known name alone is listed, an unknown name creates an autovar, and an empty line
 * lists the whole registry. Variables built in a test join the registry in their constructor and
 * leave it in their destructor, so they can live on the stack. Autovars stay until
 * DeleteAutoVars(), which the fixture calls after each test.
 */
#include "console/ConsoleFixture.h"

#include "baselib/console/BLConsoleVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace console_test {
namespace {

using ConsoleVar = ConsoleFixture;

BLConsoleVarRegistry* Vars() {
  return BLConsoleVarRegistry::GetInstance();
}

// The four forms in which a variable holds its value; whichever setter runs, all of them have to
// describe the same value.
struct Cached {
  std::string text;
  int intValue;
  float floatValue;
  bool boolValue;
};

void ExpectCaches(const BLConsoleVar& var, const Cached& expected) {
  EXPECT_STREQ(var.GetString(), expected.text.c_str());
  EXPECT_EQ(var.GetInt(), expected.intValue);
  EXPECT_EQ(var.m_floatValue, expected.floatValue);
  EXPECT_EQ(var.m_boolValue, expected.boolValue);
}

TEST_F(ConsoleVar, EachSetterKeepsTheCachesInStep) {
  // One variable serves all rows, so each setter must also overwrite what the row before left
  // behind: "abc" has to bring the 12 and 12.5 of "12.5abc" back to 0.
  BLConsoleVar var("test_caches", 0.0f, 0, nullptr);
  struct Case {
    const char* what;
    // A lambda without captures converts to this plain function pointer, which lets one table mix
    // calls to different setters.
    bool (*set)(BLConsoleVar&);
    Cached expected;
  };
  // The bool follows the truncated integer, not the float: 0.5 and 0.75 become 0 and so false,
  // while -2.75 becomes -2 and so true. Text set as a string is kept as given, and its numbers
  // come from the leading numeric part. A whole float keeps its point, as in "2.".
  const Case kCases[] = {
      {"float below one",
       [](BLConsoleVar& v) { return v.SetFloat(0.5f); },
       {"0.5", 0, 0.5f, false}},
      {"whole float", [](BLConsoleVar& v) { return v.SetFloat(2.0f); }, {"2.", 2, 2.0f, true}},
      {"float toward zero",
       [](BLConsoleVar& v) { return v.SetFloat(-2.75f); },
       {"-2.75", -2, -2.75f, true}},
      {"int", [](BLConsoleVar& v) { return v.SetInt(-3); }, {"-3", -3, -3.0f, true}},
      {"bool", [](BLConsoleVar& v) { return v.SetBool(true); }, {"1", 1, 1.0f, true}},
      {"number prefix",
       [](BLConsoleVar& v) { return v.SetString("12.5abc"); },
       {"12.5abc", 12, 12.5f, true}},
      {"no number", [](BLConsoleVar& v) { return v.SetString("abc"); }, {"abc", 0, 0.0f, false}},
      {"fraction only",
       [](BLConsoleVar& v) { return v.SetString("0.75"); },
       {"0.75", 0, 0.75f, false}},
      {"null text", [](BLConsoleVar& v) { return v.SetString(nullptr); }, {"", 0, 0.0f, false}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.set(var));
    ExpectCaches(var, c.expected);
  }
}

TEST_F(ConsoleVar, ConstructorsSetTypeAndDefault) {
  BLConsoleVar untyped("test_untyped", 0, nullptr);
  BLConsoleVar f("test_float", 1.5f, 0, nullptr);
  BLConsoleVar i("test_int", 7, 0, nullptr);
  BLConsoleVar b("test_bool", true, 0, nullptr);
  BLConsoleVar s("test_string", "hello", 0, nullptr);
  EXPECT_STREQ(untyped.GetType(), "?");
  EXPECT_STREQ(untyped.GetString(), "0");
  EXPECT_STREQ(f.GetType(), "f");
  EXPECT_STREQ(f.GetString(), "1.5");
  EXPECT_STREQ(i.GetType(), "i");
  EXPECT_EQ(i.m_floatValue, 7.0f);
  EXPECT_STREQ(b.GetType(), "b");
  EXPECT_STREQ(b.GetString(), "1");
  EXPECT_STREQ(s.GetType(), "s");
  EXPECT_STREQ(s.GetString(), "hello");
  EXPECT_EQ(Vars()->Find("TEST_STRING"), &s);  // names ignore case
}

// A bool variable stores "1" or "0" in place of the text it is given. Of these texts, "1", "yes",
// "on" and "enabled" count as true in any case; "TRUE", "2" and "yes " with a trailing space all
// give "0".
TEST_F(ConsoleVar, BoolTextsAreNormalised) {
  struct Case {
    const char* text;
    const char* stored;
  };
  const Case kCases[] = {
      {"yes", "1"}, {"ON", "1"},  {"Enabled", "1"}, {"1", "1"}, {"TRUE", "0"},
      {"0", "0"},   {"off", "0"}, {"2", "0"},       {"", "0"},  {"yes ", "0"},
  };
  BLConsoleVar var("test_flag", false, 0, nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    var.SetString(c.text);
    EXPECT_STREQ(var.GetString(), c.stored);
    EXPECT_EQ(var.m_boolValue, c.stored[0] == '1');
  }
}

TEST_F(ConsoleVar, SetOfSDebug) {
  // The same normalising applies when the text arrives through the registry: "yes" is stored as
  // "1" and "TRUE" as "0".
  Vars()->Set("s_debug yes");
  EXPECT_STREQ(s_debug.GetString(), "1");
  EXPECT_TRUE(s_debug.m_boolValue);
  Vars()->Set("s_debug TRUE");
  EXPECT_STREQ(s_debug.GetString(), "0");
  EXPECT_FALSE(s_debug.m_boolValue);
}

struct CallbackLog {
  std::vector<std::string> calls;
  bool allow = true;
};
// Global because the callback is a plain function pointer without user data. A test that uses it
// must reset it before building its variable.
CallbackLog g_callbacks;

// Notes the phase, the text passed in and the value the variable holds at that moment, so one
// entry shows whether the change has happened yet. The return value is the vote on the change.
bool Watch(BLConsoleVar* var, int phase, const char* text) {
  g_callbacks.calls.push_back(
      std::string(phase == BLConsoleVar::kBeforeChange ? "before " : "after ") + text + " (was " +
      var->GetString() + ")");
  return g_callbacks.allow;
}

TEST_F(ConsoleVar, TheCallbackSeesTheChangeAndMayVetoIt) {
  g_callbacks = {};
  BLConsoleVar var("test_watched", false, 0, Watch);
  EXPECT_TRUE(g_callbacks.calls.empty());  // the default reaches no callback

  EXPECT_TRUE(var.SetString("yes"));
  // The first call gets the raw text "yes" while the variable still holds 0; the second gets the
  // normalised "1" after it has been stored.
  EXPECT_EQ(g_callbacks.calls, (std::vector<std::string>{"before yes (was 0)", "after 1 (was 1)"}));

  g_callbacks.calls.clear();
  g_callbacks.allow = false;
  EXPECT_FALSE(var.SetInt(0));
  EXPECT_FALSE(var.SetFloat(0.0f));
  // A refused change makes no second call. The two texts differ because SetInt(0) offers "0" and
  // SetFloat(0.0f) offers "0.".
  EXPECT_EQ(g_callbacks.calls, (std::vector<std::string>{"before 0 (was 1)", "before 0. (was 1)"}));
  ExpectCaches(var, {"1", 1, 1.0f, true});
}

TEST_F(ConsoleVar, TheFirstVariableOfANameStays) {
  BLConsoleVar first("test_twice", 1, 0, nullptr);
  BLConsoleVar second("TEST_TWICE", 2, 0, nullptr);
  // The names match without regard to case, so the later variable does not replace the earlier
  // one; lookups keep returning the first.
  EXPECT_EQ(Vars()->Find("test_twice"), &first);
}

TEST_F(ConsoleVar, ADestroyedVariableLeavesTheRegistry) {
  {
    BLConsoleVar local("test_local", 1, 0, nullptr);
    EXPECT_EQ(Vars()->Find("test_local"), &local);
  }
  EXPECT_EQ(Vars()->Find("test_local"), nullptr);
}

TEST_F(ConsoleVar, AnUnknownNameCreatesAnAutovarWithTheValueVerbatim) {
  // The name ends at the first space after it; the rest is the value, with its double space and
  // its quotes left in place.
  Vars()->Set("test_note hello  big \"world\"");
  const BLConsoleVar* var = Vars()->Find("test_note");
  ASSERT_NE(var, nullptr);
  EXPECT_STREQ(var->GetString(), "hello  big \"world\"");
  EXPECT_STREQ(var->GetType(), "s");
  EXPECT_EQ(var->GetFlags(), BLConsoleVar::kAutoVar);
  EXPECT_EQ(console_.Newest(), "Created autovar 'test_note'");
  EXPECT_EQ(LogText(), "Created autovar 'test_note'\n");

  Vars()->Set("test_note changed");  // known now: set, not created again
  EXPECT_STREQ(Vars()->Find("test_note")->GetString(), "changed");
  // An unknown name without a value still creates a variable, holding empty text; a known name
  // without one would be listed instead.
  Vars()->Set("test_empty");
  EXPECT_STREQ(Vars()->Find("test_empty")->GetString(), "");
}

TEST_F(ConsoleVar, LeadingSpacesDoNotMakeANamelessVariable) {
  Vars()->Set("   test_spaced 5");
  ASSERT_NE(Vars()->Find("test_spaced"), nullptr);
  EXPECT_STREQ(Vars()->Find("test_spaced")->GetString(), "5");
  // Had the leading spaces been taken as the end of a name, an entry with an empty name would
  // exist here.
  EXPECT_EQ(Vars()->Find(""), nullptr);
}

TEST_F(ConsoleVar, ANameWithACommaIsSetAgainNotCreatedTwice) {
  Vars()->Set("test_a,b 1");
  Vars()->Set("test_a,b 2");
  ASSERT_NE(Vars()->Find("test_a,b"), nullptr);
  EXPECT_STREQ(Vars()->Find("test_a,b")->GetString(), "2");
  int created = 0;
  // rfind() with position 0 tests for a prefix, and each match adds 1. A second creation would
  // mean the comma cut the name short at lookup but not at creation.
  for (const std::string& line : Recorded()) created += line.rfind("Created autovar", 0) == 0;
  EXPECT_EQ(created, 1);
}

TEST_F(ConsoleVar, ReadOnlyVariablesRefuseSet) {
  Vars()->Set("s_appname Renamed");
  EXPECT_STREQ(s_appname.GetString(), "Unnamed");
  EXPECT_EQ(console_.Newest(), "?s_appname is read only.");
  s_appname.SetString("Code may");  // direct setters are not restricted
  EXPECT_STREQ(s_appname.GetString(), "Code may");
  // s_appname belongs to the whole program and the fixture does not restore it, so later tests
  // depend on this line.
  s_appname.SetString("Unnamed");
}

TEST_F(ConsoleVar, ListingLines) {
  BLConsoleVar f("test_listed_f", 0.25f, BLConsoleVar::kReadOnly | BLConsoleVar::kPersistent,
                 nullptr);
  Vars()->Set("test_listed_auto v w");
  struct Case {
    const char* line;
    const char* printed;
  };
  // The second bracket has fixed places for read-only, persistent and autovar, with a dash for a
  // flag that is not set. The type decides how the value is shown: a bool as a bare word, the
  // others in quotes.
  const Case kCases[] = {
      {"s_debug", "[b][-p-] s_debug = off"},
      {"S_APPNAME", "[s][r--] s_appname = \"Unnamed\""},
      {"test_listed_f", "[f][rp-] test_listed_f = \"0.25\""},
      {"test_listed_auto", "[s][--a] test_listed_auto = \"v w\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    Vars()->Set(c.line);
    EXPECT_EQ(console_.Newest(), c.printed);
  }
}

TEST_F(ConsoleVar, ListingAllIsInNameOrderWithOneRefresh) {
  BLConsoleVar upper("TEST_ORDER_B", 1, 0, nullptr);
  BLConsoleVar lower("test_order_a", 1, 0, nullptr);
  // The names are cut out of the lines by position below, so anything but listing lines must be
  // gone.
  Recorded().clear();
  const int before = console_.numRefreshes;
  Vars()->Set("");
  EXPECT_EQ(console_.numRefreshes, before + 1);
  std::vector<std::string> names;
  // The name starts at index 9: "[b]" takes 3 characters, "[-p-]" takes 5 and the space 1. It runs
  // up to the next space.
  for (const std::string& line : Recorded()) names.push_back(line.substr(9, line.find(' ', 9) - 9));
  EXPECT_TRUE(
      std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return BLStrICmp(a.c_str(), b.c_str()) < 0;
      }));
  const auto a = std::find(names.begin(), names.end(), "test_order_a");
  const auto b = std::find(names.begin(), names.end(), "TEST_ORDER_B");
  ASSERT_NE(a, names.end());
  // Being neighbours shows that case is ignored; sorting by character code would put the
  // upper-case name ahead of all lower-case ones.
  EXPECT_EQ(b, a + 1);
}

TEST_F(ConsoleVar, AutovarsAreDeletedWithTheirOwner) {
  Vars()->Set("test_owned x");
  ASSERT_NE(Vars()->Find("test_owned"), nullptr);
  Vars()->DeleteAutoVars();
  EXPECT_EQ(Vars()->Find("test_owned"), nullptr);
  EXPECT_NE(Vars()->Find("s_debug"), nullptr);  // the static ones stay
}

}  // namespace
}  // namespace console_test
