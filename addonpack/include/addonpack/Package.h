// The mod package file (".txmod"): a header, the directory of the mod folder
// written twice (first with zero offsets and sizes to reserve its bytes, then
// with the real values), an end mark, and every file's data as independent
// zlib chunks of at most 65535 raw bytes. Integers are unsigned 32-bit
// little-endian; names are Windows-1252 with their terminating NUL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace addonpack {

class InstallerUi;

constexpr char kPackageMagic[5] = {'T', 'X', 'M', 'P', '\0'};
constexpr uint32_t kPackageVersion = 257;
// Magic (5 bytes) and version: the directory block starts here.
constexpr uint32_t kPackageHeaderSize = 9;
// A name with its NUL.
constexpr uint32_t kMaxPackageNameBytes = 260;
constexpr uint32_t kMaxChunkRawBytes = 65535;
// The capacity of the compression buffer, above zlib's bound for 65535 bytes.
constexpr uint32_t kMaxChunkCompressedBytes = 73728;

// One file of the tree. path is the host path (UTF-8) the writer reads or the
// reader creates; name is the stored Windows-1252 name without folder part.
struct PackageFileEntry {
  std::string path;
  std::string name;
  uint32_t dataOffset = 0;
  uint32_t size = 0;
};

// One folder node: its name, its files and its sub-folders, in order.
struct PackageDir {
  std::string name;
  std::vector<std::unique_ptr<PackageFileEntry>> files;
  std::vector<std::unique_ptr<PackageDir>> dirs;
};

// Frees a whole tree below dir (sub-folders first, then the file entries) and
// leaves dir with empty lists; its name stays.
void FreePackageDir(PackageDir* dir);

// Scans the folder at hostPath into node: sub-folders become child nodes,
// scanned at once; regular files become entries with offset and size 0.
// Symbolic links and special files (pipes, sockets, devices) are skipped,
// never followed. Entries are sorted by name without regard to case, so the
// same folder always gives the same package. A folder that cannot be listed
// gives an empty node. False only when node is null.
bool ScanPackageFolder(const std::string& hostPath, PackageDir* node);

// Empties root, names it after the last component of modFolder (a host path)
// and scans the folder into it.
bool BuildPackageTree(const std::string& modFolder, PackageDir* root);

// True when every name in the tree can be stored and installed again: a plain
// path component of at most 259 bytes that survives the trip through
// Windows-1252, and no two names of one folder equal without regard to case.
bool PackageTreeNamesValid(const PackageDir& root);

// Writes the package of root to target (host path). The file is written
// beside target under a temporary name and renamed over it only when
// complete, so a failure leaves an earlier file of that name as it was.
// Shows "Error while compressing input data" on a zlib error; other failures
// (a file of the tree that cannot be read, a name that cannot be stored, a
// mod beyond the format's 32-bit sizes, a short write) have no message of
// their own. Fills the entries' offsets and sizes. True on success.
bool WritePackage(PackageDir* root, const std::string& target, InstallerUi& ui);

// True when the tree holds program code the game runs: a folder named
// "scripts" or a file ending in ".script" (both without regard to case).
bool PackageHoldsScripts(const PackageDir& root);

// A name read from a package may become a file or folder name only when it is
// one plain path component: not empty, not "." or "..", no '/', '\', ':',
// NUL or other control character.
bool IsPlainPackageName(const std::string& name);

}  // namespace addonpack
