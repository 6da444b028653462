/*
 * Exercises BLFile's storage forms by writing through the file system and comparing both the raw
 * host bytes and what a second open reads back. The cases rest on one layout: a 20-byte header
 * with a magic at 0, the flags at 4, the content size at 8 and a second magic at 16, then the
 * payload. Flag value 1 means compressed, and 3 means compressed and scrambled. Damaged files are
 * built by joining a made-up header to a payload and placing the bytes with Put. Handles are
 * closed before the stored file is looked at again, and the fixture gives each test its own
 * folder.
 */
#include "FilesFixture.h"

#include "baselib/files/BLFile.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace {

using files_test::FilesTree;
using files_test::Lines;
using files_test::ReadHost;

// Looked up on each call rather than kept, because the fixture destroys the instance after every
// test.
BLFileSystem* Fs() {
  return BLFileSystem::GetInstance();
}

// Deterministic, so a test can compare against it at any offset. Out of every 97 bytes the first
// 60 cycle through a to g and the other 37 are the top byte of a linear congruential generator,
// which keeps deflate from shrinking the data to almost nothing.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = 12345;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    // Compressible, but not trivially.
    bytes[i] = static_cast<char>((i % 97 < 60) ? 'a' + (i % 7) : (x >> 24));
  }
  return bytes;
}

// Reads in host byte order through memcpy, since the offset need not be aligned. The caller makes
// sure that four bytes exist at that offset.
uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

using FileStorage = FilesTree;

TEST_F(FileStorage, CompressedAndScrambledFileReadsBackAndRewinds) {
  const std::string content = Pattern(200 * 1024);
  BLFile* file = Fs()->Open("base:big.dat", BLFM_WRITE, true, BLFSF_COMPRESSED | BLFSF_SCRAMBLED);
  ASSERT_NE(file, nullptr);
  // One write beyond the 64 KiB block, then small ones.
  ASSERT_EQ(file->Write(content.data(), 100000), 100000);
  // The remaining 104800 bytes go out as twenty writes of 5000 and a last one of 4800, so the
  // block boundaries fall inside writes.
  for (size_t at = 100000; at < content.size(); at += 5000) {
    const int n = static_cast<int>(std::min<size_t>(5000, content.size() - at));
    ASSERT_EQ(file->Write(content.data() + at, n), n);
  }
  EXPECT_FALSE(file->HasError());
  Fs()->Close(file);

  // Read past the file system, so these are the stored bytes: header fields stay readable even
  // though the payload is scrambled, and offset 8 holds the unpacked length, 204800.
  const std::string stored = ReadHost(Host("base/big.dat"));
  ASSERT_GE(stored.size(), 20u);
  EXPECT_EQ(U32At(stored, 0), kBLStorageMagic1);
  EXPECT_EQ(U32At(stored, 4), 3u);
  EXPECT_EQ(U32At(stored, 8), content.size());
  EXPECT_EQ(U32At(stored, 16), kBLStorageMagic2);
  EXPECT_LT(stored.size(), content.size());

  file = Fs()->Open("base:big.dat", BLFM_READ);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->IsCompressed());
  EXPECT_TRUE(file->IsScrambled());
  EXPECT_EQ(file->GetSize(), static_cast<int>(content.size()));
  std::string back(content.size(), '\0');
  EXPECT_EQ(file->Read(back.data(), static_cast<int>(back.size())), static_cast<int>(back.size()));
  EXPECT_TRUE(back == content);
  // The origins differ from stdio's: 0 counts from the start, 1 from the end and 2 from the
  // current position. Passing SEEK_CUR or SEEK_END here would swap the last two.
  EXPECT_EQ(file->Seek(0, 2), static_cast<int>(content.size()));  // to the current position
  EXPECT_EQ(file->Seek(0, 0), 0);
  // Going back to 0 must restart unpacking, as a deflate stream only runs forwards. 70000 bytes
  // pass the 65536-byte block, so the second pass also has to refill.
  std::string again(70000, '\0');
  EXPECT_EQ(file->Read(again.data(), 70000), 70000);
  EXPECT_TRUE(again == content.substr(0, 70000));
  // Forwards from the middle.
  EXPECT_EQ(file->Seek(150000, 0), 150000);
  char byte = 0;
  EXPECT_EQ(file->Read(&byte, 1), 1);
  EXPECT_EQ(byte, content[150000]);
  // The end of the content is a short read, not an error.
  EXPECT_EQ(file->Seek(10, 1), static_cast<int>(content.size()) - 10);  // counted back from the end
  char tail[64];
  EXPECT_EQ(file->Read(tail, 64), 10);
  EXPECT_FALSE(file->HasError());
  Fs()->Close(file);
}

// Scrambling keeps the length, so 70000 bytes are stored as 70020. GetSize takes the header off
// again, and Seek counts from the first content byte, which sits at host offset 20.
TEST_F(FileStorage, ScrambledOnlyFileReportsStoredLengthLessTheHeader) {
  const std::string content = Pattern(70000);
  ASSERT_TRUE(WriteUrl("base:s.dat", content, BLFSF_SCRAMBLED));
  const std::string stored = ReadHost(Host("base/s.dat"));
  EXPECT_EQ(stored.size(), content.size() + 20);
  EXPECT_NE(stored.substr(20, 100), content.substr(0, 100));
  BLFile* file = Fs()->Open("base:s.dat", BLFM_READ);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->IsScrambled());
  EXPECT_FALSE(file->IsCompressed());
  EXPECT_EQ(file->GetSize(), 70000);
  // Reading from the middle shows that unscrambling follows the position and doesn't need the
  // bytes before it.
  EXPECT_EQ(file->Seek(1000, 0), 1000);
  std::string part(10, '\0');
  EXPECT_EQ(file->Read(part.data(), 10), 10);
  EXPECT_EQ(part, content.substr(1000, 10));
  Fs()->Close(file);
}

// The position after opening is 11, the length of "first part;", without the 20 header bytes. If
// the second piece were scrambled as though it began at 0, the joined text would not read back.
TEST_F(FileStorage, AppendingToAScrambledFileScramblesAtTheTrueOffset) {
  ASSERT_TRUE(WriteUrl("base:log.dat", "first part;", BLFSF_SCRAMBLED));
  BLFile* file = Fs()->Open("base:log.dat", BLFM_APPEND, true, BLFSF_SCRAMBLED);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->IsScrambled());
  EXPECT_EQ(file->GetPosition(), 11);
  EXPECT_EQ(file->WriteString("second part"), 11);
  Fs()->Close(file);
  EXPECT_EQ(ReadUrl("base:log.dat"), "first part;second part");
}

// On append the existing file's own header decides the storage; the flags passed to Open don't
// convert it. Otherwise scrambled bytes would follow plain ones in a single file.
TEST_F(FileStorage, AppendingKeepsAFileInItsOwnStorage) {
  // Plain text appended to with a scramble request stays plain.
  Put("base/plain.txt", "abc");
  BLFile* file = Fs()->Open("base:plain.txt", BLFM_APPEND, true, BLFSF_SCRAMBLED);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->IsScrambled());
  file->WriteString("def");
  Fs()->Close(file);
  EXPECT_EQ(ReadHost(Host("base/plain.txt")), "abcdef");
}

// The refusal arrives as a handle in the error state, not as a null pointer, so callers must check
// HasError as well. Such a handle writes 0 bytes and still has to be closed.
TEST_F(FileStorage, AppendOnACompressedFileIsRefused) {
  BLFile* file = Fs()->Open("base:z.dat", BLFM_APPEND, true, BLFSF_COMPRESSED);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->HasError());
  EXPECT_EQ(CountLines("!Mode APPEND not allowed on compressed files."), 1);
  EXPECT_EQ(CountLines("!Failed to open compressed file."), 1);
  EXPECT_EQ(file->Write("x", 1), 0);
  Fs()->Close(file);
}

TEST_F(FileStorage, OneMagicAloneIsAPlainFile) {
  // 40 bytes leave room for a whole header, so the file isn't judged plain merely for being short.
  // The flags word asks for compression in both rounds; only the missing magic keeps it from being
  // obeyed, and the size stays 40 rather than 20.
  std::string bytes(40, 'x');
  const uint32_t magic1 = kBLStorageMagic1, magic2 = kBLStorageMagic2, flags = 1;
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    std::string copy = bytes;
    if (which == 0)
      std::memcpy(copy.data(), &magic1, 4);
    else
      std::memcpy(copy.data() + 16, &magic2, 4);
    std::memcpy(copy.data() + 4, &flags, 4);
    Put("base/one.dat", copy);
    BLFile* file = Fs()->Open("base:one.dat", BLFM_READ);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->IsCompressed());
    EXPECT_EQ(file->GetSize(), 40);
    Fs()->Close(file);
    EXPECT_EQ(ReadUrl("base:one.dat"), copy);
  }
}

TEST_F(FileStorage, CompressedWritesPadForwardsAndCannotRewind) {
  BLFile* file = Fs()->Open("base:pad.dat", BLFM_WRITE, true, BLFSF_COMPRESSED);
  ASSERT_NE(file, nullptr);
  file->WriteString("ab");
  // Seeking forwards while compressing writes the gap as zeros: from position 2 to 5 that is three
  // bytes, then "c", six in all. The expected string needs its explicit length because of the
  // embedded zeros.
  EXPECT_EQ(file->Seek(5, 0), 5);
  file->WriteString("c");
  EXPECT_FALSE(file->HasError());
  Fs()->Close(file);
  EXPECT_EQ(ReadUrl("base:pad.dat"), std::string("ab\0\0\0c", 6));

  file = Fs()->Open("base:pad.dat", BLFM_WRITE, true, BLFSF_COMPRESSED);
  ASSERT_NE(file, nullptr);
  file->WriteString("abc");
  // Bytes already handed to the compressor can't be taken back. A seek from 3 to 1 answers 0 and
  // leaves the handle in the error state.
  EXPECT_EQ(file->Seek(1, 0), 0);
  EXPECT_TRUE(file->HasError());
  EXPECT_EQ(CountLines("!Can't rewind compressed file in write mode."), 1);
  Fs()->Close(file);
}

TEST_F(FileStorage, ReadLineStopsAfterTheLineFeed) {
  Put("base/lines.txt", "ab\r\ncd");
  BLFile* file = Fs()->Open("base:lines.txt", BLFM_READ);
  ASSERT_NE(file, nullptr);
  char line[10];
  // Filled with a visible byte so that the check of line[3] proves a write: both the carriage
  // return and the line feed must become zeros.
  std::memset(line, 'x', sizeof(line));
  // The result counts the bytes consumed, 4 for "ab" and its line ending, not the text's length.
  // The last line has no line feed and gives 2.
  EXPECT_EQ(file->ReadLine(line, 10), 4);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(line[3], '\0');
  EXPECT_EQ(file->GetPosition(), 4);
  EXPECT_EQ(file->ReadLine(line, 10), 2);
  EXPECT_STREQ(line, "cd");
  Fs()->Close(file);
}

TEST_F(FileStorage, WideStringsWithAndWithoutTerminator) {
  BLFile* file = Fs()->Open("base:w.dat", BLFM_WRITE);
  ASSERT_NE(file, nullptr);
  file->WriteStringZ(u"one");
  file->WriteString(u"two\n");
  file->WriteString(BLWString(u"three"));
  Fs()->Close(file);
  file = Fs()->Open("base:w.dat", BLFM_READ);
  ASSERT_NE(file, nullptr);
  char16_t buffer[16];
  // The results use different units: ReadString gives 6, two bytes for each unit of "one" without
  // its terminator, while ReadLine gives 4, the units of "two" and its line feed. Both leave the
  // position behind the terminator or line feed.
  EXPECT_EQ(file->ReadString(buffer, 16), 6);
  EXPECT_TRUE(std::u16string(buffer) == u"one");
  EXPECT_EQ(file->ReadLine(buffer, 16), 4);
  EXPECT_TRUE(std::u16string(buffer) == u"two");
  BLWString text(15);
  // "three" was written without a terminator, so here the end of the file ends the string.
  file->ReadString(&text);
  EXPECT_TRUE(text == u"three");
  Fs()->Close(file);
}

TEST_F(FileStorage, LoadIntoMemoryServesLaterReads) {
  const std::string content = Pattern(100000);
  ASSERT_TRUE(WriteUrl("base:m.dat", content, BLFSF_COMPRESSED));
  BLFile* file = Fs()->Open("base:m.dat", BLFM_READ);
  ASSERT_NE(file, nullptr);
  char first[3];
  file->Read(first, 3);
  // Three bytes were already read, yet loading must take the content from its start and leave the
  // position at 0.
  ASSERT_TRUE(file->LoadIntoMemory());
  EXPECT_EQ(file->GetPosition(), 0);
  std::string back(content.size(), '\0');
  // Asks for twice what exists. The read has to stop at 100000, which is also all that the buffer
  // holds.
  EXPECT_EQ(file->Read(back.data(), 200000), 100000);
  EXPECT_TRUE(back == content);
  EXPECT_EQ(file->Seek(10, 0), 10);
  Fs()->Close(file);
}

// Takes any flags and size, so a test can state a length that its payload doesn't have.
std::string Header(uint32_t flags, uint32_t size) {
  std::string bytes(20, '\0');
  BLMakeStorageHeader(flags, size, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

// content as one finished zlib stream, as other tools write it (the file
// itself never finishes its stream).
std::string FinishedStream(const std::string& content) {
  uLongf size = compressBound(static_cast<uLong>(content.size()));
  std::string bytes(size, '\0');
  // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
  // void. compress2 replaces size, at first the worst-case bound, with the length really used, and
  // the resize drops the rest.
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(bytes.data()), &size,
                      reinterpret_cast<const Bytef*>(content.data()),
                      static_cast<uLong>(content.size()), 9),
            Z_OK);
  bytes.resize(size);
  return bytes;
}

TEST_F(FileStorage, DamagedCompressedFilesFailCleanly) {
  const std::string content = Pattern(50000);
  ASSERT_TRUE(WriteUrl("base:good.dat", content, BLFSF_COMPRESSED));
  const std::string good = ReadHost(Host("base/good.dat"));

  // A size no int holds: the open fails.
  Put("base/huge.dat", Header(1, 0xFFFFFFF0u) + good.substr(20));
  EXPECT_EQ(ReadUrl("base:huge.dat"), "<none>");

  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each payload ends or breaks before the stated size. The second states 51000 for a stream that
  // properly ends after 50000. The fourth fails at once: the low four bits of 0x55 are 5, and zlib
  // accepts only method 8.
  const Case cases[] = {
      {"stream cut short", good.substr(0, good.size() / 2)},
      {"finished stream shorter than the size",
       Header(1, static_cast<uint32_t>(content.size()) + 1000) + FinishedStream(content)},
      {"size beyond the stream", Header(1, 400000000u) + good.substr(20)},
      {"no deflate data", Header(1, 1000) + std::string(500, '\x55')},
      {"header only", Header(1, 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("base/bad.dat", c.bytes);
    Lines().clear();
    BLFile* file = Fs()->Open("base:bad.dat", BLFM_READ);
    ASSERT_NE(file, nullptr);
    std::string back(60000, '\0');
    const int n = file->Read(back.data(), 60000);
    // 60000 is more than most of the stated sizes, so a short count there comes from the data and
    // not from the request. For the size of 400000000 it is HasError that tells the difference.
    EXPECT_LT(n, file->GetSize());
    EXPECT_TRUE(file->HasError());
    EXPECT_EQ(CountLines("!Failed to read data of compressed file."), 1);
    Fs()->Close(file);
    // Loading grows with what arrives: no allocation from the stored size.
    file = Fs()->Open("base:bad.dat", BLFM_READ);
    // Opened afresh because the first handle is already in its error state, which would hide
    // whether loading detects the damage by itself.
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->LoadIntoMemory());
    Fs()->Close(file);
  }
}

// The counterpart to the finished stream above: the same kind of payload with a truthful size.
// Meeting the stream's end marker once all 50000 bytes have arrived is no error.
TEST_F(FileStorage, AFinishedStreamOfTheStatedSizeReadsWhole) {
  const std::string content = Pattern(50000);
  Put("base/finished.dat",
      Header(1, static_cast<uint32_t>(content.size())) + FinishedStream(content));
  BLFile* file = Fs()->Open("base:finished.dat", BLFM_READ);
  ASSERT_NE(file, nullptr);
  std::string back(60000, '\0');
  EXPECT_EQ(file->Read(back.data(), 60000), 50000);
  back.resize(50000);
  EXPECT_EQ(back, content);
  EXPECT_FALSE(file->HasError());
  Fs()->Close(file);
}

TEST_F(FileStorage, AWriteThatCannotCreateItsFileFails) {
  // A plain file standing where the path needs a folder makes creation fail for any user, root
  // included.
  Put("base/afile", "x");
  const std::string url = "local:" + Host("base/afile/inside.txt");
  EXPECT_EQ(Fs()->Open(url.c_str(), BLFM_WRITE), nullptr);
  ASSERT_FALSE(Lines().empty());
  // rfind with position 0 tests for a prefix, as the message goes on with details that depend on
  // the temporary folder.
  EXPECT_EQ(Lines().front().rfind("?FSDeviceLocal: could not create file ", 0), 0u)
      << Lines().front();
  // The base device doesn't make missing folders for a write, and the failed attempt leaves none
  // behind.
  EXPECT_FALSE(WriteUrl("base:missing/dir/x.txt", "data"));
  EXPECT_FALSE(std::filesystem::exists(Host("base/missing")));
}

}  // namespace
