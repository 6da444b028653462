// Shared pieces of the file layer's sources (not a public header).
#pragma once

#include <string>

namespace platform::files_detail {

// Drive mapping and separators only: the host spelling of path as written.
// False for null, a network share or an unmapped drive.
bool MapToHost(const char* path, std::string* hostPath);
// Every existing component spelled as on the host (exact match first, else
// the unique case-insensitive one). Missing components stay as written.
std::string ResolveCase(const std::string& hostPath);
// MapToHost followed by ResolveCase; sets errno to ENOENT when mapping fails.
bool Resolve(const char* path, std::string* hostPath);
// Drops the cached listing of the folder that holds hostPath.
void InvalidateParent(const std::string& hostPath);
// The folder part and the last component of a host path ("a/b" -> "a", "b";
// "b" -> "", "b"; "/b" -> "/", "b").
void SplitLast(const std::string& hostPath, std::string* parent, std::string* name);
// ASCII lower case.
std::string LowerAscii(const std::string& text);

}  // namespace platform::files_detail
