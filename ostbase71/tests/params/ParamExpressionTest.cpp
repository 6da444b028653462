/*
 * Checks how relative edit texts such as "++", "*=2" and "default" turn a parameter's current
 * value into a new one. The table test stores a start value in a new block, lets
 * GetValueFromExpression work on it and compares the returned flag and text. The last test drives
 * VParamExpression directly on an int to pin down its rounding.
 */
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/params/VParamBlock.h"
#include "ostbase71/params/VParamExpression.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace param_expression_test {

namespace {

// Positions in the order in which the Fixture constructor lists the parameters. The tests pass
// them as indices, so a parameter added there needs its entry at the same place here.
enum { kInt, kIntSpin, kFloat, kVec, kDeg, kVec2, kText };

struct Fixture {
  // V_PARAM_TYPE opens the next parameter and the tags after it describe that one. A vector
  // default takes three values, and V_PARAM_END closes the list.
  Fixture()
      : own(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Count", V_PARAM_DEFAULT, -3, V_PARAM_TYPE,
            VPT_INT, V_PARAM_NAME, "Steps", V_PARAM_SPINNER, 5, V_PARAM_TYPE, VPT_FLOAT,
            V_PARAM_NAME, "Speed", V_PARAM_SPINNER, 0.25, V_PARAM_TYPE, VPT_FLOATVEC, V_PARAM_NAME,
            "Pos", V_PARAM_DEFAULT, 1.0, 2.0, 3.0, V_PARAM_TYPE, VPT_FLOATVEC, V_PARAM_NAME,
            "Angles", V_PARAM_FLAGS, V_PARAMFLAG_DEGREES, V_PARAM_TYPE, VPT_FLOATVEC2, V_PARAM_NAME,
            "Uv", V_PARAM_TYPE, VPT_STRING, V_PARAM_NAME, "Name", V_PARAM_END) {
    desc.Merge(nullptr, &own);
    block.reset(desc.GetNewParamBlock());
  }
  // Members are destroyed in reverse order, so the block goes before the descriptions it was made
  // from.
  VParamDesc own;
  VParamDesc desc;
  std::unique_ptr<VParamBlock> block;
};

}  // namespace

TEST(ParamExpression, RelativeEditsGiveThePlainText) {
  struct Case {
    int index;
    float start[3];  // the value before (first component for scalars)
    const char* text;
    // Null edits the whole value; a letter picks one component of a vector.
    const char* component;
    bool applies;
    const char* result;
  };
  // Halves show the rounding: 5 * 0.5 = 2.5 gives 3, while -5 * 0.5 = -2.5 gives -2. kDeg stores
  // radians but is edited in degrees: 1.5707964 reads as 90, and adding 90 gives 180. Whole
  // vectors come back with a space after each component, the last one included.
  const Case cases[] = {
      {kIntSpin, {4}, "++", nullptr, true, "9"},  // the spinner step
      {kInt, {4}, "++", nullptr, true, "5"},      // step 1 without a spinner
      {kInt, {4}, "--", nullptr, true, "3"},
      {kInt, {0}, "--", nullptr, true, "-1"},  // negative whole results stay whole
      {kInt, {-5}, "++", nullptr, true, "-4"},
      {kInt, {5}, "*=0.5", nullptr, true, "3"},
      {kInt, {-5}, "*=0.5", nullptr, true, "-2"},
      {kInt, {3}, "-=-1", nullptr, true, "4"},
      {kInt, {9}, "default", nullptr, true, "-3"},
      {kInt, {5}, "/=0", nullptr, true, "2147483647"},  // stops at the end of the range
      {kInt, {0}, "/=0", nullptr, false, ""},           // no number: nothing applies
      {kInt, {4}, "++", "x", false, ""},                // no components on an integer
      {kFloat, {1}, "+= 2.5", nullptr, true, "3.5"},
      {kFloat, {1}, "++", nullptr, true, "1.25"},
      {kFloat, {1}, "+=2.5x", nullptr, false, ""},
      {kFloat, {1}, "x++", nullptr, false, ""},
      {kFloat, {1}, "+++", nullptr, false, ""},
      {kFloat, {1}, "5+=2", nullptr, false, ""},
      {kFloat, {1}, "Default", nullptr, false, ""},  // no operation in it
      {kFloat, {1}, "2.5", nullptr, false, ""},
      {kVec, {7, 8, 9}, "default", "y", true, "2"},
      {kVec, {1, 2, 3}, "*=2", nullptr, true, "2 4 6 "},
      {kVec, {1, 2, 3}, "default", nullptr, true, "1 2 3 "},
      {kDeg, {1.5707964f, 0, 0}, "+=90", "x", true, "180"},
      {kVec2, {1, 2}, "+=1", nullptr, true, "2 3 "},
      {kText, {0}, "++", nullptr, false, ""},  // not numeric
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " on parameter " << c.index);
    Fixture f;
    VParamBlock& b = *f.block;
    VParam* p = f.desc.GetParam(c.index);
    // The setter must fit the parameter's type. The text parameter needs no start value, as its
    // row expects a refusal.
    switch (p->m_eType) {
      case VPT_INT:
        b.SetInt(c.index, static_cast<int>(c.start[0]));
        break;
      case VPT_FLOAT:
        b.SetFloat(c.index, c.start[0]);
        break;
      case VPT_FLOATVEC:
        b.SetFloatVector(c.index, c.start);
        break;
      case VPT_FLOATVEC2:
        b.SetFloatVec2(c.index, c.start[0], c.start[1]);
        break;
      default:
        break;
    }
    VString result;
    EXPECT_EQ(b.GetValueFromExpression(p, c.index, c.text, c.component, result), c.applies ? 1 : 0);
    // After a refusal the content of result is left open, so it is not compared.
    if (c.applies) {
      EXPECT_EQ(std::string(result.AsChar()), c.result);
    }
  }
}

TEST(ParamExpression, NoEditForMissingParameterTextOrIndex) {
  Fixture f;
  VString result;
  VParam* p = f.desc.GetParam(kInt);
  EXPECT_EQ(f.block->GetValueFromExpression(nullptr, kInt, "++", nullptr, result), 0);
  EXPECT_EQ(f.block->GetValueFromExpression(p, kInt, nullptr, nullptr, result), 0);
  // Index 99 lies far beyond the seven parameters, although p itself is valid.
  EXPECT_EQ(f.block->GetValueFromExpression(p, 99, "++", nullptr, result), 0);
}

TEST(ParamExpression, IntegerResultsRoundHalvesUp) {
  struct Case {
    int start;
    const char* text;
    int expected;
  };
  // Results go to the nearest whole number, with ties going up: -2.7 gives -3, where cutting off
  // the fraction would give -2, and -1 + 0.7 = -0.3 gives 0.
  const Case cases[] = {
      {5, "*=0.5", 3}, {-5, "*=0.5", -2}, {-27, "/=10", -3}, {27, "/=10", 3}, {-1, "+=0.7", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " on " << c.start);
    VParamExpression e(c.text);
    int value = c.start;
    EXPECT_EQ(e.Evaluate(value, 1, 0), 1);
    EXPECT_EQ(value, c.expected);
  }
}

}  // namespace param_expression_test
