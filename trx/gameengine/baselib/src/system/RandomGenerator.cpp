/*
 * A pseudo-random sequence over four 32-bit words of state, which also condenses whatever is mixed
 * into it. Draws and mixing alike go through Next(), so a result depends on the seed and on the
 * exact order of the calls before it.
 */
#include "baselib/system/RandomGenerator.h"

#include "platform/Timer.h"

namespace {

// The step's constants. Outputs and everything condensed with them depend on
// these values: changing one makes stored values incomparable.
constexpr uint32_t kXor[4] = {0x3C6EF372u, 0xA54FF53Au, 0x510E527Fu, 0x9B05688Cu};
constexpr uint32_t kMul[4] = {0x9E3779B1u, 0x85EBCA77u, 0xC2B2AE3Du, 0x27D4EB2Fu};
constexpr uint32_t kSub = 0x165667B1u;

constexpr double kTwoTo32 = 4294967296.0;

}  // namespace

RandomGenerator::RandomGenerator() {
  Seed(0);
}

void RandomGenerator::Seed(uint32_t value) {
  m_w[0] = value;
  m_w[1] = 0;
  m_w[2] = 0;
  m_w[3] = 0;
}

void RandomGenerator::SeedFromTime() {
  Seed(platform::TickCountMilliseconds());
}

uint32_t RandomGenerator::Next() {
  const uint32_t e = (m_w[1] ^ kXor[1]) * kMul[1] + (m_w[2] ^ kXor[2]) * kMul[2] -
                     (m_w[0] ^ kXor[0]) * kMul[0] - (m_w[3] ^ kXor[3]) * kMul[3] - kSub;
  // Rotates left by one bit: 0x80000001 becomes 0x00000003.
  const uint32_t r = (e << 1) | (e >> 31);
  m_w[0] = m_w[1];
  m_w[1] = m_w[2];
  m_w[2] = m_w[3];
  m_w[3] = r;
  return r;
}

double RandomGenerator::NextDouble() {
  return static_cast<double>(Next()) / kTwoTo32;
}

float RandomGenerator::NextFloat() {
  // 23 bits fit a float exactly, so the result stays below 1; a full 32-bit value could round up
  // to 1.
  return static_cast<float>(Next() & 0x7FFFFFu) / 8388608.0f;
}

double RandomGenerator::NextSignedDouble() {
  const double value = NextDouble();
  return (Next() & 1u) != 0 ? value : -value;
}

float RandomGenerator::NextSignedFloat() {
  const float value = NextFloat();
  return (Next() & 1u) != 0 ? value : -value;
}

uint32_t RandomGenerator::NextInt(uint32_t n) {
  // Drawn before n is looked at, so that an n of 0 still moves the sequence on.
  const uint32_t value = Next();
  return n != 0 ? value % n : 0;
}

bool RandomGenerator::Chance(double p) {
  // Certainty takes no draw; any other p, even 0, takes one.
  if (p >= 1.0) return true;
  // p below 1 puts the bound below 2^32; a p of 0, below or NaN bounds at 0.
  const uint32_t bound = p > 0 ? static_cast<uint32_t>(p * kTwoTo32) : 0;
  return Next() < bound;
}

uint32_t RandomGenerator::Mix(uint32_t value) {
  // Goes into the oldest word, which this step still reads before dropping it.
  m_w[0] += value;
  return Next();
}

void RandomGenerator::MixBytes(const void* data, size_t length) {
  if (data == nullptr) return;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < length; ++i) Mix(bytes[i]);
}

void RandomGenerator::MixString(const char* text) {
  if (text == nullptr) return;
  for (; *text != 0; ++text) {
    // Sign-extended whatever the signedness of char: byte 0xE9 goes in as 0xFFFFFFE9, where
    // MixBytes adds 0xE9.
    Mix(static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*text))));
  }
}

void RandomGenerator::MixWideString(const char16_t* text) {
  if (text == nullptr) return;
  for (; *text != 0; ++text) Mix(static_cast<uint32_t>(*text));
}
