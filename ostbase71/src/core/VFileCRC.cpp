#include "ostbase71/core/VFileCRC.h"

#include "platform/Files.h"

#include <array>

namespace {

// Built on first use; a function-local static is initialised once even when
// several threads ask for it at the same time.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

void Sys_makeCRCtable() {
  CrcTable();
}

unsigned Sys_fileCRC(const char* path) {
  if (!path) return 0;
  platform::FileHandle* file = platform::FileOpen(path, "rb", nullptr);
  if (!file) return 0;  // missing, or a folder

  // Read in pieces: the checksum needs each byte once, so a large file does
  // not have to fit into memory at once.
  const std::array<uint32_t, 256>& table = CrcTable();
  uint32_t crc = 0xFFFFFFFFu;
  unsigned char buffer[65536];
  size_t count;
  while ((count = platform::FileRead(file, buffer, sizeof(buffer))) > 0) {
    for (size_t i = 0; i < count; ++i) crc = table[(crc ^ buffer[i]) & 0xFF] ^ (crc >> 8);
  }
  // A read that stops before the end is an error, not a shorter file.
  const bool failed = !platform::FileEof(file);
  platform::FileClose(file);
  if (failed) return 0;
  return crc ^ 0xFFFFFFFFu;
}
