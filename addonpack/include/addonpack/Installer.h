// Installing a package into the mods folder. Packages come from strangers, so
// the reader trusts nothing in them: every name must be one plain path
// component, counts and sizes are checked against the bytes left and against
// the limits below, the mod is extracted into a temporary folder beside the
// mods folder and renamed into place only when everything succeeded, and
// nothing is ever created outside that temporary folder.
#pragma once

#include "addonpack/Package.h"

#include <cstdint>
#include <string>

namespace addonpack {

class InstallerUi;

// Random-access bytes of a package.
class PackageSource {
 public:
  virtual ~PackageSource() = default;
  // Reads up to size bytes at the current position; the number read.
  virtual size_t Read(void* buffer, size_t size) = 0;
  // Moves to offset from the start; false when the source cannot.
  virtual bool Seek(uint64_t offset) = 0;
  virtual uint64_t Size() const = 0;
};

// A package held in memory (tests, fuzzing). The bytes must outlive it.
class MemoryPackageSource : public PackageSource {
 public:
  MemoryPackageSource(const void* data, size_t size)
      : data_(static_cast<const unsigned char*>(data)), size_(size) {}
  size_t Read(void* buffer, size_t size) override;
  bool Seek(uint64_t offset) override;
  uint64_t Size() const override { return size_; }

 private:
  const unsigned char* data_;
  size_t size_;
  size_t pos_ = 0;
};

// What a package may hold at most. The defaults are generous for any mod and
// stop a package that would fill the disk or nest without end. Read from the
// settings "addonpack.max_total_bytes" (sum of the files' sizes),
// "addonpack.max_entries" (files and folders) and "addonpack.max_depth"
// (folder levels below the mod folder; at most kHardMaxDepth).
struct InstallLimits {
  static constexpr uint32_t kHardMaxDepth = 256;
  uint64_t maxTotalBytes = 16ull << 30;
  uint32_t maxEntries = 200000;
  uint32_t maxDepth = 64;

  static InstallLimits FromSettings();
};

enum class InstallResult {
  Installed,
  Failed,    // the reason was shown (or, for a package without root name, is none)
  Declined,  // the user answered No to the program-code confirmation
};

// The steps after the package file is open: header, root name, the same-name
// test against modsFolder (a host path; created when missing), the whole
// directory, the program-code confirmation when the mod holds scripts, then
// extraction into a temporary folder beside modsFolder and the rename. Every
// failure shows the program's message and leaves nothing on disk. On success
// *installedName (may be null) is the new folder's name (host spelling).
InstallResult InstallPackage(PackageSource& source, const std::string& modsFolder, InstallerUi& ui,
                             const InstallLimits& limits, std::string* installedName = nullptr);

// Drops enclosing double quotes (first and last character when the path
// begins with one), opens the package ("Could not open source file.
// Aborting." when it cannot) and installs it.
InstallResult InstallPackageFile(const std::string& packagePath, const std::string& modsFolder,
                                 InstallerUi& ui, const InstallLimits& limits,
                                 std::string* installedName = nullptr);

// The path with one pair of enclosing quotes removed, as the command line
// hands it over.
std::string StripEnclosingQuotes(const std::string& path);

}  // namespace addonpack
