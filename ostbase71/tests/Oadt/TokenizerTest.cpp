/*
 * Checks how VStringTokenizer cuts a text into a list of tokens, and who owns the characters after
 * a tokenizer or a VStrRef is copied. The tokenizer copy tests delete a heap-allocated original
 * before reading the copies, so a shared buffer would show up as a read of freed memory. Tokens
 * turns a list into strings for comparison in one step; the test with edited lists reads element
 * by element because some are null.
 */
#include "ostbase71/Oadt/VStrRef.h"
#include "ostbase71/Oadt/VStringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every element must be non-null, since a std::string cannot be built from null. Lists with
// flagged elements must not be passed here.
std::vector<std::string> Tokens(const VStringTokenizer& t) {
  std::vector<std::string> out;
  for (int i = 0; i < t.GetLength(); ++i) out.push_back(t.Get(i));
  return out;
}

TEST(StringTokenizer, KeepsEmptyTokensAndCountsDelimitersPlusOne) {
  struct Case {
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;
  };
  // The delimiters form a set, so " ;" cuts at either character. An empty text still gives one
  // empty token, and an empty set leaves the text whole.
  const Case kCases[] = {
      {"a,,b", ",", {"a", "", "b"}},
      {"a b;c", " ;", {"a", "b", "c"}},
      {"", ",", {""}},
      {",a,", ",", {"", "a", ""}},
      {"abc", ",", {"abc"}},
      {"a,b", "", {"a,b"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" by \"" << c.delimiters << '"');
    VStringTokenizer t(c.text, c.delimiters);
    EXPECT_EQ(Tokens(t), c.tokens);
    // A tokenizer reports the type id of the list class, not one of its own.
    EXPECT_EQ(t.GetTypeId(), VPList::GetClassTypeId());
  }
}

TEST(StringTokenizer, CopiesHaveTheirOwnBuffer) {
  std::vector<std::string> expected{"x", "", "yz"};
  VStringTokenizer* original = new VStringTokenizer("x,,yz", ",");
  VStringTokenizer copy(*original);
  // The target already holds tokens, so the assignment has to replace an existing buffer.
  VStringTokenizer assigned("p;q", ";");
  assigned = *original;
  delete original;  // the copies must not point into its buffer
  EXPECT_EQ(Tokens(copy), expected);
  EXPECT_EQ(Tokens(assigned), expected);
}

// The tokens are list elements: a caller may reorder, flag or drop them
// before copying. The copy must still hold every remaining token in its own
// buffer (the last element no longer marks the end of the text).
TEST(StringTokenizer, CopiesOfAnEditedTokenListKeepEveryToken) {
  struct Case {
    const char* name;
    void (*edit)(VStringTokenizer&);
    std::vector<const char*> tokens;  // null: a flagged (null) element
  };
  // After Reverse the last element is "a", which lies at the start of the buffer; a copy measured
  // up to its end would lose "long_last". Flagging leaves a null element and keeps the length at
  // 3, while RemoveAt shortens the list to 2.
  const Case kCases[] = {
      {"reversed", [](VStringTokenizer& t) { t.Reverse(); }, {"long_last", "b", "a"}},
      {"last flagged", [](VStringTokenizer& t) { t.FlagForRemovalAt(2); }, {"a", "b", nullptr}},
      {"last removed", [](VStringTokenizer& t) { t.RemoveAt(2); }, {"a", "b"}},
      {"all flagged",
       [](VStringTokenizer& t) {
         for (int i = 0; i < t.GetLength(); ++i) t.FlagForRemovalAt(i);
       },
       {nullptr, nullptr, nullptr}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* original = new VStringTokenizer("a,b,long_last", ",");
    c.edit(*original);
    VStringTokenizer copy(*original);
    VStringTokenizer assigned("p", ";");
    assigned = *original;
    delete original;
    for (const VStringTokenizer* t : {&copy, &assigned}) {
      // This must be an ASSERT, because the loop below uses the list's length to index the
      // expected tokens.
      ASSERT_EQ(t->GetLength(), static_cast<int>(c.tokens.size()));
      for (int i = 0; i < t->GetLength(); ++i) {
        if (!c.tokens[i]) {
          EXPECT_EQ(t->Get(i), nullptr) << i;
        } else {
          EXPECT_STREQ(t->Get(i), c.tokens[i]) << i;
        }
      }
    }
  }
}

TEST(StrRef, CopyOwnsADuplicateAndBorrowingSeesChanges) {
  char buffer[] = "abc";
  VStrRef owned(buffer, true);
  VStrRef borrowed(buffer, false);
  buffer[0] = 'x';
  EXPECT_STREQ(owned.GetString(), "abc");
  EXPECT_STREQ(borrowed.GetString(), "xbc");
  EXPECT_TRUE(owned.IsStringOwner());
  EXPECT_FALSE(borrowed.IsStringOwner());

  VStrRef ownedCopy(owned);
  EXPECT_NE(ownedCopy.GetString(), owned.GetString());
  EXPECT_STREQ(ownedCopy.GetString(), "abc");
  VStrRef borrowedCopy(borrowed);
  EXPECT_EQ(borrowedCopy.GetString(), buffer);

  // Ownership comes with the assigned value. The target pointed at the local array until now, so
  // the assignment must not free that old pointer.
  borrowedCopy = owned;
  EXPECT_TRUE(borrowedCopy.IsStringOwner());
  EXPECT_NE(borrowedCopy.GetString(), owned.GetString());

  owned.SetString(owned.GetString(), true);  // re-copying its own text is safe
  EXPECT_STREQ(owned, "abc");
  // Asking for a copy of null stores null, not an empty text.
  owned.SetString(nullptr, true);
  EXPECT_EQ(owned.GetString(), nullptr);
  VStrRef empty;
  EXPECT_EQ(static_cast<const char*>(empty), nullptr);
}

}  // namespace
