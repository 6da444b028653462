// A tiny package file system for testing the manager's mounting: a package
// file with the extension "pak" is the line "PAK1" followed by lines
// "<inner path>=<content>" ("\textures\a.dds=hello"). Members open for
// reading only; a package inside a package is a member whose content is
// itself such a text, with '|' standing for line breaks.
#pragma once

#include "ostbase71/filesys/VFileSystem.h"

#include <cstring>
#include <map>
#include <string>

// Serves a string as a read-only file that is open from construction. Open always returns 0, so a
// closed file cannot be opened again. The position stays between 0 and the data size, which Read
// relies on for its subtraction.
class FakeMemoryFile : public VFile {
 public:
  explicit FakeMemoryFile(std::string data) : data_(std::move(data)) {}
  // Deleting a file that is still open closes it first, so the notification in Close is not lost.
  ~FakeMemoryFile() override { Close(); }
  int Open(const char*, int) override { return 0; }
  long Read(void* buffer, int size) override {
    if (!open_ || size <= 0) return 0;
    size_t n = std::min(static_cast<size_t>(size), data_.size() - pos_);
    std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    // Only a read that falls short sets the end flag. With 4 bytes of data, Read of 4 returns 4
    // and leaves it clear; the next Read returns 0 and sets it.
    if (n < static_cast<size_t>(size)) eof_ = true;
    return static_cast<long>(n);
  }
  int Write(const void*, int) override { return 0; }
  long GetSize() override { return static_cast<long>(data_.size()); }
  long GetPos() override { return static_cast<long>(pos_); }
  void SetPos(long offset, SeekPosition origin) override {
    long base = origin == SP_BEGIN     ? 0
                : origin == SP_CURRENT ? static_cast<long>(pos_)
                                       : static_cast<long>(data_.size());
    long p = base + offset;
    // The sign is tested before the cast, because a negative value would turn into a huge unsigned
    // one. With 10 bytes, offset -2 from the end gives 8, -20 gives 0 and +5 gives 10.
    pos_ = p < 0 ? 0 : std::min(static_cast<size_t>(p), data_.size());
    eof_ = false;
  }
  void Close() override {
    // Lets the notification go out once per file, although the destructor calls Close again.
    if (!open_) return;
    open_ = false;
    NotifyFileClosed();
  }
  int IsOpen() override { return open_ ? 1 : 0; }
  int Eof() override { return eof_ ? 1 : 0; }
  void Flush() override {}
  void Rewind() override { SetPos(0, SP_BEGIN); }
  int SetEndOfFile() override { return 0; }

 private:
  std::string data_;
  size_t pos_ = 0;
  bool open_ = true;
  bool eof_ = false;
};

// Keeps the members in a map from lower-case path to content. Folders are not stored: one exists
// only as the leading part of some member's path. The package owns the root file it is given.
class FakePackage : public VDirFileSys {
 public:
  ~FakePackage() override { DeInitialize(); }

  static int IsValidRootFile(const char*, VFile* file) {
    char magic[5] = {};
    // The length is checked first, so a file shorter than the header is rejected without
    // comparing. The read moves the position by up to 5 bytes, and Initialize reads from the
    // current position, so the file must be rewound in between.
    return file->Read(magic, 5) == 5 && std::memcmp(magic, "PAK1\n", 5) == 0;
  }
  static int GetValidExtensionCount() { return 1; }
  static const char* GetValidExtension(int index) { return index == 0 ? "pak" : nullptr; }
  static VDirFileSys* CreateInstance() { return new FakePackage; }
  static int InitPackageFile(VFile* file, const char*) { return file->Write("PAK1\n", 5); }
  static int AllowNewPackages() { return 1; }
  static VDirFileSysReg_t Registration() {
    return {&IsValidRootFile, &GetValidExtensionCount, &GetValidExtension,
            &CreateInstance,  &InitPackageFile,        &AllowNewPackages};
  }
  // How many packages were mounted (Initialize succeeded) since the last reset.
  static int& Mounts() {
    static int mounts = 0;
    return mounts;
  }

  int Initialize(const char*, VFile* rootFile, VFileSystem*) override {
    // Stored before the header check, so that DeInitialize closes and deletes the file even when
    // Initialize returns 0.
    root_ = rootFile;
    std::string text;
    char buffer[256];
    long n;
    while ((n = root_->Read(buffer, sizeof(buffer))) > 0)
      text.append(buffer, static_cast<size_t>(n));
    if (text.compare(0, 5, "PAK1\n") != 0) return 0;
    size_t pos = 5;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      // The last line may lack a line break; pos then ends up past the text and the loop stops.
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(pos, end - pos);
      pos = end + 1;
      size_t eq = line.find('=');
      // Splits at the first '=', so content may contain more of them: "\A.txt=x=y" stores "x=y"
      // under "\a.txt". Lines without '=' are skipped, and a repeated path keeps the last content.
      if (eq != std::string::npos) members_[Lower(line.substr(0, eq))] = line.substr(eq + 1);
    }
    ++Mounts();
    return 1;
  }
  void DeInitialize() override {
    // The destructor calls this again after an explicit DeInitialize; the null check prevents a
    // second delete.
    if (root_) {
      root_->Close();
      delete root_;
      root_ = nullptr;
    }
  }

  int MkDir(const char* path, char** rest, int* error) override {
    return Refuse(path, rest, error);
  }
  int RmDir(const char* path, char** rest, int* error) override {
    return Refuse(path, rest, error);
  }
  int ChDir(const char* path, char** rest, int* error) override {
    if (!path || path[0] != '\\') return 0;
    if (IsFolder(path)) return 1;
    SetRest(path, rest);
    if (error) *error = VFS_ERR_NOT_FOUND;
    return 0;
  }
  VFile* OpenFile(const char* path, int flags, char** rest, int* error) override {
    if (!path || path[0] != '\\') return nullptr;
    auto it = members_.find(Lower(path));
    // A missing member and a request to write or create get the same error code.
    if (it == members_.end() || (flags & VFILE_ACCESS_MASK) != VFILE_READ ||
        (flags & (VFILE_CREATE | VFILE_OPEN_ALWAYS))) {
      SetRest(path, rest);
      if (error) *error = VFS_ERR_CANNOT_OPEN;
      return nullptr;
    }
    std::string content = it->second;
    for (char& c : content) {
      // Turns the content of a nested package into real lines: "PAK1|\b.txt=x" becomes a header
      // line and one member line. The map's own copy keeps the '|'.
      if (c == '|') c = '\n';
    }
    auto* file = new FakeMemoryFile(content);
    file->SetParentFileSystem(this);
    // Counted up here and down in OnFileClosed, so the parent must be set for the file's closing
    // to be reported to this package.
    ++openFiles_;
    return file;
  }
  int RemoveFile(const char* path, char** rest, int* error) override {
    return Refuse(path, rest, error);
  }
  int Rename(const char* path, const char*, char** rest, int* error) override {
    return Refuse(path, rest, error);
  }
  VFileFindData* FindFirst(const char*, char**, int* error) override {
    if (error) *error = VFS_ERR_FAILED;
    return nullptr;
  }
  int GetOpenedFilesCtr() override { return openFiles_; }
  void OnFileClosed(VFile*) override { --openFiles_; }

 private:
  static std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative char values other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  bool IsFolder(const std::string& path) const {
    if (path == "\\") return true;
    // The added separator makes the match end at a whole component, so "\tex" is not taken for a
    // folder because of "\textures\a.dds". The root is handled above, as its prefix would become
    // two separators and match no ordinary member path.
    std::string prefix = Lower(path) + "\\";
    for (const auto& m : members_) {
      if (m.first.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
  }
  // rest: the first component after the longest existing folder prefix.
  void SetRest(const char* path, char** rest) const {
    if (!rest) return;
    // With only \textures present, "\textures\no\x.dds" gives "no\x.dds": the first separator
    // moves start on, the second ends the walk. The final component is not tested, so
    // "\textures\x.dds" gives "x.dds". The result points into the caller's path and lives only as
    // long as it.
    const char* start = path + 1;
    for (const char* p = path + 1; *p; ++p) {
      if (*p == '\\') {
        if (!IsFolder(std::string(path, static_cast<size_t>(p - path)))) break;
        start = p + 1;
      }
    }
    *rest = const_cast<char*>(start);
  }
  int Refuse(const char* path, char** rest, int* error) {
    // A null path or one not starting at the root returns 0 with rest and error left unset.
    if (!path || path[0] != '\\') return 0;
    SetRest(path, rest);
    if (error) *error = VFS_ERR_NOT_SUPPORTED;
    return 0;
  }

  VFile* root_ = nullptr;
  std::map<std::string, std::string> members_;
  int openFiles_ = 0;
};
