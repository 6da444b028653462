#include "baselib/core/BLLogFile.h"

#include "platform/Files.h"

#include <mutex>

namespace {

std::mutex& WriteLock() {
  static std::mutex lock;
  return lock;
}

BLLogFile::PathSource g_pathSource = nullptr;
BLLogFile* g_instance = nullptr;

constexpr int kMaxLineLength = 1023;

}  // namespace

BLLogFile* BLLogFile::GetInstance() {
  std::lock_guard<std::mutex> guard(WriteLock());
  if (!g_instance) g_instance = new BLLogFile();
  return g_instance;
}

void BLLogFile::DestroyInstance() {
  std::lock_guard<std::mutex> guard(WriteLock());
  delete g_instance;
  g_instance = nullptr;
}

void BLLogFile::SetPathSource(PathSource source) {
  std::lock_guard<std::mutex> guard(WriteLock());
  g_pathSource = source;
}

// Called under the write lock.
BLLogFile::BLLogFile() {
  const BLString path = GetPath();
  if (path.Length() > 0) platform::RemoveFile(path.GetText());
}

BLString BLLogFile::GetPath() const {
  BLString folder;
  BLString name;
  if (g_pathSource) g_pathSource(&folder, &name);
  if (name.Length() == 0) return BLString();
  folder.Append(name);
  return folder;
}

void BLLogFile::PrintfChecked(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintfV(format, args);
  va_end(args);
}

void BLLogFile::PrintfV(const char* format, va_list args) {
  char line[kMaxLineLength + 2];
  int length = BLVsnprintf(line, kMaxLineLength, format, args);
  if (length < 0) length = kMaxLineLength;  // cut: the runtime leaves it unterminated
  line[length] = '\n';

  std::lock_guard<std::mutex> guard(WriteLock());
  const BLString path = GetPath();
  if (path.Length() == 0) return;
  platform::FileHandle* file = platform::FileOpen(path.GetText(), "ab", nullptr);
  if (!file) return;
  platform::FileWrite(file, line, static_cast<size_t>(length) + 1);
  platform::FileClose(file);
}
