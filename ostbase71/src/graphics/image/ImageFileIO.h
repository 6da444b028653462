// Small helpers the image readers and writers share: little-endian fields,
// exact reads and writes, and the size arithmetic that keeps hostile headers
// from turning into huge allocations. Internal to the image folder.
#pragma once

#include "ostbase71/streams/IVFileStream.h"
#include "ostbase71/graphics/image/ImageReader_cl.h"
#include "ostbase71/graphics/image/Image_cl.h"
#include "platform/Settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace image_io {

// The largest buffer a map may have: streams read and write with int counts.
constexpr int64_t kMaxBufferBytes = std::numeric_limits<int32_t>::max();

inline uint16_t U16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t S16(const unsigned char* p) {
  return static_cast<int16_t>(U16(p));
}
inline uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void Put32(unsigned char* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// Bytes between the stream's position and its end (0 when unknown).
inline int64_t BytesLeft(IVFileInStream* s) {
  int64_t size = s->GetSize();
  int64_t pos = s->GetPos();
  return (size > pos && pos >= 0) ? size - pos : 0;
}

// Reads up to size bytes, looping over short reads; returns the count read.
inline int64_t ReadSome(IVFileInStream* s, void* buffer, int64_t size) {
  if (size <= 0 || size > kMaxBufferBytes) return 0;
  int64_t done = 0;
  while (done < size) {
    int n = s->Read(static_cast<char*>(buffer) + done, static_cast<int>(size - done));
    if (n <= 0) break;
    done += n;
  }
  return done;
}

inline bool ReadExact(IVFileInStream* s, void* buffer, int64_t size) {
  return size == 0 || ReadSome(s, buffer, size) == size;
}

// Writes size bytes; false when the stream takes fewer.
inline bool WriteAll(IVFileOutStream* s, const void* data, int64_t size) {
  if (size < 0 || size > kMaxBufferBytes) return false;
  if (size == 0) return true;
  return s->Write(data, static_cast<int>(size)) == static_cast<int>(size);
}

// Pushes what the stream still buffers; false when it says a write or flush
// failed, so bytes it had taken may be lost (a full disk often shows only
// now).
inline bool FlushedAll(IVFileOutStream* s) {
  s->Flush();
  return !s->m_bWriteFailed;
}

// width x height x bytes in 64 bits; -1 for sizes below 1 or above the buffer
// limit.
inline int64_t MapBytes(int64_t width, int64_t height, int64_t bytesPerPixel) {
  if (width < 1 || height < 1 || bytesPerPixel < 1) return -1;
  if (width > kMaxBufferBytes || height > kMaxBufferBytes) return -1;
  int64_t pixels = width * height;
  if (pixels > kMaxBufferBytes / bytesPerPixel) return -1;
  return pixels * bytesPerPixel;
}

// The setting key as a whole number of at least 1; fallback when the setting
// is missing or holds anything else.
inline int64_t PositiveSetting(const char* key, int64_t fallback) {
  const std::string text = platform::GetSetting(key, "");
  if (text.empty()) return fallback;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || value < 1) return fallback;
  return value;
}

// Whether a picture of width x height (both at least 1) is inside the size
// limits in force. Every reader asks this as soon as it knows the size, before
// it allocates anything for the picture, and refuses the file otherwise.
inline bool WithinSizeLimits(int64_t width, int64_t height) {
  const int64_t maxSide = PositiveSetting(IMAGE_MAX_SIDE_SETTING, IMAGE_MAX_SIDE_DEFAULT);
  const int64_t maxPixels = PositiveSetting(IMAGE_MAX_PIXELS_SETTING, IMAGE_MAX_PIXELS_DEFAULT);
  if (width < 1 || height < 1 || width > maxSide || height > maxSide) return false;
  // Divided rather than multiplied: a huge side setting must not overflow.
  return width <= maxPixels / height;
}

// A zero-filled heap block of size bytes (size >= 1), or null.
inline char* AllocZeroed(int64_t size) {
  if (size < 1 || size > kMaxBufferBytes) return nullptr;
  return static_cast<char*>(std::calloc(static_cast<size_t>(size), 1));
}

// A heap block of size bytes (size >= 1) left as malloc gives it, or null:
// for buffers whose every byte the caller writes.
inline char* AllocUnfilled(int64_t size) {
  if (size < 1 || size > kMaxBufferBytes) return nullptr;
  return static_cast<char*>(std::malloc(static_cast<size_t>(size)));
}

// Owns a malloc'ed block for the length of a scope.
class HeapBlock {
 public:
  HeapBlock() = default;
  explicit HeapBlock(char* p) : m_p(p) {}
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  ~HeapBlock() { std::free(m_p); }
  char* get() const { return m_p; }
  unsigned char* bytes() const { return reinterpret_cast<unsigned char*>(m_p); }
  // Gives the block up to the caller.
  char* release() {
    char* p = m_p;
    m_p = nullptr;
    return p;
  }
  void reset(char* p) {
    std::free(m_p);
    m_p = p;
  }

 private:
  char* m_p = nullptr;
};

}  // namespace image_io
