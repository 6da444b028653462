// Crafted archives against both zip readers: members whose directory states
// sizes the archive cannot deliver, members cut short or failing their CRC,
// directories whose member count lies, and archives with very many members.
#include "ostbase71/filesys/zip/VFSZipDir.h"
#include "ostbase71/filesys/zip/VZipFileStreamManager.h"

#include "ostbase71_test/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using ziptest::MakeZip;
using ziptest::MemoryFileSystem;
using ziptest::Noise;
using ziptest::ScratchDir;

namespace {

// Field offsets in a local header ("PK\3\4") and a directory record ("PK\1\2").
struct Field {
  size_t local;
  size_t central;
};
constexpr Field kCrc{14, 16};
constexpr Field kCompressedSize{18, 20};
constexpr Field kSize{22, 24};

uint32_t Get32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

void Put32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Sets a field of the archive's first member in its local header and its
// directory record alike, as a crafted archive would.
void PatchFirstMember(std::string& zip, Field field, uint32_t value) {
  size_t local = zip.find("PK\x03\x04");
  size_t central = zip.find("PK\x01\x02");
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central, std::string::npos);
  Put32(zip, local + field.local, value);
  Put32(zip, central + field.central, value);
}

uint32_t FirstMemberField(const std::string& zip, Field field) {
  return Get32(zip, zip.find("PK\x01\x02") + field.central);
}

// What reading one member whole through a reader gave.
struct Outcome {
  bool opened = false;
  long size = -1;
  std::string data;
  bool atEnd = false;
  bool readError = false;
};

// The archive mounted as a folder over an in-memory parent.
class Mounted {
 public:
  explicit Mounted(const std::string& bytes) {
    fs_.Add("\\pack.zip", bytes);
    mounted_ = dir_.Initialize("\\pack.zip",
                               fs_.OpenFile("\\pack.zip", VFILE_READ, nullptr, nullptr), &fs_) == 1;
  }
  bool mounted() const { return mounted_; }
  VFSZipDir& dir() { return dir_; }

  Outcome ReadMember(const std::string& name) {
    Outcome out;
    std::unique_ptr<VFile> file(dir_.OpenFile(("\\" + name).c_str(), VFILE_READ, nullptr, nullptr));
    if (!file) return out;
    out.opened = true;
    out.size = file->GetSize();
    char buf[700];
    long n;
    while ((n = file->Read(buf, sizeof(buf))) > 0) out.data.append(buf, static_cast<size_t>(n));
    out.atEnd = file->Eof() == 1;
    out.readError = static_cast<VFileZip*>(file.get())->HasReadError() == 1;
    return out;
  }

 private:
  MemoryFileSystem fs_;
  VFSZipDir dir_;
  bool mounted_ = false;
};

// The same archive through the zip stream manager.
Outcome ReadThroughStreams(const std::string& bytes, const std::string& name) {
  Outcome out;
  ScratchDir scratch;
  scratch.Write("pack.zip", bytes);
  VZipFileStreamManager zip;
  if (!zip.SetDataDirectory(0, scratch.Win("pack.zip").c_str())) return out;
  IVFileInStream* in = zip.Open(name.c_str());
  if (!in) return out;
  out.opened = true;
  out.size = in->GetSize();
  char buf[700];
  int n;
  // A stream that never reached its end would spin here: bound the loop.
  for (int guard = 0; guard < 10000 && !in->m_bEOF; ++guard) {
    n = in->Read(buf, sizeof(buf));
    out.data.append(buf, static_cast<size_t>(n));
    if (n == 0) break;
  }
  out.atEnd = in->m_bEOF;
  out.readError = static_cast<VZipFileInStream*>(in)->HasReadError();
  in->Close();
  return out;
}

}  // namespace

TEST(ZipDamage, MemberWhoseStatedSizesCannotBeDeliveredOpensInNeitherReader) {
  const std::string data = Noise(600, 3);
  const std::string stored = MakeZip({{"m.bin", data, false}});
  const std::string deflated = MakeZip({{"m.bin", std::string(600, 'z')}});
  const uint32_t packed = FirstMemberField(deflated, kCompressedSize);
  struct Patch {
    Field field;
    uint32_t value;
  };
  struct Case {
    const char* what;
    const std::string* zip;
    std::vector<Patch> patches;
  };
  const Case cases[] = {
      // The 650-byte archive whose stored member claims 2 GiB.
      {"stored member claims 2 GiB",
       &stored,
       {{kSize, 0x80000000u}, {kCompressedSize, 0x80000000u}}},
      {"stored member claims almost 4 GiB",
       &stored,
       {{kSize, 0xFFFFFFFEu}, {kCompressedSize, 0xFFFFFFFEu}}},
      {"stored member runs past the archive",
       &stored,
       {{kSize, 100000}, {kCompressedSize, 100000}}},
      {"stored member larger than its stored bytes", &stored, {{kSize, 601}}},
      {"deflated bytes run past the archive", &deflated, {{kCompressedSize, packed + 4096}}},
      {"deflated member beyond deflate's ratio", &deflated, {{kSize, packed * 1032 + 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string zip = *c.zip;
    for (const Patch& p : c.patches) PatchFirstMember(zip, p.field, p.value);
    Mounted mounted(zip);
    ASSERT_TRUE(mounted.mounted());
    EXPECT_FALSE(mounted.ReadMember("m.bin").opened);
    EXPECT_FALSE(ReadThroughStreams(zip, "m.bin").opened);
  }
}

TEST(ZipDamage, BothReadersReportTheSameSizeForAnyMemberThatOpens) {
  const std::string deflated = MakeZip({{"m.bin", std::string(600, 'z')}});
  const uint32_t packed = FirstMemberField(deflated, kCompressedSize);
  std::string atRatio = deflated;
  // The most deflate could give: the member opens, and turns out short.
  PatchFirstMember(atRatio, kSize, packed * 1032);
  for (const std::string* zip : {&deflated, static_cast<const std::string*>(&atRatio)}) {
    Mounted mounted(*zip);
    ASSERT_TRUE(mounted.mounted());
    Outcome viaDir = mounted.ReadMember("m.bin");
    Outcome viaStream = ReadThroughStreams(*zip, "m.bin");
    ASSERT_TRUE(viaDir.opened);
    ASSERT_TRUE(viaStream.opened);
    EXPECT_EQ(viaDir.size, static_cast<long>(FirstMemberField(*zip, kSize)));
    EXPECT_EQ(viaDir.size, viaStream.size);
  }
}

TEST(ZipDamage, MemberCutShortOrFailingItsCrcReportsAReadErrorAtItsEnd) {
  const std::string data = Noise(5000, 9);
  struct Case {
    const char* what;
    bool deflate;
    Field field;
    uint32_t delta;  // added to the field's value
    bool readError;
  };
  const Case cases[] = {
      {"intact deflated", true, kCrc, 0, false},
      {"intact stored", false, kCrc, 0, false},
      {"deflated, wrong CRC", true, kCrc, 1, true},
      {"stored, wrong CRC", false, kCrc, 1, true},
      {"deflated data ends before the stated size", true, kSize, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string zip = MakeZip({{"m.bin", data, c.deflate}, {"next.txt", "after"}});
    PatchFirstMember(zip, c.field, FirstMemberField(zip, c.field) + c.delta);
    Mounted mounted(zip);
    ASSERT_TRUE(mounted.mounted());
    for (const Outcome& got : {mounted.ReadMember("m.bin"), ReadThroughStreams(zip, "m.bin")}) {
      ASSERT_TRUE(got.opened);
      // Every byte there is arrives; the fault shows at the end.
      EXPECT_EQ(got.data, data);
      EXPECT_TRUE(got.atEnd);
      EXPECT_EQ(got.readError, c.readError);
    }
  }
}

TEST(ZipDamage, ListingFirstLeavesEveryMemberOpenableWhenTheMemberCountLies) {
  std::string zip = MakeZip({{"a.txt", "first"}, {"b.txt", "second"}});
  // The end record claims a third member (on this disk and in total).
  size_t end = zip.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  zip[end + 8] = 3;
  zip[end + 10] = 3;
  Mounted mounted(zip);
  ASSERT_TRUE(mounted.mounted());
  std::vector<std::string> listed;
  VFileFindData* found = mounted.dir().FindFirst("\\*", nullptr, nullptr);
  ASSERT_NE(found, nullptr);
  do {
    listed.push_back(found->m_szName);
  } while (found->Next());
  delete found;
  EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(mounted.ReadMember("a.txt").data, "first");
  EXPECT_EQ(mounted.ReadMember("B.TXT").data, "second");
  char* rest = nullptr;
  int error = 0;
  EXPECT_EQ(mounted.dir().OpenFile("\\c.txt", VFILE_READ, &rest, &error), nullptr);
  EXPECT_EQ(error, VFS_ERR_CANNOT_OPEN);
}

TEST(ZipDamage, EveryMemberOfAnArchiveWithManyMembersOpens) {
  constexpr int kNumMembers = 5000;
  std::vector<ziptest::Member> members;
  members.reserve(kNumMembers);
  for (int i = 0; i < kNumMembers; ++i) {
    members.push_back({"d/m" + std::to_string(i) + ".txt", std::to_string(i), false});
  }
  Mounted mounted(MakeZip(members));
  ASSERT_TRUE(mounted.mounted());
  int wrong = 0;
  for (int i = 0; i < kNumMembers; ++i) {
    // Names are looked up without case and with the engine's separator.
    if (mounted.ReadMember("D\\M" + std::to_string(i) + ".TXT").data != std::to_string(i)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}
