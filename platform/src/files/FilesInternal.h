// Shared pieces of the file layer's sources (not a public header).
#pragma once

#include <string>

namespace platform::files_detail {

// Drive mapping and separators only: the host spelling of path as written.
// False for null, a network share or an unmapped drive. root (may be null)
// receives the host folder of the path's drive: the mapped folder for a
// mapped drive, "/" for the host drive and for paths without drive.
bool MapToHost(const char* path, std::string* hostPath, std::string* root = nullptr);
// Every existing component spelled as on the host (exact match first, else
// the unique case-insensitive one). Missing components stay as written. No
// folder outside root (a drive's folder, see MapToHost) is listed for a
// spelling, so a name behind a link out of the drive stays as written.
// lastMissing tells that the whole path as written was just found missing
// (an open of JoinComponents(hostPath) failed with ENOENT), which spares
// looking at it again.
std::string ResolveCase(const std::string& hostPath, const std::string& root = "/",
                        bool lastMissing = false);
// What ResolveCase gives when every component exists as written: the
// components joined by single '/', without a trailing one.
std::string JoinComponents(const std::string& hostPath);
// The host spelling of hostPath (components joined as by JoinComponents,
// all but the last existing as written) when the cached listing of its
// folder, still current, holds another spelling of the last component and
// not the name as written. False when there is no such listing.
bool OtherSpellingInListing(const std::string& hostPath, std::string* spelled);
// MapToHost followed by ResolveCase; sets errno to ENOENT when mapping fails.
bool Resolve(const char* path, std::string* hostPath, std::string* root = nullptr);
// Where a host path leads, measured against a drive's root folder.
enum class Place {
  kBeneath,  // the root itself or something inside it
  kOutside,
  kUnknown,  // its real path could not be found (errno set: ELOOP, ENOTDIR, ...)
};
Place LocateBeneath(const std::string& root, const std::string& hostPath, bool followLast);
// 0 when hostPath stays beneath the folder root whatever the symbolic links
// on its way say, EACCES when it leads outside, or the errno that kept its
// real path from being found (ELOOP, ENOTDIR, ...). followLast tells whether
// the operation follows a link in the last component (open, status, times)
// or acts on the entry itself (delete, rename, create a folder or a link).
// A name that does not exist yet counts where its folder is; a link that
// leads nowhere yet counts where it leads. Nothing is checked for root "/".
int CheckBeneath(const std::string& root, const std::string& hostPath, bool followLast);
// Resolve and CheckBeneath: 0 and the host path, or the errno value.
int ResolveBeneath(const char* path, bool followLast, std::string* hostPath);
// Drops the cached listing of the folder that holds hostPath.
void InvalidateParent(const std::string& hostPath);
// The folder part and the last component of a host path ("a/b" -> "a", "b";
// "b" -> "", "b"; "/b" -> "/", "b").
void SplitLast(const std::string& hostPath, std::string* parent, std::string* name);

}  // namespace platform::files_detail
