#include "gfx/engine/VVFileManager.h"

#include "baselib/files/BLFileSystem.h"

#include <cstring>
#include <string>

namespace {

// "@tag:rest" names "rest"; every other name stays as it is.
BLString PrepareName(const char* name) {
  if (!name) return BLString();
  if (name[0] == '@') {
    if (const char* colon = std::strchr(name, ':')) return BLString(colon + 1);
  }
  return BLString(name);
}

int ColonIndex(const char* text) {
  const char* colon = std::strchr(text, ':');
  return colon ? static_cast<int>(colon - text) : -1;
}

// A virtual path names its device before a colon at index 2 or later; a
// colon at 0 or 1 is a drive letter, which makes the name relative.
bool IsVirtualPath(const char* text) {
  return ColonIndex(text) >= 2;
}

// Only paths on a registered device other than the default one: the default
// device ("local") and an unknown device name would reach host paths.
bool IsConfined(const char* url) {
  const int colon = ColonIndex(url);
  if (colon < 2) return false;
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFSDevice* device = fs->GetDevice(std::string(url, static_cast<size_t>(colon)).c_str());
  return device != nullptr && device != fs->GetDefaultDevice();
}

// Reads through an open base-library file; made by VVFileManager::Open and
// deleted by Close.
class VVFileInStream final : public IVFileInStream {
 public:
  VVFileInStream(BLFile* file, const BLString& name) : m_file(file), m_name(name) {}
  ~VVFileInStream() override { BLFileSystem::GetInstance()->Close(m_file); }

  void Close() override {
    BLFileSystem::GetInstance()->Close(m_file);
    m_name = "";
    delete this;
  }
  int Read(void* buffer, int size) override {
    if (!m_file) return -1;
    const int n = m_file->Read(buffer, size);
    m_bEOF = m_file->GetPosition() >= m_file->GetSize();
    return n;
  }
  // 1 when the file moved, 0 when it could not: the engine's readers test
  // the result as a success flag, so the new position (0 after a seek to
  // the start) is not answered.
  int SetPos(int offset, int origin) override {
    if (!m_file) return 0;
    const bool hadError = m_file->HasError();
    const int position = m_file->Seek(offset, VVFileManager::ToFileSystemOrigin(origin));
    return position >= 0 && (hadError || !m_file->HasError()) ? 1 : 0;
  }
  int GetPos() override { return m_file ? m_file->GetPosition() : -1; }
  int GetSize() override { return m_file ? m_file->GetSize() : -1; }
  const char* GetFileName() override { return m_name.GetText(); }

 private:
  BLFile* m_file;
  BLString m_name;
};

// Writes through an open base-library file; made by VVFileManager::Create
// and deleted by Close. A write the file does not take whole marks the
// stream failed, so the caller learns of lost bytes.
class VVFileOutStream final : public IVFileOutStream {
 public:
  VVFileOutStream(BLFile* file, const BLString& name) : m_file(file), m_name(name) {}
  ~VVFileOutStream() override { BLFileSystem::GetInstance()->Close(m_file); }

  void Close() override {
    BLFileSystem::GetInstance()->Close(m_file);
    m_name = "";
    delete this;
  }
  int Write(const void* data, int size) override {
    if (!m_file) return -1;
    const int n = m_file->Write(data, size);
    if (n != size || m_file->HasError()) m_bWriteFailed = true;
    return n;
  }
  // Every write goes straight to the file.
  void Flush() override {}
  const char* GetFileName() override { return m_name.GetText(); }

 private:
  BLFile* m_file;
  BLString m_name;
};

BLFile* OpenConfined(const char* url, int mode) {
  if (!IsConfined(url)) return nullptr;
  return BLFileSystem::GetInstance()->Open(url, mode, true, 0);
}

}  // namespace

VVFileManager::VVFileManager(IVFileStreamManager* previous) : m_previous(previous) {
  if (m_previous) m_previous->AddRef();
}

VVFileManager::~VVFileManager() {
  if (m_previous) m_previous->Release();
}

int VVFileManager::ToFileSystemOrigin(int engineOrigin) {
  if (engineOrigin == 1) return 2;
  if (engineOrigin == 2) return 1;
  return engineOrigin;
}

IVFileInStream* VVFileManager::Open(const char* name) {
  const BLString prepared = PrepareName(name);
  BLFile* file = nullptr;
  if (IsVirtualPath(prepared.GetText())) {
    file = OpenConfined(prepared.GetText(), BLFM_READ);
  } else {
    for (const BLString& dir : m_dataDirectories) {
      if (dir.Length() == 0) continue;
      const BLString path("%s%s", dir.GetText(), prepared.GetText());
      if (!IsConfined(path.GetText()) || !BLFileSystem::GetInstance()->Exists(path.GetText(), true))
        continue;
      file = OpenConfined(path.GetText(), BLFM_READ);
      if (file) break;
    }
  }
  return file ? new VVFileInStream(file, prepared) : nullptr;
}

IVFileOutStream* VVFileManager::Create(const char* name, int flags) {
  (void)flags;
  const BLString prepared = PrepareName(name);
  BLFile* file = nullptr;
  if (IsVirtualPath(prepared.GetText())) {
    file = OpenConfined(prepared.GetText(), BLFM_WRITE);
  } else {
    for (const BLString& dir : m_dataDirectories) {
      if (dir.Length() == 0) continue;
      const BLString path("%s%s", dir.GetText(), prepared.GetText());
      file = OpenConfined(path.GetText(), BLFM_WRITE);
      if (file) break;
    }
  }
  return file ? new VVFileOutStream(file, prepared) : nullptr;
}

int VVFileManager::Exists(const char* name) {
  const BLString prepared = PrepareName(name);
  BLFileSystem* fs = BLFileSystem::GetInstance();
  if (IsVirtualPath(prepared.GetText()))
    return IsConfined(prepared.GetText()) && fs->Exists(prepared.GetText(), true) ? 1 : 0;
  for (const BLString& dir : m_dataDirectories) {
    if (dir.Length() == 0) continue;
    const BLString path("%s%s", dir.GetText(), prepared.GetText());
    if (IsConfined(path.GetText()) && fs->Exists(path.GetText(), true)) return 1;
  }
  return 0;
}

int VVFileManager::GetNumDataDirectories() {
  int count = 0;
  for (const BLString& dir : m_dataDirectories) count += dir.Length() > 0 ? 1 : 0;
  return count;
}

bool VVFileManager::SetDataDirectory(int index, const char* path) {
  if (index < 0 || index >= kNumDataDirectories) return false;
  m_dataDirectories[index] = path ? path : "";
  return true;
}

const char* VVFileManager::GetDataDirectory(int index) {
  if (index < 0 || index >= kNumDataDirectories) return "";
  return m_dataDirectories[index].GetText();
}
