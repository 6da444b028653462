#include "baselib/xml/XmlFileAccess.h"

#include "xml/XmlFileReplace.h"

#include "platform/Files.h"

#include <cstdint>
#include <string>

namespace {

class HostFileAccess final : public XmlFileAccess {
 public:
  ReadResult ReadFile(const char* path, size_t maxBytes,
                      std::vector<unsigned char>* bytes) override {
    bytes->clear();
    platform::FileHandle* file = platform::FileOpen(path, "rb", nullptr);
    if (file == nullptr) return ReadResult::kCannotOpen;
    ReadResult result = ReadResult::kRead;
    int64_t size = -1;
    if (platform::FileSeek(file, 0, 2) == 0) size = platform::FileTell(file);
    if (size < 0 || platform::FileSeek(file, 0, 0) != 0) {
      result = ReadResult::kCannotOpen;
    } else if (static_cast<uint64_t>(size) > maxBytes) {
      result = ReadResult::kTooLarge;
    } else {
      bytes->resize(static_cast<size_t>(size));
      const size_t got = size > 0 ? platform::FileRead(file, bytes->data(), bytes->size()) : 0;
      if (got != bytes->size()) {
        bytes->resize(got);
        result = ReadResult::kShortRead;
      }
    }
    platform::FileClose(file);
    return result;
  }

  bool WriteFile(const char* path, const void* data, size_t size) override {
    const std::string temp = std::string(path) + xml_files::kTempSuffix;
    platform::FileHandle* file = platform::FileOpen(temp.c_str(), "wb", nullptr);
    if (file == nullptr) return false;
    bool written = size == 0 || platform::FileWrite(file, data, size);
    // The close flushes the last buffered bytes, so it can fail as well.
    written = platform::FileClose(file) == 0 && written;
    if (written) written = xml_files::ReplaceWithTemp(temp.c_str(), path);
    if (!written) platform::RemoveFile(temp.c_str());
    return written;
  }
};

XmlFileAccess* g_access = nullptr;

}  // namespace

namespace xml_files {

// The layer's rename never replaces a file, so an existing one is replaced
// by a copy, which the layer writes beside it and renames over it: the
// target is never half written.
bool ReplaceWithTemp(const char* temp, const char* path) {
  platform::FileStatus status;
  if (platform::GetFileStatus(path, &status) != 0) return platform::RenameEntry(temp, path) == 0;
  if (platform::CopyFileTo(temp, path, false) != 0) return false;
  platform::RemoveFile(temp);
  return true;
}

}  // namespace xml_files

XmlFileAccess& XmlHostFileAccess() {
  static HostFileAccess host;
  return host;
}

XmlFileAccess& XmlGetFileAccess() {
  return g_access != nullptr ? *g_access : XmlHostFileAccess();
}

XmlFileAccess* XmlSetFileAccess(XmlFileAccess* access) {
  XmlFileAccess* previous = g_access;
  g_access = access;
  return previous;
}
