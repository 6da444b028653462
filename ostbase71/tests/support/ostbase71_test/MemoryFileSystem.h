// A small in-memory file system for tests and fuzz targets: read-only files
// over bytes kept by the file system, found by their exact path
// ("\pack.zip"), with a count of the files open now. Depends only on the
// library's public headers (no test framework), so fuzz targets use it too.
#pragma once

#include "ostbase71/filesys/VFileSystem.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace test_support {

// A read-only file over bytes that outlive it. SP_END counts the offset back
// from the end, like the zip members. openCounter, when given, counts this
// file while it is open.
class MemoryFile : public VFile {
 public:
  explicit MemoryFile(const std::string* bytes, int* openCounter = nullptr)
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

// Files by path; every OpenFile gives a fresh file over the same bytes. Files
// must be closed or deleted before the file system goes.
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

}  // namespace test_support
