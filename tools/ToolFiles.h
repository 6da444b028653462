// What the build-time tools that write binary data share: little-endian
// stores into a byte buffer, the header of an uncompressed DDS surface, and
// writing a file through a temporary name, reading one whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tools {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, unsigned v);
void Put32(Bytes& b, size_t at, uint32_t v);

// An uncompressed DDS surface of w x h pixels without mip levels: the
// 128-byte header, then the rows top first, unpadded and all zero. The
// pixels are B, G, R (3 bytes) or, with alpha, B, G, R, A (4 bytes).
Bytes DdsSurface(int w, int h, bool alpha);

// Writes the bytes to path through path + ".tmp", renamed when complete, so
// a failed write leaves no half file; false when it failed.
bool WriteReplacing(const std::filesystem::path& path, const void* data, size_t size);

// The whole file; false when it cannot be read.
bool ReadFile(const std::filesystem::path& path, Bytes& out);

}  // namespace tools
