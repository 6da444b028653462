// RandomGenerator: a small deterministic generator with four 32-bit words of
// state, made where needed (there is no global one). Besides numbers it can
// absorb data (Mix), so that the next output depends on everything mixed in:
// a seeded generator serves as a 32-bit hash. Outputs are the same on every
// machine and build, so values condensed with it may be stored and compared.
#pragma once

#include <cstddef>
#include <cstdint>

class RandomGenerator {
 public:
  // Seeded with 0.
  RandomGenerator();

  // The state becomes (value, 0, 0, 0): the sequence starts again.
  void Seed(uint32_t value);
  // Seed with the system's millisecond tick count.
  void SeedFromTime();

  // The next 32-bit output.
  uint32_t Next();
  // Next / 2^32, in [0, 1).
  double NextDouble();
  // The low 23 bits of Next / 2^23, in [0, 1).
  float NextFloat();
  // A value of NextDouble or NextFloat, negative when the output after it is
  // even. Takes two outputs.
  double NextSignedDouble();
  float NextSignedFloat();
  // Next modulo n, in [0, n). For n = 0 the output is taken and 0 returned.
  uint32_t NextInt(uint32_t n);
  // True with probability p: always for p of 1 or more, without taking an
  // output; otherwise when Next is below p x 2^32, so never for p of 0 or
  // less (or NaN), which still takes an output.
  bool Chance(double p);

  // Adds value to the first word, then returns Next.
  uint32_t Mix(uint32_t value);
  // Mix of every byte as 0..255.
  void MixBytes(const void* data, size_t length);
  // Mix of every character up to the terminator as a signed byte: characters
  // 128..255 enter as negative numbers. Null mixes nothing.
  void MixString(const char* text);
  // Mix of every 16-bit unit up to the terminator as 0..65535. Null mixes
  // nothing.
  void MixWideString(const char16_t* text);

 private:
  uint32_t m_w[4];
};
