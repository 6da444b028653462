#include "package/PackageReader.h"

#include "addonpack/InstallerUi.h"
#include "files/HostTree.h"
#include "platform/Text.h"
#include "platform/TextCase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace addonpack {
namespace {

// The smallest bytes a sub-folder name (length and a one-byte name with NUL)
// and a file record (that and offset and size) take in the directory.
constexpr uint64_t kMinNameBytes = 4 + 2;
constexpr uint64_t kMinFileRecordBytes = kMinNameBytes + 8;
constexpr uint64_t kChunkHeaderBytes = 8;

class PackageReader {
 public:
  explicit PackageReader(PackageSource& source) : source_(source), size_(source.Size()) {}

  bool ReadBytes(void* buffer, size_t size) {
    if (size > BytesLeft()) return false;
    size_t got = source_.Read(buffer, size);
    pos_ += got;
    return got == size;
  }
  bool ReadU32(uint32_t* value) {
    unsigned char b[4];
    if (!ReadBytes(b, 4)) return false;
    *value = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
  }
  bool SeekTo(uint64_t offset) {
    if (offset > size_ || !source_.Seek(offset)) return false;
    pos_ = offset;
    return true;
  }
  uint64_t BytesLeft() const { return pos_ <= size_ ? size_ - pos_ : 0; }
  uint64_t Size() const { return size_; }

 private:
  PackageSource& source_;
  uint64_t size_;
  uint64_t pos_ = 0;
};

enum class NameStatus { Ok, BadLength, BadName };

// A name is taken only when its length (with the NUL) is 1..260 and its last
// byte is the NUL; the text must then be a plain path component (an embedded
// NUL makes it a control character, so it cannot cut the name short).
NameStatus ReadName(PackageReader& in, std::string* name) {
  uint32_t length = 0;
  if (!in.ReadU32(&length) || length < 1 || length > kMaxPackageNameBytes) {
    return NameStatus::BadLength;
  }
  char bytes[kMaxPackageNameBytes];
  if (!in.ReadBytes(bytes, length) || bytes[length - 1] != '\0') return NameStatus::BadLength;
  name->assign(bytes, length - 1);
  return IsPlainPackageName(*name) ? NameStatus::Ok : NameStatus::BadName;
}

ReadStatus FromNameStatus(NameStatus status) {
  return status == NameStatus::BadName ? ReadStatus::BadName : ReadStatus::Corrupted;
}

struct TreeReading {
  PackageReader& in;
  const InstallLimits& limits;
  InstallerUi* ui;
  uint64_t totalBytes = 0;
  uint64_t numEntries = 0;
  uint32_t maxDepth = 0;
};

// The names of one folder, equal as the platform's compare without case
// finds them equal. A folder may list any number of entries, so each name is
// checked against a set, not against every name before it.
using FolderNames = std::unordered_set<std::string, platform::HashNoCase, platform::EqualToNoCase>;

ReadStatus CountEntries(TreeReading& r, uint32_t count, uint64_t minBytesEach) {
  if (uint64_t{count} * minBytesEach > r.in.BytesLeft()) return ReadStatus::Corrupted;
  r.numEntries += count;
  return r.numEntries > r.limits.maxEntries ? ReadStatus::TooLarge : ReadStatus::Ok;
}

// The rest of a record whose name has been read into node->name.
ReadStatus ReadPackageDirRecord(TreeReading& r, PackageDir* node, uint32_t depth) {
  FolderNames names;
  uint32_t numDirs = 0;
  if (!r.in.ReadU32(&numDirs)) return ReadStatus::Corrupted;
  if (numDirs > 0 && depth + 1 > r.maxDepth) return ReadStatus::TooLarge;
  if (ReadStatus s = CountEntries(r, numDirs, kMinNameBytes); s != ReadStatus::Ok) return s;
  for (uint32_t i = 0; i < numDirs; ++i) {
    auto sub = std::make_unique<PackageDir>();
    if (NameStatus s = ReadName(r.in, &sub->name); s != NameStatus::Ok) return FromNameStatus(s);
    if (!names.insert(sub->name).second) return ReadStatus::BadName;
    node->dirs.push_back(std::move(sub));
  }
  uint32_t numFiles = 0;
  if (!r.in.ReadU32(&numFiles)) return ReadStatus::Corrupted;
  if (ReadStatus s = CountEntries(r, numFiles, kMinFileRecordBytes); s != ReadStatus::Ok) return s;
  for (uint32_t i = 0; i < numFiles; ++i) {
    auto file = std::make_unique<PackageFileEntry>();
    if (NameStatus s = ReadName(r.in, &file->name); s != NameStatus::Ok) return FromNameStatus(s);
    if (!names.insert(file->name).second) return ReadStatus::BadName;
    if (!r.in.ReadU32(&file->dataOffset) || !r.in.ReadU32(&file->size))
      return ReadStatus::Corrupted;
    // Every file has at least one chunk header at its offset.
    if (uint64_t{file->dataOffset} + kChunkHeaderBytes > r.in.Size()) return ReadStatus::Corrupted;
    r.totalBytes += file->size;
    if (r.totalBytes > r.limits.maxTotalBytes) return ReadStatus::TooLarge;
    node->files.push_back(std::move(file));
  }
  for (auto& sub : node->dirs) {
    if (r.ui) r.ui->PumpOnce();
    // The writer repeats each listed name at the start of the sub-folder's
    // own record; a record that names another folder is damaged.
    std::string ownName;
    if (NameStatus s = ReadName(r.in, &ownName); s != NameStatus::Ok) return FromNameStatus(s);
    if (ownName != sub->name) return ReadStatus::Corrupted;
    if (ReadStatus s = ReadPackageDirRecord(r, sub.get(), depth + 1); s != ReadStatus::Ok) return s;
  }
  return ReadStatus::Ok;
}

// The bytes [begin, end) of the package that one file's chunks take.
struct DataRange {
  uint64_t begin;
  uint64_t end;
};

// Follows the chunk headers of entry from its offset as extraction does,
// without reading the data. A chunk that extraction would refuse ends the
// walk there (the range then holds at least the first chunk header); it is
// left to extraction to report, with its own message.
DataRange FileDataRange(PackageReader& in, const PackageFileEntry& entry) {
  const uint64_t begin = entry.dataOffset;
  uint64_t end = begin;
  uint64_t expected = entry.size;
  bool first = true;
  while (first || expected > 0) {
    first = false;
    uint32_t packedSize = 0, rawSize = 0;
    if (!in.SeekTo(end) || !in.ReadU32(&packedSize) || !in.ReadU32(&rawSize)) break;
    if (packedSize == 0 || packedSize > kMaxChunkCompressedBytes || rawSize > kMaxChunkRawBytes ||
        rawSize > expected || (rawSize == 0 && expected > 0) || packedSize > in.BytesLeft()) {
      break;
    }
    end += kChunkHeaderBytes + packedSize;
    expected -= rawSize;
  }
  return {begin, std::max(end, begin + kChunkHeaderBytes)};
}

void CollectDataRanges(PackageReader& in, const PackageDir& node, std::vector<DataRange>* ranges,
                       InstallerUi* ui) {
  if (ui) ui->PumpOnce();
  for (const auto& file : node.files) ranges->push_back(FileDataRange(in, *file));
  for (const auto& sub : node.dirs) CollectDataRanges(in, *sub, ranges, ui);
}

// The writer gives every file chunks of its own. Files whose data overlap
// would each be written out in full from the same bytes, so a small package
// could fill the disk; such a package is damaged.
bool DataRangesOverlap(PackageReader& in, const PackageDir& root, InstallerUi* ui) {
  std::vector<DataRange> ranges;
  CollectDataRanges(in, root, &ranges, ui);
  std::sort(ranges.begin(), ranges.end(),
            [](const DataRange& a, const DataRange& b) { return a.begin < b.begin; });
  for (size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].begin < ranges[i - 1].end) return true;
  }
  return false;
}

struct ExtractChunkBuffers {
  std::vector<unsigned char> packed = std::vector<unsigned char>(kMaxChunkCompressedBytes);
  std::vector<unsigned char> raw = std::vector<unsigned char>(kMaxChunkRawBytes);
};

ExtractStatus ExtractOneFile(PackageReader& in, int dirFd, const PackageFileEntry& entry,
                             ExtractChunkBuffers& buffers) {
  if (!in.SeekTo(entry.dataOffset)) return ExtractStatus::Corrupted;
  // Names are stored in Windows-1252; on the host they are UTF-8.
  std::string hostName = platform::Windows1252ToUtf8(entry.name);
  files::Fd out(
      openat(dirFd, hostName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out.valid()) return ExtractStatus::Corrupted;
  uint64_t expected = entry.size;
  // An empty file still has its one chunk of raw size 0.
  bool first = true;
  while (first || expected > 0) {
    first = false;
    uint32_t packedSize = 0, rawSize = 0;
    if (!in.ReadU32(&packedSize) || !in.ReadU32(&rawSize)) return ExtractStatus::Corrupted;
    if (packedSize > kMaxChunkCompressedBytes || rawSize > kMaxChunkRawBytes) {
      return ExtractStatus::ZlibError;
    }
    // A chunk that ends the data before the file's size is reached, or one
    // that would write past it, means the package is damaged: the file would
    // come out other than it was packed.
    if (packedSize == 0 || rawSize > expected || (rawSize == 0 && expected > 0)) {
      return ExtractStatus::Corrupted;
    }
    if (!in.ReadBytes(buffers.packed.data(), packedSize)) return ExtractStatus::Corrupted;
    uLongf got = rawSize;
    int z = uncompress(buffers.raw.data(), &got, buffers.packed.data(), packedSize);
    if (z != Z_OK || got != rawSize) return ExtractStatus::ZlibError;
    if (!files::WriteAll(out.get(), buffers.raw.data(), rawSize)) return ExtractStatus::Corrupted;
    expected -= rawSize;
  }
  return close(out.release()) == 0 ? ExtractStatus::Ok : ExtractStatus::Corrupted;
}

ExtractStatus ExtractInto(PackageReader& in, int dirFd, const PackageDir& node,
                          ExtractChunkBuffers& buffers, InstallerUi* ui) {
  for (const auto& file : node.files) {
    if (ui) ui->PumpOnce();
    if (ExtractStatus s = ExtractOneFile(in, dirFd, *file, buffers); s != ExtractStatus::Ok)
      return s;
  }
  for (const auto& sub : node.dirs) {
    std::string hostName = platform::Windows1252ToUtf8(sub->name);
    if (mkdirat(dirFd, hostName.c_str(), 0755) != 0) return ExtractStatus::Corrupted;
    files::Fd subFd = files::OpenFolderAt(dirFd, hostName);
    if (!subFd.valid()) return ExtractStatus::Corrupted;
    if (ExtractStatus s = ExtractInto(in, subFd.get(), *sub, buffers, ui); s != ExtractStatus::Ok) {
      return s;
    }
  }
  return ExtractStatus::Ok;
}

}  // namespace

ReadStatus ReadPackageTree(PackageSource& source, PackageDir* root, const InstallLimits& limits,
                           InstallerUi* ui) {
  FreePackageDir(root);
  root->name.clear();
  PackageReader in(source);
  if (!in.SeekTo(0)) return ReadStatus::BadMagic;
  char magic[sizeof kPackageMagic];
  if (!in.ReadBytes(magic, sizeof magic) || std::memcmp(magic, kPackageMagic, sizeof magic) != 0) {
    return ReadStatus::BadMagic;
  }
  uint32_t version = 0;
  if (!in.ReadU32(&version)) return ReadStatus::BadMagic;
  // Compared as a signed number: every version up to ours is read.
  if (static_cast<int32_t>(version) > static_cast<int32_t>(kPackageVersion)) {
    return ReadStatus::TooNew;
  }
  NameStatus nameStatus = ReadName(in, &root->name);
  if (nameStatus == NameStatus::BadLength) return ReadStatus::NoRootName;
  if (nameStatus == NameStatus::BadName) return ReadStatus::BadName;
  TreeReading reading{in, limits, ui};
  reading.maxDepth = std::min(limits.maxDepth, InstallLimits::kHardMaxDepth);
  if (ReadStatus s = ReadPackageDirRecord(reading, root, 0); s != ReadStatus::Ok) return s;
  return DataRangesOverlap(in, *root, ui) ? ReadStatus::Corrupted : ReadStatus::Ok;
}

ExtractStatus ExtractPackageFiles(PackageSource& source, int dirFd, const PackageDir& node,
                                  InstallerUi* ui) {
  PackageReader in(source);
  ExtractChunkBuffers buffers;
  return ExtractInto(in, dirFd, node, buffers, ui);
}

}  // namespace addonpack
