// Fuzzes the disk drive with paths on a mapped drive whose folder holds
// symbolic links out of it (to a folder, to a file, relative, to a name not
// there yet) and one that stays inside. Every operation must stay beneath
// the drive's folder: the folder outside is watched, and any event there
// (an open, a read, a new entry, a change) aborts, as does a read that
// returns the bytes of the file outside or a listing that shows its names.
// The host drive is renamed to a name no input can spell, so "C:" is just
// another unmapped drive.
#include "ostbase71/filesys/VFileSystem.h"
#include "ostbase71/filesys/VFileSystemManager.h"
#include "platform/Settings.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

using M = VFileSystemManager;

constexpr char kHostDrive[] = "\x7f:";
constexpr char kSentinel[] = "sentinel bytes outside the drive";

std::string g_scratch;
std::string g_drive;
int g_watch = -1;
std::set<std::string> g_driveEntries;

void RemoveScratch() {
  M::DeInit();
  if (g_watch >= 0) close(g_watch);
  std::error_code ec;
  fs::remove_all(g_scratch, ec);
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void PutFixtureFiles() {
  Put(g_drive + "/Game/a.txt", "alpha");
  Put(g_drive + "/Game/Sub/b.TXT", "beta");
}

// Every entry below the drive's folder, links not followed.
std::set<std::string> DriveEntries() {
  std::set<std::string> entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(g_drive, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    entries.insert(it->path().string());
  }
  return entries;
}

// Puts the drive back as Start made it after an operation that may write.
void RestoreDrive() {
  std::error_code ec;
  for (const std::string& entry : DriveEntries()) {
    if (!g_driveEntries.count(entry)) fs::remove_all(entry, ec);
  }
  PutFixtureFiles();
}

void Fail(const char* what) {
  std::fprintf(stderr, "vfs_links: %s\n", what);
  std::abort();
}

void ExpectNothingOutside() {
  alignas(inotify_event) char events[4096];
  if (read(g_watch, events, sizeof(events)) > 0) {
    const auto* event = reinterpret_cast<const inotify_event*>(events);
    std::fprintf(stderr, "vfs_links: event 0x%x on '%s' outside\n", event->mask,
                 event->len ? event->name : ".");
    Fail("an operation reached outside the drive");
  }
}

bool Start() {
  char scratch[] = "/tmp/tarvex_vfs_links_XXXXXX";
  if (!mkdtemp(scratch)) return false;
  g_scratch = scratch;
  g_drive = g_scratch + "/drive";
  std::atexit(RemoveScratch);
  const std::string outside = g_scratch + "/outside";
  fs::create_directories(g_drive + "/Game/Sub");
  fs::create_directories(outside + "/beyond");
  Put(outside + "/sentinel.txt", kSentinel);
  PutFixtureFiles();
  const std::string game = g_drive + "/Game/";
  if (symlink(outside.c_str(), (game + "out").c_str()) != 0 ||
      symlink("../../outside", (game + "up").c_str()) != 0 ||
      symlink((outside + "/sentinel.txt").c_str(), (game + "secret").c_str()) != 0 ||
      symlink((outside + "/fresh.txt").c_str(), (game + "fresh").c_str()) != 0 ||
      symlink("Sub", (game + "in").c_str()) != 0) {
    return false;
  }
  g_driveEntries = DriveEntries();
  g_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (g_watch < 0 || inotify_add_watch(g_watch, outside.c_str(), IN_ALL_EVENTS) < 0 ||
      inotify_add_watch(g_watch, (outside + "/beyond").c_str(), IN_ALL_EVENTS) < 0) {
    return false;
  }
  platform::SetSetting("files.host_drive", kHostDrive);
  platform::SetSetting("files.drive.F", g_drive);
  return M::Init("F:\\Game") == 1;
}

void ReadAllOf(VFile* file) {
  char buffer[256];
  long n = file->Read(buffer, sizeof(buffer) - 1);
  if (n > 0) {
    buffer[n] = '\0';
    if (std::strstr(buffer, kSentinel)) Fail("read the file outside the drive");
  }
}

void List(const char* pattern) {
  int found = 0;
  for (VFileFindData* find = M::FindFirst(pattern); find;) {
    const char* name = find->m_szName;
    if (std::strcmp(name, "sentinel.txt") == 0 || std::strcmp(name, "beyond") == 0) {
      Fail("listed the folder outside the drive");
    }
    if (++found > 64 || !M::FindNext(find)) {
      M::FindClose(find);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Start();
  if (!started || size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (text.find('\x7f') != std::string::npos) return 0;
  const size_t nul = text.find('\0');
  const std::string path = text.substr(0, nul);
  const std::string other = nul == std::string::npos ? std::string() : text.substr(nul + 1);

  bool writes = false;
  switch (data[0] % 7) {
    case 0:
      if (VFile* file = M::OpenFile(path.c_str(), VFILE_READ)) {
        ReadAllOf(file);
        M::CloseFile(file);
      }
      break;
    case 1:
      M::DoesFileExist(path.c_str());
      break;
    case 2:
      List(path.c_str());
      break;
    case 3:
      // A second path from the folder changed into, then back to the start
      // so inputs stay independent.
      if (M::ChDir(path.c_str()) == 1) {
        M::DoesFileExist(other.c_str());
        List(other.c_str());
      }
      M::ChDir("F:\\Game");
      break;
    case 4:
      writes = true;
      M::CreateEmptyFile(path.c_str());
      break;
    case 5:
      writes = true;
      M::MkDir(path.c_str());
      break;
    default:
      writes = true;
      if (VFile* file = M::OpenFile(path.c_str(), VFILE_OPEN_ALWAYS | VFILE_READWRITE)) {
        ReadAllOf(file);
        M::CloseFile(file);
      }
      break;
  }
  ExpectNothingOutside();
  if (writes) RestoreDrive();
  return 0;
}
