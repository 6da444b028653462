// Files of the fuzz targets that read their input from disk: a scratch
// folder of the target's own and the input written there whole. A failure
// here is the target's environment breaking, so it aborts.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz_files {

// A serializer file around a record of fuzz bytes: the first byte's low
// bit chooses the tagged form, then an empty header (its blob tagged in the
// tagged form), then the rest of the bytes as the record.
inline std::vector<uint8_t> SerializerFile(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file = {static_cast<uint8_t>(size > 0 ? data[0] & 1 : 0), 0, 0, 0, 0};
  if (file[0] != 0) {
    const uint8_t blobTag[4] = {13, 0, 0, 0};
    file.insert(file.begin() + 1, blobTag, blobTag + 4);
  }
  if (size > 1) file.insert(file.end(), data + 1, data + size);
  return file;
}

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// A new folder under $TMPDIR (or /tmp) whose name starts with prefix.
inline std::string MakeScratchFolder(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "_XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr);
  return pattern;
}

// Replaces the file at path with the size bytes of data.
inline void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  Check(fd >= 0);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    Check(n > 0);
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

}  // namespace fuzz_files
