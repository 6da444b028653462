// TGA files: an 18-byte header, an identification field, an optional colour
// map and the pixels, plain or run-length encoded, starting in the corner that
// descriptor bits 4 and 5 name.
#include "ostbase71/graphics/image/TGAReader_cl.h"

#include "ostbase71/streams/IVFileStream.h"
#include "graphics/image/ImageFileIO.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using image_io::HeapBlock;

namespace {

constexpr int kHeaderBytes = 18;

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
  unsigned char b[kHeaderBytes];
  if (!image_io::ReadExact(stream, b, kHeaderBytes)) return IMAGE_ERR_DAMAGED;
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
    const int64_t mapOffset = kHeaderBytes + h.idLength + h.firstEntry * h.entryBits / 8;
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
  auto mapByte = [&map3](unsigned index) -> unsigned char {
    return index < map3.size() ? map3[index] : 0;
  };

  const int64_t pixelOffset = kHeaderBytes + h.idLength + mapBytes;
  const int64_t available = fileSize - pixelOffset;
  const bool rle = h.imageType >= 9;
  if (!rle && available < decodedBytes) return IMAGE_ERR_DAMAGED;
  // A run-length packet of 1 + bpp bytes yields at most 128 pixels.
  if (rle && (available < 1 || (available + bpp) / (1 + bpp) * 128 < pixels)) {
    return IMAGE_ERR_DAMAGED;
  }

  HeapBlock decoded(image_io::AllocZeroed(decodedBytes));
  HeapBlock colour(image_io::AllocZeroed(pixels * 3));
  HeapBlock opacity(h.depth == 32 ? image_io::AllocZeroed(pixels) : nullptr);
  if (!decoded.get() || !colour.get() || (h.depth == 32 && !opacity.get())) {
    return IMAGE_ERR_OUT_OF_MEMORY;
  }
  if (!stream->SetPos(static_cast<int>(pixelOffset), 0)) return IMAGE_ERR_DAMAGED;
  if (!rle) {
    if (!image_io::ReadExact(stream, decoded.get(), decodedBytes)) return IMAGE_ERR_DAMAGED;
  } else {
    HeapBlock in(static_cast<char*>(std::malloc(static_cast<size_t>(available))));
    if (!in.get()) return IMAGE_ERR_OUT_OF_MEMORY;
    if (!image_io::ReadExact(stream, in.get(), available)) return IMAGE_ERR_DAMAGED;
    const unsigned char* p = in.bytes();
    const unsigned char* end = p + available;
    unsigned char* out = decoded.bytes();
    int64_t done = 0;  // decoded bytes
    while (done < decodedBytes) {
      if (p >= end) return IMAGE_ERR_DAMAGED;  // the packets stop short of the image
      const int count = (*p & 0x7F) + 1;
      const bool repeat = (*p & 0x80) != 0;
      ++p;
      if (repeat) {
        if (end - p < bpp) return IMAGE_ERR_DAMAGED;
        for (int k = 0; k < count && done < decodedBytes; ++k, done += bpp) {
          std::memcpy(out + done, p, static_cast<size_t>(bpp));
        }
        p += bpp;
      } else {
        if (end - p < static_cast<int64_t>(count) * bpp) return IMAGE_ERR_DAMAGED;
        for (int k = 0; k < count; ++k, p += bpp) {
          if (done < decodedBytes) {
            std::memcpy(out + done, p, static_cast<size_t>(bpp));
            done += bpp;
          }
        }
      }
    }
  }

  const bool grey = h.imageType == 3 || h.imageType == 11;
  const bool mapped = h.imageType == 1 || h.imageType == 9;
  const bool trueColourWithMap = !mapped && !grey && hasMap;
  const int orientation = (h.descriptor >> 4) & 3;
  const unsigned char* src = decoded.bytes();
  for (int64_t fy = 0; fy < ht; ++fy) {
    const int64_t dy = (orientation & 2) ? fy : ht - 1 - fy;
    for (int64_t fx = 0; fx < w; ++fx, src += bpp) {
      const int64_t dx = (orientation & 1) ? w - 1 - fx : fx;
      const int64_t d = dy * w + dx;
      unsigned char bgra[4] = {0, 0, 0, 0};
      if (bpp == 1) {
        if (grey) {
          bgra[0] = bgra[1] = bgra[2] = src[0];
        } else {
          for (int c = 0; c < 3; ++c) bgra[c] = mapByte(3u * src[0] + c);
        }
      } else if (bpp == 2) {
        Expand16(image_io::U16(src), bgra);
      } else {
        std::memcpy(bgra, src, static_cast<size_t>(bpp));
      }
      if (trueColourWithMap) {
        for (int c = 0; c < (bpp == 4 ? 4 : 3); ++c) bgra[c] = mapByte(bgra[c]);
      }
      std::memcpy(colour.bytes() + 3 * d, bgra, 3);
      if (opacity.get()) opacity.bytes()[d] = bgra[3];
    }
  }

  r = image->AddColorMap(h.width, h.height, COLOR_DEPTH_24BPP, colour.get());
  if (r != 0) return r;
  image->GenMipMaps() = 1;
  if (opacity.get()) {
    r = image->AddOpacityMap(h.width, h.height, COLOR_DEPTH_8BPP, opacity.get());
    if (r != 0) return r;
  }
  return 0;
}
