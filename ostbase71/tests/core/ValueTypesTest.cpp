/*
 * Pins down the value semantics of colours and GUIDs and the results of the file checksum. The
 * colour and GUID tests work purely in memory, comparing against freshly built values. The
 * checksum tests write files into a scratch folder and compare with either a known CRC-32 check
 * value or a slow bitwise calculation kept here as an independent reference.
 */
#include "ostbase71/core/VColor.h"
#include "ostbase71/core/VFileCRC.h"
#include "ostbase71/core/VGUID.h"

#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::ScratchDir;

TEST(VColorValues, DefaultsAndComponents) {
  VColor white;
  EXPECT_EQ(white, VColor(1, 1, 1));
  VColor c(0.25f, 0.5f, 0.75f);
  const float* rgb = c;
  EXPECT_EQ(rgb[0], 0.25f);
  EXPECT_EQ(rgb[2], 0.75f);
  const float values[3] = {0.1f, 0.2f, 0.3f};
  c.Set(values);
  EXPECT_EQ(c == VColor(0.1f, 0.2f, 0.3f), 1);
  EXPECT_EQ(c == VColor(0.1f, 0.2f, 0.31f), 0);

  VColor4f four;
  EXPECT_EQ(four == VColor4f(1, 1, 1, 0), 1);  // white with alpha 0
}

TEST(VColorValues, AssigningAnRgbColourKeepsAlpha) {
  VColor4f c(0.0f, 0.0f, 0.0f, 0.5f);
  // Only r, g and b are replaced, so alpha stays 0.5; the VColor4f assignment further down
  // replaces all four.
  c = VColor(0.2f, 0.4f, 0.6f);
  EXPECT_EQ(c == VColor4f(0.2f, 0.4f, 0.6f, 0.5f), 1);
  float rgba[4] = {1, 2, 3, 4};
  c.Set(rgba);
  EXPECT_EQ(c.a, 4.0f);
  c = VColor4f(5, 6, 7, 8);
  EXPECT_EQ(c == VColor4f(5, 6, 7, 8), 1);
}

TEST(VGUIDValues, InvalidUntilSetAndAfterReset) {
  VGUID id;
  EXPECT_EQ(id.IsValid(), 0);
  const VGUID value(0x12345678u, 0x9abc, 0xdef0, 1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(value.IsValid(), 1);
  id = value;
  EXPECT_EQ(id.IsValid(), 1);
  EXPECT_EQ(id.Equals(value), 1);
  id.Reset();
  EXPECT_EQ(id.IsValid(), 0);
  EXPECT_EQ(id.Equals(VGUID()), 1);
  id.SetValue(value);
  EXPECT_EQ(id.Equals(value), 1);
}

TEST(VGUIDValues, EveryBitTakesPart) {
  // A single cleared bit anywhere makes the GUID valid and different.
  for (int bit = 0; bit < 128; ++bit) {
    VGUID id;
    // Flips one bit of the object's raw bytes: bit 10, for example, is mask 4 in byte 1.
    reinterpret_cast<unsigned char*>(&id)[bit / 8] ^= static_cast<unsigned char>(1 << (bit % 8));
    EXPECT_EQ(id.IsValid(), 1) << bit;
    EXPECT_EQ(id.Equals(VGUID()), 0) << bit;
  }
}

// The plain bitwise CRC-32, independent of the library's table.
uint32_t BitwiseCrc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  // The unsigned loop variable keeps bytes from 0x80 up from being sign-extended into the high
  // bits of crc.
  for (unsigned char c : bytes) {
    crc ^= c;
    // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only when a 1 is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

class FileCrcTest : public testing::Test {
 protected:
  // Writes a file of the given bytes and returns its host path.
  std::string Write(const char* name, const std::string& bytes) {
    m_dir.Write(name, bytes);
    return m_dir.Host(name);
  }
  ScratchDir m_dir;
};

TEST_F(FileCrcTest, CheckValueOfTheStandardString) {
  Sys_makeCRCtable();
  EXPECT_EQ(Sys_fileCRC(Write("check.txt", "123456789").c_str()), 0xCBF43926u);
}

TEST_F(FileCrcTest, WholeFileAcrossReadPiecesWithAllByteValues) {
  std::string bytes;
  // Multiplying by 7 gives every byte value once per 256 bytes, and i / 256 shifts each block
  // against the one before: byte 0 is 0, byte 256 is 1. A piece read twice or skipped is therefore
  // likely to change the checksum.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
  EXPECT_EQ(Sys_fileCRC(Write("big.bin", bytes).c_str()), BitwiseCrc32(bytes));
}

// The file is read through the library's file layer, so an engine path finds
// it: '\\' separators, the "C:" drive and names in another case.
TEST_F(FileCrcTest, PathResolvesWithEitherSeparatorAndAnyCase) {
  m_dir.Write("Data/Check.txt", "123456789");
  const std::string kPaths[] = {m_dir.Win("Data\\Check.txt"), m_dir.Host("DATA/check.TXT"),
                                m_dir.Win("data\\CHECK.txt")};
  for (const std::string& path : kPaths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Sys_fileCRC(path.c_str()), 0xCBF43926u);
  }
}

TEST_F(FileCrcTest, MissingEmptyAndUnreadableGiveZero) {
  // Zero is also the true CRC-32 of no bytes, so the result cannot tell an empty file from a
  // missing one.
  EXPECT_EQ(Sys_fileCRC(Write("empty.bin", "").c_str()), 0u);
  EXPECT_EQ(Sys_fileCRC(m_dir.Host("missing.bin").c_str()), 0u);
  EXPECT_EQ(Sys_fileCRC(m_dir.Host().c_str()), 0u);  // a folder
  EXPECT_EQ(Sys_fileCRC(nullptr), 0u);
}

}  // namespace
