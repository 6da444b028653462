// DDS files: "DDS ", a 124-byte surface description (32-bit little-endian
// fields) and the pixel data from offset 128: face after face, within a face
// the mip levels from the top down, a palettised face starting with its
// 256-entry palette.
#include "ostbase71/graphics/image/DDSReader_cl.h"

#include "ostbase71/streams/IVFileStream.h"
#include "graphics/image/ImageFileIO.h"

#include <bit>
#include <cstdlib>
#include <cstring>

using image_io::HeapBlock;
using image_io::U16;
using image_io::U32;

namespace {

constexpr int kDdsHeaderBytes = 128;
constexpr int kDdsPaletteBytes = 1024;
// No surface of 32-bit sides has more levels than this.
constexpr int64_t kMaxLevels = 32;

constexpr uint32_t kFlagDepth = 0x800000;
constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelPalette8 = 0x20;
constexpr uint32_t kCapsCubeMap = 0x200;
constexpr uint32_t kCapsAllFaces = 0xFC00;
constexpr uint32_t kCapsVolume = 0x200000;

struct PixelFormat {
  RawExternalFormal_e format = RAW_FORMAT_NONE;
  int bits = 0;  // per pixel
  ImageRawMapHint_e hint = IMAGE_RAW_HINT_NONE;
  bool alpha = false;
};

bool IsBlockFormat(RawExternalFormal_e f) {
  return f == RAW_FORMAT_DXT1 || f == RAW_FORMAT_DXT3 || f == RAW_FORMAT_DXT5;
}

long ClassifyPixels(const unsigned char* h, PixelFormat* out) {
  const uint32_t flags = U32(h + 80);
  const uint32_t bits = U32(h + 88);
  if (flags & kPixelFourCC) {
    if (std::memcmp(h + 84, "DXT1", 4) == 0) {
      // DXT1 carries its own one-bit alpha but is not the block format with
      // separate alpha that hint 1 names; it reports no hint.
      *out = {RAW_FORMAT_DXT1, 4, IMAGE_RAW_HINT_NONE, true};
    } else if (std::memcmp(h + 84, "DXT3", 4) == 0) {
      *out = {RAW_FORMAT_DXT3, 8, IMAGE_RAW_HINT_COMPRESSED_ALPHA, true};
    } else if (std::memcmp(h + 84, "DXT5", 4) == 0) {
      *out = {RAW_FORMAT_DXT5, 8, IMAGE_RAW_HINT_COMPRESSED_ALPHA, true};
    } else {
      return IMAGE_ERR_UNSUPPORTED;
    }
    return 0;
  }
  if (flags & kPixelRgb) {
    if (bits == 16) {
      const uint32_t r = U32(h + 92), g = U32(h + 96), b = U32(h + 100), a = U32(h + 104);
      if (r == 0x7C00 && g == 0x3E0 && b == 0x1F && a == 0) {
        *out = {RAW_FORMAT_X1R5G5B5, 16, IMAGE_RAW_HINT_NONE, false};
      } else if (r == 0xF800 && g == 0x7E0 && b == 0x1F && a == 0) {
        *out = {RAW_FORMAT_R5G6B5, 16, IMAGE_RAW_HINT_NONE, false};
      } else if (r == 0x7C00 && g == 0x3E0 && b == 0x1F && a == 0x8000) {
        *out = {RAW_FORMAT_A1R5G5B5, 16, IMAGE_RAW_HINT_NONE, true};
      } else if (r == 0xF00 && g == 0xF0 && b == 0xF && a == 0xF000) {
        *out = {RAW_FORMAT_A4R4G4B4, 16, IMAGE_RAW_HINT_NONE, true};
      } else {
        return IMAGE_ERR_UNSUPPORTED;
      }
    } else if (bits == 24) {
      *out = {RAW_FORMAT_BGR24, 24, IMAGE_RAW_HINT_NONE, false};
    } else if (bits == 32) {
      *out = {RAW_FORMAT_BGRA32, 32, IMAGE_RAW_HINT_NONE, true};
    } else {
      return IMAGE_ERR_UNSUPPORTED;
    }
    return 0;
  }
  if (flags & kPixelPalette8) {
    if (bits != 8) return IMAGE_ERR_UNSUPPORTED;
    *out = {RAW_FORMAT_PALETTE8, 8, IMAGE_RAW_HINT_PALETTIZED, true};
    return 0;
  }
  return IMAGE_ERR_UNSUPPORTED;
}

// Bytes of a level of w x h pixels. Block formats take whole 4 x 4 blocks, so
// a level of 1 x 1 or 2 x 2 pixels still takes one block, and a side that is
// not a multiple of 4 is rounded up to the next block. Sides are at most
// 2^31 - 1, so the unit count fits 64 bits; anything above the buffer limit
// gives -1.
int64_t LevelBytes(const PixelFormat& f, int64_t w, int64_t h) {
  const bool blocks = IsBlockFormat(f.format);
  const int64_t units = blocks ? ((w + 3) / 4) * ((h + 3) / 4) : w * h;
  const int64_t bytesPerUnit = blocks ? (f.format == RAW_FORMAT_DXT1 ? 8 : 16) : f.bits;
  if (units > image_io::kMaxBufferBytes) return -1;
  const int64_t bytes = units * bytesPerUnit;
  return blocks ? bytes : bytes / 8;
}

// Blue, green, red, alpha of a 5-6-5 value; 0 stands for transparent black.
void Expand565(unsigned v, unsigned char out[4]) {
  if (v == 0) {
    std::memset(out, 0, 4);
    return;
  }
  out[0] = static_cast<unsigned char>(((v & 0x1F) << 3) | 7);
  out[1] = static_cast<unsigned char>((((v >> 5) & 0x3F) << 2) | 3);
  out[2] = static_cast<unsigned char>(((v >> 11) << 3) | 7);
  out[3] = 255;
}

// One 16-bit pixel of the formats 10 to 13 as blue, green, red, opacity.
void Decode16(RawExternalFormal_e format, unsigned v, unsigned char out[4]) {
  std::memset(out, 0, 4);
  switch (format) {
    case RAW_FORMAT_X1R5G5B5:
    case RAW_FORMAT_A1R5G5B5:
      // Only the format with an alpha bit reads 0x8000 as (opaque) black.
      out[3] = (format == RAW_FORMAT_X1R5G5B5 || (v & 0x8000)) ? 255 : 0;
      if (v == 0 || (format == RAW_FORMAT_A1R5G5B5 && v == 0x8000)) return;
      out[0] = static_cast<unsigned char>((v << 3) | 7);
      out[1] = static_cast<unsigned char>((v >> 2) | 7);
      out[2] = static_cast<unsigned char>((v >> 7) | 7);
      return;
    case RAW_FORMAT_R5G6B5:
      Expand565(v, out);
      return;
    case RAW_FORMAT_A4R4G4B4:
      if ((v & 0xFFF) != 0) {
        out[0] = static_cast<unsigned char>((v << 4) | 15);
        out[1] = static_cast<unsigned char>(v | 15);
        out[2] = static_cast<unsigned char>((v >> 4) | 15);
      }
      out[3] = v < 4096 ? 0 : static_cast<unsigned char>((v >> 8) | 15);
      return;
    default:
      return;
  }
}

}  // namespace

namespace {

// The four colours of a block's colour half, each packed as blue | green << 8
// | red << 16 | alpha << 24, and its 2-bit indices, pixel k at bits 2k. The
// colours are worked out in registers: building them bytewise in memory and
// reading them back as words stalls the loads.
inline uint32_t BlockColours(RawExternalFormal_e format, const unsigned char* block,
                             uint32_t packed[4]) {
  const bool dxt1 = format == RAW_FORMAT_DXT1;
  const unsigned char* colour = dxt1 ? block : block + 8;
  const unsigned c0 = U16(colour);
  const unsigned c1 = U16(colour + 2);
  // The end colours as Expand565 gives them, masked rather than branched for
  // the transparent black of 0.
  unsigned e[4][4];
  for (int i = 0; i < 2; ++i) {
    const unsigned v = i == 0 ? c0 : c1;
    const unsigned keep = v == 0 ? 0u : 0xFFu;
    e[i][0] = (((v & 0x1F) << 3) | 7) & keep;
    e[i][1] = ((((v >> 5) & 0x3F) << 2) | 3) & keep;
    e[i][2] = (((v >> 11) << 3) | 7) & keep;
    e[i][3] = keep;
  }
  // Both modes are worked out and one is picked without a branch: in real
  // textures blocks of the two modes mix, and a branch on the mode
  // mispredicts. The interpolated colours are (4x + 8y) / 3 and
  // (8x + 4y) / 3 of the two end colours' top six bits x and y, capped at 255.
  const bool fourColours = !dxt1 || c0 > c1;
  for (int lane = 0; lane < 4; ++lane) {
    const unsigned x = e[1][lane] / 4;
    const unsigned y = e[0][lane] / 4;
    const unsigned a = (4 * x + 8 * y) / 3;
    const unsigned b = (8 * x + 4 * y) / 3;
    const unsigned half = (e[0][lane] + e[1][lane]) >> 1;
    e[2][lane] = fourColours ? (a > 255 ? 255 : a) : half;
    e[3][lane] = fourColours ? (b > 255 ? 255 : b) : 0;
  }
  for (int i = 0; i < 4; ++i) {
    packed[i] = e[i][0] | (e[i][1] << 8) | (e[i][2] << 16) | (e[i][3] << 24);
  }
  return U32(colour + 4);
}

// The alpha of the 16 pixels of a DXT3 or DXT5 block.
void BlockAlpha(RawExternalFormal_e format, const unsigned char* block, unsigned char out[16]) {
  if (format == RAW_FORMAT_DXT3) {
    for (int k = 0; k < 16; ++k) {
      const unsigned nibble = (k & 1) ? (block[k / 2] >> 4) : (block[k / 2] & 0xF);
      out[k] = static_cast<unsigned char>(nibble * 16);
    }
  } else {
    const unsigned a0 = block[0];
    const unsigned a1 = block[1];
    unsigned alpha[8] = {a0, a1};
    if (a0 > a1) {
      for (unsigned i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
      for (unsigned i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
      alpha[6] = 0;
      alpha[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int k = 0; k < 16; ++k) out[k] = static_cast<unsigned char>(alpha[(bits >> (3 * k)) & 7]);
  }
}

// Decodes a whole 4 x 4 block straight into the maps at pixel first of a map
// width pixels wide. Colours go out four bytes a store, the fourth landing on
// the next pixel, which is written after it; the last pixel of a row is
// written bytewise, so nothing past the row is touched.
template <bool kOpacity>
void DecodeWholeBlock(RawExternalFormal_e format, const unsigned char* block, unsigned char* colour,
                      unsigned char* opacity, int64_t first, int64_t width) {
  static_assert(std::endian::native == std::endian::little,
                "a packed colour is stored as its bytes blue, green, red, alpha");
  uint32_t entries[4];
  const uint32_t indices = BlockColours(format, block, entries);
  unsigned char alpha[16];
  const bool separateAlpha = format != RAW_FORMAT_DXT1;
  if (kOpacity && separateAlpha) BlockAlpha(format, block, alpha);
  for (int row = 0; row < 4; ++row) {
    const int64_t at = first + row * width;
    unsigned char* c = colour + 3 * at;
    const uint32_t bits = indices >> (8 * row);
    const uint32_t e0 = entries[bits & 3];
    const uint32_t e1 = entries[(bits >> 2) & 3];
    const uint32_t e2 = entries[(bits >> 4) & 3];
    const uint32_t e3 = entries[(bits >> 6) & 3];
    std::memcpy(c, &e0, 4);
    std::memcpy(c + 3, &e1, 4);
    std::memcpy(c + 6, &e2, 4);
    std::memcpy(c + 9, &e3, 3);
    if constexpr (kOpacity) {
      if (separateAlpha) {
        std::memcpy(opacity + at, alpha + 4 * row, 4);
      } else {
        const uint32_t a = (e0 >> 24) | ((e1 >> 24) << 8) | ((e2 >> 24) << 16) | (e3 & 0xFF000000u);
        std::memcpy(opacity + at, &a, 4);
      }
    }
  }
}

}  // namespace

void DDSReader_cl::DecodeBlock(RawExternalFormal_e format, const unsigned char* block,
                               unsigned char out[16][4]) {
  uint32_t entries[4];
  const uint32_t indices = BlockColours(format, block, entries);
  for (int k = 0; k < 16; ++k) {
    const uint32_t e = entries[(indices >> (2 * k)) & 3];
    for (int lane = 0; lane < 4; ++lane) out[k][lane] = static_cast<unsigned char>(e >> (8 * lane));
  }
  if (format == RAW_FORMAT_DXT3 || format == RAW_FORMAT_DXT5) {
    unsigned char alpha[16];
    BlockAlpha(format, block, alpha);
    for (int k = 0; k < 16; ++k) out[k][3] = alpha[k];
  }
}

long DDSReader_cl::LoadHeader(IVFileInStream* stream, long* width, long* height,
                              long* bitsPerPixel) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  unsigned char h[kDdsHeaderBytes];
  if (!image_io::ReadExact(stream, h, kDdsHeaderBytes)) return IMAGE_ERR_RAW_TOO_SHORT;
  if (std::memcmp(h, "DDS ", 4) != 0 || U32(h + 4) != 124) return IMAGE_ERR_DAMAGED;
  // The sides are 32-bit fields handed out in 32-bit longs: a side above
  // 2^31 - 1 comes out negative, never as a huge positive size.
  if (width) *width = static_cast<int32_t>(U32(h + 16));
  if (height) *height = static_cast<int32_t>(U32(h + 12));
  if (bitsPerPixel) *bitsPerPixel = 32;
  return 0;
}

long DDSReader_cl::Load(IVFileInStream* stream, Image_cl* image) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  unsigned char h[kDdsHeaderBytes];
  if (!image_io::ReadExact(stream, h, kDdsHeaderBytes)) return IMAGE_ERR_RAW_TOO_SHORT;
  if (std::memcmp(h, "DDS ", 4) != 0 || U32(h + 4) != 124) return IMAGE_ERR_DAMAGED;
  const int64_t width = U32(h + 16);
  const int64_t height = U32(h + 12);
  if (width < 1 || height < 1 || width > image_io::kMaxBufferBytes ||
      height > image_io::kMaxBufferBytes) {
    return IMAGE_ERR_DAMAGED;
  }
  image->m_iWidth = static_cast<long>(width);
  image->m_iHeight = static_cast<long>(height);
  image->m_iRawLoadState = 1;
  if (U32(h + 76) != 32) return IMAGE_ERR_DAMAGED;

  const uint32_t flags = U32(h + 8);
  const uint32_t caps2 = U32(h + 112);
  int64_t faces = 1;
  if ((flags & kFlagDepth) && (caps2 & kCapsVolume)) {
    faces = U32(h + 24);
    image->m_eRawMapType = IMAGE_RAW_VOLUME;
    if (faces < 1) return IMAGE_ERR_DAMAGED;
  } else if (caps2 & kCapsCubeMap) {
    if ((caps2 & kCapsAllFaces) != kCapsAllFaces) return IMAGE_ERR_UNSUPPORTED;
    faces = 6;
    image->m_eRawMapType = IMAGE_RAW_CUBEMAP;
  } else {
    image->m_eRawMapType = IMAGE_RAW_PLAIN;
  }
  // A mip-map count of 0 with its flag set is read as the top level alone.
  int64_t levels = 1;
  if (flags & kFlagMipCount) levels = U32(h + 28) < 1 ? 1 : U32(h + 28);
  if (levels > kMaxLevels) return IMAGE_ERR_DAMAGED;

  PixelFormat pf;
  long r = ClassifyPixels(h, &pf);
  if (r != 0) return r;
  image->m_eRawFormat = pf.format;
  image->m_eRawHint = pf.hint;

  // Sizes of the levels of one face, in 64 bits; every face has the same.
  const bool palettised = pf.format == RAW_FORMAT_PALETTE8;
  int64_t levelBytes[kMaxLevels], levelW[kMaxLevels], levelH[kMaxLevels];
  int64_t faceBytes = palettised ? kDdsPaletteBytes : 0;
  for (int64_t l = 0, w = width, ht = height; l < levels; ++l) {
    levelW[l] = w;
    levelH[l] = ht;
    levelBytes[l] = LevelBytes(pf, w, ht);
    if (levelBytes[l] < 0) return IMAGE_ERR_RAW_TOO_SHORT;
    faceBytes += levelBytes[l];
    if (faceBytes > image_io::kMaxBufferBytes) return IMAGE_ERR_RAW_TOO_SHORT;
    w = w / 2 < 1 ? 1 : w / 2;
    ht = ht / 2 < 1 ? 1 : ht / 2;
  }
  const int64_t available = image_io::BytesLeft(stream);
  if (faces > available / faceBytes) return IMAGE_ERR_RAW_TOO_SHORT;
  const int64_t total = faces * faceBytes;
  // Checked after the data: a header over too few bytes stays "too short".
  if (!image_io::WithinSizeLimits(width, height)) return IMAGE_ERR_DAMAGED;

  HeapBlock block(static_cast<char*>(std::malloc(static_cast<size_t>(total))));
  if (!block.get()) return IMAGE_ERR_OUT_OF_MEMORY;
  if (!image_io::ReadExact(stream, block.get(), total)) return IMAGE_ERR_RAW_TOO_SHORT;
  const int64_t entries = faces * levels;
  void** pointers = static_cast<void**>(std::malloc(static_cast<size_t>(entries) * sizeof(void*)));
  int* info = static_cast<int*>(std::malloc(static_cast<size_t>(entries) * 3 * sizeof(int)));
  if (!pointers || !info) {
    std::free(pointers);
    std::free(info);
    return IMAGE_ERR_OUT_OF_MEMORY;
  }
  char* p = block.get();
  for (int64_t f = 0; f < faces; ++f) {
    for (int64_t l = 0; l < levels; ++l) {
      const int64_t e = f * levels + l;
      const int64_t bytes = levelBytes[l] + (palettised && l == 0 ? kDdsPaletteBytes : 0);
      pointers[e] = p;
      info[3 * e] = static_cast<int>(bytes);
      info[3 * e + 1] = static_cast<int>(levelW[l]);
      info[3 * e + 2] = static_cast<int>(levelH[l]);
      p += bytes;
    }
  }
  image->m_pRawData = block.release();
  image->m_ppRawMaps = pointers;
  image->m_pRawMapInfo = info;
  image->m_iRawFaceCount = static_cast<int>(faces);
  image->m_iRawMipCount = static_cast<int>(levels - 1);
  image->m_iRawSource = 2;
  image->m_iRawColorCount = static_cast<int>(faces);
  image->m_iRawOpacityCount = pf.alpha ? static_cast<int>(faces) : 0;
  return 0;
}

long DDSReader_cl::UnpackRawMaps(Image_cl* image) {
  if (!image || !image->m_pRawData || !image->m_ppRawMaps || !image->m_pRawMapInfo) {
    return IMAGE_ERR_RAW_NOT_DECODABLE;
  }
  const RawExternalFormal_e format = image->m_eRawFormat;
  bool alpha;
  switch (format) {
    case RAW_FORMAT_BGR24:
    case RAW_FORMAT_X1R5G5B5:
    case RAW_FORMAT_R5G6B5:
      alpha = false;
      break;
    case RAW_FORMAT_BGRA32:
    case RAW_FORMAT_DXT1:
    case RAW_FORMAT_DXT3:
    case RAW_FORMAT_DXT5:
    case RAW_FORMAT_PALETTE8:
    case RAW_FORMAT_A1R5G5B5:
    case RAW_FORMAT_A4R4G4B4:
      alpha = true;
      break;
    default:
      return IMAGE_ERR_RAW_NOT_DECODABLE;
  }
  const int faces = image->m_iRawFaceCount;
  const int levels = image->m_iRawMipCount + 1;
  for (int face = 0; face < faces; ++face) {
    const int e = face * levels;
    const unsigned char* p = static_cast<const unsigned char*>(image->m_ppRawMaps[e]);
    const int64_t bytes = image->m_pRawMapInfo[3 * e];
    const int64_t w = image->m_pRawMapInfo[3 * e + 1];
    const int64_t h = image->m_pRawMapInfo[3 * e + 2];
    const int64_t pixels = w * h;
    // Every pixel of both maps is written below.
    HeapBlock colour(image_io::AllocUnfilled(image_io::MapBytes(w, h, 3)));
    HeapBlock opacity(alpha ? image_io::AllocUnfilled(pixels) : nullptr);
    if (!colour.get() || (alpha && !opacity.get())) return IMAGE_ERR_OUT_OF_MEMORY;
    unsigned char* c = colour.bytes();
    unsigned char* o = opacity.bytes();
    auto put = [c, o](int64_t i, const unsigned char bgra[4]) {
      std::memcpy(c + 3 * i, bgra, 3);
      if (o) o[i] = bgra[3];
    };
    if (IsBlockFormat(format)) {
      const int64_t blocksWide = (w + 3) / 4;
      const int64_t blockBytes = format == RAW_FORMAT_DXT1 ? 8 : 16;
      if (blocksWide * ((h + 3) / 4) * blockBytes > bytes) return IMAGE_ERR_RAW_NOT_DECODABLE;
      unsigned char px[16][4];
      for (int64_t by = 0; by * 4 < h; ++by) {
        const int64_t rows = h - by * 4 < 4 ? h - by * 4 : 4;
        for (int64_t bx = 0; bx < blocksWide; ++bx) {
          const unsigned char* block = p + (by * blocksWide + bx) * blockBytes;
          const int64_t columns = w - bx * 4 < 4 ? w - bx * 4 : 4;
          const int64_t first = by * 4 * w + bx * 4;
          if (rows == 4 && columns == 4) {
            if (o) {
              DecodeWholeBlock<true>(format, block, c, o, first, w);
            } else {
              DecodeWholeBlock<false>(format, block, c, o, first, w);
            }
            continue;
          }
          // Pixels of a partial block beyond the map's edge are dropped.
          DecodeBlock(format, block, px);
          for (int64_t row = 0; row < rows; ++row) {
            for (int64_t col = 0; col < columns; ++col)
              put(first + row * w + col, px[4 * row + col]);
          }
        }
      }
    } else if (format == RAW_FORMAT_PALETTE8) {
      if (bytes < kDdsPaletteBytes + pixels) return IMAGE_ERR_RAW_NOT_DECODABLE;
      for (int64_t i = 0; i < pixels; ++i) {
        const unsigned char* entry = p + 4 * p[kDdsPaletteBytes + i];
        const unsigned char bgra[4] = {entry[2], entry[1], entry[0], entry[3]};
        put(i, bgra);
      }
    } else if (format == RAW_FORMAT_BGR24) {
      if (bytes < pixels * 3) return IMAGE_ERR_RAW_NOT_DECODABLE;
      // The colour map holds the file's bytes as they stand.
      std::memcpy(c, p, static_cast<size_t>(pixels) * 3);
    } else if (format == RAW_FORMAT_BGRA32) {
      if (bytes < pixels * 4) return IMAGE_ERR_RAW_NOT_DECODABLE;
      // Split in one pass, without a call per pixel: the fonts and pictures
      // of the interface are large maps of this format.
      const unsigned char* from = p;
      for (int64_t i = 0; i < pixels; ++i, from += 4) {
        c[3 * i] = from[0];
        c[3 * i + 1] = from[1];
        c[3 * i + 2] = from[2];
        o[i] = from[3];
      }
    } else {
      if (bytes < pixels * 2) return IMAGE_ERR_RAW_NOT_DECODABLE;
      for (int64_t i = 0; i < pixels; ++i) {
        unsigned char bgra[4];
        Decode16(format, U16(p + 2 * i), bgra);
        put(i, bgra);
      }
    }
    long r = AdoptColorMap(image, static_cast<long>(w), static_cast<long>(h), colour.release());
    if (r == 0 && alpha) {
      r = AdoptOpacityMap(image, static_cast<long>(w), static_cast<long>(h), opacity.release());
    }
    if (r != 0) return r;
  }
  return 0;
}
