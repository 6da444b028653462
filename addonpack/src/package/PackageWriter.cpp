// Writing a package: header, directory with zero offsets, end mark, the file
// data, then the directory once more over the same bytes with the real
// offsets and sizes.
#include "addonpack/InstallerUi.h"
#include "addonpack/Package.h"

#include "files/HostTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace addonpack {
namespace {

// Writes integers, raw bytes and length-prefixed names to a FILE it does not own; the caller
// closes it. A write that succeeds here may only have reached the stdio buffer, so the later flush
// must be checked too.
class PackageWriter {
 public:
  explicit PackageWriter(FILE* file) : file_(file) {}

  bool WriteU32(uint32_t value) {
    // The low byte goes first whatever the host's byte order: 258 becomes 02 01 00 00.
    unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return WriteBytes(bytes, 4);
  }
  bool WriteBytes(const void* data, size_t size) {
    return size == 0 || std::fwrite(data, 1, size, file_) == size;
  }
  // The stored name with its NUL, after its length.
  bool WriteName(const std::string& name) {
    // The length counts the NUL, so Fleet is stored as 6 followed by six bytes.
    return WriteU32(static_cast<uint32_t>(name.size() + 1)) &&
           WriteBytes(name.c_str(), name.size() + 1);
  }
  int64_t Position() { return ftello(file_); }
  bool SeekTo(int64_t offset) { return fseeko(file_, offset, SEEK_SET) == 0; }

 private:
  FILE* file_;
};

// Writes one folder's name, the names of its sub-folders and its files with offset and size; the
// sub-folders' own records follow depth first. The length depends only on names and counts, since
// offsets and sizes take four bytes each, which lets a second pass cover the first exactly.
bool WritePackageDirRecord(PackageWriter& out, const PackageDir& node) {
  if (!out.WriteName(node.name)) return false;
  if (!out.WriteU32(static_cast<uint32_t>(node.dirs.size()))) return false;
  for (const auto& sub : node.dirs) {
    if (!out.WriteName(sub->name)) return false;
  }
  if (!out.WriteU32(static_cast<uint32_t>(node.files.size()))) return false;
  for (const auto& file : node.files) {
    if (!out.WriteName(file->name) || !out.WriteU32(file->dataOffset) ||
        !out.WriteU32(file->size)) {
      return false;
    }
  }
  for (const auto& sub : node.dirs) {
    if (!WritePackageDirRecord(out, *sub)) return false;
  }
  return true;
}

struct WriteChunkBuffers {
  std::vector<unsigned char> raw = std::vector<unsigned char>(kMaxChunkRawBytes);
  std::vector<unsigned char> packed = std::vector<unsigned char>(kMaxChunkCompressedBytes);
};

// Writes the chunks of one file; its offset and size are those of the bytes
// actually read, so a file that changed since the scan is still stored
// consistently.
bool WriteOneFile(PackageWriter& out, PackageFileEntry* entry, WriteChunkBuffers& buffers,
                  InstallerUi& ui) {
  // O_NOFOLLOW refuses a path whose last component has become a symbolic link since the scan; the
  // fstat below refuses anything but a regular file.
  files::Fd in(open(entry->path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in.valid()) return false;
  struct stat st;
  if (fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  int64_t offset = out.Position();
  // Offsets are stored in 32 bits, so no file may start beyond 4294967295.
  if (offset < 0 || offset > int64_t{UINT32_MAX}) return false;
  entry->dataOffset = static_cast<uint32_t>(offset);
  uint64_t total = 0;
  long got = files::ReadFull(in.get(), buffers.raw.data(), kMaxChunkRawBytes);
  if (got < 0) return false;
  // The end test comes after the first chunk is written, so an empty file still gets one chunk,
  // with a raw size of 0.
  for (;;) {
    // compress reads this as the room available and replaces it with the packed length, so it must
    // be set again for each chunk.
    uLongf packedSize = kMaxChunkCompressedBytes;
    if (compress(buffers.packed.data(), &packedSize, buffers.raw.data(), static_cast<uLong>(got)) !=
        Z_OK) {
      ShowError(ui, "Error while compressing input data", "Fatal error");
      return false;
    }
    if (!out.WriteU32(static_cast<uint32_t>(packedSize)) ||
        !out.WriteU32(static_cast<uint32_t>(got)) ||
        !out.WriteBytes(buffers.packed.data(), packedSize)) {
      return false;
    }
    total += static_cast<uint64_t>(got);
    if (total > UINT32_MAX) return false;
    got = files::ReadFull(in.get(), buffers.raw.data(), kMaxChunkRawBytes);
    if (got < 0) return false;
    if (got == 0) break;
  }
  entry->size = static_cast<uint32_t>(total);
  return true;
}

bool WritePackageFileData(PackageWriter& out, PackageDir* node, WriteChunkBuffers& buffers,
                          InstallerUi& ui) {
  ui.PumpOnce();
  for (auto& file : node->files) {
    if (!WriteOneFile(out, file.get(), buffers, ui)) return false;
  }
  for (auto& sub : node->dirs) {
    if (!WritePackageFileData(out, sub.get(), buffers, ui)) return false;
  }
  return true;
}

bool WriteWholePackage(FILE* file, PackageDir* root, InstallerUi& ui) {
  PackageWriter out(file);
  if (!out.WriteBytes(kPackageMagic, sizeof kPackageMagic) || !out.WriteU32(kPackageVersion)) {
    return false;
  }
  // This pass reserves the directory's space and puts the data at its final offsets. The zero
  // behind it is the end mark, which the second pass leaves alone.
  if (!WritePackageDirRecord(out, *root) || !out.WriteU32(0)) return false;
  WriteChunkBuffers buffers;
  if (!WritePackageFileData(out, root, buffers, ui)) return false;
  return out.SeekTo(kPackageHeaderSize) && WritePackageDirRecord(out, *root);
}

}  // namespace

bool WritePackage(PackageDir* root, const std::string& target, InstallerUi& ui) {
  if (!root || target.empty() || !PackageTreeNamesValid(*root)) return false;
  std::string folder, last;
  files::SplitLastComponent(target, &folder, &last);
  if (last.empty()) return false;
  // The temporary file sits beside the target so that rename stays on one file system and replaces
  // the target in one step; until then an existing package is untouched.
  std::string temp = folder + "/." + last + ".XXXXXX";
  std::vector<char> tempName(temp.begin(), temp.end());
  tempName.push_back('\0');
  int fd = mkstemp(tempName.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; a package is an ordinary document.
  mode_t mask = umask(0);
  // The mask can only be read by setting it, for the whole process, so the old value goes back at
  // once. With a mask of 022 the file gets mode 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(tempName.data());
    return false;
  }
  bool ok = WriteWholePackage(file, root, ui);
  // ok stands last in both lines so that the flush and the close run even after a failed write.
  // fclose also closes fd, which the stream has owned since fdopen.
  ok = (std::fflush(file) == 0) && ok;
  ok = (std::fclose(file) == 0) && ok;
  if (ok) ok = rename(tempName.data(), target.c_str()) == 0;
  if (!ok) unlink(tempName.data());
  return ok;
}

}  // namespace addonpack
