#include "ostbase71/core/VFileCRC.h"

#include <cstdio>

namespace {

uint32_t s_crcTable[256];
bool s_crcTableReady = false;

}  // namespace

void Sys_makeCRCtable() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    s_crcTable[i] = c;
  }
  s_crcTableReady = true;
}

unsigned Sys_fileCRC(const char* path) {
  if (!path) return 0;
  if (!s_crcTableReady) Sys_makeCRCtable();
  FILE* file = std::fopen(path, "rb");
  if (!file) return 0;

  // Read in pieces: the checksum needs each byte once, so a large file does
  // not have to fit into memory at once.
  uint32_t crc = 0xFFFFFFFFu;
  unsigned char buffer[65536];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
    for (size_t i = 0; i < count; ++i) crc = s_crcTable[(crc ^ buffer[i]) & 0xFF] ^ (crc >> 8);
  }
  const bool failed = std::ferror(file) != 0;  // a folder, or a read error
  std::fclose(file);
  if (failed) return 0;
  return crc ^ 0xFFFFFFFFu;
}
