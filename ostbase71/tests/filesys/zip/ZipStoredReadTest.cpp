// Stored members larger than the blocks the zip reader fetches them in, read
// through every way a member can be reached: mounted and as a stream, plain
// and scrambled, and mounted inside another mounted archive.
#include "ostbase71/filesys/zip/VFSZipDir.h"
#include "ostbase71/filesys/zip/VZipFileStreamManager.h"
#include "ostbase71/filesys/zip/VZipScramble.h"

#include "ostbase71_test/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using ziptest::MakeZip;
using ziptest::MemoryFileSystem;
using ziptest::Noise;
using ziptest::ScratchDir;

namespace {

// The reader fetches 256 KB at a time: the member spans two whole blocks and
// part of a third.
constexpr long kBlock = 256 * 1024;
constexpr long kMemberSize = 2 * kBlock + 12345;

const std::string& MemberData() {
  static const std::string data = Noise(static_cast<int>(kMemberSize), 21);
  return data;
}

// The archive: the big stored member between two small ones, so that its
// data starts and ends inside the archive at no round offset. With wrongCrc
// its CRC is off by one, in its local header and its directory record.
std::string ArchiveBytes(bool wrongCrc) {
  std::string zip =
      MakeZip({{"first.txt", "first"}, {"big.bin", MemberData(), false}, {"last.txt", "last"}});
  if (!wrongCrc) return zip;
  // The local header's name follows its 30 fixed bytes. The directory comes
  // after all data: search it from the end, where the member's bytes cannot
  // fake a record; big.bin's is the last but one.
  const size_t local = zip.find("big.bin") - 30;
  const size_t central = zip.rfind("PK\x01\x02", zip.rfind("PK\x01\x02") - 1);
  EXPECT_EQ(zip.compare(local, 4, "PK\x03\x04"), 0);
  EXPECT_EQ(zip.compare(central + 46, 7, "big.bin"), 0);
  for (size_t at : {local + 14, central + 16}) zip[at] = static_cast<char>(zip[at] ^ 1);
  return zip;
}

std::string Scrambled(std::string bytes) {
  Ostbase_ScrambleZipBytes(bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

// big.bin open through one of the ways.
class Opened {
 public:
  virtual ~Opened() = default;
  virtual long Read(void* buffer, int size) = 0;
  virtual void SetPos(long offset, int origin) = 0;
  virtual long GetPos() = 0;
  virtual bool ReadError() = 0;
  virtual bool AtEnd() = 0;
};

class OpenedStream : public Opened {
 public:
  explicit OpenedStream(IVFileInStream* in) : in_(in) {}
  ~OpenedStream() override { in_->Close(); }
  long Read(void* buffer, int size) override { return in_->Read(buffer, size); }
  void SetPos(long offset, int origin) override { in_->SetPos(static_cast<int>(offset), origin); }
  long GetPos() override { return in_->GetPos(); }
  bool ReadError() override { return static_cast<VZipFileInStream*>(in_)->HasReadError(); }
  bool AtEnd() override { return in_->m_bEOF; }

 private:
  IVFileInStream* in_;
};

class OpenedFile : public Opened {
 public:
  explicit OpenedFile(VFile* file) : file_(file) {}
  long Read(void* buffer, int size) override { return file_->Read(buffer, size); }
  void SetPos(long offset, int origin) override {
    file_->SetPos(offset, static_cast<VFile::SeekPosition>(origin));
  }
  long GetPos() override { return file_->GetPos(); }
  bool ReadError() override { return static_cast<VFileZip*>(file_.get())->HasReadError() == 1; }
  bool AtEnd() override { return file_->Eof() == 1; }

 private:
  std::unique_ptr<VFile> file_;
};

// One way to big.bin: loads a plain archive (scrambling or nesting it as the
// way needs) and opens the member; null when that fails.
class Way {
 public:
  virtual ~Way() = default;
  virtual std::unique_ptr<Opened> Open(const std::string& plainZip) = 0;
};

class StreamWay : public Way {
 public:
  explicit StreamWay(bool scrambled) : scrambled_(scrambled) {}
  std::unique_ptr<Opened> Open(const std::string& plainZip) override {
    const char* name = scrambled_ ? "pack.o" : "pack.zip";
    zip_.reset();
    dir_.Write(name, scrambled_ ? Scrambled(plainZip) : plainZip);
    zip_ = std::make_unique<VZipFileStreamManager>();
    if (!zip_->SetDataDirectory(0, dir_.Win(name).c_str())) return nullptr;
    IVFileInStream* in = zip_->Open("big.bin");
    return in ? std::make_unique<OpenedStream>(in) : nullptr;
  }

 private:
  bool scrambled_;
  ScratchDir dir_;
  std::unique_ptr<VZipFileStreamManager> zip_;
};

class MountedWay : public Way {
 public:
  explicit MountedWay(bool scrambled) : scrambled_(scrambled) {}
  std::unique_ptr<Opened> Open(const std::string& plainZip) override {
    const std::string path = scrambled_ ? "\\pack.o" : "\\pack.zip";
    dir_.reset();
    fs_.Add(path, scrambled_ ? Scrambled(plainZip) : plainZip);
    dir_ = std::make_unique<VFSZipDir>();
    if (dir_->Initialize(path.c_str(), fs_.OpenFile(path.c_str(), VFILE_READ, nullptr, nullptr),
                         &fs_) != 1) {
      return nullptr;
    }
    VFile* f = dir_->OpenFile("\\big.bin", VFILE_READ, nullptr, nullptr);
    return f ? std::make_unique<OpenedFile>(f) : nullptr;
  }

 private:
  bool scrambled_;
  MemoryFileSystem fs_;
  std::unique_ptr<VFSZipDir> dir_;
};

// The archive stored inside a plain outer archive, each mounted as the
// manager mounts them; a scrambled inner archive is named ".o".
class NestedWay : public Way {
 public:
  explicit NestedWay(bool scrambled) : scrambled_(scrambled) {}
  // The inner archive reads through the outer one: it goes first.
  ~NestedWay() override { Unmount(); }
  std::unique_ptr<Opened> Open(const std::string& plainZip) override {
    Unmount();
    const std::string innerName = scrambled_ ? "inner.o" : "inner.zip";
    fs_.Add(
        "\\outer.zip",
        MakeZip({{"x.txt", "x"}, {innerName, scrambled_ ? Scrambled(plainZip) : plainZip, false}}));
    outer_ = std::make_unique<VFSZipDir>();
    if (outer_->Initialize("\\outer.zip", fs_.OpenFile("\\outer.zip", VFILE_READ, nullptr, nullptr),
                           &fs_) != 1) {
      return nullptr;
    }
    const std::string innerPath = "\\" + innerName;
    VFile* innerFile = outer_->OpenFile(innerPath.c_str(), VFILE_READ, nullptr, nullptr);
    if (!innerFile) return nullptr;
    inner_ = std::make_unique<VFSZipDir>();
    if (inner_->Initialize(innerPath.c_str(), innerFile, outer_.get()) != 1) return nullptr;
    VFile* f = inner_->OpenFile("\\big.bin", VFILE_READ, nullptr, nullptr);
    return f ? std::make_unique<OpenedFile>(f) : nullptr;
  }

 private:
  void Unmount() {
    inner_.reset();
    outer_.reset();
  }

  bool scrambled_;
  MemoryFileSystem fs_;
  std::unique_ptr<VFSZipDir> outer_;
  std::unique_ptr<VFSZipDir> inner_;
};

struct WayKind {
  const char* name;
  std::function<std::unique_ptr<Way>()> make;
};

class StoredRead : public testing::TestWithParam<WayKind> {
 protected:
  void SetUp() override { way_ = GetParam().make(); }
  std::unique_ptr<Way> way_;
};

// Reads until a read returns 0, taking the piece sizes in turn.
std::string ReadInPieces(Opened& m, const std::vector<int>& pieces) {
  std::string out;
  std::vector<char> buf(static_cast<size_t>(kMemberSize) + 1);
  for (size_t i = 0;; ++i) {
    long n = m.Read(buf.data(), pieces[i % pieces.size()]);
    if (n <= 0) break;
    out.append(buf.data(), static_cast<size_t>(n));
  }
  return out;
}

TEST_P(StoredRead, PiecesOfOddSizesAcrossBlockBoundariesGiveTheExactBytes) {
  struct Case {
    const char* what;
    std::vector<int> pieces;
  };
  const Case cases[] = {
      {"small odd pieces", {7777}},
      {"one byte, then a block and a bit", {1, static_cast<int>(kBlock) + 3}},
      {"mixed: small, larger than a block, small", {13, 4095, 300001, 1, 262143}},
      {"just under and just over a block",
       {static_cast<int>(kBlock) - 1, static_cast<int>(kBlock) + 1}},
      {"the whole member and more in one read", {static_cast<int>(kMemberSize) + 1}},
  };
  const std::string zip = ArchiveBytes(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Opened> m = way_->Open(zip);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ReadInPieces(*m, c.pieces), MemberData());
    EXPECT_TRUE(m->AtEnd());
    EXPECT_FALSE(m->ReadError());
  }
}

TEST_P(StoredRead, WrongCrcShowsOnlyOnceTheLastByteIsRead) {
  std::unique_ptr<Opened> m = way_->Open(ArchiveBytes(true));
  ASSERT_NE(m, nullptr);
  std::string got;
  std::vector<char> buf(100003);
  while (static_cast<long>(got.size()) + static_cast<long>(buf.size()) < kMemberSize) {
    ASSERT_EQ(m->Read(buf.data(), static_cast<int>(buf.size())), static_cast<long>(buf.size()));
    got.append(buf.data(), buf.size());
    ASSERT_FALSE(m->ReadError()) << "after " << got.size() << " bytes";
  }
  long n = m->Read(buf.data(), static_cast<int>(buf.size()));
  ASSERT_GT(n, 0);
  got.append(buf.data(), static_cast<size_t>(n));
  EXPECT_EQ(got, MemberData());
  EXPECT_TRUE(m->ReadError());
  EXPECT_TRUE(m->AtEnd());
}

TEST_P(StoredRead, SetPosLandsOnTheRightByteAroundBlockBoundaries) {
  std::unique_ptr<Opened> m = way_->Open(ArchiveBytes(false));
  ASSERT_NE(m, nullptr);
  struct Step {
    long offset;
    int origin;
    long pos;
  };
  const Step steps[] = {
      {kBlock - 1, 0, kBlock - 1},            // forward from the start, to a block's last byte
      {1, 1, kBlock + 64},                    // forward past the boundary (64 bytes were read)
      {5, 0, 5},                              // back: restart and skip
      {2 * kBlock, 0, 2 * kBlock},            // onto the first byte of the last block
      {1, 2, kMemberSize - 1},                // the last byte, counted from the end
      {-kBlock, 1, kMemberSize - kBlock},     // back from the current position
      {kMemberSize / 2, 0, kMemberSize / 2},  // the middle
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.offset << " from " << s.origin);
    m->SetPos(s.offset, s.origin);
    ASSERT_EQ(m->GetPos(), s.pos);
    char buf[64];
    const long want = std::min<long>(sizeof(buf), kMemberSize - s.pos);
    ASSERT_EQ(m->Read(buf, sizeof(buf)), want);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(want)),
              MemberData().substr(static_cast<size_t>(s.pos), static_cast<size_t>(want)));
  }
  EXPECT_FALSE(m->ReadError());
}

// The bytes skipped by SetPos count for the CRC as read ones do.
TEST_P(StoredRead, ReadingOnFromTheMiddleStillChecksTheCrc) {
  for (bool wrongCrc : {false, true}) {
    SCOPED_TRACE(wrongCrc ? "wrong CRC" : "right CRC");
    std::unique_ptr<Opened> m = way_->Open(ArchiveBytes(wrongCrc));
    ASSERT_NE(m, nullptr);
    m->SetPos(kBlock + 17, 0);
    EXPECT_FALSE(m->ReadError());
    EXPECT_EQ(ReadInPieces(*m, {65536}), MemberData().substr(static_cast<size_t>(kBlock) + 17));
    EXPECT_TRUE(m->AtEnd());
    EXPECT_EQ(m->ReadError(), wrongCrc);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, StoredRead,
    testing::Values(
        WayKind{"MountedPlain", [] { return std::unique_ptr<Way>(new MountedWay(false)); }},
        WayKind{"MountedScrambled", [] { return std::unique_ptr<Way>(new MountedWay(true)); }},
        WayKind{"StreamPlain", [] { return std::unique_ptr<Way>(new StreamWay(false)); }},
        WayKind{"StreamScrambled", [] { return std::unique_ptr<Way>(new StreamWay(true)); }},
        WayKind{"NestedPlain", [] { return std::unique_ptr<Way>(new NestedWay(false)); }},
        WayKind{"NestedScrambled", [] { return std::unique_ptr<Way>(new NestedWay(true)); }}),
    [](const testing::TestParamInfo<WayKind>& info) { return std::string(info.param.name); });

}  // namespace
