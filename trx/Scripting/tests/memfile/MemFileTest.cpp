/*
 * Checks files held in memory: how they are named, opened, read, written, sought and closed, and
 * where their first content comes from. The files are shared through one list for the whole
 * process, so a name opened in one place is the same file elsewhere. For that reason each test has
 * to close or unregister what it made, and the fixture compares the file count before and after.
 */
#include "Scripting/memfile/MemFile.h"
#include "Scripting_test/ScriptDevices.h"
#include "baselib/math/BLRand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Takes the whole content without using or moving the file's position. Built from a range, the
// string keeps zero bytes.
std::string Content(const MemFile* file) {
  return std::string(file->GetData().begin(), file->GetData().end());
}

// Every test leaves the list as it found it.
class MemFileTest : public testing::Test {
 protected:
  void SetUp() override { m_filesBefore = MemFile::Count(); }
  void TearDown() override { EXPECT_EQ(MemFile::Count(), m_filesBefore); }

 private:
  int m_filesBefore = 0;
};

TEST_F(MemFileTest, NameOpenedTwiceIsOneFileAndOneCloseDeletesIt) {
  MemFile* first = MemFile::Open("Notes.txt", "w");
  ASSERT_NE(first, nullptr);
  first->PutString("ab");
  // Any mode, any letter case: the same file at the same position.
  MemFile* second = MemFile::Open("NOTES.TXT", "r");
  EXPECT_EQ(second, first);
  // Opening again neither rewinds nor empties: the position is still behind the two characters
  // written.
  EXPECT_EQ(second->Tell(), 2);
  EXPECT_EQ(MemFile::Close(first), 0);
  // Both pointers dangle from here on. They may still be handed to IsLive and Close, which answer
  // for a file that is gone, but must not be dereferenced.
  EXPECT_FALSE(MemFile::IsLive(second));
  EXPECT_EQ(MemFile::Close(second), 1);
  EXPECT_EQ(MemFile::Close(nullptr), 1);
  EXPECT_EQ(MemFile::Remove("notes.txt"), 1);
}

TEST_F(MemFileTest, ModesWithoutReadOrWriteOpenNothing) {
  EXPECT_EQ(MemFile::Open("x.txt", "a"), nullptr);
  EXPECT_EQ(MemFile::Open("x.txt", nullptr), nullptr);
  EXPECT_EQ(MemFile::Open(nullptr, "w"), nullptr);
}

TEST_F(MemFileTest, CharacterReadsGiveEveryByteAndThenMinusOne) {
  const uint8_t bytes[] = {0x41, 0xff, 0x00};
  MemFile* file = MemFile::Register("bytes", bytes, 3);
  EXPECT_EQ(file->GetChar(), 0x41);
  // A byte of 0xff has to come back as 255, since -1 is kept for the end.
  EXPECT_EQ(file->GetChar(), 255);
  EXPECT_FALSE(file->IsAtEnd());
  EXPECT_EQ(file->GetChar(), 0);
  // True as soon as the last byte is read, before any read has failed, unlike feof.
  EXPECT_TRUE(file->IsAtEnd());
  EXPECT_EQ(file->GetChar(), -1);
  // The failed read did not move the position, so this steps from 3 back to 2 and the last byte is
  // read again.
  EXPECT_EQ(file->UngetChar(), 0);
  EXPECT_EQ(file->GetChar(), 0);
  MemFile::Unregister("bytes");
}

// Seeks as fseek does them, clamped to the file: seek(0, 2) is the end,
// seek(-1, 2) the last byte.
TEST_F(MemFileTest, SeeksFromEveryOriginStayInsideTheFile) {
  struct SeekCase {
    long start;
    long offset;
    int origin;
    int result;
    long position;
  };
  // Clamping still counts as success: 9 from the end would be 14, gives 5 and returns 0. Only the
  // unknown origin 3 returns -1, and it leaves the position alone. The last two rows use the
  // extreme values of a 64-bit long; 3 plus the largest one would overflow if it were added before
  // clamping.
  constexpr SeekCase kSeekCases[] = {
      {3, 2, 0, 0, 2},
      {3, 1, 1, 0, 4},
      {3, 0, 2, 0, 5},
      {3, -1, 2, 0, 4},
      {3, 9, 2, 0, 5},
      {3, -9, 1, 0, 0},
      {3, 7, 0, 0, 5},
      {3, -1, 0, 0, 0},
      {3, 1, 3, -1, 3},
      {3, -0x7fffffffffffffffL - 1, 2, 0, 0},
      {3, 0x7fffffffffffffffL, 1, 0, 5},
  };
  MemFile* file = MemFile::Register("seek", "abcde", 5);
  for (const SeekCase& c : kSeekCases) {
    SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
    // Gives each row its own starting point, so no row depends on the one before.
    file->Seek(c.start, 0);
    EXPECT_EQ(file->Seek(c.offset, c.origin), c.result);
    EXPECT_EQ(file->Tell(), c.position);
  }
  file->Seek(-1, 2);
  EXPECT_EQ(file->GetChar(), 'e');
  MemFile::Unregister("seek");
}

// The last byte is readable; a partial item is passed but not counted; a
// size times count beyond the address space reads what is left.
TEST_F(MemFileTest, BlockReadsReachTheLastByteAndCountWholeItems) {
  MemFile* file = MemFile::Register("block", "abcdefg", 7);
  // Zeroed, so that whatever Read copies ends as a string.
  char buffer[16] = {};
  EXPECT_EQ(file->Read(buffer, 1, 16), 7u);
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_EQ(file->Read(buffer, 1, 1), 0u);

  file->Seek(0, 0);
  char pairs[8] = {};
  // Asks for 8 bytes with 7 left: three whole pairs count, and the seventh byte is copied all the
  // same.
  EXPECT_EQ(file->Read(pairs, 2, 4), 3u);
  EXPECT_STREQ(pairs, "abcdefg");
  EXPECT_TRUE(file->IsAtEnd());

  file->Seek(5, 0);
  char tail[4] = {};
  // 2^62 times 8 is 2^65, which wraps to 0 in a 64-bit size_t; a plain product would read nothing.
  // The two bytes left fit the buffer and make no whole item, hence 0.
  EXPECT_EQ(file->Read(tail, static_cast<size_t>(1) << 62, 8), 0u);
  EXPECT_STREQ(tail, "fg");
  EXPECT_EQ(file->Tell(), 7);
  EXPECT_EQ(file->Read(tail, 0, 5), 0u);
  MemFile::Unregister("block");
}

TEST_F(MemFileTest, WritesOverwriteGrowAndRefuseOverflowingCounts) {
  MemFile* file = MemFile::Open("w.txt", "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetMode(), 1);
  EXPECT_EQ(file->Write("abcdef", 2, 3), 3u);
  file->Seek(2, 0);
  EXPECT_EQ(file->Write("XY", 1, 2), 2u);
  // Writing goes on at position 4, behind "XY", so the z replaces the e. PutString returns 1 on
  // success where PutChar returns 0.
  EXPECT_EQ(file->PutString("z"), 1);
  EXPECT_EQ(Content(file), "abXYzf");
  file->Seek(0, 2);
  // Only the low byte is stored: 0x1ff becomes 0xff.
  EXPECT_EQ(file->PutChar(0x1ff), 0);
  EXPECT_EQ(Content(file), std::string("abXYzf\xff"));
  // The product, 2^80, does not fit a size_t, so the write is refused whole and the size stays 7.
  EXPECT_EQ(file->Write("ab", static_cast<size_t>(1) << 40, static_cast<size_t>(1) << 40), 0u);
  EXPECT_EQ(file->GetSize(), 7u);
  MemFile::Close(file);
}

TEST_F(MemFileTest, FormattedWritesStopAt2047Characters) {
  MemFile* file = MemFile::Open("fmt", "w");
  EXPECT_EQ(file->Print("%d-%s", 42, "x"), 4);
  const std::string longText(3000, 'q');
  // The result is the length after the cut, not the 3000 the text would need.
  EXPECT_EQ(file->Print("%s", longText.c_str()), 2047);
  EXPECT_EQ(file->GetSize(), 4u + 2047u);
  EXPECT_EQ(Content(file).substr(0, 4), "42-x");
  MemFile::Close(file);
}

TEST_F(MemFileTest, LineReadsStopAfterTheLineFeedTheBufferOrTheEnd) {
  MemFile* file = MemFile::Register("lines", "ab\ncdef", 7);
  char buffer[8];
  EXPECT_STREQ(file->GetLine(buffer, 8), "ab\n");
  // One place of the buffer goes to the ending zero: a size of 3 gives two characters, and a size
  // of 1 gives an empty string and moves nothing, so "ef" is still to come. A size of 0 has no
  // room even for the zero and gives null.
  EXPECT_STREQ(file->GetLine(buffer, 3), "cd");
  EXPECT_STREQ(file->GetLine(buffer, 1), "");
  EXPECT_STREQ(file->GetLine(buffer, 8), "ef");
  EXPECT_EQ(file->GetLine(buffer, 8), nullptr);
  EXPECT_EQ(file->GetLine(nullptr, 8), nullptr);
  file->Seek(0, 0);
  EXPECT_EQ(file->GetLine(buffer, 0), nullptr);
  MemFile::Unregister("lines");
}

TEST_F(MemFileTest, TemporaryFilesAreNamedFromTheRandomNumbersAndNeverShared) {
  BLSrand(1);
  const BLString firstName("tmp%4x", BLRand());
  BLSrand(1);
  MemFile* taken = MemFile::Open(firstName.GetText(), "w");
  // Restarting the sequence makes the first name TempFile draws the one already taken, so it has
  // to go on to another. The width in "%4x" pads with spaces, which is why 0x29 gives "tmp  29".
  BLSrand(1);
  MemFile* temp = MemFile::TempFile();
  ASSERT_NE(temp, nullptr);
  EXPECT_NE(temp, taken);
  EXPECT_STREQ(firstName.GetText(), "tmp  29");
  EXPECT_EQ(temp->GetName().Length(), 7);
  EXPECT_EQ(std::string(temp->GetName().GetText()).substr(0, 3), "tmp");
  MemFile::Close(temp);
  MemFile::Close(taken);
}

TEST_F(MemFileTest, FirstOfTwoEqualNamesIsFoundAndClosingItKeepsTheOthers) {
  MemFile* a = MemFile::Register("same", "1", 1);
  // Register adds a second file under a name in use, where Open would return the first.
  MemFile* b = MemFile::Register("same", "2", 1);
  MemFile* other = MemFile::Register("other", "3", 1);
  EXPECT_EQ(MemFile::Open("same", "r"), a);
  EXPECT_EQ(MemFile::Close(a), 0);
  EXPECT_EQ(MemFile::Open("same", "r"), b);
  EXPECT_EQ(MemFile::Open("other", "r"), other);
  MemFile::Unregister("same");
  MemFile::Unregister("other");
  EXPECT_EQ(MemFile::Open("same", "r"), nullptr);
}

// A name not in memory is read once from its device; nothing written
// reaches the disk; no host path is reachable.
TEST_F(MemFileTest, ReadsComeFromTheDevicesAndWritesStayInMemory) {
  scripting_test::ScriptDevices devices;
  devices.PutBase("x.txt", "from disk");
  // This file really exists beside the base folder, so the null results below that aim at it come
  // from the refusal and not from a missing file.
  devices.Dir().Write("host.txt", "host");

  MemFile* read = MemFile::Open("base:x.txt", "r");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Content(read), "from disk");
  EXPECT_EQ(read->GetMode(), 0);
  MemFile::Close(read);

  MemFile* written = MemFile::Open("base:out.txt", "w");
  ASSERT_NE(written, nullptr);
  written->PutString("kept in memory");
  MemFile::Close(written);
  EXPECT_FALSE(devices.Dir().Exists("base/out.txt"));
  // Closing dropped the only copy, so the name now leads nowhere.
  EXPECT_EQ(MemFile::Open("base:out.txt", "r"), nullptr);

  const std::string hostPath = devices.Dir().Host("host.txt");
  const std::string kRefusedUrls[] = {hostPath,        "local:" + hostPath, "base:../host.txt",
                                      "C:" + hostPath, "nodevice:x.txt",    "x.txt"};
  for (const std::string& url : kRefusedUrls) {
    SCOPED_TRACE(url);
    EXPECT_EQ(MemFile::Open(url.c_str(), "r"), nullptr);
  }
}

}  // namespace
