// Reading a package: the directory into a tree, and the file data of a tree
// into files below an open folder.
#pragma once

#include "addonpack/Installer.h"
#include "addonpack/Package.h"

namespace addonpack {

enum class ReadStatus {
  Ok,
  NoRootName,  // the root record's name is missing or has a bad length
  BadMagic,
  TooNew,
  Corrupted,  // the directory ends early, a count or name length is damaged, or
              // the data of two files overlap
  BadName,    // a name that is not one plain path component, or a duplicate
  TooLarge,   // beyond the limits on size, entries or depth
};

// Reads the header and the whole directory into root (which is emptied
// first), then follows each file's chunk headers to check that no two files
// share data. Entries get their stored names; paths stay empty. Calls
// ui->PumpOnce() for each folder in both passes when ui is not null.
ReadStatus ReadPackageTree(PackageSource& source, PackageDir* root, const InstallLimits& limits,
                           InstallerUi* ui);

enum class ExtractStatus { Ok, Corrupted, ZlibError };

// Creates node's files and sub-folders (recursively) inside dirFd, which must
// be a folder the caller just made, with the data the entries point to. Every
// file must come out at exactly its recorded size from well-formed chunks.
ExtractStatus ExtractPackageFiles(PackageSource& source, int dirFd, const PackageDir& node,
                                  InstallerUi* ui);

}  // namespace addonpack
