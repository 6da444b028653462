// BMP files: a 14-byte file header, an information header (40 bytes, or 12 in
// the core form), an optional palette and rows stored bottom-up, each padded
// to a multiple of 4 bytes.
#include "ostbase71/graphics/image/BMPReader_cl.h"

#include "ostbase71/streams/IVFileStream.h"
#include "graphics/image/ImageFileIO.h"

#include <cstdlib>
#include <cstring>

using image_io::HeapBlock;

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kCoreInfoHeaderBytes = 12;
constexpr int kPaletteBytes = 1024;

struct BmpHeader {
  int64_t pixelOffset;
  int64_t infoSize;
  long width;
  long height;
  int bits;
  uint32_t compression;
  bool core;
};

int64_t PaddedRow(int64_t bytes) {
  return (bytes + 3) / 4 * 4;
}

long ReadHeader(IVFileInStream* stream, BmpHeader* out) {
  unsigned char f[kFileHeaderBytes];
  if (!image_io::ReadExact(stream, f, kFileHeaderBytes)) return IMAGE_ERR_DAMAGED;
  if (f[0] != 'B' || f[1] != 'M') return IMAGE_ERR_UNKNOWN_TYPE;
  unsigned char info[kInfoHeaderBytes] = {};
  const int64_t got = image_io::ReadSome(stream, info, kInfoHeaderBytes);
  if (got < 4) return IMAGE_ERR_DAMAGED;
  out->pixelOffset = image_io::U32(f + 10);
  out->infoSize = image_io::U32(info);
  out->core = out->infoSize == kCoreInfoHeaderBytes;
  if (out->core) {
    if (got < kCoreInfoHeaderBytes) return IMAGE_ERR_DAMAGED;
    out->width = image_io::S16(info + 4);
    out->height = image_io::S16(info + 6);
    out->bits = image_io::U16(info + 10);
    out->compression = 0;
  } else {
    if (got < 20) return IMAGE_ERR_DAMAGED;
    out->width = image_io::S16(info + 4);
    out->height = image_io::S16(info + 8);
    out->bits = image_io::U16(info + 14);
    out->compression = image_io::U32(info + 16);
  }
  const bool ok = (out->bits == 24 && out->compression == 0) ||
                  (out->bits == 8 && (out->compression == 0 || out->compression == 1));
  if (!ok) return IMAGE_ERR_UNSUPPORTED;
  // Rows stored top-down (negative height) are a variant this reader does not
  // handle; an empty image is a damaged one.
  if (out->height < 0) return IMAGE_ERR_UNSUPPORTED;
  if (out->width < 1 || out->height < 1) return IMAGE_ERR_DAMAGED;
  return 0;
}

// Decodes RLE8 data into rows of 3-byte pixels, the first stored row at the
// bottom of out. A row ends
// only at an end-of-line escape: pixels that runs give past the row's end are
// dropped, since encoders that code every row to a padded width (40 pixels
// for a width of 37, say) put the padding into the runs. Decoding
// stops at the end of the input, at the end-of-bitmap escape or after the
// last row. The delta escape (2) is read as an absolute run of two pixels, as
// the engine always did.
void DecodeRle8(const unsigned char* in, int64_t inBytes, const unsigned char* palette,
                int entryBytes, unsigned char* out, int64_t width, int64_t height) {
  int64_t x = 0;  // output pixel in the row
  int64_t y = 0;  // output row
  int64_t i = 0;  // input byte
  auto put = [&](unsigned index) {
    if (x < width) {
      std::memcpy(out + 3 * ((height - 1 - y) * width + x), palette + entryBytes * index, 3);
    }
    ++x;
  };
  while (i + 1 < inBytes && y < height) {
    const unsigned n = in[i++];
    const unsigned v = in[i++];
    if (n > 0) {
      for (unsigned k = 0; k < n; ++k) put(v);
    } else if (v == 0) {
      // At the start of a row an end-of-line has nothing to end.
      if (x != 0) {
        x = 0;
        ++y;
      }
    } else if (v == 1) {
      break;
    } else {
      for (unsigned k = 0; k < v && i < inBytes; ++k) put(in[i++]);
      if (v & 1) ++i;
    }
  }
}

}  // namespace

long BMPReader_cl::LoadHeader(IVFileInStream* stream, long* width, long* height,
                              long* bitsPerPixel) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  BmpHeader h;
  long r = ReadHeader(stream, &h);
  if (r != 0) return r;
  if (width) *width = h.width;
  if (height) *height = h.height;
  if (bitsPerPixel) *bitsPerPixel = h.bits;
  return 0;
}

long BMPReader_cl::Load(IVFileInStream* stream, Image_cl* image) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  const int64_t fileSize = stream->GetSize();
  BmpHeader h;
  long r = ReadHeader(stream, &h);
  if (r != 0) return r;
  const int64_t w = h.width;
  const int64_t ht = h.height;
  if (!image_io::WithinSizeLimits(w, ht)) return IMAGE_ERR_DAMAGED;
  const int64_t mapBytes = image_io::MapBytes(w, ht, 3);
  if (mapBytes < 0) return IMAGE_ERR_OUT_OF_MEMORY;
  if (h.pixelOffset >= fileSize) return IMAGE_ERR_DAMAGED;
  const int64_t dataBytes = fileSize - h.pixelOffset;

  unsigned char palette[kPaletteBytes] = {};
  const int entryBytes = h.core ? 3 : 4;
  if (h.bits == 8) {
    // Files with fewer than 256 colours keep a shorter palette; whatever the
    // 1024 bytes hold past it is never indexed by their pixels.
    const int64_t paletteOffset = kFileHeaderBytes + h.infoSize;
    if (paletteOffset >= fileSize || !stream->SetPos(static_cast<int>(paletteOffset), 0)) {
      return IMAGE_ERR_DAMAGED;
    }
    image_io::ReadSome(stream, palette, kPaletteBytes);
  }

  // What the pixel data need at least, checked before anything is allocated.
  int64_t needed;
  if (h.bits == 24) {
    needed = PaddedRow(3 * w) * (ht - 1) + 3 * w;
  } else if (h.compression == 0) {
    needed = PaddedRow(w) * (ht - 1) + w;
  } else {
    // One two-byte run yields at most 255 pixels.
    needed = (w * ht + 254) / 255 * 2;
  }
  if (dataBytes < needed) return IMAGE_ERR_DAMAGED;

  if (h.bits == 24) {
    // The rows go from the stream straight into their place in the map; the
    // bytes after them (row padding, whatever follows the last row) are
    // still read, so that a stream shorter than its size is refused as
    // before.
    HeapBlock map(image_io::AllocUnfilled(mapBytes));
    if (!map.get()) return IMAGE_ERR_OUT_OF_MEMORY;
    if (!stream->SetPos(static_cast<int>(h.pixelOffset), 0)) return IMAGE_ERR_DAMAGED;
    const int64_t rowBytes = 3 * w;
    const int64_t padBytes = PaddedRow(rowBytes) - rowBytes;
    unsigned char skip[4096];
    int64_t left = dataBytes;
    for (int64_t y = ht - 1; y >= 0; --y) {
      if (!image_io::ReadExact(stream, map.get() + y * rowBytes, rowBytes)) {
        return IMAGE_ERR_DAMAGED;
      }
      left -= rowBytes;
      const int64_t pad = y > 0 ? padBytes : 0;
      if (!image_io::ReadExact(stream, skip, pad)) return IMAGE_ERR_DAMAGED;
      left -= pad;
    }
    while (left > 0) {
      const int64_t n = left < static_cast<int64_t>(sizeof(skip)) ? left : sizeof(skip);
      if (!image_io::ReadExact(stream, skip, n)) return IMAGE_ERR_DAMAGED;
      left -= n;
    }
    r = AdoptColorMap(image, h.width, h.height, map.release());
    if (r != 0) return r;
    image->GenMipMaps() = 1;
    return 0;
  }

  HeapBlock data(static_cast<char*>(std::malloc(static_cast<size_t>(dataBytes))));
  // Run-length data may leave pixels unset, which stay black.
  HeapBlock map(h.compression == 0 ? image_io::AllocUnfilled(mapBytes)
                                   : image_io::AllocZeroed(mapBytes));
  if (!data.get() || !map.get()) return IMAGE_ERR_OUT_OF_MEMORY;
  if (!stream->SetPos(static_cast<int>(h.pixelOffset), 0) ||
      !image_io::ReadExact(stream, data.get(), dataBytes)) {
    return IMAGE_ERR_DAMAGED;
  }
  const unsigned char* in = data.bytes();
  unsigned char* out = map.bytes();

  if (h.compression == 0) {
    const int64_t rowBytes = PaddedRow(w);
    for (int64_t y = 0; y < ht; ++y) {
      const unsigned char* src = in + (ht - 1 - y) * rowBytes;
      unsigned char* dst = out + y * 3 * w;
      for (int64_t x = 0; x < w; ++x, dst += 3) {
        const unsigned char* entry = palette + entryBytes * src[x];
        dst[0] = entry[0];
        dst[1] = entry[1];
        dst[2] = entry[2];
      }
    }
  } else {
    DecodeRle8(in, dataBytes, palette, entryBytes, out, w, ht);
  }

  r = AdoptColorMap(image, h.width, h.height, map.release());
  if (r != 0) return r;
  image->GenMipMaps() = 1;
  return 0;
}

long Image_cl::SaveBMP(IVFileOutStream* stream) {
  if (!stream) return IMAGE_ERR_WRITE;
  long r = UnpackRawMapsIfHeld();
  if (r < 0) return r;
  const MapNode_t* colour = List(KIND_COLOR).first;
  if (!colour || m_iWidth < 1 || m_iHeight < 1) return IMAGE_ERR_NOTHING_TO_SAVE;
  const int64_t rowBytes = PaddedRow(3 * static_cast<int64_t>(m_iWidth));
  const int64_t dataBytes = rowBytes * m_iHeight;
  if (dataBytes > image_io::kMaxBufferBytes - 54) return IMAGE_ERR_OUT_OF_MEMORY;
  HeapBlock data(image_io::AllocZeroed(dataBytes));
  if (!data.get()) return IMAGE_ERR_OUT_OF_MEMORY;
  for (long y = 0; y < m_iHeight; ++y) {
    std::memcpy(data.get() + (m_iHeight - 1 - y) * rowBytes, colour->data + y * 3 * m_iWidth,
                static_cast<size_t>(3 * m_iWidth));
  }
  unsigned char h[54] = {};
  h[0] = 'B';
  h[1] = 'M';
  image_io::Put32(h + 2, static_cast<uint32_t>(54 + dataBytes));
  image_io::Put32(h + 10, 54);
  image_io::Put32(h + 14, 40);
  image_io::Put32(h + 18, static_cast<uint32_t>(m_iWidth));
  image_io::Put32(h + 22, static_cast<uint32_t>(m_iHeight));
  image_io::Put16(h + 26, 1);
  image_io::Put16(h + 28, 24);
  image_io::Put32(h + 34, static_cast<uint32_t>(dataBytes));
  image_io::Put32(h + 38, 2834);
  image_io::Put32(h + 42, 2834);
  if (!image_io::WriteAll(stream, h, sizeof(h))) return IMAGE_ERR_WRITE;
  if (!image_io::WriteAll(stream, data.get(), dataBytes)) return IMAGE_ERR_WRITE;
  if (!image_io::FlushedAll(stream)) return IMAGE_ERR_WRITE;
  return 0;
}
