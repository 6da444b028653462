// TGA files: an 18-byte header, an identification field, an optional colour
// map and the pixels, plain or run-length encoded, starting in the corner that
// descriptor bits 4 and 5 name.
#include "ostbase71/graphics/image/TGAReader_cl.h"

#include "ostbase71/streams/IVFileStream.h"
#include "graphics/image/ImageFileIO.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using image_io::HeapBlock;

namespace {

constexpr int kTgaHeaderBytes = 18;

struct TgaHeader {
  int idLength;
  int mapType;
  int imageType;
  int64_t firstEntry;
  int64_t mapLength;
  int entryBits;  // 15 counts as 16
  long width;
  long height;
  int depth;
  int descriptor;
};

bool IsEntrySize(int bits) {
  return bits == 16 || bits == 24 || bits == 32;
}

long ReadHeader(IVFileInStream* stream, TgaHeader* h) {
  unsigned char b[kTgaHeaderBytes];
  if (!image_io::ReadExact(stream, b, kTgaHeaderBytes)) return IMAGE_ERR_DAMAGED;
  h->idLength = b[0];
  h->mapType = b[1];
  h->imageType = b[2];
  h->firstEntry = image_io::U16(b + 3);
  h->mapLength = image_io::U16(b + 5);
  h->entryBits = b[7] == 15 ? 16 : b[7];
  h->width = image_io::S16(b + 12);
  h->height = image_io::S16(b + 14);
  h->depth = b[16];
  h->descriptor = b[17];
  bool ok;
  switch (h->imageType) {
    case 1:
    case 9:
      ok = h->mapType == 1 && h->depth == 8 && IsEntrySize(h->entryBits);
      break;
    case 2:
    case 10:
      // Only depths that give whole bytes per channel can be converted; a
      // colour map must have entries this reader can read.
      ok = (h->depth == 16 || h->depth == 24 || h->depth == 32) &&
           (h->mapType != 1 || IsEntrySize(h->entryBits));
      break;
    case 3:
    case 11:
      ok = h->mapType == 0 && h->depth == 8;
      break;
    default:
      ok = false;
  }
  if (!ok) return IMAGE_ERR_UNSUPPORTED;
  if (h->width < 1 || h->height < 1) return IMAGE_ERR_DAMAGED;
  return 0;
}

void Expand16(unsigned v, unsigned char* bgr) {
  bgr[0] = static_cast<unsigned char>(v << 3);
  bgr[1] = static_cast<unsigned char>((v >> 2) & 0xF8);
  bgr[2] = static_cast<unsigned char>((v >> 7) & 0xF8);
}

// How stored pixels turn into blue, green, red and opacity.
enum PixelMode {
  kPlain,       // true colour as stored
  kGrey,        // one grey byte
  kIndexed,     // an index into the colour map
  kThroughMap,  // true colour whose bytes index the colour map
};

// Writes decoded pixels into the colour and opacity maps in the order the
// file stores them, starting at the corner the descriptor names. The
// conversion is a template per stored pixel size so that every copy has a
// size known at compile time.
template <int Bpp, PixelMode Mode>
class PixelWriter {
 public:
  PixelWriter(unsigned char* colour, unsigned char* opacity, int64_t width, int64_t height,
              int orientation, const std::vector<unsigned char>& map3)
      : m_colour(colour),
        m_opacity(opacity),
        m_width(width),
        m_height(height),
        m_fromTop((orientation & 2) != 0),
        m_step((orientation & 1) ? -1 : 1),
        m_map(map3.data()),
        m_mapSize(map3.size()) {
    StartRow();
  }

  bool Done() const { return m_row >= m_height; }

  // The stored pixel at src as blue, green, red, alpha.
  void Convert(const unsigned char* src, unsigned char bgra[4]) const {
    bgra[0] = bgra[1] = bgra[2] = bgra[3] = 0;
    if constexpr (Mode == kGrey) {
      bgra[0] = bgra[1] = bgra[2] = src[0];
    } else if constexpr (Mode == kIndexed) {
      for (unsigned c = 0; c < 3; ++c) bgra[c] = MapByte(3u * src[0] + c);
    } else if constexpr (Bpp == 2) {
      Expand16(image_io::U16(src), bgra);
    } else {
      std::memcpy(bgra, src, Bpp);
    }
    if constexpr (Mode == kThroughMap) {
      for (int c = 0; c < (Bpp == 4 ? 4 : 3); ++c) bgra[c] = MapByte(bgra[c]);
    }
  }

  // Stores count copies of one pixel from the current place on and moves on;
  // count is at least 1 and not beyond the pixels left in the row.
  void Fill(const unsigned char bgra[4], int64_t count) {
    const int64_t first = m_index, step = m_step;
    if (step > 0) {
      // Twelve bytes (four pixels) at a time from a pattern of the colour,
      // then four-byte stores whose fourth byte lands on the next pixel,
      // which is written after it; the last pixel bytewise. Runs are short,
      // so memset and memcpy calls would cost more than the stores.
      unsigned char* c = m_colour + 3 * first;
      unsigned char pattern[16];
      for (int k = 0; k < 15; ++k) pattern[k] = bgra[k % 3];
      pattern[15] = 0;
      int64_t k = 0;
      for (; k + 4 <= count; k += 4) {
        std::memcpy(c + 3 * k, pattern, 8);
        std::memcpy(c + 3 * k + 8, pattern + 8, 4);
      }
      for (; k + 1 < count; ++k) std::memcpy(c + 3 * k, pattern, 4);
      if (k < count) std::memcpy(c + 3 * k, pattern, 3);
      if constexpr (Bpp == 4) {
        unsigned char* o = m_opacity + first;
        const uint64_t a = 0x0101010101010101ull * bgra[3];
        if (count >= 8) {
          for (k = 0; k + 8 <= count; k += 8) std::memcpy(o + k, &a, 8);
          std::memcpy(o + count - 8, &a, 8);
        } else {
          for (k = 0; k < count; ++k) o[k] = bgra[3];
        }
      }
    } else {
      for (int64_t k = 0; k < count; ++k) std::memcpy(m_colour + 3 * (first - k), bgra, 3);
      if constexpr (Bpp == 4) {
        for (int64_t k = 0; k < count; ++k) m_opacity[first - k] = bgra[3];
      }
    }
    Advance(count);
  }

  // Converts and stores count stored pixels from src, as Fill.
  void Copy(const unsigned char* src, int64_t count) {
    const int64_t first = m_index, step = m_step;
    if constexpr (Bpp == 4 && Mode == kPlain) {
      if (step > 0) {
        // Two pixels a word: their colours are packed into six bytes and
        // stored as eight, the last two landing on the next pixel, which is
        // written after them (hence one pixel always left for the tail).
        static_assert(std::endian::native == std::endian::little,
                      "words hold the stored bytes in file order");
        unsigned char* c = m_colour + 3 * first;
        unsigned char* o = m_opacity + first;
        int64_t k = 0;
        for (; k + 2 < count; k += 2) {
          uint64_t v;
          std::memcpy(&v, src + 4 * k, 8);
          const uint64_t colours = (v & 0xFFFFFFull) | ((v >> 8) & 0xFFFFFF000000ull);
          std::memcpy(c + 3 * k, &colours, 8);
          o[k] = static_cast<unsigned char>(v >> 24);
          o[k + 1] = static_cast<unsigned char>(v >> 56);
        }
        for (; k < count; ++k) {
          std::memcpy(c + 3 * k, src + 4 * k, 3);
          o[k] = src[4 * k + 3];
        }
        Advance(count);
        return;
      }
    }
    unsigned char bgra[4];
    for (int64_t k = 0; k < count; ++k, src += Bpp) {
      const int64_t i = first + k * step;
      Convert(src, bgra);
      std::memcpy(m_colour + 3 * i, bgra, 3);
      if constexpr (Bpp == 4) m_opacity[i] = bgra[3];
    }
    Advance(count);
  }

  // Pixels left in the current row.
  int64_t LeftInRow() const { return m_width - m_column; }

 private:
  unsigned char MapByte(unsigned index) const { return index < m_mapSize ? m_map[index] : 0; }

  void Advance(int64_t count) {
    m_index += count * m_step;
    m_column += count;
    if (m_column == m_width) {
      ++m_row;
      StartRow();
    }
  }

  void StartRow() {
    m_column = 0;
    if (m_row >= m_height) return;
    const int64_t y = m_fromTop ? m_row : m_height - 1 - m_row;
    m_index = y * m_width + (m_step < 0 ? m_width - 1 : 0);
  }

  unsigned char* m_colour;
  unsigned char* m_opacity;
  int64_t m_width;
  int64_t m_height;
  bool m_fromTop;
  int64_t m_step;
  const unsigned char* m_map;
  size_t m_mapSize;
  int64_t m_row = 0;
  int64_t m_column = 0;
  int64_t m_index = 0;
};

// Reads rows of plain pixels, one row at a time through a buffer of a row.
template <int Bpp, PixelMode Mode>
long ReadPlain(IVFileInStream* stream, PixelWriter<Bpp, Mode>& writer, int64_t width,
               int64_t height) {
  std::vector<unsigned char> row(static_cast<size_t>(width * Bpp));
  for (int64_t y = 0; y < height; ++y) {
    if (!image_io::ReadExact(stream, row.data(), width * Bpp)) return IMAGE_ERR_DAMAGED;
    writer.Copy(row.data(), width);
  }
  return 0;
}

// Decodes run-length packets from in straight into the maps. Packets may
// cross rows; pixels that the last packet gives past the image are dropped.
template <int Bpp, PixelMode Mode>
long DecodeRle(const unsigned char* p, const unsigned char* end, PixelWriter<Bpp, Mode>& writer) {
  while (!writer.Done()) {
    if (p >= end) return IMAGE_ERR_DAMAGED;  // the packets stop short of the image
    int64_t count = (*p & 0x7F) + 1;
    const bool repeat = (*p & 0x80) != 0;
    ++p;
    if (repeat) {
      if (end - p < Bpp) return IMAGE_ERR_DAMAGED;
      unsigned char bgra[4];
      writer.Convert(p, bgra);
      while (count > 0 && !writer.Done()) {
        const int64_t n = count < writer.LeftInRow() ? count : writer.LeftInRow();
        writer.Fill(bgra, n);
        count -= n;
      }
      p += Bpp;
    } else {
      if (end - p < count * Bpp) return IMAGE_ERR_DAMAGED;
      const unsigned char* next = p + count * Bpp;
      while (count > 0 && !writer.Done()) {
        const int64_t n = count < writer.LeftInRow() ? count : writer.LeftInRow();
        writer.Copy(p, n);
        p += n * Bpp;
        count -= n;
      }
      p = next;
    }
  }
  return 0;
}

template <int Bpp, PixelMode Mode>
long DecodePixels(IVFileInStream* stream, const unsigned char* rle, const unsigned char* rleEnd,
                  unsigned char* colour, unsigned char* opacity, int64_t width, int64_t height,
                  int orientation, const std::vector<unsigned char>& map3) {
  PixelWriter<Bpp, Mode> writer(colour, opacity, width, height, orientation, map3);
  return rle ? DecodeRle(rle, rleEnd, writer) : ReadPlain(stream, writer, width, height);
}

}  // namespace

long TGAReader_cl::LoadHeader(IVFileInStream* stream, long* width, long* height,
                              long* bitsPerPixel) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  TgaHeader h;
  long r = ReadHeader(stream, &h);
  if (r != 0) return r;
  if (width) *width = h.width;
  if (height) *height = h.height;
  if (bitsPerPixel) *bitsPerPixel = h.depth;
  return 0;
}

long TGAReader_cl::Load(IVFileInStream* stream, Image_cl* image) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  TgaHeader h;
  long r = ReadHeader(stream, &h);
  if (r != 0) return r;
  const int64_t fileSize = stream->GetSize();
  const int64_t w = h.width;
  const int64_t ht = h.height;
  if (!image_io::WithinSizeLimits(w, ht)) return IMAGE_ERR_DAMAGED;
  const int bpp = h.depth / 8;
  const int64_t pixels = w * ht;
  const int64_t decodedBytes = image_io::MapBytes(w, ht, bpp);
  if (decodedBytes < 0) return IMAGE_ERR_OUT_OF_MEMORY;

  // The colour map, converted to 3 bytes per entry (blue, green, red) so that
  // an index always finds its entry at a stride of 3, whatever the stored
  // entry size.
  const bool hasMap = h.mapType == 1;
  const int64_t mapBytes = hasMap ? h.mapLength * h.entryBits / 8 : 0;
  std::vector<unsigned char> map3;
  if (hasMap && mapBytes > 0) {
    const int64_t mapOffset = kTgaHeaderBytes + h.idLength + h.firstEntry * h.entryBits / 8;
    if (mapOffset + mapBytes > fileSize) return IMAGE_ERR_DAMAGED;
    std::vector<unsigned char> stored(static_cast<size_t>(mapBytes));
    if (!stream->SetPos(static_cast<int>(mapOffset), 0) ||
        !image_io::ReadExact(stream, stored.data(), mapBytes)) {
      return IMAGE_ERR_DAMAGED;
    }
    map3.resize(static_cast<size_t>(h.mapLength * 3));
    const int entryBytes = h.entryBits / 8;
    for (int64_t i = 0; i < h.mapLength; ++i) {
      const unsigned char* e = stored.data() + i * entryBytes;
      if (entryBytes == 2) {
        Expand16(image_io::U16(e), &map3[static_cast<size_t>(3 * i)]);
      } else {
        std::memcpy(&map3[static_cast<size_t>(3 * i)], e, 3);
      }
    }
  }

  const int64_t pixelOffset = kTgaHeaderBytes + h.idLength + mapBytes;
  const int64_t available = fileSize - pixelOffset;
  const bool rle = h.imageType >= 9;
  if (!rle && available < decodedBytes) return IMAGE_ERR_DAMAGED;
  // A run-length packet of 1 + bpp bytes yields at most 128 pixels.
  if (rle && (available < 1 || (available + bpp) / (1 + bpp) * 128 < pixels)) {
    return IMAGE_ERR_DAMAGED;
  }

  // Every pixel of both maps is written below.
  HeapBlock colour(image_io::AllocUnfilled(pixels * 3));
  HeapBlock opacity(h.depth == 32 ? image_io::AllocUnfilled(pixels) : nullptr);
  if (!colour.get() || (h.depth == 32 && !opacity.get())) return IMAGE_ERR_OUT_OF_MEMORY;
  if (!stream->SetPos(static_cast<int>(pixelOffset), 0)) return IMAGE_ERR_DAMAGED;
  HeapBlock in;
  if (rle) {
    in.reset(static_cast<char*>(std::malloc(static_cast<size_t>(available))));
    if (!in.get()) return IMAGE_ERR_OUT_OF_MEMORY;
    if (!image_io::ReadExact(stream, in.get(), available)) return IMAGE_ERR_DAMAGED;
  }
  const unsigned char* rleBegin = rle ? in.bytes() : nullptr;
  const unsigned char* rleEnd = rle ? in.bytes() + available : nullptr;

  const bool grey = h.imageType == 3 || h.imageType == 11;
  const bool mapped = h.imageType == 1 || h.imageType == 9;
  const bool trueColourWithMap = !mapped && !grey && hasMap;
  const int orientation = (h.descriptor >> 4) & 3;
  unsigned char* c = colour.bytes();
  unsigned char* o = opacity.bytes();
  switch (bpp) {
    case 1:
      r = grey
              ? DecodePixels<1, kGrey>(stream, rleBegin, rleEnd, c, o, w, ht, orientation, map3)
              : DecodePixels<1, kIndexed>(stream, rleBegin, rleEnd, c, o, w, ht, orientation, map3);
      break;
    case 2:
      r = trueColourWithMap
              ? DecodePixels<2, kThroughMap>(stream, rleBegin, rleEnd, c, o, w, ht, orientation,
                                             map3)
              : DecodePixels<2, kPlain>(stream, rleBegin, rleEnd, c, o, w, ht, orientation, map3);
      break;
    case 3:
      r = trueColourWithMap
              ? DecodePixels<3, kThroughMap>(stream, rleBegin, rleEnd, c, o, w, ht, orientation,
                                             map3)
              : DecodePixels<3, kPlain>(stream, rleBegin, rleEnd, c, o, w, ht, orientation, map3);
      break;
    default:
      r = trueColourWithMap
              ? DecodePixels<4, kThroughMap>(stream, rleBegin, rleEnd, c, o, w, ht, orientation,
                                             map3)
              : DecodePixels<4, kPlain>(stream, rleBegin, rleEnd, c, o, w, ht, orientation, map3);
      break;
  }
  if (r != 0) return r;

  r = AdoptColorMap(image, h.width, h.height, colour.release());
  if (r != 0) return r;
  image->GenMipMaps() = 1;
  if (opacity.get()) {
    r = AdoptOpacityMap(image, h.width, h.height, opacity.release());
    if (r != 0) return r;
  }
  return 0;
}
