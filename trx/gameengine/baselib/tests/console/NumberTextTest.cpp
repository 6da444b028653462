/*
 * Pins down the exact text and number conversions in bl_console: Gcvt() from number to text,
 * ToInt() and ToFloat() from text to number, and TruncateToInt() from float to int. Tables and
 * single calls cover rounding, the switch to exponent form, trailing junk, null and values out of
 * range. The functions are called directly, so no console is needed.
 */
#include "console/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

struct GcvtCase {
  float value;
  const char* text;
};

TEST(NumberText, GcvtWithSixtyDigits) {
  const GcvtCase kCases[] = {
      {2000.0f, "2000."},
      {0.5f, "0.5"},
      {0.0f, "0."},
      {-1.5f, "-1.5"},
      {0.1f, "0.100000001490116119384765625"},  // the float's exact value
      {123456789.0f, "123456792."},
      {1e30f, "1000000015047466219876688855040."},
      {0.05f, "5.00000007450580596923828125e-002"},  // below 0.1: exponent form
      {-3e-10f, "-2.999999970665356840981985442340373992919921875e-010"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::nanf(""), "nan"},
  };
  for (const GcvtCase& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(bl_console::Gcvt(c.value, 60), c.text);
  }
}

TEST(NumberText, GcvtRoundsToItsDigits) {
  EXPECT_EQ(bl_console::Gcvt(2.0 / 3.0, 5), "0.66667");
  // Six digits before the point do not fit in three, so the exponent form is used, with at least
  // three exponent digits.
  EXPECT_EQ(bl_console::Gcvt(123456.0, 3), "1.23e+005");
  // Rounding carries 999.96 up to 1000, whose four digits still fit, so it stays in fixed form.
  EXPECT_EQ(bl_console::Gcvt(999.96, 4), "1000.");
}

TEST(NumberText, IntegersAsTheRuntimeReadsThem) {
  EXPECT_EQ(bl_console::ToInt("  -12x"), -12);
  EXPECT_EQ(bl_console::ToInt("+7"), 7);
  EXPECT_EQ(bl_console::ToInt("abc"), 0);
  // Reading an integer stops at the "e", so this is 1 and not 100000.
  EXPECT_EQ(bl_console::ToInt("1e5"), 1);
  EXPECT_EQ(bl_console::ToInt("99999999999"), INT_MAX);
  EXPECT_EQ(bl_console::ToInt("-99999999999"), INT_MIN);
  EXPECT_EQ(bl_console::ToInt(nullptr), 0);
}

TEST(NumberText, FloatsAsTheRuntimeReadsThem) {
  EXPECT_EQ(bl_console::ToFloat("1.5e3x"), 1500.0f);
  EXPECT_EQ(bl_console::ToFloat(" -0.25"), -0.25f);
  EXPECT_EQ(bl_console::ToFloat(",5"), 0.0f);
  EXPECT_EQ(bl_console::ToFloat("1e39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(bl_console::ToFloat("inf"), std::numeric_limits<float>::infinity());
}

TEST(NumberText, FloatsTruncateTowardZero) {
  EXPECT_EQ(bl_console::TruncateToInt(-2.7f), -2);
  EXPECT_EQ(bl_console::TruncateToInt(2.7f), 2);
  // Values outside the int range, and NaN below, give INT_MIN instead of being clamped to the
  // nearer end.
  EXPECT_EQ(bl_console::TruncateToInt(1e10f), INT_MIN);
  EXPECT_EQ(bl_console::TruncateToInt(-2147483648.0f), INT_MIN);
  EXPECT_EQ(bl_console::TruncateToInt(std::nanf("")), INT_MIN);
}

}  // namespace
