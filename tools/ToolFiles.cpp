/*
 * Builds binary images byte by byte, so they come out the same on a machine of either byte order,
 * and carries whole files between memory and disk. DdsSurface sizes a buffer and fills its header
 * through Put32; the caller then paints from byte 128 on. Nothing here prints.
 */
#include "ToolFiles.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tools {

// The buffer must already reach at + 2 bytes; bits above the low 16 are dropped.
void Put16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

Bytes DdsSurface(int w, int h, bool alpha) {
  // 64 x 48 without alpha: 192 a row, 9344 bytes with the header.
  const size_t pitch = static_cast<size_t>(w) * (alpha ? 4 : 3);
  Bytes b(128 + pitch * static_cast<size_t>(h), 0);
  b[0] = 'D', b[1] = 'D', b[2] = 'S', b[3] = ' ';
  Put32(b, 4, 124);     // header size
  Put32(b, 8, 0x100F);  // caps, height, width, pitch, pixel format
  Put32(b, 12, static_cast<uint32_t>(h));
  Put32(b, 16, static_cast<uint32_t>(w));
  Put32(b, 20, static_cast<uint32_t>(pitch));
  Put32(b, 76, 32);                   // pixel format size
  Put32(b, 80, alpha ? 0x41 : 0x40);  // RGB, with alpha or without
  Put32(b, 88, alpha ? 32 : 24);
  Put32(b, 92, 0xFF0000);
  Put32(b, 96, 0xFF00);
  Put32(b, 100, 0xFF);
  if (alpha) Put32(b, 104, 0xFF000000u);
  Put32(b, 108, 0x1000);  // a texture
  return b;
}

bool WriteReplacing(const std::filesystem::path& path, const void* data, size_t size) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffered bytes, so a full disk may show only in the check after it.
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) std::filesystem::remove(temporary, ec);
  return !ec;
}

// An unopened file leaves out untouched; an empty one empties it.
bool ReadFile(const std::filesystem::path& path, Bytes& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace tools
