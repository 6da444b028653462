/*
 * Checks how a parameter block is written to an archive and read back. A fixture describes twelve
 * parameters of different kinds, and helpers save a block to memory bytes or load it from them,
 * turning an archive exception into its code. The tests compare a full round trip, the form of an
 * empty block, and damaged streams made by patching or cutting good ones. A stream that is refused
 * must leave the block as it was.
 */
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/params/VParamBlock.h"
#include "params/ParamTestSupport.h"
#include "ostbase71_test/MemoryStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace param_block_archive_test {

using paramtest::WarningLog;
using test_support::Bytes;
using test_support::MemoryInStream;
using test_support::MemoryOutStream;

namespace {

// A description with every stored kind of plain value and two texts.
struct Fixture {
  // The tests address parameters by their position here: 0 On, 1 Title, 2 Count, 3 Speed, 4 Pos, 5
  // Tint, 6 Mode, 7 Mask, 8 Uv, 9 Quat, 10 Empty, 11 Ctrl. A new one in the middle would shift
  // these indices and the stored size.
  Fixture()
      : own(V_PARAM_TYPE, VPT_BOOL, V_PARAM_NAME, "On", V_PARAM_TYPE, VPT_STRING, V_PARAM_NAME,
            "Title", V_PARAM_DEFAULT, "first", V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Count",
            V_PARAM_TYPE, VPT_FLOAT, V_PARAM_NAME, "Speed", V_PARAM_TYPE, VPT_FLOATVEC,
            V_PARAM_NAME, "Pos", V_PARAM_TYPE, VPT_COLOR, V_PARAM_NAME, "Tint", V_PARAM_TYPE,
            VPT_ENUM, V_PARAM_NAME, "Mode", V_PARAM_TYPE, VPT_FLAGS, V_PARAM_NAME, "Mask",
            V_PARAM_TYPE, VPT_FLOATVEC2, V_PARAM_NAME, "Uv", V_PARAM_TYPE, VPT_FLOATVEC4,
            V_PARAM_NAME, "Quat", V_PARAM_TYPE, VPT_STRING, V_PARAM_NAME, "Empty", V_PARAM_TYPE,
            VPT_CTRL_FLOAT, V_PARAM_NAME, "Ctrl", V_PARAM_END) {
    desc.Merge(nullptr, &own);
  }
  VParamBlock* NewBlock() { return desc.GetNewParamBlock(); }
  VParamDesc own;
  VParamDesc desc;
};

// 4 each for On, Title, Count, Speed, Tint, Mode, Mask, Empty, Ctrl; 12 + 8 + 16.
constexpr int kStoredSize = 9 * 4 + 12 + 8 + 16;

// The archive is closed and destroyed in its own scope before the bytes are returned. A null block
// is allowed and gives a stream too.
Bytes Save(VParamBlock* block) {
  MemoryOutStream out;
  {
    VArchive ar("block", &out, nullptr, 4096);
    ar << block;
    EXPECT_EQ(ar.Close(), 1);
  }
  return out.bytes;
}

// Reads bytes into block; the archive exception code, or 0.
int Load(const Bytes& bytes, VParamBlock& block) {
  MemoryInStream in(bytes);
  VArchive ar("block", &in, nullptr, 4096);
  try {
    ar >> block;
  } catch (const VArchiveException& e) {
    // After a failure the archive is aborted, not closed, and the code is taken from the
    // exception.
    ar.Abort();
    return e.m_iCode;
  }
  ar.Close();
  return 0;
}

std::string Text(VParamBlock& block, int index) {
  const char* text = nullptr;
  // Copies the text pointer out of the parameter's storage. A null pointer becomes "<null>", which
  // keeps an unset text apart from an empty one.
  std::memcpy(&text, block.GetParamPtr(block.GetParam(index)), sizeof text);
  return text ? text : "<null>";
}

// Lowest byte first, so U32(4) gives 4, 0, 0, 0.
Bytes U32(uint32_t v) {
  return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

}  // namespace

TEST(ParamBlockArchive, BlockRoundTripsWithValuesTextsAndFlagWords) {
  Fixture f;
  std::unique_ptr<VParamBlock> block(f.NewBlock());
  block->SetBool(0, 1);
  block->SetInt(2, -42);
  block->SetFloat(3, 2.5f);
  block->SetFloatVector(4, 1.0f, -2.0f, 3.5f);
  block->SetColor(5, static_cast<int>(0x80FF2010u));
  // The value does not fit a positive int, hence this cast and the one back to unsigned in the
  // comparison.
  block->SetEnum(6, 12);
  block->SetFlag(7, 0x21);
  block->SetFloatVec2(8, 0.25f, 0.75f);
  block->SetFloatVec4(9, 1, 2, 3, 4);
  block->SetParamFlags(1, 0x1234);
  // The last parameter gets a word with all bits set, so a lost or shifted flag word would show.
  block->SetParamFlags(11, -1);

  // The stream comes to 4 + 60 + 4 + 5 + 4 + 48 = 125 bytes. The 60 is the stored size of 72 less
  // the fields of Title, Empty and Ctrl, which are not written as plain values.
  const Bytes bytes = Save(block.get());
  ASSERT_GE(bytes.size(), 4u);
  int32_t storedSize = 0;
  std::memcpy(&storedSize, bytes.data(), 4);
  EXPECT_EQ(storedSize, kStoredSize);  // 32-bit fields whatever the pointer size
  // Size, the plain values, two text lengths and "first", twelve flag words.
  EXPECT_EQ(bytes.size(), 4u + (kStoredSize - 3 * 4) + 4 + 5 + 4 + 12 * 4);

  std::unique_ptr<VParamBlock> fresh(f.NewBlock());
  // Differs from the saved -42, so the load has to overwrite it.
  fresh->SetInt(2, 7);
  ASSERT_EQ(Load(bytes, *fresh), 0);
  EXPECT_EQ(fresh->GetBool(0), 1);
  EXPECT_EQ(Text(*fresh, 1), "first");
  EXPECT_EQ(fresh->GetInt(2), -42);
  EXPECT_EQ(fresh->GetFloat(3), 2.5f);
  EXPECT_EQ(fresh->GetFloatVector(4, "y"), -2.0f);
  EXPECT_EQ(static_cast<uint32_t>(fresh->GetColor(5)), 0x80FF2010u);
  EXPECT_EQ(fresh->GetEnum(6), 12);
  EXPECT_EQ(fresh->GetFlag(7), 0x21);
  // Components can also be named by a digit counted from zero: "1" is the second value, 0.75, and
  // "3" the fourth.
  EXPECT_EQ(fresh->GetFloatVector(8, "1"), 0.75f);
  EXPECT_EQ(fresh->GetFloatVector(9, "3"), 4.0f);
  EXPECT_EQ(Text(*fresh, 10), "<null>");
  EXPECT_EQ(fresh->GetParamFlags(1), 0x1234);
  EXPECT_EQ(fresh->GetParamFlags(11), -1);
  // Saving the loaded block again must give the same bytes, which also covers what the single
  // checks above leave out.
  EXPECT_EQ(Save(fresh.get()), bytes);
}

TEST(ParamBlockArchive, NullOrEmptyBlockStoresSizeZeroAndReadsBackEmpty) {
  EXPECT_EQ(Save(nullptr), U32(0));
  Fixture f;
  std::unique_ptr<VParamBlock> block(f.NewBlock());
  ASSERT_EQ(Load(U32(0), *block), 0);
  EXPECT_EQ(block->GetSize(), 0);
  // With size zero the block has lost its values, and the getter answers 0 for an index that held
  // one before.
  EXPECT_EQ(block->GetInt(2), 0);
}

// Damaged streams: each is refused with the archive's exception and leaves
// the block's values as they were. Under ASan an overflow would stop the run.
TEST(ParamBlockArchive, DamagedStreamsAreRefusedAndChangeNothing) {
  Fixture f;
  std::unique_ptr<VParamBlock> good(f.NewBlock());
  good->SetInt(2, 5);
  const Bytes stored = Save(good.get());

  auto withSize = [&](int32_t size) {
    Bytes b = stored;
    const Bytes s = U32(static_cast<uint32_t>(size));
    std::copy(s.begin(), s.end(), b.begin());
    return b;
  };
  // The first text's length sits after the size and On's word.
  auto withTitleLength = [&](uint32_t length) {
    Bytes b = stored;
    const Bytes s = U32(length);
    // Offset 8 is the 4 bytes of size plus the 4 of On. The length 5 of "first" is replaced there,
    // and the text itself stays.
    std::copy(s.begin(), s.end(), b.begin() + 8);
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    int code;
  };
  // The cut at 14 bytes falls inside the first text: size, On and the length take 12, which leaves
  // two of its five letters.
  const Case cases[] = {
      {"a stored size below the layout", withSize(4), VArchiveException::BadSchema},
      {"a stored size above the layout", withSize(kStoredSize + 400), VArchiveException::BadSchema},
      {"a text longer than the bytes left", withTitleLength(0x7FFFFFF0u),
       VArchiveException::EndOfFile},
      {"a negative text length", withTitleLength(0xFFFFFFFFu), VArchiveException::EndOfFile},
      {"a stream cut inside the flag words", Bytes(stored.begin(), stored.end() - 2),
       VArchiveException::EndOfFile},
      {"a stream cut inside a text", Bytes(stored.begin(), stored.begin() + 14),
       VArchiveException::EndOfFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VParamBlock> block(f.NewBlock());
    // The 9 differs from the 5 in the stream, so a load that wrote values before it failed would
    // be noticed.
    block->SetInt(2, 9);
    block->SetParamFlags(3, 77);
    EXPECT_EQ(Load(c.bytes, *block), c.code);
    EXPECT_EQ(block->GetInt(2), 9);
    EXPECT_EQ(block->GetParamFlags(3), 77);
    EXPECT_EQ(Text(*block, 1), "first");
  }
}

TEST(ParamBlockArchive, StoredSizeThatDiffersFromTheLayoutIsReported) {
  Fixture f;
  std::unique_ptr<VParamBlock> block(f.NewBlock());
  WarningLog log;
  EXPECT_EQ(Load(U32(4), *block), VArchiveException::BadSchema);
  EXPECT_TRUE(log.Contains("Stored parameter block of 4 bytes does not fit its layout\n"));

  // A block without a description has no layout that 4 bytes could fit, and is refused with the
  // same code.
  VParamBlock withoutDescription;
  EXPECT_EQ(Load(U32(4), withoutDescription), VArchiveException::BadSchema);
}

}  // namespace param_block_archive_test
