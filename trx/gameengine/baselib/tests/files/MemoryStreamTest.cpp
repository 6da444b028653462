/*
 * Checks the compact binary encodings of BLMemoryWriter and BLMemoryReader, and at the end the
 * counting of RefCounted. Most cases write into a small block and open a reader over just the
 * bytes written, so a reader that takes more or fewer than the writer put down is noticed. Values
 * carry no tags, so reads must follow the order of the writes. Other cases feed cut or hostile
 * bytes and check the result, the position and the overflow flag together.
 */
#include "baselib/files/BLMemoryStream.h"
#include "baselib/files/RefCounted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct PackedIntCase {
  int32_t value;
  int bytes;
};
// The short form holds -16384 to 16383, fifteen bits with sign; the word's remaining bit marks the
// long form. The rows sit on both sides of each limit.
constexpr PackedIntCase kPackedInts[] = {
    {0, 2},  {16383, 2}, {16384, 4},  {-16384, 2},  {-16385, 4},
    {-1, 2}, {70000, 4}, {-70000, 4}, {1 << 29, 4}, {-(1 << 29), 4},
};

TEST(MemoryStream, PackedIntegersTakeTwoBytesInTheSmallRangeAndRoundTrip) {
  for (const auto& c : kPackedInts) {
    SCOPED_TRACE(c.value);
    uint8_t block[8] = {};
    BLMemoryWriter writer(block, sizeof(block));
    ASSERT_TRUE(writer.WritePackedInt(c.value));
    EXPECT_EQ(writer.GetPosition(), c.bytes);
    BLMemoryReader reader(block, writer.GetPosition());
    int32_t back = 0;
    ASSERT_TRUE(reader.ReadPackedInt(&back));
    EXPECT_EQ(back, c.value);
    EXPECT_EQ(reader.GetBytesLeft(), 0);
  }
}

struct MagnitudeCase {
  int32_t value;
  int32_t readBack;
};
// Above 16383 the low four bits hold a shift, so the value's own low bits are lost. For 70000, a
// shift by 2 gives 17500, clearing four bits gives 17488, and shifting back gives 69952. The
// largest shift is 15, which caps the result at 32752 << 15.
constexpr MagnitudeCase kMagnitudes[] =
    {
        {0, 0},
        {16383, 16383},
        {-16383, -16383},
        {16384, 16384},
        {32767, 32752},
        {70000, 69952},
        {-70000, -69952},
        {1 << 29, 1 << 29},
        {1 << 30, 32752 << 15},  // beyond the largest shift: saturates
};

TEST(MemoryStream, PackedMagnitudesLoseLowBitsAboveTheExactRange) {
  for (const auto& c : kMagnitudes) {
    SCOPED_TRACE(c.value);
    uint8_t block[2];
    BLMemoryWriter writer(block, 2);
    ASSERT_TRUE(writer.WritePackedMagnitude(c.value));
    BLMemoryReader reader(block, 2);
    int32_t back = 0;
    ASSERT_TRUE(reader.ReadPackedMagnitude(&back));
    EXPECT_EQ(back, c.readBack);
  }
  // 70000 is stored with a shift of 2.
  uint8_t block[2];
  BLMemoryWriter writer(block, 2);
  writer.WritePackedMagnitude(70000);
  EXPECT_EQ((block[0] | (block[1] << 8)) & 0xf, 2);
}

struct AngleCase {
  float degrees;
  uint16_t word;
};
// A turn is 65536 steps. 359.999 degrees is about 65535.8, which rounds to 65536 and wraps to 0,
// while 359.99 is about 65534.2 and stays below. -90 is -16384, which wraps to 49152.
constexpr AngleCase kAngles[] = {
    {0.0f, 0}, {359.999f, 0}, {359.99f, 65534}, {180.0f, 32768}, {-90.0f, 49152},
};

TEST(MemoryStream, SixteenBitAnglesRoundAndWrapAtAFullTurn) {
  for (const auto& c : kAngles) {
    SCOPED_TRACE(c.degrees);
    uint8_t block[2];
    BLMemoryWriter writer(block, 2);
    ASSERT_TRUE(writer.WriteAngle16(c.degrees));
    EXPECT_EQ(block[0] | (block[1] << 8), c.word);
  }
  // Low byte first: 0x4000 is 16384, a quarter of 65536.
  uint8_t block[2] = {0x00, 0x40};
  BLMemoryReader reader(block, 2);
  float degrees = 0;
  ASSERT_TRUE(reader.ReadAngle16(&degrees));
  EXPECT_FLOAT_EQ(degrees, 90.0f);
}

TEST(MemoryStream, SmallValuesRoundTrip) {
  uint8_t block[64];
  BLMemoryWriter writer(block, sizeof(block));
  ASSERT_TRUE(writer.WriteAngle8(90.0f));
  ASSERT_TRUE(writer.WriteUnit16(0.5f));
  ASSERT_TRUE(writer.WriteUnit8(1.0f));
  // WriteVectorPacked rounds to whole numbers, and 2.5 going to 3 shows that a half doesn't round
  // to the nearest even number.
  const float packed[3] = {1.4f, -20000.6f, 2.5f};
  ASSERT_TRUE(writer.WriteVectorPacked(packed));
  const float tenths[3] = {1.25f, -3.0f, 0.0f};
  ASSERT_TRUE(writer.WriteVectorTenths(tenths));
  ASSERT_TRUE(writer.WriteBool(true));
  ASSERT_TRUE(writer.WriteShort(-2));

  BLMemoryReader reader(block, writer.GetPosition());
  float value = 0;
  ASSERT_TRUE(reader.ReadAngle8(&value));
  // The tolerance is one step of an eight-bit angle, 360 / 256.
  EXPECT_NEAR(value, 90.0f, 1.40625f);
  ASSERT_TRUE(reader.ReadUnit16(&value));
  EXPECT_NEAR(value, 0.5f, 1.0f / 65535);
  ASSERT_TRUE(reader.ReadUnit8(&value));
  EXPECT_FLOAT_EQ(value, 1.0f);
  float v[3];
  ASSERT_TRUE(reader.ReadVectorPacked(v));
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[1], -20001.0f);
  EXPECT_EQ(v[2], 3.0f);
  ASSERT_TRUE(reader.ReadVectorTenths(v));
  EXPECT_FLOAT_EQ(v[0], 1.3f);
  EXPECT_FLOAT_EQ(v[1], -3.0f);
  EXPECT_FLOAT_EQ(v[2], 0.0f);
  bool flag = false;
  ASSERT_TRUE(reader.ReadBool(&flag));
  EXPECT_TRUE(flag);
  int asInt = 0;
  // The same two bytes as the short -2, read without sign: 65536 - 2 = 65534.
  ASSERT_TRUE(reader.ReadUShortAsInt(&asInt));
  EXPECT_EQ(asInt, 65534);
  EXPECT_FALSE(reader.HasOverflowed());
}

TEST(MemoryStream, DirectionsKeepLengthAndHeading) {
  uint8_t block[16];
  BLMemoryWriter writer(block, sizeof(block));
  const float zero[3] = {0, 0, 0};
  ASSERT_TRUE(writer.WriteDirection(zero));
  // A zero vector has no heading, so only its two-byte length is stored.
  EXPECT_EQ(writer.GetPosition(), 2);
  const float up[3] = {0, 0, 5};
  ASSERT_TRUE(writer.WriteDirection(up));
  const float east[3] = {3, 0, 0};
  ASSERT_TRUE(writer.WriteDirection(east));

  BLMemoryReader reader(block, writer.GetPosition());
  // Starts at nonzero values so that the zero vector has to be written out by the reader.
  float v[3] = {9, 9, 9};
  ASSERT_TRUE(reader.ReadDirection(v));
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(v[2], 0.0f);
  ASSERT_TRUE(reader.ReadDirection(v));
  EXPECT_NEAR(v[2], 5.0f, 0.01f);
  // The wider tolerance allows for the rounded heading: at length 5 a small error in angle already
  // moves x and y visibly.
  EXPECT_NEAR(std::hypot(v[0], v[1]), 0.0f, 0.15f);
  ASSERT_TRUE(reader.ReadDirection(v));
  EXPECT_NEAR(v[0], 3.0f, 1e-4f);
  EXPECT_NEAR(v[1], 0.0f, 1e-4f);
  EXPECT_EQ(reader.GetBytesLeft(), 0);
}

TEST(MemoryStream, StringsRoundTripAndANegativeLengthFails) {
  uint8_t block[64];
  BLMemoryWriter writer(block, sizeof(block));
  // The literal is split because a hex escape takes every hex digit after it, and "e" is one.
  ASSERT_TRUE(
      writer.WriteString("Gr\xf6\xdf"
                         "e"));
  ASSERT_TRUE(writer.WriteWideString(u"wide"));
  ASSERT_TRUE(writer.WriteCString("zero"));
  BLMemoryReader reader(block, writer.GetPosition());
  BLString narrow;
  ASSERT_TRUE(reader.ReadString(&narrow));
  EXPECT_STREQ(narrow.GetText(),
               "Gr\xf6\xdf"
               "e");
  BLWString wide;
  ASSERT_TRUE(reader.ReadWideString(&wide));
  EXPECT_TRUE(wide == u"wide");
  // Exactly four characters and the terminator, the smallest buffer that may succeed.
  char buffer[5];
  ASSERT_TRUE(reader.ReadCString(buffer, 5));
  EXPECT_STREQ(buffer, "zero");

  // The length is a signed 16-bit number, so these two bytes mean -1, which must not be taken as
  // 65535.
  const uint8_t negative[] = {0xff, 0xff, 'a'};
  BLMemoryReader bad(negative, sizeof(negative));
  EXPECT_FALSE(bad.ReadString(&narrow));
}

TEST(MemoryStream, AZeroTerminatedStringLongerThanTheBufferFails) {
  const char text[] = "abcdef";
  BLMemoryReader reader(text, sizeof(text));
  char buffer[4];
  EXPECT_FALSE(reader.ReadCString(buffer, 4));
  EXPECT_EQ(reader.GetPosition(), 0);
  const char unterminated[] = {'a', 'b'};
  BLMemoryReader shortReader(unterminated, 2);
  char big[16];
  // Here the buffer is large enough and the data runs out before a terminator.
  EXPECT_FALSE(shortReader.ReadCString(big, 16));
  EXPECT_TRUE(shortReader.HasOverflowed());
}

TEST(MemoryStream, AShortValueFailsInPlaceAndSetsOverflowUnlessQuiet) {
  const uint8_t one[] = {7};
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    // A quiet reader still fails and stays in place; it just doesn't set the overflow flag.
    BLMemoryReader reader(one, 1, quiet);
    uint16_t word = 0;
    EXPECT_FALSE(reader.ReadUShort(&word));
    EXPECT_EQ(reader.GetPosition(), 0);
    EXPECT_EQ(reader.HasOverflowed(), !quiet);
    uint8_t byte = 0;
    EXPECT_TRUE(reader.ReadByte(&byte));
    EXPECT_EQ(byte, 7);
  }
  // A long packed integer whose second word is missing.
  const uint8_t cut[] = {0x00, 0x80, 0x01};
  // The top bit of the first word, 0x8000, announces a second word, but one byte is left. The
  // reader goes back to 0 instead of stopping between the words.
  BLMemoryReader reader(cut, sizeof(cut));
  int32_t value = 0;
  EXPECT_FALSE(reader.ReadPackedInt(&value));
  EXPECT_EQ(reader.GetPosition(), 0);
  // A string whose payload passes the end stops after its length.
  const uint8_t text[] = {0x10, 0x00, 'a', 'b'};
  // The length says 16 and two bytes follow. Unlike the packed integer, the failed string leaves
  // its length consumed, so the position is 2 until Rewind clears both position and flag.
  BLMemoryReader textReader(text, sizeof(text));
  BLString s;
  EXPECT_FALSE(textReader.ReadString(&s));
  EXPECT_EQ(textReader.GetPosition(), 2);
  textReader.Rewind();
  EXPECT_FALSE(textReader.HasOverflowed());
  EXPECT_EQ(textReader.GetPosition(), 0);
}

TEST(MemoryStream, WritersRefuseWhatDoesNotFit) {
  uint8_t block[3];
  BLMemoryWriter writer(block, 3);
  // The long form needs four bytes and only three exist; nothing is written in part.
  EXPECT_FALSE(writer.WritePackedInt(70000));
  EXPECT_EQ(writer.GetPosition(), 0);
  EXPECT_FALSE(writer.WriteString("abc"));
  // Two bytes of length and one character fill the block exactly. It succeeds after two refusals,
  // so those took no room and don't block later writes.
  EXPECT_TRUE(writer.WriteString("a"));
  EXPECT_FALSE(writer.WriteByte(1));
  EXPECT_TRUE(writer.HasOverflowed());
}

// Answers a value that no count can have, so the test can tell the hook's result from a remaining
// count. The object lives on the stack, so the hook must not delete it.
struct Counted : RefCounted {
  int OnLastRelease() override {
    ++lastReleases;
    return -7;
  }
  int lastReleases = 0;
};

TEST(RefCountedObject, LastReleaseAnswersTheHook) {
  Counted object;
  // The count starts at 0, so the creator holds no reference until AddRef. The Release that brings
  // it back to 0 returns the hook's answer instead of the count.
  EXPECT_EQ(object.AddRef(), 1);
  EXPECT_EQ(object.AddRef(), 2);
  EXPECT_EQ(object.Release(), 1);
  EXPECT_EQ(object.lastReleases, 0);
  EXPECT_EQ(object.Release(), -7);
  EXPECT_EQ(object.lastReleases, 1);
}

}  // namespace
