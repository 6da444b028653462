// File and folder operations of the file layer: status, folders, delete,
// rename, copy, times, attributes, links and open files.
#include "platform/Files.h"

#include "files/FilesInternal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

using files_detail::InvalidateParent;
using files_detail::Resolve;
using files_detail::ResolveBeneath;

struct FileHandle {
  FILE* stream = nullptr;
  dev_t dev = 0;
  ino_t ino = 0;
  // The stream's buffer; outlives the stream (freed after fclose).
  std::unique_ptr<char[]> buffer;
};

namespace {

// Files open through the layer, by device and inode, so that deleting one of
// them can be refused as the callers' platform does.
struct OpenTable {
  std::mutex lock;
  std::map<std::pair<dev_t, ino_t>, int> counts;
};

// Never destroyed: file systems may close their files from static
// destructors or exit handlers while the process ends.
OpenTable& TheOpenTable() {
  static OpenTable* table = new OpenTable;
  return *table;
}

void AddOpen(dev_t dev, ino_t ino) {
  OpenTable& t = TheOpenTable();
  std::lock_guard<std::mutex> guard(t.lock);
  ++t.counts[{dev, ino}];
}

void DropOpen(dev_t dev, ino_t ino) {
  OpenTable& t = TheOpenTable();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.counts.find({dev, ino});
  if (it != t.counts.end() && --it->second <= 0) t.counts.erase(it);
}

bool IsOpen(dev_t dev, ino_t ino) {
  OpenTable& t = TheOpenTable();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.counts.count({dev, ino}) != 0;
}

// The C runtime's choice: the file system's block size, at most BUFSIZ.
size_t StreamBufferSize(const struct stat& st) {
  if (st.st_blksize > 0 && st.st_blksize < BUFSIZ) return static_cast<size_t>(st.st_blksize);
  return BUFSIZ;
}

bool ReadOnlyMode(mode_t mode) {
  return (mode & S_IWUSR) == 0;
}

int Fail() {
  return errno != 0 ? errno : EIO;
}

// Writes all of size bytes to fd; false on failure (errno set).
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Renames without replacing an existing entry.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return Fail();
  // A file system without the flag: test, then rename.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  if (rename(from.c_str(), to.c_str()) != 0) return Fail();
  return 0;
}

}  // namespace

int GetFileStatus(const char* path, FileStatus* status) {
  std::string host;
  if (int e = ResolveBeneath(path, true, &host)) return e;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Fail();
  status->size = static_cast<uint64_t>(st.st_size);
  status->isFolder = S_ISDIR(st.st_mode);
  status->readOnly = ReadOnlyMode(st.st_mode);
  status->accessTime = st.st_atim.tv_sec;
  status->modifyTime = st.st_mtim.tv_sec;
  status->changeTime = st.st_ctim.tv_sec;
  return 0;
}

bool IsFolder(const char* path) {
  std::string host;
  if (int e = ResolveBeneath(path, true, &host)) {
    errno = e;
    return false;
  }
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(host.c_str(), X_OK) == 0;
}

int CreateFolder(const char* path) {
  std::string host;
  if (int e = ResolveBeneath(path, false, &host)) return e;
  if (mkdir(host.c_str(), 0777) != 0) return Fail();
  InvalidateParent(host);
  return 0;
}

int RemoveFolder(const char* path) {
  std::string host;
  if (int e = ResolveBeneath(path, false, &host)) return e;
  if (rmdir(host.c_str()) != 0) {
    int e = Fail();
    return e == EEXIST ? ENOTEMPTY : e;
  }
  InvalidateParent(host);
  return 0;
}

int RemoveFile(const char* path) {
  std::string host;
  if (int e = ResolveBeneath(path, false, &host)) return e;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return Fail();
  if (S_ISDIR(st.st_mode)) return EACCES;
  if (S_ISREG(st.st_mode) && (ReadOnlyMode(st.st_mode) || IsOpen(st.st_dev, st.st_ino))) {
    return EACCES;
  }
  if (unlink(host.c_str()) != 0) return Fail();
  InvalidateParent(host);
  return 0;
}

int RenameEntry(const char* from, const char* to) {
  std::string source;
  if (int e = ResolveBeneath(from, false, &source)) return e;
  struct stat sst;
  if (lstat(source.c_str(), &sst) != 0) return Fail();
  std::string mappedTo, toRoot;
  if (!files_detail::MapToHost(to, &mappedTo, &toRoot) || mappedTo.empty()) return ENOENT;
  std::string parent, name;
  files_detail::SplitLast(mappedTo, &parent, &name);
  if (name.empty()) return EINVAL;
  std::string resolvedParent =
      parent.empty() ? std::string() : files_detail::ResolveCase(parent, toRoot);
  std::string target = resolvedParent.empty()         ? name
                       : resolvedParent.back() == '/' ? resolvedParent + name
                                                      : resolvedParent + "/" + name;
  // Rename follows no link in either name, so the entries' folders count.
  if (int e = files_detail::CheckBeneath(toRoot, target, false)) return e;
  std::string existing = files_detail::ResolveCase(mappedTo, toRoot);
  struct stat tst;
  int result = 0;
  if (lstat(existing.c_str(), &tst) == 0) {
    if (tst.st_dev != sst.st_dev || tst.st_ino != sst.st_ino) return EACCES;
    // The same entry under another spelling: a change of case.
    if (target == source) return 0;
    if (rename(source.c_str(), target.c_str()) != 0) result = Fail();
  } else {
    result = RenameNoReplace(source, target);
    if (result == EEXIST) result = EACCES;
  }
  if (result == 0) {
    InvalidateParent(source);
    InvalidateParent(target);
  }
  return result;
}

int CopyFileTo(const char* from, const char* to, bool failIfExists) {
  std::string source, target;
  // The copy is made beside the destination and renamed over it, which
  // replaces a link there rather than writing where it leads.
  if (int e = ResolveBeneath(from, true, &source)) return e;
  if (int e = ResolveBeneath(to, false, &target)) return e;
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail();
  struct stat sst;
  if (fstat(in, &sst) != 0 || S_ISDIR(sst.st_mode)) {
    int e = S_ISDIR(sst.st_mode) ? EACCES : Fail();
    close(in);
    return e;
  }
  struct stat tst;
  if (lstat(target.c_str(), &tst) == 0) {
    int e = 0;
    if (failIfExists) {
      e = EEXIST;
    } else if (S_ISDIR(tst.st_mode) || ReadOnlyMode(tst.st_mode)) {
      e = EACCES;
    } else if (tst.st_dev == sst.st_dev && tst.st_ino == sst.st_ino) {
      e = EACCES;  // a file onto itself
    }
    if (e != 0) {
      close(in);
      return e;
    }
  }
  std::string temp = target + ".copy-XXXXXX";
  int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    int e = Fail();
    close(in);
    return e;
  }
  int result = 0;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof(buffer));
    if (n < 0) {
      if (errno == EINTR) continue;
      result = Fail();
      break;
    }
    if (n == 0) break;
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      result = Fail();
      break;
    }
  }
  close(in);
  if (result == 0 && fchmod(out, sst.st_mode & 07777) != 0) result = Fail();
  timespec times[2] = {sst.st_atim, sst.st_mtim};
  if (result == 0 && futimens(out, times) != 0) result = Fail();
  if (close(out) != 0 && result == 0) result = Fail();
  if (result == 0) {
    if (failIfExists) {
      result = RenameNoReplace(temp, target);
    } else if (rename(temp.c_str(), target.c_str()) != 0) {
      result = Fail();
    }
  }
  if (result != 0) unlink(temp.c_str());
  InvalidateParent(target);
  return result;
}

int SetFileTimes(const char* path, int64_t accessTime, int64_t modifyTime) {
  std::string host;
  if (int e = ResolveBeneath(path, true, &host)) return e;
  timespec times[2];
  times[0].tv_sec = static_cast<time_t>(accessTime);
  times[0].tv_nsec = 0;
  times[1].tv_sec = static_cast<time_t>(modifyTime);
  times[1].tv_nsec = 0;
  if (utimensat(AT_FDCWD, host.c_str(), times, 0) != 0) return Fail();
  return 0;
}

int SetReadOnly(const char* path, bool readOnly) {
  std::string host;
  if (int e = ResolveBeneath(path, true, &host)) return e;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Fail();
  mode_t mode = st.st_mode & 07777;
  mode = readOnly ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  if (chmod(host.c_str(), mode) != 0) return Fail();
  return 0;
}

int CreateSymlink(const char* target, const char* link) {
  std::string hostTarget, hostLink;
  // Where the new link points is checked by whatever follows it later.
  if (!Resolve(target, &hostTarget)) return ENOENT;
  if (int e = ResolveBeneath(link, false, &hostLink)) return e;
  if (symlink(hostTarget.c_str(), hostLink.c_str()) != 0) return Fail();
  InvalidateParent(hostLink);
  return 0;
}

// ---- open files ----

FileHandle* FileOpen(const char* path, const char* mode, int* error) {
  int dummy;
  if (!error) error = &dummy;
  *error = 0;
  if (!mode) {
    *error = EINVAL;
    return nullptr;
  }
  std::string mapped, root;
  if (!files_detail::MapToHost(path, &mapped, &root) || mapped.empty()) {
    *error = ENOENT;
    return nullptr;
  }
  bool writes = std::strpbrk(mode, "wa+") != nullptr;
  bool creates = std::strpbrk(mode, "wa") != nullptr;
  std::string fullMode = std::string(mode) + "e";  // close on exec
  std::string host;
  FILE* stream = nullptr;
  struct stat st;
  bool existed = true;
  if (!writes && root == "/") {
    // A read on a drive that nothing leads out of opens the name as written
    // first; only a name missing that way is looked up without regard to
    // case. Opening changes nothing, and a folder is refused below.
    const std::string written = files_detail::JoinComponents(mapped);
    host = written;
    // A name found in another spelling before goes there at once.
    std::string other;
    if (files_detail::OtherSpellingInListing(written, &other)) host = other;
    stream = fopen(host.c_str(), fullMode.c_str());
    if (!stream && errno == ENOENT) {
      std::string spelled = files_detail::ResolveCase(mapped, root, host == written);
      if (spelled != host) {
        host = spelled;
        stream = fopen(host.c_str(), fullMode.c_str());
      } else {
        errno = ENOENT;
      }
    }
    if (!stream) {
      *error = Fail();
      return nullptr;
    }
  } else {
    host = files_detail::ResolveCase(mapped, root);
    if (int e = files_detail::CheckBeneath(root, host, true)) {
      *error = e;
      return nullptr;
    }
    existed = stat(host.c_str(), &st) == 0;
    if (existed && (S_ISDIR(st.st_mode) || (writes && ReadOnlyMode(st.st_mode)))) {
      *error = EACCES;
      return nullptr;
    }
    stream = fopen(host.c_str(), fullMode.c_str());
    if (!stream) {
      *error = Fail();
      return nullptr;
    }
  }
  if (fstat(fileno(stream), &st) != 0 || S_ISDIR(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? EACCES : Fail();
    fclose(stream);
    return nullptr;
  }
  if (creates && !existed) InvalidateParent(host);
  FileHandle* file = new FileHandle;
  file->stream = stream;
  file->dev = st.st_dev;
  file->ino = st.st_ino;
  if (S_ISREG(st.st_mode)) {
    // The buffer of a file's stream is ours, sized as the C runtime would
    // size it from the status just taken, which spares the runtime its own
    // look at the file.
    const size_t bufferSize = StreamBufferSize(st);
    file->buffer.reset(new char[bufferSize]);
    setvbuf(stream, file->buffer.get(), _IOFBF, bufferSize);
  }
  AddOpen(file->dev, file->ino);
  return file;
}

int FileClose(FileHandle* file) {
  if (!file) return EINVAL;
  int result = fclose(file->stream) == 0 ? 0 : Fail();
  DropOpen(file->dev, file->ino);
  delete file;
  return result;
}

size_t FileRead(FileHandle* file, void* buffer, size_t size) {
  if (!file || size == 0) return 0;
  return fread(buffer, 1, size, file->stream);
}

bool FileWrite(FileHandle* file, const void* data, size_t size) {
  if (!file) return false;
  if (size == 0) return true;
  return fwrite(data, 1, size, file->stream) == size;
}

int FileSeek(FileHandle* file, int64_t offset, int origin) {
  if (!file || origin < 0 || origin > 2) return EINVAL;
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  if (fseeko(file->stream, static_cast<off_t>(offset), whence) != 0) return Fail();
  return 0;
}

int64_t FileTell(FileHandle* file) {
  if (!file) return -1;
  return static_cast<int64_t>(ftello(file->stream));
}

int FileFlush(FileHandle* file) {
  if (!file) return EINVAL;
  return fflush(file->stream) == 0 ? 0 : Fail();
}

bool FileEof(FileHandle* file) {
  return file && feof(file->stream) != 0;
}

void FileRewind(FileHandle* file) {
  if (file) rewind(file->stream);
}

int FileTruncate(FileHandle* file) {
  if (!file) return EINVAL;
  // Buffered bytes must reach the file first, or they would be written behind
  // the cut when the stream flushes later.
  if (fflush(file->stream) != 0) return Fail();
  off_t pos = ftello(file->stream);
  if (pos < 0) return Fail();
  if (ftruncate(fileno(file->stream), pos) != 0) return Fail();
  return 0;
}

}  // namespace platform
