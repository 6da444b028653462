#include "ostbase71/filesys/VDiskFileStreamManager.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/filesys/VFileHelper.h"

#include "streams/DefaultStreamManager.h"

#include "platform/Files.h"

#include <cstring>

namespace {

// Until a caller sets another, the current stream manager reads and writes
// the disk.
IVFileStreamManager* MakeDiskManager() {
  return new VDiskFileStreamManager();
}
const bool g_bDiskManagerIsDefault = (VSetDefaultFileStreamManagerMaker(&MakeDiskManager), true);

// Names go through the platform's file layer: both separators, names matched
// without regard to case, "C:" the host's root.
platform::FileHandle* OpenDiskFile(const char* name, const char* mode) {
  return platform::FileOpen(name, mode, nullptr);
}

}  // namespace

VDiskFileStreamManager::VDiskFileStreamManager() {
  m_szDataDir[0] = '\0';
}

VDiskFileStreamManager::~VDiskFileStreamManager() {}

const char* VDiskFileStreamManager::GetName() {
  return "VDiskFileStreamManager";
}

int VDiskFileStreamManager::GetNumDataDirectories() {
  return 1;
}

bool VDiskFileStreamManager::SetDataDirectory(int index, const char* path) {
  if (index != 0) return false;
  vstrncpy(m_szDataDir, path, sizeof(m_szDataDir));
  VFileHelper::FrontToBackSlash(m_szDataDir);
  return true;
}

const char* VDiskFileStreamManager::GetDataDirectory(int index) {
  return index == 0 ? m_szDataDir : nullptr;
}

void VDiskFileStreamManager::GetEffectiveName(const char* name, char* out) {
  // The names come from the game, its maps and its mods. One from the root
  // ("\x") is looked up below the data directory (the working folder without
  // one) like a relative name, never at the host's root; a caller that means
  // a host path writes it with its drive ("C:\..."). A share ("\\x\y")
  // is rooted too. A rooted name that holds a drive after its separators
  // ("\C:\x") names nothing.
  if (name[0] == '\\' || name[0] == '/') {
    while (*name == '\\' || *name == '/') ++name;
    if (std::strchr(name, ':')) {
      out[0] = '\0';
    } else if (m_szDataDir[0] != '\0') {
      VFileHelper::CombineDirAndFile(out, m_szDataDir, name);
    } else {
      vstrncpy(out, name, V_MAX_PATH);
    }
    return;
  }
  if (m_szDataDir[0] != '\0' && !VFileHelper::IsAbsolutePath(name)) {
    VFileHelper::CombineDirAndFile(out, m_szDataDir, name);
  } else {
    vstrncpy(out, name, V_MAX_PATH);
  }
}

int VDiskFileStreamManager::Exists(const char* name) {
  if (!name) return 0;
  char path[V_MAX_PATH];
  GetEffectiveName(name, path);
  platform::FileHandle* f = OpenDiskFile(path, "rb");
  if (!f) return 0;
  platform::FileClose(f);
  return 1;
}

IVFileInStream* VDiskFileStreamManager::Open(const char* name) {
  if (!name) return nullptr;
  char path[V_MAX_PATH];
  GetEffectiveName(name, path);
  platform::FileHandle* f = OpenDiskFile(path, "rb");
  if (!f) return nullptr;
  return new VDiskFileInStream(f, path);
}

IVFileOutStream* VDiskFileStreamManager::Create(const char* name, int flags) {
  if (!name) return nullptr;
  char path[V_MAX_PATH];
  GetEffectiveName(name, path);
  platform::FileHandle* f = nullptr;
  if (flags != 0) f = OpenDiskFile(path, "ab");
  if (!f) f = OpenDiskFile(path, "wb");
  if (!f) return nullptr;
  return new VDiskFileOutStream(f, path);
}

VDiskFileInStream::VDiskFileInStream(platform::FileHandle* file, const char* name) : m_pFile(file) {
  vstrncpy(m_szFileName, name, sizeof(m_szFileName));
}

VDiskFileInStream::~VDiskFileInStream() {
  if (m_pFile) platform::FileClose(m_pFile);
}

void VDiskFileInStream::Close() {
  if (m_pFile) {
    platform::FileClose(m_pFile);
    m_pFile = nullptr;
  }
  delete this;
}

int VDiskFileInStream::Read(void* buffer, int size) {
  if (!m_pFile || size <= 0) {
    if (!m_pFile) m_bEOF = true;
    return 0;
  }
  size_t n = platform::FileRead(m_pFile, buffer, static_cast<size_t>(size));
  if (n == 0) m_bEOF = true;
  return static_cast<int>(n);
}

int VDiskFileInStream::SetPos(int offset, int origin) {
  if (!m_pFile) return 0;
  return platform::FileSeek(m_pFile, offset, origin) == 0 ? 1 : 0;
}

int VDiskFileInStream::GetPos() {
  if (!m_pFile) return 0;
  return static_cast<int>(platform::FileTell(m_pFile));
}

int VDiskFileInStream::GetSize() {
  if (!m_pFile) return 0;
  int pos = GetPos();
  SetPos(0, 2);
  int size = GetPos();
  SetPos(pos, 0);
  return size;
}

const char* VDiskFileInStream::GetFileName() {
  return m_szFileName;
}

VDiskFileOutStream::VDiskFileOutStream(platform::FileHandle* file, const char* name)
    : m_pFile(file) {
  vstrncpy(m_szFileName, name, sizeof(m_szFileName));
}

VDiskFileOutStream::~VDiskFileOutStream() {
  if (m_pFile) platform::FileClose(m_pFile);
}

void VDiskFileOutStream::Close() {
  if (m_pFile) {
    platform::FileClose(m_pFile);
    m_pFile = nullptr;
  }
  delete this;
}

int VDiskFileOutStream::Write(const void* data, int size) {
  if (!m_pFile || size <= 0) return 0;
  // The layer reports all or nothing.
  if (platform::FileWrite(m_pFile, data, static_cast<size_t>(size))) return size;
  m_bWriteFailed = true;
  return 0;
}

void VDiskFileOutStream::Flush() {
  // The C runtime buffers what Write took, so a full disk often shows only
  // here.
  if (m_pFile && platform::FileFlush(m_pFile) != 0) m_bWriteFailed = true;
}

const char* VDiskFileOutStream::GetFileName() {
  return m_szFileName;
}
