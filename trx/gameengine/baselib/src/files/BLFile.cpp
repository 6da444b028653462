/*
 * Moves the bytes of one open file between a caller and its BLFSDevice, with optional zlib
 * compression and byte scrambling in between. InitStorage must run after the device has opened the
 * file and before the first Read or Write, because it chooses these layers. Writing deflates first
 * and scrambles the result; reading undoes the two in the opposite order. m_position counts
 * content bytes, while a compressed file also tracks its place among the compressed bytes. After
 * LoadIntoMemory, reads and seeks work on a copy of the content. Failed writes and damaged streams
 * set m_error besides returning a short count.
 */
#include "baselib/files/BLFile.h"

#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"

#include "platform/Settings.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kBlockSize = 65536;

// Assembled byte by byte, so the little-endian layout holds on any host and p needs no alignment.
// The top byte is cast first because shifting 128 or more left by 24 would overflow a signed int.
uint32_t LoadU32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void StoreU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Swapping twice gives the byte back (0x3C, 0xC3, 0x3C), so Scramble and Unscramble can share it.
uint8_t SwapHalves(uint8_t b) {
  return static_cast<uint8_t>((b << 4) | (b >> 4));
}

// Base 0 accepts hex, octal or decimal text; text that doesn't start with a number falls back to
// 0xA7. ScrambleKey keeps only the low byte of its product, so a scrambled file reads back
// correctly only under a multiplier with the same low byte as when it was written.
uint32_t ScrambleMultiplier() {
  const std::string text = platform::GetSetting("files.scramble_multiplier", "0xA7");
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  return (end == text.c_str()) ? 0xA7u : static_cast<uint32_t>(value);
}

}  // namespace

// Needs 20 readable bytes. Both magics, at offsets 0 and 16, are checked before header is touched,
// so a false answer leaves the caller's struct as it was.
bool BLParseStorageHeader(const uint8_t* bytes, BLStorageHeader* header) {
  if (LoadU32(bytes) != kBLStorageMagic1 || LoadU32(bytes + 16) != kBLStorageMagic2) return false;
  header->flags = LoadU32(bytes + 4);
  header->contentSize = LoadU32(bytes + 8);
  return true;
}

// Fills 20 bytes. Offsets 12 to 15 are zero and the parser ignores them. For a compressed file,
// Close writes the size at offset 8 again.
void BLMakeStorageHeader(uint32_t flags, uint32_t contentSize, uint8_t* bytes) {
  StoreU32(bytes, kBLStorageMagic1);
  StoreU32(bytes + 4, flags);
  StoreU32(bytes + 8, contentSize);
  StoreU32(bytes + 12, 0);
  StoreU32(bytes + 16, kBLStorageMagic2);
}

// The buffer holds compressed bytes in both directions. While reading, stream.next_in points into
// it between calls, so it must not be resized or reused as long as avail_in is above zero.
struct BLFile::Compression {
  z_stream stream{};
  bool inflating = false;
  // True from a successful init until the matching end call, which keeps Close and the destructor
  // from ending the stream twice.
  bool open = false;
  // Compressed bytes that passed between the buffer and the device.
  uint64_t rawPosition = 0;
  // The device has no more compressed bytes.
  bool inputEnded = false;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kBlockSize);
};

// Only the low byte of the product is kept: position 3 with multiplier 0xA7 gives 501, or 0x1F5,
// so the key is 0xF5.
uint8_t BLFile::ScrambleKey(uint32_t multiplier, uint64_t position) {
  return static_cast<uint8_t>(position * multiplier);
}

BLFile::BLFile(BLFSDevice* device, int mode) : m_device(device), m_mode(mode) {}

// Frees only the zlib state. The device handle and the size in the header are the work of Close,
// which has to be called before an opened file is deleted.
BLFile::~BLFile() {
  if (m_zip && m_zip->open) {
    if (m_zip->inflating)
      inflateEnd(&m_zip->stream);
    else
      deflateEnd(&m_zip->stream);
  }
}

void BLFile::SetPosition(int position) {
  m_position = position;
}

// Swaps first and applies the key second. With multiplier 0xA7, the byte 0x12 at position 1
// becomes 0x21 and then 0x86; Unscramble turns 0x86 into 0x21 and back into 0x12. Both calls must
// be given the same position for a byte.
void BLFile::Scramble(uint8_t* bytes, int count, uint64_t position) const {
  for (int i = 0; i < count; ++i)
    bytes[i] =
        SwapHalves(bytes[i]) ^ ScrambleKey(m_multiplier, position + static_cast<uint64_t>(i));
}

void BLFile::Unscramble(uint8_t* bytes, int count, uint64_t position) const {
  for (int i = 0; i < count; ++i)
    bytes[i] =
        SwapHalves(bytes[i] ^ ScrambleKey(m_multiplier, position + static_cast<uint64_t>(i)));
}

// A negative answer from the device counts as nothing read, so callers can add the result to their
// positions.
int BLFile::DeviceRead(void* buffer, int count) {
  return m_device ? std::max(0, m_device->Read(this, buffer, count)) : 0;
}

int BLFile::DeviceWrite(const void* data, int count) {
  const int written = m_device ? std::max(0, m_device->Write(this, data, count)) : 0;
  if (written < count) m_error = true;  // a full disk or a lost handle must not pass as written
  return written;
}

int BLFile::DeviceSeek(int offset, int origin) {
  return m_device ? m_device->Seek(this, offset, origin) : m_position;
}

// Every compressed file that fails here ends without m_zip but with m_compressed still set, which
// is what Read and Write test before they touch the stream. Appending is refused because
// deflateInit starts a new stream and cannot continue the one already stored.
bool BLFile::InitStorage(int flags, int mode) {
  m_compressed = (flags & BLFSF_COMPRESSED) != 0;
  m_scrambled = (flags & BLFSF_SCRAMBLED) != 0;
  if (m_scrambled) m_multiplier = ScrambleMultiplier();
  if (!m_compressed) return true;
  bool ok = true;
  if (mode == BLFM_APPEND) {
    BLFilePrint("!Mode APPEND not allowed on compressed files.");
    ok = false;
  } else {
    // The value-initialised z_stream has null allocator pointers, which tells zlib to use its own
    // allocator, and no input yet, as inflateInit expects.
    m_zip = std::make_unique<Compression>();
    m_zip->inflating = mode == BLFM_READ;
    if (m_zip->inflating) {
      ok = inflateInit(&m_zip->stream) == Z_OK;
    } else {
      ok = deflateInit(&m_zip->stream, 9) == Z_OK;
    }
    m_zip->open = ok;
  }
  if (!ok) {
    BLFilePrint("!Failed to open compressed file.");
    m_error = true;
    m_zip.reset();
    return false;
  }
  m_zip->rawPosition = 0;
  return true;
}

int BLFile::Read(void* buffer, int count) {
  if (!m_device || (m_mode != BLFM_READ && m_mode != BLFM_APPEND)) {
    m_error = true;
    return 0;
  }
  if (count <= 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  if (m_inMemory && out != m_memory.data()) {
    // The lower bound of 0 covers a position at or past the end, where nothing is copied.
    const int n = std::clamp(m_size - m_position, 0, count);
    std::memcpy(out, m_memory.data() + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
  }
  if (m_compressed) {
    if (!m_zip) return 0;  // set-up failed: the stream was never started
    return ReadCompressed(out, count);
  }
  const int n = DeviceRead(out, count);
  // The key belongs to the position of the first byte read, so this has to come before m_position
  // moves on.
  if (m_scrambled) Unscramble(out, n, static_cast<uint64_t>(m_position));
  m_position += n;
  return n;
}

// The stream has no final block and no trailer: the content ends where the
// header's size says. A stream that ends before that size (the device has
// no more bytes, or the stream is finished, as other tools write it) or
// bytes that are no deflate data are a damaged file.
int BLFile::ReadCompressed(uint8_t* out, int count) {
  // At the end of the content this is 0 and the call returns 0 without an error. With m_size 100
  // and m_position 90, a request for 50 becomes 10, and only falling short of those 10 counts as
  // damage.
  const int wanted = std::clamp(m_size - m_position, 0, count);
  z_stream& zs = m_zip->stream;
  zs.next_out = out;
  zs.avail_out = static_cast<uInt>(wanted);
  int result = Z_OK;
  while (zs.avail_out > 0) {
    // New bytes are fetched only once the old ones are used up, since they land in the same
    // buffer.
    if (zs.avail_in == 0 && !m_zip->inputEnded) {
      const int n = DeviceRead(m_zip->buffer.data(), kBlockSize);
      if (n <= 0) {
        m_zip->inputEnded = true;
      } else {
        if (m_scrambled) Unscramble(m_zip->buffer.data(), n, m_zip->rawPosition);
        m_zip->rawPosition += static_cast<uint64_t>(n);
        zs.next_in = m_zip->buffer.data();
        zs.avail_in = static_cast<uInt>(n);
      }
    }
    // Called even when the device has run dry, because zlib may still hold output from earlier
    // input. Once it can make no progress it returns Z_BUF_ERROR, and that ends the loop.
    result = inflate(&zs, Z_SYNC_FLUSH);
    if (result != Z_OK) break;
  }
  const int delivered = wanted - static_cast<int>(zs.avail_out);
  m_position += delivered;
  if (delivered < wanted) {
    BLFilePrint("!Failed to read data of compressed file.");
    m_error = true;
  }
  return delivered;
}

int BLFile::Write(const void* data, int count) {
  if (!m_device || (m_mode != BLFM_WRITE && m_mode != BLFM_APPEND)) {
    m_error = true;
    return 0;
  }
  if (count <= 0) return 0;
  const auto* in = static_cast<const uint8_t*>(data);
  int written;
  if (m_compressed) {
    if (!m_zip) return 0;
    written = WriteCompressed(in, count);
  } else if (m_scrambled) {
    written = WriteScrambled(in, count);
  } else {
    written = DeviceWrite(in, count);
  }
  m_position += written;
  // Overwriting bytes in the middle leaves the size alone; only writing past the end raises it.
  m_size = std::max(m_size, m_position);
  return written;
}

// Returns the number of content bytes zlib accepted, not the compressed bytes stored. A device
// that stores too little is reported through m_error, as zlib may have taken all the input by
// then.
int BLFile::WriteCompressed(const uint8_t* data, int count) {
  z_stream& zs = m_zip->stream;
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(count);
  int result;
  do {
    zs.next_out = m_zip->buffer.data();
    zs.avail_out = kBlockSize;
    // The sync flush pushes out everything given so far, so the content of each Write can be
    // inflated although the stream is never finished.
    result = deflate(&zs, Z_SYNC_FLUSH);
    const int produced = kBlockSize - static_cast<int>(zs.avail_out);
    if (produced > 0) {
      if (m_scrambled) Scramble(m_zip->buffer.data(), produced, m_zip->rawPosition);
      const int stored = DeviceWrite(m_zip->buffer.data(), produced);
      m_zip->rawPosition += static_cast<uint64_t>(stored);
      if (stored < produced) break;
    }
  } while (result == Z_OK && (zs.avail_in > 0 || zs.avail_out == 0));
  if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
    BLFilePrint("!Failed to write data in compressed file.");
    m_error = true;
  }
  const int consumed = count - static_cast<int>(zs.avail_in);
  // next_in points into the caller's memory, which may be gone by the next call, so leftover input
  // is dropped.
  zs.avail_in = 0;
  if (consumed < count) m_error = true;
  return consumed;
}

// Works on a copy because the caller's data is const. 150000 bytes go out as chunks of 65536,
// 65536 and 18928. Write moves m_position only afterwards, hence the key position m_position +
// total.
int BLFile::WriteScrambled(const uint8_t* data, int count) {
  std::vector<uint8_t> scratch(static_cast<size_t>(std::min(count, kBlockSize)));
  int total = 0;
  while (total < count) {
    const int chunk = std::min(count - total, kBlockSize);
    std::memcpy(scratch.data(), data + total, static_cast<size_t>(chunk));
    Scramble(scratch.data(), chunk, static_cast<uint64_t>(m_position + total));
    const int n = DeviceWrite(scratch.data(), chunk);
    total += n;
    if (n < chunk) break;
  }
  return total;
}

// Origin 0 counts from the start, 1 from the end and 2 from the current position. Returns the new
// content position.
int BLFile::Seek(int offset, int origin) {
  if (m_inMemory) {
    const int64_t base = origin == 0 ? 0 : origin == 1 ? m_size : m_position;
    m_position = static_cast<int>(std::clamp<int64_t>(base + offset, 0, m_size));
    return m_position;
  }
  if (!m_compressed) {
    // Only an offset from the start has to skip the header. If m_headerBytes is 20, Seek(100, 0)
    // asks the device for 120 and turns its answer of 120 back into 100.
    const int deviceOffset = origin == 0 ? offset + m_headerBytes : offset;
    const int answer = DeviceSeek(deviceOffset, origin);
    m_position = std::max(0, answer - m_headerBytes);
    return m_position;
  }
  int64_t target;
  switch (origin) {
    case 0:
      target = offset;
      break;
    case 1:
      target = static_cast<int64_t>(m_size) - offset;
      break;
    case 2:
      target = static_cast<int64_t>(m_position) + offset;
      break;
    default:
      target = 0;
      break;
  }
  // The upper limit is not m_size, because a file being written may be extended by a seek past its
  // end.
  target = std::clamp<int64_t>(target, 0, INT32_MAX);
  if (target == m_position) return m_position;
  return SeekCompressed(static_cast<int>(target));
}

// A deflate stream has no random access, so moving forward means reading and discarding, or
// writing zeros. A seek from 10 to 100000 takes chunks of 65536 and 34454. Read and Write advance
// m_position themselves, and a short count stops the loop.
int BLFile::SeekCompressed(int target) {
  if (!m_zip) return m_position;
  std::vector<uint8_t> scratch(
      static_cast<size_t>(std::min(std::abs(target - m_position), kBlockSize)));
  if (m_mode != BLFM_READ) {
    if (target < m_position) {
      BLFilePrint("!Can't rewind compressed file in write mode.");
      m_error = true;
      return 0;
    }
    while (m_position < target) {
      const int chunk = std::min(target - m_position, kBlockSize);
      if (Write(scratch.data(), chunk) < chunk) break;
    }
    return m_position;
  }
  if (target < m_position) {
    // Going back restarts the stream from its first byte. The buffered input, the key position,
    // the end mark and the device position must all be reset together, or inflate would get bytes
    // from the wrong place.
    inflateReset(&m_zip->stream);
    m_zip->stream.avail_in = 0;
    m_zip->rawPosition = 0;
    m_zip->inputEnded = false;
    m_position = 0;
    DeviceSeek(kBLStorageHeaderSize, 0);
    // scratch was sized for the distance back, but the way now leads from 0 to target. From 1000
    // to 900 it held 100 bytes and needs 900.
    scratch.resize(static_cast<size_t>(std::min(target, kBlockSize)));
  }
  while (m_position < target) {
    const int chunk = std::min(target - m_position, kBlockSize);
    if (Read(scratch.data(), chunk) < chunk) break;
  }
  return m_position;
}

// Reads a full block, cuts it at the first newline and returns the length including that newline.
// The terminator is added only where there is room, so a line that fills all of count has none.
int BLFile::ReadLine(char* buffer, int count) {
  if (count <= 0) return 0;
  const int start = m_position;
  const int n = Read(buffer, count);
  int answer = n;
  for (int i = 0; i < n; ++i) {
    if (buffer[i] == '\n') {
      buffer[i] = '\0';
      if (i > 0 && buffer[i - 1] == '\r') buffer[i - 1] = '\0';
      answer = i + 1;
      // Gives back what was read beyond the line: from 100, with the newline at index 9, the next
      // read starts at 110. In a compressed file this inflates again from the start.
      if (answer < n) Seek(start + answer, 0);
      break;
    }
  }
  if (!m_error && answer < count) buffer[answer] = '\0';
  return answer;
}

// count and the answer are in 16-bit units, while positions are in bytes.
int BLFile::ReadLine(char16_t* buffer, int count) {
  if (count <= 0) return 0;
  const int start = m_position;
  const int bytes = Read(buffer, count * 2);
  const int units = bytes / 2;
  int answer = units;
  for (int i = 0; i < units; ++i) {
    if (buffer[i] == 10) {
      buffer[i] = 0;
      if (i > 0 && buffer[i - 1] == 13) buffer[i - 1] = 0;
      answer = i + 1;
      break;
    }
  }
  // Also true when an odd byte was read at the end, which is then given back.
  if (answer * 2 != bytes) Seek(start + answer * 2, 0);
  if (!m_error && answer < count) buffer[answer] = 0;
  return answer;
}

// Returns bytes without the terminator but moves past it: "ab" and its zero give 4 and advance by
// 6. Without a terminator, everything read is returned and the buffer is not terminated.
int BLFile::ReadString(char16_t* buffer, int count) {
  if (count <= 0) return 0;
  const int start = m_position;
  const int bytes = Read(buffer, count * 2);
  const int units = bytes / 2;
  for (int i = 0; i < units; ++i) {
    if (buffer[i] == 0) {
      Seek(start + (i + 1) * 2, 0);
      return i * 2;
    }
  }
  return bytes;
}

void BLFile::ReadString(BLWString* text) {
  const int capacity = text->GetBufferSize();
  if (capacity < 1) return;
  char16_t* buffer = text->GetBuffer();
  const int bytes = ReadString(buffer, capacity);
  // Terminated inside the buffer whatever was read.
  buffer[std::min(bytes / 2, capacity - 1)] = 0;
}

int BLFile::WriteString(const char* text) {
  return text ? Write(text, static_cast<int>(std::strlen(text))) : 0;
}

int BLFile::WriteString(const char16_t* text) {
  return text ? Write(text, static_cast<int>(std::char_traits<char16_t>::length(text)) * 2) : 0;
}

// Unlike the two pointer overloads, this one stores the terminator, so ReadString can find the
// end.
int BLFile::WriteString(const BLWString& text) {
  return WriteStringZ(text.GetText());
}

int BLFile::WriteStringZ(const char16_t* text) {
  if (!text) text = u"";
  return Write(text, (static_cast<int>(std::char_traits<char16_t>::length(text)) + 1) * 2);
}

bool BLFile::LoadIntoMemory() {
  if (m_mode != BLFM_READ || m_error || m_size < 1 || m_inMemory) return false;
  // m_inMemory is still false here, so Seek and Read go to the stored file, through inflate or
  // unscrambling where needed.
  Seek(0, 0);
  // Grown as the bytes come, so a damaged size cannot ask for more memory
  // than the file delivers.
  std::vector<uint8_t> copy;
  while (static_cast<int>(copy.size()) < m_size) {
    const int chunk = std::min(m_size - static_cast<int>(copy.size()), kBlockSize);
    const size_t at = copy.size();
    copy.resize(at + static_cast<size_t>(chunk));
    const int n = Read(copy.data() + at, chunk);
    copy.resize(at + static_cast<size_t>(std::max(n, 0)));
    if (n < chunk) break;
  }
  if (static_cast<int>(copy.size()) != m_size) {
    m_error = true;
    return false;
  }
  // The copy is adopted only when complete; a short one leaves the file reading from the device.
  m_memory = std::move(copy);
  m_inMemory = true;
  m_position = 0;
  return true;
}

void BLFile::Close() {
  if (m_zip && m_zip->open) {
    if (m_device) {
      uint8_t size[4];
      StoreU32(size, static_cast<uint32_t>(m_size));
      // Offset 8 is the contentSize field of the storage header. This needs the device handle, so
      // it comes before the device's Close.
      m_device->Seek(this, 8, 0);
      m_device->Write(this, size, 4);
    }
    const int result = m_zip->inflating ? inflateEnd(&m_zip->stream) : deflateEnd(&m_zip->stream);
    // A stream that is never finished ends with Z_DATA_ERROR from deflateEnd.
    if (result != Z_OK && result != Z_DATA_ERROR) m_error = true;
    m_zip->open = false;
  }
  m_zip.reset();
  if (m_device)
    m_device->Close(this);
  else
    m_error = true;
  m_memory.clear();
  m_memory.shrink_to_fit();
  m_inMemory = false;
}
