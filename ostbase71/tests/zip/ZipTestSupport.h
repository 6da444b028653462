// Helpers of the zip tests: archives written with minizip's zip writer,
// scratch folders, and a small in-memory file system that counts open files.
#pragma once

#include "filesys/VFileSystem.h"

#include <gtest/gtest.h>

#include <minizip/zip.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace ziptest {

// The key of ".o" archives in the test's settings file (ZipTestSettings.cpp).
extern const unsigned char kConfiguredScrambleKey;
// The host folder of the drive "T:" in the test's settings file.
const std::string& DriveTFolder();

struct Member {
  std::string name;  // as stored in the archive ("textures/wall.dds", "textures/")
  std::string data;
  bool deflate = true;
};

// The bytes of a zip archive holding members, in order.
inline std::string MakeZip(const std::vector<Member>& members) {
  static int counter = 0;
  std::string path =
      (std::filesystem::path(testing::TempDir()) /
       ("tarvex_zipfixture_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + ".zip"))
          .string();
  zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(zf, nullptr);
  if (!zf) return std::string();
  for (const Member& m : members) {
    zip_fileinfo info;
    std::memset(&info, 0, sizeof(info));
    int method = (m.deflate && !m.data.empty()) ? Z_DEFLATED : 0;
    EXPECT_EQ(zipOpenNewFileInZip(zf, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                      Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    if (!m.data.empty()) {
      EXPECT_EQ(zipWriteInFileInZip(zf, m.data.data(), static_cast<unsigned>(m.data.size())), ZIP_OK);
    }
    EXPECT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  EXPECT_EQ(zipClose(zf, nullptr), ZIP_OK);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  return bytes;
}

// Bytes 0..n-1 of a recognisable pattern.
inline std::string Pattern(int n, int seed = 0) {
  std::string s(static_cast<size_t>(n), '\0');
  for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<char>((i * 7 + seed) & 0xFF);
  return s;
}

// Offset of a member's compressed data in an archive written by MakeZip: the
// local header is 30 bytes plus the name (the writer adds no extra field).
inline size_t DataOffset(const std::string& zip, const std::string& name) {
  size_t at = zip.find(name);
  return at == std::string::npos ? at : at + name.size();
}

// A fresh folder below testing::TempDir(), removed at the end.
class ScratchDir {
 public:
  ScratchDir() {
    static int counter = 0;
    path_ = std::filesystem::path(testing::TempDir()) /
            ("tarvex_zip_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string Host(const std::string& rel = "") const {
    return rel.empty() ? path_.string() : (path_ / rel).string();
  }
  // The engine's spelling of the same place: drive "C:" and '\'.
  std::string Win(const std::string& rel = "") const {
    std::string s = "C:" + Host(rel);
    for (char& c : s) {
      if (c == '/') c = '\\';
    }
    return s;
  }
  void Write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

class MemoryFileSystem;

// A read-only file over bytes held by a MemoryFileSystem (or its own copy).
// SP_END counts the offset back from the end, like the zip members.
class MemoryFile : public VFile {
 public:
  MemoryFile(const std::string* bytes, int* openCounter)
      : bytes_(bytes), openCounter_(openCounter) {
    if (openCounter_) ++*openCounter_;
  }
  ~MemoryFile() override { Close(); }
  int Open(const char*, int) override { return 0; }
  long Read(void* buffer, int size) override {
    if (!open_ || size <= 0) return 0;
    size_t left = bytes_->size() - pos_;
    size_t n = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
    std::memcpy(buffer, bytes_->data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }
  int Write(const void*, int) override { return 0; }
  long GetSize() override { return static_cast<long>(bytes_->size()); }
  long GetPos() override { return static_cast<long>(pos_); }
  void SetPos(long offset, SeekPosition origin) override {
    long size = GetSize();
    long target = origin == SP_BEGIN     ? offset
                  : origin == SP_CURRENT ? static_cast<long>(pos_) + offset
                                         : size - offset;
    if (target < 0) target = 0;
    if (target > size) target = size;
    pos_ = static_cast<size_t>(target);
  }
  void Close() override {
    if (!open_) return;
    open_ = false;
    if (openCounter_) --*openCounter_;
    NotifyFileClosed();
  }
  int IsOpen() override { return open_ ? 1 : 0; }
  int Eof() override { return pos_ >= bytes_->size() ? 1 : 0; }
  void Flush() override {}
  void Rewind() override { pos_ = 0; }
  int SetEndOfFile() override { return 0; }

 private:
  const std::string* bytes_;
  int* openCounter_;
  size_t pos_ = 0;
  bool open_ = true;
};

// Files by path ("\pack.zip"); counts the files open now.
class MemoryFileSystem : public VFileSystem {
 public:
  void Add(const std::string& path, std::string bytes) { files_[path] = std::move(bytes); }
  int NumOpenFiles() const { return open_; }
  // Fails every further OpenFile, as a file system whose file went away.
  void FailOpens(bool fail) { failOpens_ = fail; }

  int MkDir(const char*, char**, int*) override { return 0; }
  int RmDir(const char*, char**, int*) override { return 0; }
  int ChDir(const char*, char**, int*) override { return 0; }
  VFile* OpenFile(const char* path, int, char**, int* error) override {
    auto it = files_.find(path ? path : "");
    if (failOpens_ || it == files_.end()) {
      if (error) *error = VFS_ERR_CANNOT_OPEN;
      return nullptr;
    }
    auto* f = new MemoryFile(&it->second, &open_);
    f->SetParentFileSystem(this);
    return f;
  }
  int RemoveFile(const char*, char**, int*) override { return 0; }
  int Rename(const char*, const char*, char**, int*) override { return 0; }
  VFileFindData* FindFirst(const char*, char**, int*) override { return nullptr; }
  int GetOpenedFilesCtr() override { return open_; }

 private:
  std::map<std::string, std::string> files_;
  int open_ = 0;
  bool failOpens_ = false;
};

// Reads a file to its end in small pieces.
inline std::string ReadAll(VFile* f) {
  std::string out;
  char buf[37];
  long n;
  while ((n = f->Read(buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

}  // namespace ziptest
