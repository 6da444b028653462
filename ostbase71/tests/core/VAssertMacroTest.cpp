#include "ostbase71/core/VAssert.h"

#include "platform/MessageBox.h"
#include "platform_test/MessageBoxAnswer.h"
#include "platform_test/NoDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::AnswerMessageBox;
using test_support::MessageBoxAnswer;

// Answers the assertion box through the hook. The display stays hidden so
// that a box the hook does not answer prints to stderr instead of waiting for
// a user.
class AssertMacro : public testing::Test {
 protected:
  void SetUp() override { platform::SetMessageBoxHook(&AnswerMessageBox, &m_seen); }
  void TearDown() override { platform::SetMessageBoxHook(nullptr); }
  test_support::NoDisplay m_hidden;
  MessageBoxAnswer m_seen;
};

TEST_F(AssertMacro, FailureReachesTheHookWithThisFileAndLine) {
  m_seen.answer = platform::MessageBoxResult::No;
  const int line = __LINE__ + 1;
  V_ASSERT(m_seen.numCalls < 0);
  ASSERT_EQ(m_seen.numCalls, 1);
  const std::string where =
      std::string("File: ") + __FILE__ + "\nLine " + std::to_string(line) + "\n";
  EXPECT_NE(m_seen.text.find(where), std::string::npos) << m_seen.text;
  EXPECT_EQ(m_seen.caption, "Debug Assertion!");
}

// The condition is evaluated exactly once, and only a false one shows the box.
// Answering Yes asks for the debugger, which without one attached must let the
// process go on. Written as the branches of an if without braces, which the
// macro must survive as a single statement.
TEST_F(AssertMacro, OnlyAFalseConditionShowsTheBoxAndItIsEvaluatedOnce) {
  using R = platform::MessageBoxResult;
  struct Case {
    bool holds;
    R answer;
    int numBoxes;
  };
  constexpr Case kCases[] = {{true, R::Yes, 0}, {false, R::No, 1}, {false, R::Yes, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "holds " << c.holds << ", answer " << static_cast<int>(c.answer));
    m_seen = MessageBoxAnswer{};
    m_seen.answer = c.answer;
    int numEvaluated = 0;
    if (c.holds)
      V_ASSERT(++numEvaluated == 1);
    else
      V_ASSERT(++numEvaluated == 0);
    EXPECT_EQ(numEvaluated, 1);
    EXPECT_EQ(m_seen.numCalls, c.numBoxes);
  }
}

}  // namespace
