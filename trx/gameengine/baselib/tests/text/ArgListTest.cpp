/*
 * Checks how BLArgList cuts a command line into arguments and what it hands out for an index
 * outside them. Args turns a list into plain strings so that the table test can compare whole
 * results. The second test keeps the list itself, because it looks at the identity of a returned
 * argument and at clearing.
 */
#include "baselib/text/BLArgList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the texts out, because the list and the arguments it refers to end with this call.
std::vector<std::string> Args(const char* line) {
  const BLArgList list{BLString(line)};
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.emplace_back(list.GetArg(i).GetText());
  return out;
}

struct SplitCase {
  const char* line;
  std::vector<std::string> args;
};

TEST(BLArgList, SplitsAtSpacesAndCommasOutsideQuotes) {
  const SplitCase kCases[] = {
      {"set  a,b  \"x y\"", {"set", "a", "b", "\"x y\""}},
      {"", {}},
      {" ,, ", {}},
      {"one", {"one"}},
      {"a\tb c", {"a\tb", "c"}},          // a tab is an ordinary character
      {"\"a,b\"c d", {"\"a,b\"c", "d"}},  // text after a closing quote continues
      {"x\"open quote, to the end", {"x\"open quote, to the end"}},
      {",lead,trail,", {"lead", "trail"}},
  };
  for (const SplitCase& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Args(c.line), c.args);
  }
}

TEST(BLArgList, OutOfRangeGivesTheSharedErrorText) {
  BLArgList list(BLString("a b"));
  EXPECT_STREQ(list.GetArg(2).GetText(), "Error");
  EXPECT_STREQ(list.GetArg(-1).GetText(), "Error");
  // Compares addresses, not texts: two separate lists must give the very same object for a bad
  // index.
  EXPECT_EQ(&list.GetArg(5), &BLArgList(BLString("")).GetArg(0));
  list.ClearArg(0);
  // Index 7 must change neither argument, and the cleared index 0 keeps its slot, so the count
  // stays 2.
  list.ClearArg(7);
  EXPECT_STREQ(list.GetArg(0).GetText(), "");
  EXPECT_STREQ(list.GetArg(1).GetText(), "b");
  EXPECT_EQ(list.GetCount(), 2);
}

}  // namespace
