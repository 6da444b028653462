/*
 * Pins down the generator's exact outputs and how many of them each method takes. Most tests run
 * two generators from one seed: one goes through the method under test, the other through plain
 * Next calls that rebuild the expected value. Comparing the next output of both then shows whether
 * they are still in step. A change that takes one output more or less would shift every later
 * value of a stored sequence.
 */
#include "baselib/system/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Dividing a 32-bit output by this gives a value from 0 up to but not including 1.
constexpr double kTwoTo32 = 4294967296.0;

RandomGenerator Seeded(uint32_t seed) {
  RandomGenerator g;
  g.Seed(seed);
  return g;
}

// Values condensed with the generator may be stored: its outputs must never
// change. These were worked out from the step's formula by hand, apart from
// this code.
TEST(RandomGenerator, KnownOutputs) {
  struct Case {
    uint32_t seed;
    uint32_t outputs[3];
  };
  const Case kCases[] = {
      {0, {0x0c60d605u, 0x021ac51eu, 0xf4e77f6fu}},
      {1, {0xcff1e2a3u, 0x5ed93a2au, 0x873c88cau}},
      {12345, {0x0eea49f2u, 0xc432a129u, 0x92de2182u}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seed);
    RandomGenerator g = Seeded(c.seed);
    for (uint32_t expected : c.outputs) EXPECT_EQ(g.Next(), expected);
  }
  RandomGenerator unseeded;
  EXPECT_EQ(unseeded.Next(), 0x0c60d605u);  // seeded with 0
}

TEST(RandomGenerator, SameSeedSameSequenceAndSeedRestarts) {
  RandomGenerator a = Seeded(77);
  RandomGenerator b = Seeded(77);
  uint32_t first[8];
  for (uint32_t& value : first) {
    value = a.Next();
    EXPECT_EQ(value, b.Next());
  }
  // Eight outputs have been taken by now, so Seed has to reset the whole state for the sequence to
  // repeat.
  a.Seed(77);
  for (uint32_t value : first) EXPECT_EQ(a.Next(), value);
}

TEST(RandomGenerator, ChanceBoundsAndWhatItConsumes) {
  RandomGenerator a = Seeded(5);
  RandomGenerator b = Seeded(5);
  EXPECT_TRUE(a.Chance(1.5));  // takes no output
  EXPECT_TRUE(a.Chance(1.0));
  EXPECT_EQ(a.Next(), b.Next());

  // NaN belongs here because every ordered comparison with it is false, so it can count neither as
  // certain nor as above the output.
  for (double never : {0.0, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(never);
    EXPECT_FALSE(a.Chance(never));  // takes an output
    b.Next();
    EXPECT_EQ(a.Next(), b.Next());
  }

  // True exactly when the output lies below p x 2^32.
  const uint32_t next = Seeded(9).Next();
  RandomGenerator c = Seeded(9);
  // With an output n, p = (n + 1) / 2^32 gives the limit n + 1 and n lies below it; p = n / 2^32
  // gives the limit n, which n does not lie below. A double holds 53 bits, so both limits are
  // exact.
  EXPECT_TRUE(c.Chance((static_cast<double>(next) + 1) / kTwoTo32));
  c.Seed(9);
  EXPECT_FALSE(c.Chance(static_cast<double>(next) / kTwoTo32));
}

TEST(RandomGenerator, NumberForms) {
  RandomGenerator a = Seeded(3);
  RandomGenerator b = Seeded(3);
  EXPECT_EQ(a.NextDouble(), b.Next() / kTwoTo32);
  // The mask keeps the low 23 bits and 8388608 is 2^23. The largest result is 8388607 / 8388608,
  // which a float holds exactly, so rounding never gives 1.
  EXPECT_EQ(a.NextFloat(), static_cast<float>(b.Next() & 0x7FFFFFu) / 8388608.0f);
  for (int i = 0; i < 8; ++i) {
    // The signed forms take two outputs, first the magnitude and then the sign from the lowest
    // bit. They are drawn in separate statements to fix that order.
    const double magnitude = b.Next() / kTwoTo32;
    const bool positive = (b.Next() & 1u) != 0;
    EXPECT_EQ(a.NextSignedDouble(), positive ? magnitude : -magnitude) << i;
  }
  const float magnitude = static_cast<float>(b.Next() & 0x7FFFFFu) / 8388608.0f;
  const bool positive = (b.Next() & 1u) != 0;
  EXPECT_EQ(a.NextSignedFloat(), positive ? magnitude : -magnitude);
  EXPECT_EQ(a.NextInt(1000), b.Next() % 1000);
}

// NextInt of 0 used to divide by zero.
TEST(RandomGenerator, NextIntOfOneAndZero) {
  RandomGenerator a = Seeded(11);
  RandomGenerator b = Seeded(11);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.NextInt(1), 0u);
  EXPECT_EQ(a.NextInt(0), 0u);
  // Sixteen calls with 1 and one with 0 make 17 outputs: a range with a single possible result
  // still takes one.
  for (int i = 0; i < 17; ++i) b.Next();
  EXPECT_EQ(a.Next(), b.Next());
}

TEST(RandomGenerator, MixAddsToTheFirstWordAndSteps) {
  RandomGenerator a = Seeded(100);
  // 100 + 23 = 123, so mixing gives the first output of seed 123.
  EXPECT_EQ(a.Mix(23), Seeded(123).Next());
}

TEST(RandomGenerator, MixedTextsAndBytes) {
  const unsigned char ascii[] = {'F', 'i', 'r', 'e'};
  const unsigned char accented[] = {0xE9};

  RandomGenerator text = Seeded(1);
  RandomGenerator bytes = Seeded(1);
  RandomGenerator wide = Seeded(1);
  text.MixString("Fire");
  bytes.MixBytes(ascii, sizeof ascii);
  wide.MixWideString(u"Fire");
  const uint32_t fromText = text.Next();
  EXPECT_EQ(fromText, bytes.Next());
  EXPECT_EQ(fromText, wide.Next());

  // A character of 128 or more enters a narrow text as a negative number,
  // but as itself from bytes and from a wide text.
  text.Seed(1);
  bytes.Seed(1);
  wide.Seed(1);
  // 0xE9 is 233; as a signed 8-bit character it is 233 - 256 = -23, which widens to 0xFFFFFFE9.
  text.MixString("\xE9");
  bytes.MixBytes(accented, sizeof accented);
  wide.MixWideString(u"\u00E9");
  RandomGenerator negative = Seeded(1);
  negative.Mix(0xFFFFFFE9u);
  RandomGenerator positive = Seeded(1);
  positive.Mix(0xE9u);
  const uint32_t fromBytes = bytes.Next();
  EXPECT_EQ(text.Next(), negative.Next());
  EXPECT_EQ(fromBytes, positive.Next());
  EXPECT_EQ(wide.Next(), fromBytes);
  // Shows that the two values lead to different outputs; otherwise the comparisons above would
  // prove nothing.
  EXPECT_NE(Seeded(1).Mix(0xFFFFFFE9u), Seeded(1).Mix(0xE9u));

  RandomGenerator nothing = Seeded(1);
  nothing.MixString(nullptr);
  nothing.MixWideString(nullptr);
  // A null pointer is skipped even with a length of 4, and the state stays as seeded.
  nothing.MixBytes(nullptr, 4);
  EXPECT_EQ(nothing.Next(), Seeded(1).Next());
}

}  // namespace
