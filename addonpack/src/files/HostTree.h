// Folder work that never follows a symbolic link: the platform's file layer
// follows links by design (the game reads through them), while the installer
// must neither pack what a link points to nor write or delete through one.
// Everything here works relative to open folder descriptors.
#pragma once

#include <string>
#include <vector>

namespace addonpack::files {

// An owned descriptor, closed on destruction.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd();
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

enum class EntryKind { File, Folder, Link, Other };

struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::Other;
};

// Opens a folder by path (following links in the path itself, as the user
// named it).
Fd OpenFolder(const std::string& path);
// Opens the folder name inside dirFd; fails for a link.
Fd OpenFolderAt(int dirFd, const std::string& name);

// The entries of dirFd other than "." and "..", not following links. False
// when the folder cannot be read.
bool ListFolder(int dirFd, std::vector<FolderEntry>* entries);

// Removes name inside dirFd with everything below it: links and files are
// unlinked, folders emptied and removed. 0 or an errno value.
int RemoveTreeAt(int dirFd, const std::string& name);
// The same for a path: its last component is removed (a link itself, never
// its target).
int RemoveTree(const std::string& path);

// True when dirFd holds an entry whose name equals name without regard to
// case (of any kind, a dangling link included).
bool HasEntryNoCase(int dirFd, const std::string& name);

// Writes all size bytes; false on any failure.
bool WriteAll(int fd, const void* data, size_t size);
// Reads until size bytes or the end; the number read, -1 on an error.
long ReadFull(int fd, void* buffer, size_t size);

// The folder part and the last component of a host path ("a/b/c" gives "a/b"
// and "c"; "c" gives "." and "c"). Trailing separators are ignored.
void SplitLastComponent(const std::string& path, std::string* folder, std::string* last);

}  // namespace addonpack::files
