// The tokenizer's kinds and lines, and the preprocessor against golden
// texts: each "<case>.in" is a script file, wrapped in a process's namespace
// as the loader wraps it, and must come out as "<case>.out".
#include "loader/ScriptPreprocessor.h"

#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kPrefix[] = "namespace _t11 { const int PROCESS_ID=1;\n";
// The leading line feed keeps a line comment at the very end of a script from swallowing the
// closing brace.
const char kSuffix[] = "\n};";

// Reads in binary so that line ends are compared byte for byte. A file that cannot be opened gives
// an empty string, not an error, so callers check the input for being empty.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(TARVEX_PREPROCESSOR_DATA) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class PreprocessorTest : public testing::Test {
 protected:
  void SetUp() override { BLSetConsole(&m_console); }
  // The global console is unset before the fixture, and m_console with it, is destroyed.
  void TearDown() override { BLSetConsole(nullptr); }
  test_support::RecordingConsole m_console;
};

class GoldenTest : public PreprocessorTest, public testing::WithParamInterface<const char*> {};

TEST_P(GoldenTest, RewritesAsTheGoldenText) {
  const std::string name = GetParam();
  const std::string input = ReadFixture(name + ".in");
  ASSERT_FALSE(input.empty()) << name;
  std::string text = kPrefix + input + kSuffix;
  ASSERT_EQ(ScriptPreprocess(&text), ScriptPreprocessResult::kDone);
  // With this variable set, the result becomes the new golden text, and the comparison below reads
  // back what was just written. The stream is a temporary, so it is closed and flushed at the end
  // of the statement, before that read.
  if (std::getenv("TARVEX_WRITE_GOLDEN") != nullptr) {
    std::ofstream(std::string(TARVEX_PREPROCESSOR_DATA) + "/" + name + ".out", std::ios::binary)
        << text;
  }
  EXPECT_EQ(text, ReadFixture(name + ".out"));
  EXPECT_TRUE(m_console.lines.empty());
}

// Each name needs both an .in and an .out file in the data directory.
INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenTest,
                         testing::Values("no_object", "object_spellings", "ctor_in_body",
                                         "ctor_after_body", "ctor_declared_only",
                                         "ctor_with_params", "labels_dropped", "name_spellings"));

struct KindCase {
  const char* text;
  std::vector<int> kinds;
};

TEST(ScriptTokenizer, KindsAndLines) {
  // The rows with open ends fix what happens at the end of the text: an unclosed string is still
  // one token of kind 8, while an unclosed block comment gives a last token of kind -1. A closed
  // block comment gives no token.
  const KindCase cases[] = {
      {"a_1;:(){}~", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"\"s\\\"t\" / \\n+", {8, 9, 9, 9}},
      {"x // c\ny", {0, 9, 0}},
      {"x /* c\n*/ y", {0, 0}},
      {"#include <a>\nz", {0}},
      {"\"open", {8}},
      {"x /* open", {0, -1}},
  };
  for (const KindCase& c : cases) {
    const std::vector<ScriptToken> tokens = ScriptTokenize(c.text, std::strlen(c.text));
    std::vector<int> kinds;
    for (const ScriptToken& token : tokens) kinds.push_back(token.kind);
    EXPECT_EQ(kinds, c.kinds) << c.text;
  }
  // A token's line is where its scan began; a dropped directive keeps its
  // line end in the next token's prefix.
  const std::vector<ScriptToken> tokens = ScriptTokenize("a\n#x \\\n y\nb /*\n*/ c", 64);
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[2].text, "b");
  EXPECT_EQ(tokens[2].prefix, "\n\n");
  EXPECT_EQ(tokens[2].line, 2);
  EXPECT_EQ(tokens[3].text, "c");
  EXPECT_EQ(tokens[3].line, 4);
  // The scan stops at a zero byte and at the given size.
  EXPECT_EQ(ScriptTokenize("ab\0cd", 5).size(), 1u);
  // The size may cut a word in two; the part before the cut is still a token.
  EXPECT_EQ(ScriptTokenize("abcd", 2)[0].text, "ab");
}

TEST_F(PreprocessorTest, TemplateInAnySpellingRefusesWithItsLine) {
  for (const char* word : {"template", "Template", "TEMPLATE"}) {
    m_console.lines.clear();
    std::string text = std::string(kPrefix) + word + " <class T> int f();" + kSuffix;
    // ScriptPreprocess works in place, so a copy is needed to show that a refusal leaves the text
    // as it was.
    const std::string before = text;
    EXPECT_EQ(ScriptPreprocess(&text), ScriptPreprocessResult::kTemplate) << word;
    EXPECT_EQ(text, before);
    ASSERT_EQ(m_console.lines.size(), 1u);
    EXPECT_EQ(m_console.lines[0], "!Usage of \"template\" not allowed in scripts. Script aborted.");
  }
  // Inside a string it is no word.
  std::string quoted = std::string(kPrefix) + "const char* t = \"template\";" + kSuffix;
  EXPECT_EQ(ScriptPreprocess(&quoted), ScriptPreprocessResult::kDone);
}

TEST_F(PreprocessorTest, ATextEndingInsideARewriteIsRefused) {
  // These go in without kPrefix and kSuffix, because the suffix would supply a closing brace and
  // the text would no longer end inside the rewrite.
  const char* const texts[] = {
      "object",
      "object X",
      "object X :",
      "object X : Base",
      "object X : Base, Other",
      "object { }",
      "object X Base {",
      "object X : Base { private",
      "object X : Base { private:",
      "object X : Base { X()",
      "object X : Base { X()\n",
  };
  for (const char* body : texts) {
    std::string text = body;
    EXPECT_EQ(ScriptPreprocess(&text), ScriptPreprocessResult::kMalformed) << body;
    EXPECT_EQ(text, body);
  }
  // Unlike the template refusal, this one writes nothing to the console; the caller learns of it
  // from the result alone.
  EXPECT_TRUE(m_console.lines.empty());
}

}  // namespace
