/*
 * Checks that VStrList keeps its own copies of the strings it is given, finds them without regard
 * to ASCII case and stays usable after Reset. The tests compare content through Strings, which
 * turns the list into std::string values, so equality is by text and not by address.
 */
#include "ostbase71/Oadt/VStrList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Strings(const VStrList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetLength(); ++i) out.push_back(list[i] ? list[i] : "<null>");
  return out;
}

TEST(StrList, AddStringIgnoresNullAndEmptyAndOwnsACopy) {
  char source[] = "abc";
  VStrList list;
  list.AddString(nullptr);
  list.AddString("");
  list.AddString(source);
  // Changing the source after the call shows whether the list copied the text or only kept the
  // pointer.
  source[0] = 'x';
  EXPECT_EQ(Strings(list), std::vector<std::string>{"abc"});
  EXPECT_NE(list.Get(0), source);
}

TEST(StrList, FindStringIgnoresAsciiCase) {
  VStrList list;
  list.AddString("abc");
  list.AddString("Def");
  struct Case {
    const char* text;
    int index;
  };
  const Case kCases[] = {{"ABC", 0}, {"dEF", 1}, {"ab", -1}, {"", -1}, {nullptr, -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text ? c.text : "null");
    EXPECT_EQ(list.FindString(c.text), c.index);
  }
  // This matches the stored "abc", so nothing is added and the first spelling stays.
  list.AddUniqueString("ABC");
  list.AddUniqueString("ghi");
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"abc", "Def", "ghi"}));
}

TEST(StrList, RemoveFreesTheStringAndKeepsTheOthersInOrder) {
  VStrList list;
  for (const char* s : {"a", "b", "c"}) list.AddString(s);
  list.Remove(1);
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "c"}));
  list.Reset();
  EXPECT_EQ(list.GetLength(), 0);
  list.AddString("d");  // usable again after Reset
  EXPECT_EQ(Strings(list), std::vector<std::string>{"d"});
}

TEST(StrList, CopiesOwnTheirStrings) {
  VStrList original;
  original.AddString("one");
  original.AddString("two");
  VStrList copy(original);
  VStrList assigned;
  // The old entry must be replaced, not kept in front of the copied ones.
  assigned.AddString("old");
  assigned = original;
  original.Reset();  // the copies must not share the freed texts
  EXPECT_EQ(Strings(copy), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Strings(assigned), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
