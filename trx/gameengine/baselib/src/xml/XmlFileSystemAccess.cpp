#include "baselib/xml/XmlFileAccess.h"

#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"

#include "xml/XmlFileReplace.h"

#include "platform/Files.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// A compressed file states its content size in its header, which may lie:
// the buffer grows by what actually arrives, never by what is claimed.
constexpr size_t kReadChunkBytes = size_t{1} << 20;

class FileSystemAccess final : public XmlFileAccess {
 public:
  bool Exists(const char* path) override {
    BLFileSystem* files = BLFileSystem::GetInstance();
    return files != nullptr && files->Exists(path);
  }
  ReadResult ReadFile(const char* path, size_t maxBytes,
                      std::vector<unsigned char>* bytes) override {
    bytes->clear();
    BLFileSystem* files = BLFileSystem::GetInstance();
    BLFile* file = files->Open(path, BLFM_READ);
    if (file == nullptr) return ReadResult::kCannotOpen;
    const size_t size = static_cast<size_t>(std::max(file->GetSize(), 0));
    ReadResult result = ReadResult::kRead;
    if (size > maxBytes) {
      result = ReadResult::kTooLarge;
    } else {
      size_t numRead = 0;
      while (numRead < size) {
        const size_t chunk = std::min(size - numRead, kReadChunkBytes);
        bytes->resize(numRead + chunk);
        const int got = file->Read(bytes->data() + numRead, static_cast<int>(chunk));
        if (got > 0) numRead += static_cast<size_t>(got);
        if (got < static_cast<int>(chunk)) break;
      }
      bytes->resize(numRead);
      if (numRead != size) result = ReadResult::kShortRead;
    }
    files->Close(file);
    return result;
  }

  bool WriteFile(const char* path, const void* data, size_t size) override {
    if (size > static_cast<size_t>(INT_MAX)) return false;
    BLFileSystem* files = BLFileSystem::GetInstance();
    const std::string temp = std::string(path) + xml_files::kTempSuffix;
    BLFile* file = files->Open(temp.c_str(), BLFM_WRITE);
    if (file == nullptr) return false;
    const int count = static_cast<int>(size);
    bool written = count == 0 || file->Write(data, count) == count;
    // The close flushes the last buffered bytes, so it can fail as well.
    file->Close();
    written = written && !file->HasError();
    delete file;
    if (written) {
      // The target is the host file beside the temporary one, where a plain
      // write of path would have gone.
      const std::string hostTemp = HostFileOf(files, temp.c_str(), size);
      written = !hostTemp.empty();
      if (written) {
        const std::string hostTarget =
            hostTemp.substr(0, hostTemp.size() - xml_files::kTempSuffixLength);
        written = xml_files::ReplaceWithTemp(hostTemp.c_str(), hostTarget.c_str());
      }
    }
    if (!written) files->Delete(temp.c_str());
    return written;
  }

 private:
  // The host file behind url, which was just written with size bytes; empty
  // when the device names none. Devices that merge several folders (the
  // modification's) resolve no path, but still give the host path of a file
  // they hold. The size check guards against a name that leads elsewhere.
  static std::string HostFileOf(BLFileSystem* files, const char* url, size_t size) {
    std::string host = files->TransformFilename(url).GetText();
    if (host.empty()) {
      const char* real = files->GetRealPath(url);
      if (real != nullptr) host = real;
    }
    platform::FileStatus status;
    if (host.size() <= xml_files::kTempSuffixLength ||
        platform::GetFileStatus(host.c_str(), &status) != 0 || status.isFolder ||
        status.size != size) {
      return std::string();
    }
    return host;
  }
};

}  // namespace

XmlFileAccess& XmlFileSystemAccess() {
  static FileSystemAccess access;
  return access;
}
