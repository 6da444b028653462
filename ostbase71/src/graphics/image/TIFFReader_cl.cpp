// TIFF files: an 8-byte header (byte order, 42, offset of the first image
// directory), a directory of 12-byte entries (tag, type, count, value or
// offset of the value) and the pixel rows in strips at the offsets the
// directory lists. Every offset and count comes from the file, so each one is
// checked against the file's size before anything is read or allocated.
#include "ostbase71/graphics/image/TIFFReader_cl.h"

#include "ostbase71/streams/IVFileStream.h"
#include "graphics/image/ImageFileIO.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

using image_io::HeapBlock;

namespace {

enum Tag : uint16_t {
  kTagWidth = 256,
  kTagHeight = 257,
  kTagBitsPerSample = 258,
  kTagCompression = 259,
  kTagPhotometric = 262,
  kTagStripOffsets = 273,
  kTagSamplesPerPixel = 277,
  kTagRowsPerStrip = 278,
  kTagColorMap = 320,
};

enum Photometric : uint32_t {
  kWhiteIsZero = 0,
  kBlackIsZero = 1,
  kRgb = 2,
  kPalette = 3,
};

constexpr uint16_t kTypeShort = 3;

struct Entry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  unsigned char value[4];  // as stored in the file
};

struct TiffHeader {
  bool bigEndian = false;
  int64_t fileSize = 0;
  std::vector<Entry> entries;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t photometric = 0;
  uint32_t compression = 0;
  uint32_t bitsPerSample = 0;
  uint32_t samplesPerPixel = 0;
  uint32_t rowsPerStrip = 0;
  uint32_t lastStripRows = 0;
  std::vector<uint32_t> stripOffsets;
};

class Reader {
 public:
  Reader(IVFileInStream* stream, bool bigEndian) : m_stream(stream), m_big(bigEndian) {}

  uint16_t U16(const unsigned char* p) const {
    return m_big ? static_cast<uint16_t>((p[0] << 8) | p[1]) : image_io::U16(p);
  }
  uint32_t U32(const unsigned char* p) const {
    if (!m_big) return image_io::U32(p);
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
  }
  // Reads size bytes at offset; false when they are not all in the file.
  bool ReadAt(int64_t offset, void* buffer, int64_t size, int64_t fileSize) const {
    if (offset < 0 || size < 0 || offset > fileSize || size > fileSize - offset) return false;
    if (offset > INT_MAX) return false;
    if (!m_stream->SetPos(static_cast<int>(offset), 0)) return false;
    return image_io::ReadExact(m_stream, buffer, size);
  }

 private:
  IVFileInStream* m_stream;
  bool m_big;
};

const Entry* FindEntry(const TiffHeader& h, uint16_t tag) {
  for (const Entry& e : h.entries) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

int ElementSize(uint16_t type) {
  switch (type) {
    case 3:
    case 8:
      return 2;
    case 4:
    case 9:
    case 11:
      return 4;
    case 5:
    case 10:
    case 12:
      return 8;
    default:
      return 1;
  }
}

// The value of an entry: its first byte or first 16 bits when the data is
// that short, otherwise the 32-bit field (for longer data, their offset).
uint32_t EntryValue(const Reader& r, const Entry& e) {
  const uint64_t bytes = static_cast<uint64_t>(ElementSize(e.type)) * e.count;
  if (bytes == 1) return e.value[0];
  if (bytes == 2) return r.U16(e.value);
  return r.U32(e.value);
}

// Sizes, rows per strip and single strip offsets are 16-bit for type 3.
uint32_t SizeValue(const Reader& r, const Entry& e) {
  return e.type == kTypeShort ? r.U16(e.value) : r.U32(e.value);
}

bool GetValue(const Reader& r, const TiffHeader& h, uint16_t tag, uint32_t* out) {
  const Entry* e = FindEntry(h, tag);
  if (!e) return false;
  *out = EntryValue(r, *e);
  return true;
}

long ReadHeader(IVFileInStream* stream, TiffHeader* h) {
  unsigned char head[8];
  if (!image_io::ReadExact(stream, head, sizeof(head))) return IMAGE_ERR_DAMAGED;
  if (head[0] == 'I' && head[1] == 'I') {
    h->bigEndian = false;
  } else if (head[0] == 'M' && head[1] == 'M') {
    h->bigEndian = true;
  } else {
    return IMAGE_ERR_DAMAGED;
  }
  const Reader r(stream, h->bigEndian);
  if (r.U16(head + 2) != 42) return IMAGE_ERR_DAMAGED;
  h->fileSize = stream->GetSize();

  // The directory: its entry count decides how much is read, so the entries
  // must lie in the file before the table is made.
  const int64_t dirOffset = r.U32(head + 4);
  unsigned char countBytes[2];
  if (!r.ReadAt(dirOffset, countBytes, 2, h->fileSize)) return IMAGE_ERR_DAMAGED;
  const int64_t numEntries = r.U16(countBytes);
  if (numEntries * 12 > h->fileSize - dirOffset - 2) return IMAGE_ERR_DAMAGED;
  std::vector<unsigned char> raw;
  try {
    raw.resize(static_cast<size_t>(numEntries * 12));
    h->entries.resize(static_cast<size_t>(numEntries));
  } catch (const std::bad_alloc&) {
    return IMAGE_ERR_OUT_OF_MEMORY;
  }
  if (!image_io::ReadExact(stream, raw.data(), numEntries * 12)) return IMAGE_ERR_DAMAGED;
  for (int64_t i = 0; i < numEntries; ++i) {
    const unsigned char* p = raw.data() + i * 12;
    Entry& e = h->entries[static_cast<size_t>(i)];
    e.tag = r.U16(p);
    e.type = r.U16(p + 2);
    e.count = r.U32(p + 4);
    std::memcpy(e.value, p + 8, 4);
  }

  const Entry* width = FindEntry(*h, kTagWidth);
  const Entry* height = FindEntry(*h, kTagHeight);
  if (!width || !height) return IMAGE_ERR_DAMAGED;
  h->width = SizeValue(r, *width);
  h->height = SizeValue(r, *height);
  if (!GetValue(r, *h, kTagPhotometric, &h->photometric) ||
      !GetValue(r, *h, kTagCompression, &h->compression)) {
    return IMAGE_ERR_DAMAGED;
  }
  if (h->height < 1) return IMAGE_ERR_DAMAGED;

  const Entry* rows = FindEntry(*h, kTagRowsPerStrip);
  h->rowsPerStrip = rows ? SizeValue(r, *rows) : h->height;
  // No strip can hold zero rows: the strip count would be a quotient by zero.
  if (h->rowsPerStrip == 0) return IMAGE_ERR_DAMAGED;
  const int64_t perStrip = h->rowsPerStrip;
  const int64_t numStrips = (static_cast<int64_t>(h->height) + perStrip - 1) / perStrip;
  h->lastStripRows = static_cast<uint32_t>(h->height - (numStrips - 1) * perStrip);

  const Entry* offsets = FindEntry(*h, kTagStripOffsets);
  if (!offsets) return IMAGE_ERR_DAMAGED;
  if (numStrips == 1) {
    try {
      h->stripOffsets.assign(1, SizeValue(r, *offsets));
    } catch (const std::bad_alloc&) {
      return IMAGE_ERR_OUT_OF_MEMORY;
    }
  } else {
    // The entry must list an offset for every strip, and the list must lie
    // in the file, before the table of offsets is made.
    const int entryBytes = offsets->type == kTypeShort ? 2 : 4;
    if (offsets->count < numStrips) return IMAGE_ERR_DAMAGED;
    const int64_t listOffset = r.U32(offsets->value);
    const int64_t listBytes = numStrips * entryBytes;
    if (listOffset > h->fileSize || listBytes > h->fileSize - listOffset) {
      return IMAGE_ERR_DAMAGED;
    }
    std::vector<unsigned char> list;
    try {
      list.resize(static_cast<size_t>(listBytes));
      h->stripOffsets.resize(static_cast<size_t>(numStrips));
    } catch (const std::bad_alloc&) {
      return IMAGE_ERR_OUT_OF_MEMORY;
    }
    if (!r.ReadAt(listOffset, list.data(), listBytes, h->fileSize)) return IMAGE_ERR_DAMAGED;
    for (int64_t i = 0; i < numStrips; ++i) {
      const unsigned char* p = list.data() + i * entryBytes;
      h->stripOffsets[static_cast<size_t>(i)] = entryBytes == 2 ? r.U16(p) : r.U32(p);
    }
  }

  if (h->photometric == kRgb) {
    if (!GetValue(r, *h, kTagSamplesPerPixel, &h->samplesPerPixel)) return IMAGE_ERR_DAMAGED;
    h->bitsPerSample = 8;
  } else {
    if (!GetValue(r, *h, kTagBitsPerSample, &h->bitsPerSample)) return IMAGE_ERR_DAMAGED;
    h->samplesPerPixel = 1;
  }
  return 0;
}

// The 8-bit blue, green, red of every palette index, from the colour map's
// three tables of 2^bits 16-bit entries (red, green, blue; high bytes used).
long ReadPalette(IVFileInStream* stream, const TiffHeader& h, std::vector<unsigned char>* bgr) {
  const Reader r(stream, h.bigEndian);
  const Entry* map = FindEntry(h, kTagColorMap);
  if (!map) return IMAGE_ERR_DAMAGED;
  const int64_t numColours = int64_t{1} << h.bitsPerSample;
  // The map must hold all three tables, and its values must lie in the file.
  if (map->count < 3 * numColours) return IMAGE_ERR_DAMAGED;
  const int64_t offset = EntryValue(r, *map);
  unsigned char values[3 * 256 * 2];
  const int64_t bytes = 3 * numColours * 2;
  if (static_cast<int64_t>(map->count) * 2 > h.fileSize - offset) return IMAGE_ERR_DAMAGED;
  if (!r.ReadAt(offset, values, bytes, h.fileSize)) return IMAGE_ERR_DAMAGED;
  bgr->assign(static_cast<size_t>(numColours * 3), 0);
  for (int64_t i = 0; i < numColours; ++i) {
    const unsigned red = r.U16(values + 2 * i) >> 8;
    const unsigned green = r.U16(values + 2 * (numColours + i)) >> 8;
    const unsigned blue = r.U16(values + 2 * (2 * numColours + i)) >> 8;
    (*bgr)[static_cast<size_t>(3 * i)] = static_cast<unsigned char>(blue);
    (*bgr)[static_cast<size_t>(3 * i + 1)] = static_cast<unsigned char>(green);
    (*bgr)[static_cast<size_t>(3 * i + 2)] = static_cast<unsigned char>(red);
  }
  return 0;
}

}  // namespace

long TIFFReader_cl::LoadHeader(IVFileInStream* stream, long* width, long* height,
                               long* bitsPerPixel) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  TiffHeader h;
  const long r = ReadHeader(stream, &h);
  if (r != 0) return r;
  if (width) *width = static_cast<long>(h.width);
  if (height) *height = static_cast<long>(h.height);
  if (bitsPerPixel) *bitsPerPixel = static_cast<long>(h.bitsPerSample) * h.samplesPerPixel;
  return 0;
}

long TIFFReader_cl::Load(IVFileInStream* stream, Image_cl* image) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  TiffHeader h;
  long r = ReadHeader(stream, &h);
  if (r != 0) return r;
  if (h.compression != 1 || h.photometric > kPalette) return IMAGE_ERR_UNSUPPORTED;

  const int64_t w = h.width;
  const int64_t ht = h.height;
  int64_t rowBytes = 0;
  if (h.photometric == kRgb) {
    if (h.samplesPerPixel != 3 && h.samplesPerPixel != 4) return IMAGE_ERR_UNSUPPORTED;
    rowBytes = w * h.samplesPerPixel;
  } else if (h.bitsPerSample == 8) {
    rowBytes = w;
  } else if (h.bitsPerSample == 4) {
    rowBytes = (w + 1) / 2;
  } else {
    return IMAGE_ERR_UNSUPPORTED;
  }
  if (!image_io::WithinSizeLimits(w, ht)) return IMAGE_ERR_DAMAGED;

  std::vector<unsigned char> palette;
  if (h.photometric == kPalette) {
    r = ReadPalette(stream, h, &palette);
    if (r != 0) return r;
  }

  const int64_t mapBytes = image_io::MapBytes(w, ht, 3);
  const int64_t pixelBytes = image_io::MapBytes(rowBytes, ht, 1);
  if (mapBytes < 0 || pixelBytes < 0) return IMAGE_ERR_OUT_OF_MEMORY;
  // The rows cannot be more than the file holds.
  if (pixelBytes > h.fileSize) return IMAGE_ERR_DAMAGED;
  HeapBlock map(image_io::AllocUnfilled(mapBytes));
  HeapBlock pixels(image_io::AllocUnfilled(pixelBytes));
  if (!map.get() || !pixels.get()) return IMAGE_ERR_OUT_OF_MEMORY;

  const Reader reader(stream, h.bigEndian);
  const int64_t numStrips = static_cast<int64_t>(h.stripOffsets.size());
  for (int64_t s = 0; s < numStrips; ++s) {
    const int64_t rows = s + 1 < numStrips ? h.rowsPerStrip : h.lastStripRows;
    const int64_t at = s * static_cast<int64_t>(h.rowsPerStrip) * rowBytes;
    if (!reader.ReadAt(h.stripOffsets[static_cast<size_t>(s)], pixels.get() + at, rows * rowBytes,
                       h.fileSize)) {
      return IMAGE_ERR_DAMAGED;
    }
  }

  HeapBlock opacity;
  const unsigned char* in = pixels.bytes();
  unsigned char* out = map.bytes();
  if (h.photometric == kRgb) {
    const int64_t spp = h.samplesPerPixel;
    if (spp == 4) {
      opacity.reset(image_io::AllocUnfilled(w * ht));
      if (!opacity.get()) return IMAGE_ERR_OUT_OF_MEMORY;
    }
    for (int64_t i = 0; i < w * ht; ++i) {
      const unsigned char* px = in + i * spp;
      out[3 * i] = px[2];
      out[3 * i + 1] = px[1];
      out[3 * i + 2] = px[0];
      if (spp == 4) opacity.bytes()[i] = px[3];
    }
  } else {
    for (int64_t y = 0; y < ht; ++y) {
      const unsigned char* row = in + y * rowBytes;
      for (int64_t x = 0; x < w; ++x) {
        // 4 bits: two pixels per byte, the high half first; grey values are
        // kept as they are, not scaled to 8 bits.
        const unsigned v = h.bitsPerSample == 8 ? row[x]
                           : (x & 1)            ? (row[x / 2] & 0x0Fu)
                                                : (row[x / 2] >> 4u);
        unsigned char* px = out + 3 * (y * w + x);
        if (h.photometric == kPalette) {
          std::memcpy(px, palette.data() + 3 * v, 3);
        } else {
          const unsigned char grey =
              static_cast<unsigned char>(h.photometric == kWhiteIsZero ? 255 - v : v);
          px[0] = px[1] = px[2] = grey;
        }
      }
    }
  }

  r = AdoptColorMap(image, static_cast<long>(w), static_cast<long>(ht), map.release());
  if (r != 0) return r;
  image->GenMipMaps() = 1;
  if (opacity.get()) {
    r = AdoptOpacityMap(image, static_cast<long>(w), static_cast<long>(ht), opacity.release());
    if (r != 0) return r;
  }
  return 0;
}
