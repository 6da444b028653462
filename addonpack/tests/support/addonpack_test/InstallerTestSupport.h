// Helpers of the installer's tests: a user interface that records every box
// and answers questions as told, packages written byte by byte, and looks at
// folders on disk.
#pragma once

#include "addonpack/InstallerUi.h"
#include "addonpack/Package.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace addonpack_test {

struct ShownMessage {
  std::string text;
  std::string caption;
  platform::MessageBoxIcon icon;
  platform::MessageBoxButtons buttons;
};

class RecordingUi : public addonpack::InstallerUi {
 public:
  platform::MessageBoxResult Message(const platform::MessageBoxRequest& request) override {
    shown.push_back({request.text, request.caption, request.icon, request.buttons});
    if (request.buttons == platform::MessageBoxButtons::YesNo) {
      return answerYes ? platform::MessageBoxResult::Yes : platform::MessageBoxResult::No;
    }
    return platform::MessageBoxResult::Ok;
  }
  void BeginWait() override { ++numWaits; }

  bool Showed(const std::string& text, const std::string& caption) const {
    return std::any_of(shown.begin(), shown.end(), [&](const ShownMessage& m) {
      return m.text == text && m.caption == caption;
    });
  }
  bool ShowedContaining(const std::string& part) const {
    return std::any_of(shown.begin(), shown.end(), [&](const ShownMessage& m) {
      return m.text.find(part) != std::string::npos;
    });
  }

  std::vector<ShownMessage> shown;
  bool answerYes = true;
  int numWaits = 0;
};

// A package put together field by field, for damaged and hostile files.
class PackageBytes {
 public:
  PackageBytes& Header(uint32_t version = addonpack::kPackageVersion) {
    bytes.append("TXMP", 4);
    bytes.push_back('\0');
    return U32(version);
  }
  PackageBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  // Length (text + NUL) and the text with its NUL.
  PackageBytes& Name(const std::string& text) {
    U32(static_cast<uint32_t>(text.size() + 1));
    bytes.append(text);
    bytes.push_back('\0');
    return *this;
  }
  PackageBytes& Raw(const std::string& raw) {
    bytes.append(raw);
    return *this;
  }
  // One chunk: sizes and the zlib stream of raw.
  PackageBytes& Chunk(const std::string& raw) {
    std::string packed = Compress(raw);
    U32(static_cast<uint32_t>(packed.size()));
    U32(static_cast<uint32_t>(raw.size()));
    bytes.append(packed);
    return *this;
  }
  size_t Pos() const { return bytes.size(); }
  void PatchU32(size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[pos + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }

  static std::string Compress(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
  }

  std::string bytes;
};

// A package whose root "name" holds one file "file" with content, the
// file's record pointing at its chunk right after the end mark.
inline PackageBytes OneFilePackage(const std::string& name, const std::string& file,
                                   const std::string& content) {
  PackageBytes p;
  p.Header().Name(name).U32(0).U32(1).Name(file);
  size_t offsetAt = p.Pos();
  p.U32(0).U32(static_cast<uint32_t>(content.size())).U32(0);
  p.PatchU32(offsetAt, static_cast<uint32_t>(p.Pos()));
  p.Chunk(content);
  return p;
}

// Every path below root, relative to it, links not followed, sorted.
inline std::vector<std::string> TreeBelow(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    paths.push_back(fs::relative(it->path(), root).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Points this process's settings store ($XDG_CONFIG_HOME/tarvex/) at dir for
// the object's lifetime.
class ScopedConfigHome {
 public:
  explicit ScopedConfigHome(const std::string& dir) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (hadOld_) {
      ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

 private:
  bool hadOld_ = false;
  std::string old_;
};

// Runs a program (argv[0] searched in PATH) and returns its exit status, -1
// when it could not start or did not exit normally. stdout and stderr go to
// outputPath when it is not empty; the program runs in workingDir when that
// is not empty.
inline int RunProgram(const std::vector<std::string>& args, const std::string& outputPath = "",
                      char** env = environ, const std::string& workingDir = "") {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outputPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace addonpack_test
