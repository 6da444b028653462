/*
 * Appends formatted lines to a log file whose folder and name come from a callback. The path is
 * asked for again at each line, so a new source takes effect with the next write. One mutex guards
 * the instance, the source and the writing, while the last path is also kept in fixed buffers that
 * are read without it.
 */
#include "baselib/core/BLLogFile.h"

#include "platform/Files.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::mutex& WriteLock() {
  static std::mutex lock;
  return lock;
}

BLLogFile::PathSource g_pathSource = nullptr;
BLLogFile* g_instance = nullptr;

constexpr int kMaxLineLength = 1023;

// Two buffers, so that a reader in a signal handler always sees a complete
// path: the writer (under the write lock) fills the one not shown and then
// shows it.
constexpr size_t kMaxKeptPath = 4096;
char g_keptPaths[2][kMaxKeptPath] = {};
std::atomic<int> g_shownPath{0};

// Called under the write lock.
void KeepPath(const BLString& path) {
  const int shown = g_shownPath.load();
  if (std::strcmp(g_keptPaths[shown], path.GetText()) == 0) return;
  const size_t length = static_cast<size_t>(path.Length());
  char* target = g_keptPaths[1 - shown];
  if (length < kMaxKeptPath) {
    std::memcpy(target, path.GetText(), length + 1);
  } else {
    // A path of 4096 characters or more is shown as empty rather than cut, since a cut path would
    // name another file.
    target[0] = 0;
  }
  g_shownPath.store(1 - shown);
}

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

BLLogFile::PathSource BLLogFile::SetPathSource(PathSource source) {
  std::lock_guard<std::mutex> guard(WriteLock());
  const PathSource previous = g_pathSource;
  g_pathSource = source;
  return previous;
}

// Called under the write lock.
BLLogFile::BLLogFile() {
  // The path callback runs with the write lock held, here and in PrintfV. The mutex is not
  // recursive, so the callback must not log or call GetInstance.
  const BLString path = GetPath();
  KeepPath(path);
  if (path.Length() > 0) platform::RemoveFile(path.GetText());
}

const char* BLLogFile::GetLastPath() {
  return g_keptPaths[g_shownPath.load()];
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
  // The newline takes the terminator's place: a cut line has it at index 1023, and 1024 bytes are
  // written.
  line[length] = '\n';

  std::lock_guard<std::mutex> guard(WriteLock());
  const BLString path = GetPath();
  KeepPath(path);
  if (path.Length() == 0) return;
  platform::FileHandle* file = platform::FileOpen(path.GetText(), "ab", nullptr);
  if (!file) return;
  platform::FileWrite(file, line, static_cast<size_t>(length) + 1);
  platform::FileClose(file);
}
