// What the two zip readers share, run over both: archives mounted as folders
// (VFSZipDir over an in-memory parent, as the manager mounts one) and the zip
// stream manager (over a scratch file).
#include "ostbase71/filesys/zip/VFSZipDir.h"
#include "ostbase71/filesys/zip/VZipFileStreamManager.h"
#include "ostbase71/filesys/zip/VZipScramble.h"

#include "ostbase71_test/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using ziptest::MakeZip;
using ziptest::MemoryFileSystem;
using ziptest::Noise;
using ziptest::Pattern;
using ziptest::ScratchDir;

namespace {

// SetPos of a mounted member reports no result.
constexpr int kNoResult = -1;

// One member open through one of the readers.
class Member {
 public:
  virtual ~Member() = default;
  virtual long Read(void* buffer, int size) = 0;
  // The reader's result (1 or 0), or kNoResult.
  virtual int SetPos(long offset, int origin) = 0;
  virtual long GetPos() = 0;
  virtual bool AtEnd() = 0;

  std::string ReadAll() {
    std::string out;
    char buf[777];
    long n;
    while ((n = Read(buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }
};

// One of the readers with the archive it has loaded last.
class Reader {
 public:
  virtual ~Reader() = default;
  // Loads bytes as the archive fileName ("pack.zip", "units.o"); without
  // bytes, a file of that name does not exist. True when it loaded.
  virtual bool Load(const std::string& fileName, const std::string* bytes) = 0;
  bool Load(const std::string& fileName, const std::string& bytes) {
    return Load(fileName, &bytes);
  }
  // The member of that name ('\' separators); null when it does not open.
  virtual std::unique_ptr<Member> Open(const char* name) = 0;
  // After a failed load: nothing of the archive stays behind (no member
  // listed, no archive file open).
  virtual bool NothingKept() = 0;
};

class StreamMember : public Member {
 public:
  explicit StreamMember(IVFileInStream* in) : in_(in) {}
  ~StreamMember() override { in_->Close(); }
  long Read(void* buffer, int size) override { return in_->Read(buffer, size); }
  int SetPos(long offset, int origin) override {
    return in_->SetPos(static_cast<int>(offset), origin);
  }
  long GetPos() override { return in_->GetPos(); }
  bool AtEnd() override { return in_->m_bEOF; }

 private:
  IVFileInStream* in_;
};

class StreamReader : public Reader {
 public:
  bool Load(const std::string& fileName, const std::string* bytes) override {
    if (bytes) dir_.Write(fileName, *bytes);
    zip_ = std::make_unique<VZipFileStreamManager>();
    return zip_->SetDataDirectory(0, dir_.Win(fileName).c_str());
  }
  std::unique_ptr<Member> Open(const char* name) override {
    IVFileInStream* in = zip_->Open(name);
    return in ? std::make_unique<StreamMember>(in) : nullptr;
  }
  bool NothingKept() override { return zip_->Exists("a.txt") == 0; }

 private:
  ScratchDir dir_;
  std::unique_ptr<VZipFileStreamManager> zip_;
};

class MountedMember : public Member {
 public:
  explicit MountedMember(VFile* file) : file_(file) {}
  long Read(void* buffer, int size) override { return file_->Read(buffer, size); }
  int SetPos(long offset, int origin) override {
    file_->SetPos(offset, static_cast<VFile::SeekPosition>(origin));
    return kNoResult;
  }
  long GetPos() override { return file_->GetPos(); }
  bool AtEnd() override { return file_->Eof() == 1; }

 private:
  std::unique_ptr<VFile> file_;
};

class MountedReader : public Reader {
 public:
  bool Load(const std::string& fileName, const std::string* bytes) override {
    const std::string path = "\\" + fileName;
    if (bytes) fs_.Add(path, *bytes);
    dir_ = std::make_unique<VFSZipDir>();
    return dir_->Initialize(path.c_str(), fs_.OpenFile(path.c_str(), VFILE_READ, nullptr, nullptr),
                            &fs_) == 1;
  }
  std::unique_ptr<Member> Open(const char* name) override {
    VFile* f = dir_->OpenFile((std::string("\\") + name).c_str(), VFILE_READ, nullptr, nullptr);
    return f ? std::make_unique<MountedMember>(f) : nullptr;
  }
  bool NothingKept() override { return fs_.NumOpenFiles() == 0; }

 private:
  MemoryFileSystem fs_;
  std::unique_ptr<VFSZipDir> dir_;
};

struct ReaderKind {
  const char* name;
  std::function<std::unique_ptr<Reader>()> make;
};

class ZipReaders : public testing::TestWithParam<ReaderKind> {
 protected:
  void SetUp() override { reader_ = GetParam().make(); }
  std::unique_ptr<Reader> reader_;
};

void ExpectSetPosResult(int result, int expected) {
  if (result != kNoResult) {
    EXPECT_EQ(result, expected);
  }
}

TEST_P(ZipReaders, DamagedArchiveDoesNotLoad) {
  const std::string good = MakeZip({{"a.txt", Pattern(300)}, {"b.txt", "b"}});
  ASSERT_FALSE(good.empty());
  std::string noDirectory = good;
  noDirectory.resize(good.size() - 22);  // without the end record
  std::string badDirectoryOffset = good;
  badDirectoryOffset[good.size() - 6] = '\x7F';  // the directory would lie far past the end
  struct Case {
    const char* what;
    std::string bytes;
    bool exists;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"truncated to half", good.substr(0, good.size() / 2), true},
      {"end record cut off", noDirectory, true},
      {"directory offset past the end", badDirectoryOffset, true},
      {"not a zip", std::string(200, 'x'), true},
      {"signature bytes only", std::string(64, '\x50'), true},
      {"missing", "", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "bad" + std::to_string(++n) + ".zip";
    EXPECT_FALSE(reader_->Load(name, c.exists ? &c.bytes : nullptr));
    EXPECT_TRUE(reader_->NothingKept());
    EXPECT_EQ(reader_->Open("a.txt"), nullptr);
  }
}

TEST_P(ZipReaders, ArchiveCutShortAtAnyPointOfItsEndDoesNotLoad) {
  // The zip reader itself accepts many of these, with the missing fields read
  // as zeros.
  const std::string good = MakeZip({{"a.txt", Pattern(300)}});
  for (size_t cut = 1; cut <= 40; ++cut) {
    SCOPED_TRACE(testing::Message() << cut << " bytes cut");
    EXPECT_FALSE(
        reader_->Load("cut" + std::to_string(cut) + ".zip", good.substr(0, good.size() - cut)));
    EXPECT_TRUE(reader_->NothingKept());
    EXPECT_EQ(reader_->Open("a.txt"), nullptr);
  }
}

TEST_P(ZipReaders, CorruptMemberReadsZeroNotNegative) {
  std::string bytes = MakeZip({{"bad.bin", Pattern(3000)}, {"good.txt", "fine"}});
  size_t at = ziptest::DataOffset(bytes, "bad.bin");
  ASSERT_NE(at, std::string::npos);
  // 0xFF opens a deflate block of the reserved type: the inflater refuses it.
  for (size_t i = 0; i < 8; ++i) bytes[at + i] = '\xFF';
  ASSERT_TRUE(reader_->Load("c.zip", bytes));
  {
    std::unique_ptr<Member> m = reader_->Open("bad.bin");
    ASSERT_NE(m, nullptr);
    char buf[512];
    EXPECT_EQ(m->Read(buf, sizeof(buf)), 0);
    EXPECT_TRUE(m->AtEnd());  // read loops that wait for the end stop
    EXPECT_EQ(m->Read(buf, sizeof(buf)), 0);
    ExpectSetPosResult(m->SetPos(100, 0), 0);
    EXPECT_EQ(m->Read(buf, sizeof(buf)), 0);
  }
  // The other members are unharmed.
  std::unique_ptr<Member> good = reader_->Open("good.txt");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->ReadAll(), "fine");
}

TEST_P(ZipReaders, SetPosCountsEndOffsetsBackAndRestartsForEarlierTargets) {
  ASSERT_TRUE(reader_->Load("pack.zip", MakeZip({{"textures/wall.dds", Pattern(100)}})));
  std::unique_ptr<Member> m = reader_->Open("textures\\wall.dds");
  ASSERT_NE(m, nullptr);
  const std::string data = Pattern(100);
  struct Step {
    long readBefore;
    long offset;
    int origin;
    long pos;
    int result;
  };
  const Step steps[] = {
      {0, 10, 2, 90, 1},                        // the offset counts back from the end
      {50, 5, 0, 5, 1},                         // behind the position: restart and skip
      {5, 20, 1, 25, 1},                        // forward from the current position
      {6, 4, 1, 10, 1},                         // forward by less than was read
      {30, -10, 1, 20, 1},                      // backward from the current position
      {10, -5, 0, 0, 1},                        // a negative target stays at 0
      {0, -20, 0, 0, 1},    {0, 0, 2, 100, 1},  // exactly the end
      {0, 500, 0, 100, 0},  // past the end: skipping stops at the end, a short skip fails
      {50, 200, 0, 100, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message()
                 << "read " << s.readBefore << ", then " << s.offset << " from " << s.origin);
    ASSERT_NE(m->SetPos(0, 0), 0);
    char buf[100];
    if (s.readBefore) {
      ASSERT_EQ(m->Read(buf, static_cast<int>(s.readBefore)), s.readBefore);
    }
    ExpectSetPosResult(m->SetPos(s.offset, s.origin), s.result);
    ASSERT_EQ(m->GetPos(), s.pos);
    if (s.pos < 100) {
      char c;
      ASSERT_EQ(m->Read(&c, 1), 1);
      EXPECT_EQ(c, data[static_cast<size_t>(s.pos)]);
    } else {
      EXPECT_TRUE(m->AtEnd());
    }
  }
}

// Skipping inflates into a bounded scratch buffer; moves of several times its
// size, forward and back, land on the right byte.
TEST_P(ZipReaders, SetPosMovesFarInsideADeflatedMember) {
  const std::string data = Noise(20000, 11);
  ASSERT_TRUE(reader_->Load("far.zip", MakeZip({{"far.bin", data}})));
  std::unique_ptr<Member> m = reader_->Open("far.bin");
  ASSERT_NE(m, nullptr);
  struct Step {
    long readBefore;
    long offset;
    int origin;
    long pos;
  };
  const Step steps[] = {
      {0, 10000, 0, 10000},        // forward from the start
      {12000, 5000, 0, 5000},      // back: restart and skip
      {100, 9000, 1, 9100},        // forward from the current position
      {15000, -9000, 1, 6000},     // back from the current position
      {0, 4097, 2, 20000 - 4097},  // from the end
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message()
                 << "read " << s.readBefore << ", then " << s.offset << " from " << s.origin);
    ASSERT_NE(m->SetPos(0, 0), 0);
    std::string before(static_cast<size_t>(s.readBefore), '\0');
    if (s.readBefore) {
      ASSERT_EQ(m->Read(before.data(), static_cast<int>(s.readBefore)), s.readBefore);
    }
    ExpectSetPosResult(m->SetPos(s.offset, s.origin), 1);
    ASSERT_EQ(m->GetPos(), s.pos);
    char buf[64];
    ASSERT_EQ(m->Read(buf, sizeof(buf)), static_cast<long>(sizeof(buf)));
    EXPECT_EQ(std::string(buf, sizeof(buf)), data.substr(static_cast<size_t>(s.pos), sizeof(buf)));
  }
}

TEST_P(ZipReaders, ScrambledArchiveIsUnscrambledWithTheConfiguredKey) {
  ASSERT_EQ(Ostbase_GetZipScrambleKey(), ziptest::kConfiguredScrambleKey);
  const std::string plain = MakeZip({{"units/", ""}, {"units/truck.txt", Pattern(700, 9)}});
  std::string scrambled = plain;
  Ostbase_ScrambleZipBytes(scrambled.data(), static_cast<int>(scrambled.size()));
  ASSERT_NE(scrambled, plain);
  std::string twice = scrambled;
  Ostbase_ScrambleZipBytes(twice.data(), static_cast<int>(twice.size()));
  EXPECT_EQ(twice, plain);

  for (const char* name : {"units.o", "UNITS2.O"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(reader_->Load(name, scrambled));
    std::unique_ptr<Member> m = reader_->Open("units\\truck.txt");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ReadAll(), Pattern(700, 9));
  }
  // An unscrambled archive under the scrambled extension does not load, nor
  // do scrambled bytes under another extension.
  EXPECT_FALSE(reader_->Load("plain.o", plain));
  EXPECT_FALSE(reader_->Load("units.zip", scrambled));
  // Bytes scrambled with another key do not load either.
  std::string otherKey = plain;
  for (char& b : otherKey) b = static_cast<char>(b ^ 0x5A);
  EXPECT_FALSE(reader_->Load("other.o", otherKey));
}

INSTANTIATE_TEST_SUITE_P(
    BothReaders, ZipReaders,
    testing::Values(ReaderKind{"Mounted",
                               [] { return std::unique_ptr<Reader>(new MountedReader); }},
                    ReaderKind{"Stream", [] { return std::unique_ptr<Reader>(new StreamReader); }}),
    [](const testing::TestParamInfo<ReaderKind>& info) { return std::string(info.param.name); });

}  // namespace
