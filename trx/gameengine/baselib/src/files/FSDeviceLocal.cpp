/*
 * Gives BLFile access to files on the host through the platform layer. Open finds or writes an
 * optional storage header, then hands the file a LocalHandle together with its header length, size
 * and position. Read, Write and Seek work on that handle until Close frees it. The header is
 * skipped but not interpreted beyond its flags and content size: data passes through Read and
 * Write exactly as stored.
 */
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"

#include "files/DevicePaths.h"

#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

namespace {

struct LocalHandle {
  platform::FileHandle* file = nullptr;
};

// Null both before a successful Open and after Close, so the callers below need only one test.
platform::FileHandle* HandleOf(BLFile* file) {
  auto* handle = static_cast<LocalHandle*>(file->GetHandle());
  return handle ? handle->file : nullptr;
}

// Measures by seeking to the end, then returns to where the file stood, so callers keep their
// position.
int64_t StoredLength(platform::FileHandle* file) {
  const int64_t at = platform::FileTell(file);
  platform::FileSeek(file, 0, 2);
  const int64_t length = platform::FileTell(file);
  platform::FileSeek(file, at, 0);
  return length;
}

int ClampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

// The header at the start of an open file; the file is left at byte 0.
bool ReadHeader(platform::FileHandle* file, BLStorageHeader* header) {
  uint8_t bytes[kBLStorageHeaderSize];
  platform::FileSeek(file, 0, 0);
  // A file shorter than a header gives a short read and counts as having none.
  const bool found = platform::FileRead(file, bytes, sizeof(bytes)) == sizeof(bytes) &&
                     BLParseStorageHeader(bytes, header);
  platform::FileSeek(file, 0, 0);
  return found;
}

bool WriteHeader(platform::FileHandle* file, int flags) {
  uint8_t bytes[kBLStorageHeaderSize];
  BLMakeStorageHeader(static_cast<uint32_t>(flags), 0, bytes);
  return platform::FileWrite(file, bytes, sizeof(bytes));
}

}  // namespace

FSDeviceLocal::FSDeviceLocal() : BLFSDevice("local") {}

bool FSDeviceLocal::Exists(const char* path) {
  platform::FileStatus status;
  // A folder does not count as an existing file.
  return path && platform::GetFileStatus(path, &status) == 0 && !status.isFolder;
}

bool FSDeviceLocal::Open(BLFile* file, const char* path, int mode, int storageFlags) {
  if (!path) return false;
  int error = 0;
  platform::FileHandle* handle = nullptr;
  int headerBytes = 0;
  int64_t size = 0;
  if (mode == BLFM_READ) {
    handle = platform::FileOpen(path, "rb", &error);
    if (!handle) return false;
    const int64_t length = StoredLength(handle);
    BLStorageHeader header;
    if (ReadHeader(handle, &header)) {
      headerBytes = kBLStorageHeaderSize;
      platform::FileSeek(handle, kBLStorageHeaderSize, 0);
      // The stored length of a compressed file is that of its packed bytes, so the size comes from
      // the header; otherwise it is the length less the header.
      if (header.flags & BLFSF_COMPRESSED) {
        // A size no int can hold is no size this program wrote.
        if (header.contentSize > INT_MAX) {
          // The handle has not been given to file yet, so each failing way out from here must
          // close it itself.
          platform::FileClose(handle);
          return false;
        }
        size = header.contentSize;
      } else {
        size = length - kBLStorageHeaderSize;
      }
    } else {
      size = length;
    }
  } else if (mode == BLFM_WRITE) {
    handle = platform::FileOpen(path, "wb", &error);
    if (!handle) {
      BLFilePrint("?FSDeviceLocal: could not create file %s (error %08x)!", path,
                  static_cast<unsigned>(error));
      return false;
    }
    // A file that is neither compressed nor scrambled is written without a header, so its content
    // starts at byte 0.
    if (storageFlags & (BLFSF_COMPRESSED | BLFSF_SCRAMBLED)) {
      if (!WriteHeader(handle, storageFlags)) {
        platform::FileClose(handle);
        return false;
      }
      headerBytes = kBLStorageHeaderSize;
    }
  } else if (mode == BLFM_APPEND) {
    handle = platform::FileOpen(path, "r+b", &error);
    // "w+b" empties an existing file, so it is tried only when the file is missing, not when
    // opening failed for another reason.
    if (!handle && error == ENOENT) handle = platform::FileOpen(path, "w+b", &error);
    if (!handle) return false;
    const int64_t length = StoredLength(handle);
    BLStorageHeader header;
    if (ReadHeader(handle, &header)) {
      // The file keeps its header; appended bytes count from its content.
      headerBytes = kBLStorageHeaderSize;
    } else if (length == 0 && (storageFlags & (BLFSF_COMPRESSED | BLFSF_SCRAMBLED))) {
      if (!WriteHeader(handle, storageFlags)) {
        platform::FileClose(handle);
        return false;
      }
      headerBytes = kBLStorageHeaderSize;
    }
    // ReadHeader left the file at byte 0 and "r+b" does not move to the end by itself; without
    // this seek, appended bytes would overwrite the start.
    platform::FileSeek(handle, 0, 2);
    size = std::max<int64_t>(0, StoredLength(handle) - headerBytes);
  } else {
    return false;
  }
  // From here the file owns the handle, and Close deletes it.
  file->SetHandle(new LocalHandle{handle});
  file->SetHeaderBytes(headerBytes);
  file->SetSize(ClampToInt(size));
  // Positions count from the content, not from the header, so a file opened for reading starts at
  // 0 although the host file may stand past its header.
  file->SetPosition(mode == BLFM_APPEND ? ClampToInt(size) : 0);
  file->SetError(false);
  return true;
}

bool FSDeviceLocal::Delete(const char* path) {
  if (!path) return false;
  BLString slashed(path);
  slashed.Replace('\\', '/');
  return platform::RemoveFile(slashed.GetText()) == 0;
}

void FSDeviceLocal::Close(BLFile* file) {
  auto* handle = static_cast<LocalHandle*>(file->GetHandle());
  if (!handle) return;
  // A failed flush is a failed write.
  if (handle->file && platform::FileClose(handle->file) != 0) file->SetError(true);
  delete handle;
  // Makes a second Close return at the null test above.
  file->SetHandle(nullptr);
}

int FSDeviceLocal::Read(BLFile* file, void* buffer, int count) {
  platform::FileHandle* handle = HandleOf(file);
  if (!handle || file->HasError() || count <= 0) return 0;
  // Reading is allowed in append mode too, since both ways Open opens such a file permit it.
  if (file->GetMode() != BLFM_READ && file->GetMode() != BLFM_APPEND) return 0;
  return static_cast<int>(platform::FileRead(handle, buffer, static_cast<size_t>(count)));
}

int FSDeviceLocal::Write(BLFile* file, const void* data, int count) {
  platform::FileHandle* handle = HandleOf(file);
  if (!handle || file->HasError() || count <= 0) return 0;
  if (file->GetMode() != BLFM_WRITE && file->GetMode() != BLFM_APPEND) return 0;
  if (!platform::FileWrite(handle, data, static_cast<size_t>(count))) {
    // The error stays on the file, and further reads and writes return 0 while it is set.
    file->SetError(true);
    return 0;
  }
  return count;
}

// Offsets and the result count from the start of the host file, header included. The fallback is
// in the same measure: position 10 behind h header bytes gives 10 + h.
int FSDeviceLocal::Seek(BLFile* file, int offset, int origin) {
  platform::FileHandle* handle = HandleOf(file);
  const int fallback = file->GetPosition() + file->GetHeaderBytes();
  if (!handle) return fallback;
  // Ours: 0 start, 1 end, 2 current; the platform's: 0 start, 1 current, 2 end.
  const int platformOrigin = origin == 1 ? 2 : origin == 2 ? 1 : 0;
  if (platform::FileSeek(handle, offset, platformOrigin) != 0) return fallback;
  return ClampToInt(platform::FileTell(handle));
}

bool FSDeviceLocal::Resolve(const char* path, BLString* resolved) {
  std::string host;
  if (!Exists(path) || !platform::ResolveHostPath(path, &host)) return false;
  *resolved = host.c_str();
  return true;
}

// Tells which flags an open in this mode will meet. Writing starts a new file, so the request
// stands. Appending keeps the request for a file that cannot be opened or is empty, while one with
// content answers from its header, or 0 if it has none. Reading a file without a header gives 0.
int FSDeviceLocal::GetStorageFlags(const char* path, int mode, int requestedFlags) {
  if (mode == BLFM_WRITE) return requestedFlags;
  platform::FileHandle* handle = path ? platform::FileOpen(path, "rb", nullptr) : nullptr;
  if (!handle) return mode == BLFM_APPEND ? requestedFlags : 0;
  BLStorageHeader header;
  int flags = 0;
  if (ReadHeader(handle, &header)) {
    // Other bits in the header are not passed on.
    flags = static_cast<int>(header.flags & (BLFSF_COMPRESSED | BLFSF_SCRAMBLED));
  } else if (mode == BLFM_APPEND && StoredLength(handle) == 0) {
    flags = requestedFlags;
  }
  platform::FileClose(handle);
  return flags;
}

// The caller receives the listing and must delete it; a search that finds nothing is deleted here
// and gives null.
BLFSFind* FSDeviceLocal::FindFirst(const char* pattern) {
  auto* find = new bl_files::LocalFind();
  if (pattern && find->FindFirst(pattern)) return find;
  delete find;
  return nullptr;
}

// Gives the path back unchanged. The text belongs to the device, so the next call replaces it.
const char* FSDeviceLocal::GetRealPath(const char* path) {
  m_realPath = path;
  return m_realPath.GetText();
}

bool FSDeviceLocal::MakeDir(const char* path) {
  // The platform calls here and below report success as 0.
  return path && platform::CreateFolder(path) == 0;
}
bool FSDeviceLocal::RemoveDir(const char* path) {
  return path && platform::RemoveFolder(path) == 0;
}
bool FSDeviceLocal::Copy(const char* from, const char* to) {
  return from && to && platform::CopyFileTo(from, to, false) == 0;
}
