// Built as a release unit would be: without V_ASSERTS_ACTIVE and with NDEBUG,
// set before the assertion header is first included, which is where it
// decides.
#include <gtest/gtest.h>

#undef V_ASSERTS_ACTIVE
#ifndef NDEBUG
#define NDEBUG 1
#endif
#include "ostbase71/core/VAssert.h"

#include "platform/MessageBox.h"
#include "platform_test/MessageBoxAnswer.h"
#include "platform_test/NoDisplay.h"

namespace {

TEST(InactiveAssertMacro, NeitherEvaluatesTheConditionNorShowsTheBox) {
  test_support::NoDisplay hidden;
  test_support::MessageBoxAnswer seen;
  platform::SetMessageBoxHook(&test_support::AnswerMessageBox, &seen);
  int numEvaluated = 0;
  V_ASSERT(++numEvaluated == 0);
  platform::SetMessageBoxHook(nullptr);
  EXPECT_EQ(numEvaluated, 0);
  EXPECT_EQ(seen.numCalls, 0);
}

}  // namespace
