// TEX files: a 19-byte header followed by the raw frames of one image.
//
//   0  width (int16)        8  AnimTiming (int16)    14 animation flags (bit 0)
//   2  height (int16)      10  AnimType              15 reserved
//   4  GenMipMaps (0/1)    11  bits per pixel        17 "OT"
//   5  Sprite (0/1)        12  TexMorphing
//   6  map flags           13  AnimStartStatus
//   7  frame count
//
// Map flags: bit 0 the data are maps, bit 3 they are height maps; with bit 0
// clear and any of bits 1..3 set no data follow.
#include "ostbase71/graphics/image/TEXReader_cl.h"

#include "ostbase71/streams/IVFileStream.h"
#include "graphics/image/ImageFileIO.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using image_io::HeapBlock;

namespace {

constexpr int kTexHeaderBytes = 19;
// Widths and heights are stored as signed 16-bit values.
constexpr long kLargestSide = 32767;

// Bytes 0 to 3 are read as signed values, so a stored side of 40000 arrives here as -25536 and is
// rejected by the test for sides below 1. Both load methods run this check before they use any
// header field.
long CheckHeader(const unsigned char* h) {
  const int bits = h[11];
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return IMAGE_ERR_DAMAGED;
  if (h[4] > 1 || h[5] > 1) return IMAGE_ERR_DAMAGED;
  if (image_io::S16(h) < 1 || image_io::S16(h + 2) < 1) return IMAGE_ERR_DAMAGED;
  return 0;
}

}  // namespace

// Each output pointer may be null, and none is written unless the whole header passes the check.
// The depth is the stored one, so colour with opacity reports 32. The stream is left just behind
// the header.
long TEXReader_cl::LoadHeader(IVFileInStream* stream, long* width, long* height,
                              long* bitsPerPixel) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  unsigned char h[kTexHeaderBytes];
  if (!image_io::ReadExact(stream, h, kTexHeaderBytes)) return IMAGE_ERR_DAMAGED;
  long r = CheckHeader(h);
  if (r != 0) return r;
  if (width) *width = image_io::S16(h);
  if (height) *height = image_io::S16(h + 2);
  if (bitsPerPixel) *bitsPerPixel = h[11];
  return 0;
}

// The settings at the end are assigned only once every frame has been added. A failure in the
// middle returns at once and leaves the frames added so far, and a height depth already set, in
// the image, so a caller should not use the image after an error.
long TEXReader_cl::Load(IVFileInStream* stream, Image_cl* image) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  unsigned char h[kTexHeaderBytes];
  if (!image_io::ReadExact(stream, h, kTexHeaderBytes)) return IMAGE_ERR_DAMAGED;
  long r = CheckHeader(h);
  if (r != 0) return r;

  const long width = image_io::S16(h);
  const long height = image_io::S16(h + 2);
  const int flags = h[6];
  const int bits = h[11];
  const bool isHeight = (flags & 8) != 0;
  // 32 bits alone do not mean opacity, because a height map may also have 32 bits per pixel; the
  // height flag decides between the two.
  const bool colourWithOpacity = (flags & 1) && bits == 32 && !isHeight;
  ColorDepth_e heightDepth = COLOR_DEPTH_16BPP;
  if (isHeight) {
    if (bits == 24) return IMAGE_ERR_DAMAGED;
    // The depth enum counts bytes per pixel: 8, 16 and 32 bits give 1, 2 and 4. SaveTEX relies on
    // the same numbering when it multiplies the depth by 8. There is no 3-byte height depth, hence
    // the refusal of 24 bits above.
    heightDepth = static_cast<ColorDepth_e>(bits / 8);
    r = image->SetHeightMapDepth(heightDepth);
    if (r != 0) return r;
  }
  const bool animated = (h[14] & 1) != 0;

  // Flags of 0 still mean that data follow, and they load as plain 24-bit colour. Flags of 2, 4 or
  // 8 skip the frames, and only the settings below are taken over.
  if ((flags & 1) || (flags & 0x0E) == 0) {
    // Colour data of 8, 16 or 32 bits without opacity are never written and
    // would not fit a 24-bit colour map.
    if (!isHeight && !colourWithOpacity && bits != 24) return IMAGE_ERR_UNSUPPORTED;
    if (!image_io::WithinSizeLimits(width, height)) return IMAGE_ERR_DAMAGED;
    // The frame count matters only for an animated image. SaveTEX stores the longest list's count
    // even when it writes a single frame, so without the animation bit exactly one frame is read.
    // An animated header with a count of 0 loads no frame and still succeeds.
    const int64_t frames = animated ? h[7] : 1;
    const int64_t frameBytes = image_io::MapBytes(width, height, bits / 8);
    if (frameBytes < 0) return IMAGE_ERR_DAMAGED;
    // Every frame the header announces must be in the file before any is
    // allocated.
    if (frames * frameBytes > image_io::BytesLeft(stream)) return IMAGE_ERR_DAMAGED;
    if (frames > 0) {
      // One buffer serves all frames and is freed on leaving this block, so the image must not
      // keep the pointer handed to its Add methods.
      HeapBlock frame(static_cast<char*>(std::malloc(static_cast<size_t>(frameBytes))));
      if (!frame.get()) return IMAGE_ERR_OUT_OF_MEMORY;
      HeapBlock colour, opacity;
      if (colourWithOpacity) {
        colour.reset(static_cast<char*>(std::malloc(static_cast<size_t>(width * height * 3))));
        opacity.reset(static_cast<char*>(std::malloc(static_cast<size_t>(width * height))));
        if (!colour.get() || !opacity.get()) return IMAGE_ERR_OUT_OF_MEMORY;
      }
      for (int64_t f = 0; f < frames; ++f) {
        if (!image_io::ReadExact(stream, frame.get(), frameBytes)) return IMAGE_ERR_DAMAGED;
        if (colourWithOpacity) {
          const unsigned char* p = frame.bytes();
          // Splits each 4-byte pixel into three colour bytes and one opacity byte. Pixel 2 sits at
          // bytes 8 to 11: the first three go to colour bytes 6 to 8, the last to opacity byte 2.
          for (long i = 0; i < width * height; ++i, p += 4) {
            colour.get()[3 * i] = static_cast<char>(p[0]);
            colour.get()[3 * i + 1] = static_cast<char>(p[1]);
            colour.get()[3 * i + 2] = static_cast<char>(p[2]);
            opacity.get()[i] = static_cast<char>(p[3]);
          }
          r = image->AddColorMap(width, height, COLOR_DEPTH_24BPP, colour.get());
          // Opacity is added only after its colour map was accepted, so the first error is the one
          // returned.
          if (r == 0) r = image->AddOpacityMap(width, height, COLOR_DEPTH_8BPP, opacity.get());
        } else if (isHeight) {
          r = image->AddHeightMap(width, height, heightDepth, frame.get());
        } else {
          r = image->AddColorMap(width, height, COLOR_DEPTH_24BPP, frame.get());
        }
        if (r != 0) return r;
      }
    }
  }

  // The header has a single animation bit for all kinds of map; the depth and the height flag tell
  // which of the three flags it sets.
  image->ColorMapAnimated() = animated && !isHeight;
  image->OpacityMapAnimated() = animated && bits == 32 && !isHeight;
  image->HeightMapAnimated() = animated && isHeight;
  image->AnimTiming() = image_io::S16(h + 8);
  image->AnimType() = static_cast<AnimType_e>(h[10]);
  image->TexMorphing() = h[12];
  image->AnimStartStatus() = h[13];
  image->GenMipMaps() = h[4];
  image->Sprite() = h[5];
  return 0;
}

// The four settings stay in the image after the call, even if writing then fails. They are left
// unchanged when the stream is null or the raw maps cannot be unpacked.
long Image_cl::SaveTEX(IVFileOutStream* stream, int genMipMaps, int sprite, int texMorphing,
                       int animStartStatus) {
  if (!stream) return IMAGE_ERR_WRITE;
  long r = UnpackRawMapsIfHeld();
  if (r < 0) return r;
  m_iGenMipMaps = genMipMaps;
  m_iSprite = sprite;
  m_iTexMorphing = texMorphing;
  m_iAnimStartStatus = animStartStatus;
  return SaveTEX(stream);
}

// All checks and the merging of colour with opacity come before the first write, so an error in
// them leaves the stream untouched. Opacity without colour or height maps is not enough to save.
long Image_cl::SaveTEX(IVFileOutStream* stream) {
  if (!stream) return IMAGE_ERR_WRITE;
  long r = UnpackRawMapsIfHeld();
  if (r < 0) return r;
  const bool hasColour = HasColorMap() != 0;
  const bool hasOpacity = HasOpacityMap() != 0;
  const bool hasHeight = HasHeightMap() != 0;
  const long maxFrames = GetMaxFrameCount();
  if (m_iWidth <= 0 || m_iHeight <= 0 || (!hasColour && !hasHeight) || maxFrames == 0) {
    return IMAGE_ERR_NOTHING_TO_SAVE;
  }
  // The header keeps 16-bit sides; a larger image would come back damaged.
  if (m_iWidth > kLargestSide || m_iHeight > kLargestSide) return IMAGE_ERR_NOTHING_TO_SAVE;

  const long frames = ((hasColour && m_iColorMapAnimated) || (hasHeight && m_iHeightMapAnimated) ||
                       m_iOpacityMapAnimated)
                          ? maxFrames
                          : 1;
  int bits;
  if (hasColour) {
    bits = hasOpacity ? 32 : 24;
  } else {
    bits = 8 * static_cast<int>(m_eHeightDepth);
  }
  // With both sides at most 32767 the product is at most 1073676289, which fits even a 32-bit
  // long.
  const long pixels = m_iWidth * m_iHeight;

  // A frame index beyond a list falls back to its first map; with the frame
  // count above that happens only for kinds that are not animated.
  auto mapData = [this](MapKind_e kind, long index) -> char* {
    MapNode_t* n = NodeAt(List(kind), index);
    if (!n) n = List(kind).first;
    return n ? n->data : nullptr;
  };

  // The vector stays empty unless both kinds exist, and the write loop below uses that emptiness
  // to choose its source.
  std::vector<HeapBlock> combined(hasColour && hasOpacity ? static_cast<size_t>(frames) : 0);
  for (long i = 0; i < static_cast<long>(combined.size()); ++i) {
    char* out = nullptr;
    // A kind that is not animated supplies its first map to every frame. With one colour map and
    // five animated opacity maps, the five merged frames share the same colour.
    r = CombineColorAndOpacityMap(&out, mapData(KIND_COLOR, m_iColorMapAnimated ? i : 0),
                                  mapData(KIND_OPACITY, m_iOpacityMapAnimated ? i : 0), pixels);
    if (r != 0) return r;
    // The block takes ownership of the merged buffer, so an early return frees all frames merged
    // so far.
    combined[static_cast<size_t>(i)].reset(out);
  }

  unsigned char h[kTexHeaderBytes] = {};
  image_io::Put16(h, static_cast<uint32_t>(m_iWidth));
  image_io::Put16(h + 2, static_cast<uint32_t>(m_iHeight));
  h[4] = static_cast<unsigned char>(m_iGenMipMaps);
  h[5] = static_cast<unsigned char>(m_iSprite);
  h[6] = hasHeight ? 9 : 1;
  h[7] = static_cast<unsigned char>(maxFrames);
  image_io::Put16(h + 8, static_cast<uint32_t>(m_iAnimTiming));
  h[10] = static_cast<unsigned char>(m_eAnimType);
  h[11] = static_cast<unsigned char>(bits);
  h[12] = static_cast<unsigned char>(m_iTexMorphing);
  h[13] = static_cast<unsigned char>(m_iAnimStartStatus);
  // The flags are ints of any nonzero value; the file stores 1 for "animated"
  // because the reader tests bit 0 only.
  h[14] = (m_iColorMapAnimated || m_iOpacityMapAnimated || m_iHeightMapAnimated) ? 1 : 0;
  h[17] = 'O';
  h[18] = 'T';
  if (!image_io::WriteAll(stream, h, kTexHeaderBytes)) return IMAGE_ERR_WRITE;

  // Widened to 64 bits before the multiplication, since the pixel count times 32 can exceed 32
  // bits. A frame of 64 by 64 pixels at 32 bits takes 16384 bytes.
  const int64_t frameBytes = static_cast<int64_t>(pixels) * bits / 8;
  for (long i = 0; i < frames; ++i) {
    const char* data;
    if (!combined.empty()) {
      data = combined[static_cast<size_t>(i)].get();
    } else if (hasColour) {
      data = mapData(KIND_COLOR, i);
    } else {
      data = mapData(KIND_HEIGHT, i);
    }
    if (!data || !image_io::WriteAll(stream, data, frameBytes)) return IMAGE_ERR_WRITE;
  }
  if (!image_io::FlushedAll(stream)) return IMAGE_ERR_WRITE;
  return 0;
}

// Cuts the image into a grid and saves each tile as a complete TEX file through SaveTEX. The first
// failure ends the work, and tiles saved before it remain.
long Image_cl::SaveSplittedTEX(const char* baseName, char* extension, int tileWidth, int tileHeight,
                               IVFileStreamManager* manager) {
  IVFileStreamManager* m = manager ? manager : Ostbase_GetFileStreamManager();
  long r = UnpackRawMapsIfHeld();
  if (r < 0) return r;
  const bool hasColour = HasColorMap() != 0;
  const bool hasHeight = HasHeightMap() != 0;
  const long maxFrames = GetMaxFrameCount();
  if (m_iWidth <= 0 || m_iHeight <= 0 || (!hasColour && !hasHeight) || maxFrames == 0) {
    return IMAGE_ERR_NOTHING_TO_SAVE;
  }
  if (tileWidth < 1 || tileHeight < 1) return IMAGE_ERR_NOTHING_TO_SAVE;
  if (!baseName) baseName = "";
  const char* ext = extension ? extension : "";

  // Creates the named stream, saves tile into it and closes it. A name that
  // does not fit the buffer is refused rather than written truncated.
  char name[256];
  // The name is formatted by the snprintf call in the argument, so the buffer is already filled
  // when the body runs. If no stream could be created, SaveTEX gets null and returns the write
  // error itself.
  auto saveAs = [&](Image_cl& tile, int nameLength) -> long {
    if (nameLength < 0 || nameLength >= static_cast<int>(sizeof(name))) return IMAGE_ERR_WRITE;
    IVFileOutStream* out = m ? m->Create(name) : nullptr;
    long result = tile.SaveTEX(out);
    if (out) out->Close();
    return result;
  };

  // Rounds up so that a partial tile at the right or bottom edge counts. A width of 100 with tiles
  // of 32 gives (100 + 31) / 32 = 4 columns, the last one 4 pixels wide.
  const long nx = (m_iWidth + tileWidth - 1) / tileWidth;
  const long ny = (m_iHeight + tileHeight - 1) / tileHeight;
  // A single tile needs no cutting, so the image itself is saved, under the base name followed by
  // 00.
  if (nx * ny == 1) {
    return saveAs(*this, std::snprintf(name, sizeof(name), "%s00%s", baseName, ext));
  }

  const MapKind_e kind = hasColour ? KIND_COLOR : KIND_HEIGHT;
  const long b = hasColour ? 3 : static_cast<long>(m_eHeightDepth);
  const long frames = ((hasColour && m_iColorMapAnimated) || (hasHeight && m_iHeightMapAnimated) ||
                       m_iOpacityMapAnimated)
                          ? maxFrames
                          : 1;
  const int animatedKind = hasColour ? m_iColorMapAnimated : m_iHeightMapAnimated;
  // No tile is larger than the image, so the buffer is capped at the image's size however large
  // the requested tile is.
  const long bufWidth = tileWidth < m_iWidth ? tileWidth : m_iWidth;
  const long bufHeight = tileHeight < m_iHeight ? tileHeight : m_iHeight;
  HeapBlock work(image_io::AllocZeroed(image_io::MapBytes(bufWidth, bufHeight, b)));
  if (!work.get()) return IMAGE_ERR_OUT_OF_MEMORY;

  for (long row = 0; row < ny; ++row) {
    for (long col = 0; col < nx; ++col) {
      Image_cl tile(1);
      tile.m_iColorMapAnimated = m_iColorMapAnimated;
      tile.m_iHeightMapAnimated = m_iHeightMapAnimated;
      tile.m_eHeightDepth = m_eHeightDepth;
      tile.m_iAnimTiming = m_iAnimTiming;
      tile.m_eAnimType = m_eAnimType;
      tile.m_iTexMorphing = m_iTexMorphing;
      tile.m_iAnimStartStatus = m_iAnimStartStatus;
      tile.m_iGenMipMaps = m_iGenMipMaps;
      tile.m_iSprite = m_iSprite;
      const long x0 = col * tileWidth;
      // Edge tiles end at the image border: column 3 of the example above runs from 96 to 100, not
      // to 128.
      const long x1 = x0 + tileWidth < m_iWidth ? x0 + tileWidth : m_iWidth;
      const long y0 = row * tileHeight;
      const long y1 = y0 + tileHeight < m_iHeight ? y0 + tileHeight : m_iHeight;
      for (long k = 0; k < frames; ++k) {
        MapNode_t* n = NodeAt(List(kind), animatedKind ? k : 0);
        if (!n) n = List(kind).first;
        char* dst = work.get();
        for (long y = y0; y < y1; ++y) {
          // Rows are packed without gaps, as dst moves on by the tile's own row length. At 3 bytes
          // per pixel, row 1 of that column starts at byte (100 + 96) * 3 = 588 and gives 12
          // bytes.
          std::memcpy(dst, n->data + (y * m_iWidth + x0) * b, static_cast<size_t>((x1 - x0) * b));
          dst += (x1 - x0) * b;
        }
        r = hasColour ? tile.AddColorMap(x1 - x0, y1 - y0, COLOR_DEPTH_24BPP, work.get())
                      : tile.AddHeightMap(x1 - x0, y1 - y0, m_eHeightDepth, work.get());
        if (r != 0) return r;
      }
      // The column comes before the row in the name: base name "sky" and extension ".tex" give
      // sky_3_0.tex for the fourth tile of the top row.
      r = saveAs(tile, std::snprintf(name, sizeof(name), "%s_%ld_%ld%s", baseName, col, row, ext));
      if (r < 0) return r;
    }
  }
  return 0;
}
