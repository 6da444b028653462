// PCX files: a 128-byte header, run-length encoded rows (planes one after the
// other within a row) and an optional 256-colour palette ending the file,
// marked by the byte 12 769 bytes before the end.
#include "ostbase71/graphics/image/PCXReader_cl.h"

#include "ostbase71/streams/IVFileStream.h"
#include "graphics/image/ImageFileIO.h"

#include <cstdlib>
#include <cstring>

using image_io::HeapBlock;

namespace {

constexpr int kPcxHeaderBytes = 128;
constexpr int kPaletteBlockBytes = 769;

struct PcxHeader {
  long width;
  long height;
  int planes;
  int64_t bytesPerLine;
  int paletteInfo;
  bool hasPalette;
  unsigned char palette[kPaletteBlockBytes];
  int64_t dataBytes;
};

long ReadHeader(IVFileInStream* stream, PcxHeader* h) {
  unsigned char b[kPcxHeaderBytes];
  if (!image_io::ReadExact(stream, b, kPcxHeaderBytes)) return IMAGE_ERR_DAMAGED;
  if (b[0] != 10 || b[1] < 5 || b[2] != 1 || b[3] != 8) return IMAGE_ERR_UNSUPPORTED;
  h->width = static_cast<long>(image_io::U16(b + 8)) - image_io::U16(b + 4) + 1;
  h->height = static_cast<long>(image_io::U16(b + 10)) - image_io::U16(b + 6) + 1;
  h->planes = b[65];
  h->bytesPerLine = image_io::U16(b + 66);
  h->paletteInfo = image_io::U16(b + 68);
  const int64_t fileSize = stream->GetSize();
  h->hasPalette = false;
  std::memset(h->palette, 0, sizeof(h->palette));
  if (fileSize >= kPaletteBlockBytes &&
      stream->SetPos(static_cast<int>(fileSize - kPaletteBlockBytes), 0) &&
      image_io::ReadExact(stream, h->palette, kPaletteBlockBytes)) {
    h->hasPalette = h->palette[0] == 12;
  }
  h->dataBytes = fileSize - kPcxHeaderBytes - (h->hasPalette ? kPaletteBlockBytes : 0);
  if (h->dataBytes < 0) return IMAGE_ERR_DAMAGED;
  if (h->width < 1 || h->height < 1) return IMAGE_ERR_DAMAGED;
  return 0;
}

// Run-length decoding over one input block: a byte below 192 is a value, a
// byte of 192 or more repeats the next byte by its low 6 bits. Values a run
// gives beyond the line asked for are dropped.
class PcxDecoder {
 public:
  PcxDecoder(const unsigned char* in, int64_t size) : m_in(in), m_size(size) {}

  // Decodes one plane line of lineBytes values and calls put(x, value) for
  // x = 0 .. width - 1. The values past the width are the line's padding:
  // encoders code them with the line, often in the same run as its last
  // pixels, so they are decoded and dropped, never skipped as coded bytes.
  // False when the input ends before the width is reached; padding that the
  // input's end cuts short is no loss.
  template <typename Put>
  bool DecodeLine(int64_t width, int64_t lineBytes, Put put) {
    int64_t x = 0;
    while (x < lineBytes) {
      if (m_pos >= m_size) return x >= width;
      unsigned value = m_in[m_pos++];
      unsigned run = 1;
      if (value >= 192) {
        if (m_pos >= m_size) return x >= width;
        run = value & 0x3F;
        value = m_in[m_pos++];
      }
      for (unsigned k = 0; k < run && x < lineBytes; ++k, ++x) {
        if (x < width) put(x, value);
      }
    }
    return true;
  }

 private:
  const unsigned char* m_in;
  int64_t m_size;
  int64_t m_pos = 0;
};

}  // namespace

long PCXReader_cl::LoadHeader(IVFileInStream* stream, long* width, long* height,
                              long* bitsPerPixel) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  PcxHeader h;
  long r = ReadHeader(stream, &h);
  if (r != 0) return r;
  if (width) *width = h.width;
  if (height) *height = h.height;
  if (bitsPerPixel) *bitsPerPixel = h.planes * 8;
  return 0;
}

long PCXReader_cl::Load(IVFileInStream* stream, Image_cl* image) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  PcxHeader h;
  long r = ReadHeader(stream, &h);
  if (r != 0) return r;
  // Four planes have no defined meaning for this reader.
  if (h.planes == 4) return IMAGE_ERR_UNSUPPORTED;
  enum { kPalette, kGrey, kRgb } mode;
  if (h.hasPalette) {
    if (h.planes != 1) return IMAGE_ERR_DAMAGED;
    mode = kPalette;
  } else if (h.planes == 1 && h.paletteInfo == 2) {
    mode = kGrey;
  } else if (h.planes == 3) {
    mode = kRgb;
  } else {
    return IMAGE_ERR_DAMAGED;
  }
  const int64_t w = h.width;
  const int64_t ht = h.height;
  if (!image_io::WithinSizeLimits(w, ht)) return IMAGE_ERR_DAMAGED;
  if (h.bytesPerLine < w) return IMAGE_ERR_DAMAGED;
  const int64_t mapBytes = image_io::MapBytes(w, ht, 3);
  if (mapBytes < 0) return IMAGE_ERR_OUT_OF_MEMORY;
  // Two input bytes give at most 63 values.
  if ((h.dataBytes / 2 + 1) * 63 < w * ht * h.planes) return IMAGE_ERR_DAMAGED;

  HeapBlock data(static_cast<char*>(std::malloc(static_cast<size_t>(h.dataBytes + 1))));
  HeapBlock map(image_io::AllocZeroed(mapBytes));
  if (!data.get() || !map.get()) return IMAGE_ERR_OUT_OF_MEMORY;
  if (!stream->SetPos(kPcxHeaderBytes, 0) ||
      !image_io::ReadExact(stream, data.get(), h.dataBytes)) {
    return IMAGE_ERR_DAMAGED;
  }
  PcxDecoder decoder(data.bytes(), h.dataBytes);
  const unsigned char* pal = h.palette + 1;
  for (int64_t y = 0; y < ht; ++y) {
    unsigned char* row = map.bytes() + y * w * 3;
    bool ok = true;
    if (mode == kRgb) {
      for (int p = 0; p < 3 && ok; ++p) {
        ok = decoder.DecodeLine(w, h.bytesPerLine, [row, p](int64_t x, unsigned v) {
          row[3 * x + 2 - p] = static_cast<unsigned char>(v);
        });
      }
    } else {
      const bool grey = mode == kGrey;
      ok = decoder.DecodeLine(w, h.bytesPerLine, [row, pal, grey](int64_t x, unsigned v) {
        unsigned char* px = row + 3 * x;
        if (grey) {
          px[0] = px[1] = px[2] = static_cast<unsigned char>(v);
        } else {
          px[0] = pal[3 * v + 2];
          px[1] = pal[3 * v + 1];
          px[2] = pal[3 * v];
        }
      });
    }
    if (!ok) return IMAGE_ERR_DAMAGED;  // the rows stop short of the image
  }

  r = AdoptColorMap(image, h.width, h.height, map.release());
  if (r != 0) return r;
  image->GenMipMaps() = 1;
  return 0;
}
