/*
 * Serves files of VFileSystemManager as read-only streams. Open has the manager open a VFile and
 * wraps it in a new stream, which owns that file and forwards reads, seeks and size queries to it.
 * Creating files and setting data directories are refused. The file goes back through
 * VFileSystemManager::CloseFile once, from Close or from the destructor.
 */
#include "ostbase71/filesys/VFileWrapperStreamManager.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/filesys/VFileSystem.h"
#include "ostbase71/filesys/VFileSystemManager.h"

VFileWrapperStreamManager::VFileWrapperStreamManager() {}

VFileWrapperStreamManager::~VFileWrapperStreamManager() {}

const char* VFileWrapperStreamManager::GetName() {
  return "VFileWrapperStreamManager";
}

IVFileInStream* VFileWrapperStreamManager::Open(const char* name) {
  if (!name) return nullptr;
  VFile* file = VFileSystemManager::OpenFile(name, VFILE_READ);
  if (!file) return nullptr;
  auto* stream = new VFileWrapperInStream(file, name);
  // A file can be at its end before the first read, for example when it is empty.
  stream->m_bEOF = file->Eof() == 1;
  return stream;
}

IVFileOutStream* VFileWrapperStreamManager::Create(const char*, int) {
  return nullptr;
}

int VFileWrapperStreamManager::Exists(const char* name) {
  return VFileSystemManager::DoesFileExist(name);
}

int VFileWrapperStreamManager::GetNumDataDirectories() {
  return 0;
}

bool VFileWrapperStreamManager::SetDataDirectory(int, const char*) {
  return false;
}

const char* VFileWrapperStreamManager::GetDataDirectory(int) {
  return nullptr;
}

VFileWrapperInStream::VFileWrapperInStream(VFile* file, const char* name) : m_pFile(file) {
  vstrncpy(m_szFileName, name, sizeof(m_szFileName));
}

VFileWrapperInStream::~VFileWrapperInStream() {
  CloseFile();
}

void VFileWrapperInStream::CloseFile() {
  // Close runs this and then the destructor runs it again; the null pointer makes the second run
  // do nothing.
  if (!m_pFile) return;
  VFileSystemManager::CloseFile(m_pFile);
  m_pFile = nullptr;
}

// Deletes the stream, so it must come from new and must not be touched afterwards.
void VFileWrapperInStream::Close() {
  CloseFile();
  delete this;
}

int VFileWrapperInStream::Read(void* buffer, int size) {
  if (!m_pFile) {
    m_bEOF = true;
    return 0;
  }
  if (!buffer || size <= 0) return 0;
  long n = m_pFile->Read(buffer, size);
  // A short read does not set the flag: with 10 bytes left, a read of 16 returns 10, and the next
  // one returns 0 and marks the end.
  if (n <= 0) {
    m_bEOF = true;
    return 0;
  }
  return static_cast<int>(n);
}

int VFileWrapperInStream::SetPos(int offset, int origin) {
  if (!m_pFile || origin < 0 || origin > 2) return 0;
  // The result 1 means that the seek was passed on, not that the file reached the offset.
  m_pFile->SetPos(offset, static_cast<VFile::SeekPosition>(origin));
  return 1;
}

int VFileWrapperInStream::GetPos() {
  return m_pFile ? static_cast<int>(m_pFile->GetPos()) : 0;
}

int VFileWrapperInStream::GetSize() {
  return m_pFile ? static_cast<int>(m_pFile->GetSize()) : 0;
}

const char* VFileWrapperInStream::GetFileName() {
  return m_szFileName;
}
