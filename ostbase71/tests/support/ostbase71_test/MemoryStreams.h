// One in-memory stream pair for tests, fuzz targets and benchmarks: an input
// stream over bytes and an output stream that collects them. The options give
// the streams of real devices that callers must cope with: reads delivered in
// small pieces, a disk that fills up after so many bytes. Depends only on the
// library's public headers (no test framework).
#pragma once

#include "ostbase71/streams/IVFileStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

using Bytes = std::vector<unsigned char>;

struct InStreamOptions {
  // What GetFileName reports; the image loader picks its reader by the
  // extension.
  std::string name = "memory";
  // > 0: no Read delivers more than this many bytes.
  int maxPerRead = 0;
  // Each Read delivers at most (position % 7) + 1 bytes, so a reader meets
  // a short read at every offset of its buffers.
  bool unevenPieces = false;
  // Close deletes the stream (for streams made with new and handed over, as
  // a stream manager does); otherwise Close does nothing.
  bool deleteOnClose = false;
};

class MemoryInStream : public IVFileInStream {
 public:
  // Reads a copy of bytes.
  explicit MemoryInStream(Bytes bytes, InStreamOptions options = {})
      : m_owned(std::move(bytes)),
        m_data(m_owned.data()),
        m_size(m_owned.size()),
        m_options(std::move(options)) {}
  // Reads size bytes at data without copying them; they must outlive the
  // stream.
  MemoryInStream(const void* data, size_t size, InStreamOptions options = {})
      : m_data(static_cast<const unsigned char*>(data)),
        m_size(size),
        m_options(std::move(options)) {}
  MemoryInStream(const MemoryInStream&) = delete;
  MemoryInStream& operator=(const MemoryInStream&) = delete;

  void Close() override {
    if (m_options.deleteOnClose) DeleteSelf();
  }
  int Read(void* buffer, int size) override {
    ++readCalls;
    if (size <= 0) return 0;
    size_t n = std::min(static_cast<size_t>(size), m_size - m_pos);
    if (m_options.maxPerRead > 0) n = std::min(n, static_cast<size_t>(m_options.maxPerRead));
    if (m_options.unevenPieces) n = std::min(n, m_pos % 7 + 1);
    if (n > 0) std::memcpy(buffer, m_data + m_pos, n);
    m_pos += n;
    if (n < static_cast<size_t>(size) && m_pos == m_size) m_bEOF = true;
    return static_cast<int>(n);
  }
  int SetPos(int offset, int origin) override {
    const int64_t base = origin == 0   ? 0
                         : origin == 1 ? static_cast<int64_t>(m_pos)
                                       : static_cast<int64_t>(m_size);
    const int64_t at = base + offset;
    if (at < 0 || at > static_cast<int64_t>(m_size)) return 0;
    m_pos = static_cast<size_t>(at);
    m_bEOF = false;
    return 1;
  }
  int GetPos() override { return static_cast<int>(m_pos); }
  int GetSize() override { return static_cast<int>(m_size); }
  const char* GetFileName() override { return m_options.name.c_str(); }

  int readCalls = 0;

 private:
  // Only a stream made with new sets deleteOnClose. Kept out of line: once a
  // stream on the stack was handed to a writer, g++ cannot tell that its flag
  // is still unset and would report the delete on that path as freeing a
  // stack object.
  [[gnu::noinline]] void DeleteSelf() { delete this; }

  Bytes m_owned;
  const unsigned char* m_data;
  size_t m_size;
  size_t m_pos = 0;
  InStreamOptions m_options;
};

struct OutStreamOptions {
  std::string name = "memory";
  // The stream takes at most this many bytes in total and reports the rest
  // as not written, like a full disk.
  size_t capacity = SIZE_MAX;
  // With a capacity: every Write reports all its bytes taken, as a stream
  // that buffers them does, and those beyond the capacity are lost; the loss
  // shows only at the next Flush, which sets m_bWriteFailed.
  bool buffered = false;
  // Called with what was written when the stream is closed.
  std::function<void(const std::string& name, const Bytes& bytes)> onClose = nullptr;
  bool deleteOnClose = false;
};

class MemoryOutStream : public IVFileOutStream {
 public:
  explicit MemoryOutStream(OutStreamOptions options = {}) : m_options(std::move(options)) {}

  void Close() override {
    if (m_options.onClose) m_options.onClose(m_options.name, bytes);
    if (m_options.deleteOnClose) DeleteSelf();
  }
  int Write(const void* data, int size) override {
    ++writeCalls;
    if (size <= 0) return 0;
    const size_t room = m_options.capacity - std::min(m_options.capacity, bytes.size());
    const size_t n = std::min(static_cast<size_t>(size), room);
    const unsigned char* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + n);
    if (m_options.buffered) {
      if (n < static_cast<size_t>(size)) m_lost = true;
      return size;
    }
    return static_cast<int>(n);
  }
  void Flush() override {
    if (m_lost) m_bWriteFailed = true;
  }
  const char* GetFileName() override { return m_options.name.c_str(); }

  Bytes bytes;
  int writeCalls = 0;

 private:
  // Only a stream made with new sets deleteOnClose. Kept out of line: once a
  // stream on the stack was handed to a writer, g++ cannot tell that its flag
  // is still unset and would report the delete on that path as freeing a
  // stack object.
  [[gnu::noinline]] void DeleteSelf() { delete this; }

  OutStreamOptions m_options;
  bool m_lost = false;
};

}  // namespace test_support
