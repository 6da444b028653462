/*
 * Keeps whole files in memory behind calls shaped like C's stdio. One list owns the files from
 * Append until Delete. Open hands back a listed file of that name first, so content given to
 * Register is found without touching a device; otherwise a read mode loads a device file whole and
 * a write mode starts an empty one. Reads and writes share one position per file, which the calls
 * keep between 0 and the data's size. Close, Remove and Unregister destroy the content along with
 * the file.
 */
#include "Scripting/memfile/MemFile.h"

#include "baselib/files/BLFileSystem.h"
#include "baselib/math/BLRand.h"
#include "baselib/text/BLFormat.h"

#include <cstring>
#include <memory>

namespace {

// The files in creation order; a function's static, so that files made by
// static constructors find it.
std::vector<std::unique_ptr<MemFile>>& MemFileList() {
  static std::vector<std::unique_ptr<MemFile>> files;
  return files;
}

// Temporary names drawn before TempFile gives up.
constexpr int kMaxTempNameDraws = 64;

}  // namespace

MemFile* MemFile::Append(MemFile* file) {
  MemFileList().emplace_back(file);
  return file;
}

// Takes the first match in creation order. Register does not look for a taken name, so of two
// files with one name the older is found until it is deleted.
MemFile* MemFile::Find(const char* name) {
  if (name == nullptr) return nullptr;
  for (const auto& file : MemFileList()) {
    if (BLStrICmp(file->m_name.GetText(), name) == 0) return file.get();
  }
  return nullptr;
}

void MemFile::Delete(MemFile* file) {
  auto& files = MemFileList();
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (it->get() == file) {
      files.erase(it);
      return;
    }
  }
}

// Compares addresses and never follows the pointer, so Close can be given a file that is already
// gone.
bool MemFile::IsLive(const MemFile* file) {
  if (file == nullptr) return false;
  for (const auto& live : MemFileList()) {
    if (live.get() == file) return true;
  }
  return false;
}

int MemFile::Count() {
  return static_cast<int>(MemFileList().size());
}

MemFile* MemFile::Register(const char* name, const void* bytes, int size) {
  if (name == nullptr || size < 0 || (size > 0 && bytes == nullptr)) return nullptr;
  auto* file = new MemFile(name, 0);
  const auto* first = static_cast<const uint8_t*>(bytes);
  file->m_data.assign(first, first + size);
  return Append(file);
}

void MemFile::Unregister(const char* name) {
  if (MemFile* file = Find(name)) Delete(file);
}

bool MemFile::ReadDeviceFile(const char* url, std::vector<uint8_t>* bytes) {
  if (url == nullptr || bytes == nullptr) return false;
  // Only a URL that names a device: the text before a colon at index 2 or
  // later (a drive letter is no device). The local device opens host paths,
  // so it is refused like a URL without a device.
  const char* colon = std::strchr(url, ':');
  // In "c:/a" the colon is at index 1, which is refused; in "abc:a" it is at index 3 and the
  // device is "abc".
  if (colon == nullptr || colon - url < 2) return false;
  const BLString deviceName(std::string(url, colon).c_str());
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFSDevice* device = fs->GetDevice(deviceName.GetText());
  if (device == nullptr || device == fs->GetDefaultDevice() ||
      BLStrICmp(deviceName.GetText(), "local") == 0) {
    return false;
  }
  if (!fs->Exists(url)) return false;
  BLFile* file = fs->Open(url, BLFM_READ);
  if (file == nullptr) return false;
  const int size = file->GetSize();
  // The size is checked before the buffer is allocated, so an error or an oversized file costs no
  // memory.
  bool ok = !file->HasError() && size >= 0 && size <= kMaxDeviceFileSize;
  if (ok) {
    bytes->assign(static_cast<size_t>(size), 0);
    ok = size == 0 || file->Read(bytes->data(), size) == size;
  }
  fs->Close(file);
  // A short read counts as failure and must not leave partial content. The refusals further up
  // return earlier and leave the vector as it was.
  if (!ok) bytes->clear();
  return ok;
}

MemFile* MemFile::Open(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  // The mode plays no part for a listed file: "w" does not empty it, and its position stays where
  // the last user left it.
  if (MemFile* existing = Find(name)) return existing;
  if (std::strchr(mode, 'r') != nullptr) {
    std::vector<uint8_t> bytes;
    if (!ReadDeviceFile(name, &bytes)) return nullptr;
    auto* file = new MemFile(name, 0);
    file->m_data = std::move(bytes);
    return Append(file);
  }
  if (std::strchr(mode, 'w') != nullptr) return Append(new MemFile(name, 1));
  return nullptr;
}

int MemFile::Close(MemFile* file) {
  if (!IsLive(file)) return 1;
  Delete(file);
  return 0;
}

int MemFile::Remove(const char* name) {
  MemFile* file = Find(name);
  if (file == nullptr) return 1;
  Delete(file);
  return 0;
}

MemFile* MemFile::Reopen(const char* name, const char* mode, MemFile* file) {
  Close(file);
  return Open(name, mode);
}

MemFile* MemFile::TempFile() {
  // Open would hand out a file of a taken name unchanged: another user's.
  for (int draw = 0; draw < kMaxTempNameDraws; ++draw) {
    const BLString name("tmp%4x", BLRand());
    if (Find(name.GetText()) == nullptr) return Open(name.GetText(), "wb");
  }
  return nullptr;
}

int MemFile::GetChar() {
  // Bytes are returned as 0 to 255, so a 0xFF in the data cannot be mistaken for the -1 at the
  // end.
  if (m_position >= m_data.size()) return -1;
  return m_data[m_position++];
}

// Targets outside the data are clamped and still return 0. With size 10 and position 4, origin 1
// and offset 20 give 10, and offset -7 gives 0. An unknown origin alone returns -1, with the
// position unmoved.
int MemFile::Seek(long offset, int origin) {
  long long base;
  switch (origin) {
    case 0:
      base = 0;
      break;
    case 1:
      base = static_cast<long long>(m_position);
      break;
    case 2:
      base = static_cast<long long>(m_data.size());
      break;
    default:
      return -1;
  }
  // base and size lie within 0 .. kMaxSize, so only the offset can be far
  // out; it is compared before it is added.
  const long long size = static_cast<long long>(m_data.size());
  long long wanted;
  if (offset >= 0) {
    wanted = offset > size - base ? size : base + offset;
  } else {
    wanted = offset < -base ? 0 : base + offset;
  }
  m_position = static_cast<size_t>(wanted);
  return 0;
}

int MemFile::UngetChar() {
  if (m_position > 0) --m_position;
  return 0;
}

size_t MemFile::Read(void* buffer, size_t size, size_t count) {
  if (buffer == nullptr || size == 0 || count == 0) return 0;
  const size_t left = m_data.size() - m_position;
  // size * count without overflow: more than is left is cut to what is left.
  const size_t n = count > left / size ? left : size * count;
  if (n > 0) std::memcpy(buffer, m_data.data() + m_position, n);
  m_position += n;
  // Only whole elements are counted, though a partial one is copied and consumed too: with 10
  // bytes left, size 4 and count 3, n is 10 and the result is 2.
  return n / size;
}

bool MemFile::WriteBytes(const void* bytes, size_t n) {
  // Written as a subtraction so that a huge n cannot wrap the sum. A write that does not fit is
  // refused whole.
  if (n > kMaxSize - m_position) return false;
  const size_t end = m_position + n;
  // The data only grows here; overwriting in the middle keeps the bytes behind the written range.
  if (end > m_data.size()) m_data.resize(end);
  if (n > 0) std::memcpy(m_data.data() + m_position, bytes, n);
  m_position = end;
  return true;
}

size_t MemFile::Write(const void* bytes, size_t size, size_t count) {
  if (bytes == nullptr || size == 0 || count == 0) return 0;
  if (count > kMaxSize / size) return 0;
  return WriteBytes(bytes, size * count) ? count : 0;
}

int MemFile::PutChar(int c) {
  const uint8_t byte = static_cast<uint8_t>(c);
  WriteBytes(&byte, 1);
  return 0;
}

int MemFile::PutString(const char* text) {
  if (text == nullptr) return 0;
  const size_t n = std::strlen(text);
  return WriteBytes(text, n) ? static_cast<int>(n) : 0;
}

int MemFile::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = PrintV(format, args);
  va_end(args);
  return n;
}

int MemFile::PrintV(const char* format, va_list args) {
  // One buffer for every file, as the formatted writes never nest.
  static char buffer[kFormatBufferSize];
  int n = BLVsnprintf(buffer, kFormatBufferSize - 1, format, args);
  // A negative result is taken as output that filled the buffer, so the full length is written.
  if (n < 0) n = kFormatBufferSize - 1;
  return WriteBytes(buffer, static_cast<size_t>(n)) ? n : 0;
}

// n counts the terminator, and the newline is kept. With n of 4, "abcdef" and a newline come back
// as "abc", "def" and the newline alone.
char* MemFile::GetLine(char* buffer, int n) {
  if (buffer == nullptr || n < 1 || m_position >= m_data.size()) return nullptr;
  size_t copied = 0;
  while (copied + 1 < static_cast<size_t>(n) && m_position < m_data.size()) {
    const char c = static_cast<char>(m_data[m_position++]);
    buffer[copied++] = c;
    if (c == '\n') break;
  }
  buffer[copied] = '\0';
  return buffer;
}
