/*
 * Turns an uncompressed 24-bit TGA picture into the tile file that the floor-texture cache reads:
 * a header with a slot table, then square tiles, either raw RGB or 8-byte compressed blocks. Begin
 * checks the picture, opens a temporary file and writes the header; the caller then repeats Step,
 * which does one slice of the work and returns the progress, until it gets 1. Finish moves the
 * temporary file over the destination, whereas Fail deletes it, so a broken import leaves the old
 * destination alone. The tile counts of the last import begun are kept outside the object.
 */
#include "environment/terrain/EFloorTextureImporter.h"

#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "environment/terrain/EFloorTexture.h"
#include "environment/terrain/EFloorTextureHost.h"
#include "environment/terrain/TerrainVars.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

constexpr int kImportEdge = EFloorTexture::kTileEdge;
// A compressed block covers 4 by 4 texels, so a tile edge of 512 gives 128 blocks.
constexpr int kImportBlocksPerSide = kImportEdge / 4;
constexpr const char* kImportCaption = "Import error";
constexpr const char* kImportReadFailure = "Failed to open floor texture file";
constexpr const char* kImportWriteFailure = "Failed to write destination file";

// Shared by all importers and read through GetTileCounts; a full grid until a Begin succeeds, and
// again after ResetTileCounts.
int g_importTilesAcross = EFloorTexture::kGridEdge;
int g_importTilesDown = EFloorTexture::kGridEdge;

// The remainder of v by n in 0 .. n - 1.
int WrapSlot(int v, int n) {
  // The remainder takes the sign of v in C++: -7 % 2 is -1, which becomes slot 1.
  const int r = v % n;
  return r < 0 ? r + n : r;
}

// Stores the low byte first, whatever the byte order of the machine.
void PutImportWord(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

void ShowImportError(const char* text) {
  EFloorTextureHost::GetEngine()->ShowMessageBox(kImportCaption, text);
}

// Sum of the squared differences of the three colour bytes; the top byte is ignored. The largest
// result is 3 * 255 * 255 = 195075, so sixteen of them still fit 32 bits.
uint32_t BlockTexelDistance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu);
    sum += static_cast<uint32_t>(d * d);
  }
  return sum;
}

// Drops the low bits without rounding: 0xFF8040 gives 31, 32 and 8, packed as 0xFC08.
uint16_t BlockRgb565(uint32_t c) {
  const uint32_t r = (c >> 16) & 0xFFu, g = (c >> 8) & 0xFFu, b = c & 0xFFu;
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// CompressBlock's order of the texels: block rows 1, 0, 3, 2, each from
// x = 3 down to 0. Texel k lies at x = 3 - k % 4, y = kBlockRowOrder[k / 4].
constexpr int kBlockRowOrder[4] = {1, 0, 3, 2};

// The shift of texel k's index in the index word: 2(4y + x).
int BlockIndexShift(int k) {
  // Texel 0 lies at x = 3, y = 1 and so gets shift 14; texel 15 lies at x = 0, y = 2 and gets 16.
  return 2 * (4 * kBlockRowOrder[k / 4] + 3 - k % 4);
}

}  // namespace

EFloorTextureImporter::EFloorTextureImporter() = default;

// An import abandoned midway leaves no temporary file behind; the file is closed before it is
// deleted.
EFloorTextureImporter::~EFloorTextureImporter() {
  const bool unfinished = m_destination != nullptr;
  CloseAll();
  if (unfinished) BLFileSystem::GetInstance()->Delete(m_temporaryPath.c_str());
}

// Maps each grid cell to a tile of the file, with the picture centred on the grid and repeated to
// fill it. For a width of 1024, across is 2 and startX is (4096 - 512) / 512 = 7: columns 7 and 8
// show tiles 0 and 1, and column 0 wraps to tile 1. The numbering, row by row from the top, must
// match the order in which Step writes the tiles.
void EFloorTextureImporter::ComputeSlots(int width, int height, int32_t slots[256]) {
  const int across = width / kImportEdge;
  const int down = height / kImportEdge;
  const int startX = (4096 - width / 2) / kImportEdge;
  const int startY = (4096 - height / 2) / kImportEdge;
  for (int r = 0; r < EFloorTexture::kGridEdge; ++r) {
    for (int c = 0; c < EFloorTexture::kGridEdge; ++c) {
      slots[r * EFloorTexture::kGridEdge + c] =
          across * WrapSlot(r - startY, down) + WrapSlot(c - startX, across);
    }
  }
}

void EFloorTextureImporter::GetTileCounts(int& across, int& down) {
  across = g_importTilesAcross;
  down = g_importTilesDown;
}

void EFloorTextureImporter::ResetTileCounts() {
  g_importTilesAcross = EFloorTexture::kGridEdge;
  g_importTilesDown = EFloorTexture::kGridEdge;
}

// Drops an import still under way before starting the new one. A refusal shows a box and returns
// false without setting m_failed, which Fail alone sets.
bool EFloorTextureImporter::Begin(const char* source, const char* destination) {
  BLFileSystem* files = BLFileSystem::GetInstance();
  const bool unfinished = m_destination != nullptr;
  CloseAll();
  if (unfinished) files->Delete(m_temporaryPath.c_str());
  m_failed = false;
  m_source = source != nullptr ? files->Open(source, BLFM_READ, true, 0) : nullptr;
  uint8_t tga[kTgaHeaderBytes];
  if (m_source == nullptr || m_source->Read(tga, kTgaHeaderBytes) != kTgaHeaderBytes) {
    CloseAll();
    ShowImportError(kImportReadFailure);
    return false;
  }
  // Uncompressed true colour of 24 bits without colour map, rows bottom
  // first and left to right: the one kind the bands are cut from.
  if (tga[1] != 0 || tga[2] != 2 || tga[16] != 24 || (tga[17] & 0x30) != 0) {
    CloseAll();
    ShowImportError(kImportReadFailure);
    return false;
  }
  const int width = tga[12] | (tga[13] << 8);
  const int height = tga[14] | (tga[15] << 8);
  const int across = width / kImportEdge;
  const int down = height / kImportEdge;
  // The setting is read once and kept in m_compressed, so changing it during an import cannot mix
  // formats in one file.
  const bool compressed = tx_texcompr.m_boolValue;
  const int64_t tileBytes =
      compressed ? EFloorTexture::kCompressedTileBytes : EFloorTexture::kRawTileBytes;
  // A file the file system cannot hold (its sizes are ints) is refused too.
  if (width < kImportEdge || height < kImportEdge || width % kImportEdge != 0 ||
      height % kImportEdge != 0 ||
      EFloorTexture::kHeaderBytes + static_cast<int64_t>(across) * down * tileBytes > INT_MAX) {
    CloseAll();
    ShowImportError("Floor texture width and height must be a multiple of 512");
    return false;
  }
  // The byte tga[0] is the length of the id field between the header and the pixels; a colour map,
  // which would also lie there, was ruled out above. The sums are 64-bit because a large picture's
  // byte count exceeds an int.
  const int64_t begin = kTgaHeaderBytes + tga[0];
  const int64_t end = begin + static_cast<int64_t>(width) * height * 3;
  if (end > m_source->GetSize()) {
    CloseAll();
    ShowImportError(kImportReadFailure);
    return false;
  }
  m_destinationPath = destination != nullptr ? destination : "";
  m_temporaryPath = m_destinationPath + ".tmp";
  if (destination != nullptr) {
    m_destination = files->Open(m_temporaryPath.c_str(), BLFM_WRITE, true, 0);
  }
  if (m_destination == nullptr) {
    CloseAll();
    ShowImportError("Failed to open destination file");
    return false;
  }
  m_compressed = compressed;
  m_width = width;
  m_height = height;
  m_tilesAcross = across;
  m_tilesDown = down;
  m_pixelsBegin = begin;
  m_pixelsEnd = end;
  m_column = 0;
  m_band = 0;

  // Word 0 stays zero; format, tiles across and tiles down follow at 4, 8 and 12, and the slot
  // table starts at 16.
  uint8_t header[EFloorTexture::kHeaderBytes] = {};
  PutImportWord(header + 4, static_cast<uint32_t>(m_compressed ? EFloorTexture::kFormatCompressed
                                                               : EFloorTexture::kFormatRaw));
  PutImportWord(header + 8, static_cast<uint32_t>(across));
  PutImportWord(header + 12, static_cast<uint32_t>(down));
  int32_t slots[EFloorTexture::kNumTiles];
  ComputeSlots(width, height, slots);
  for (int i = 0; i < EFloorTexture::kNumTiles; ++i) {
    PutImportWord(header + 16 + 4 * i, static_cast<uint32_t>(slots[i]));
  }
  const size_t bandBytes = static_cast<size_t>(width) * 3 * kImportEdge;
  m_bandBuffer.reset(new (std::nothrow) uint8_t[bandBytes]);
  // Raw size serves both formats: a compressed tile needs just 128 * 128 * 8 = 131072 bytes.
  m_tileBuffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(EFloorTexture::kRawTileBytes)]);
  if (m_bandBuffer == nullptr || m_tileBuffer == nullptr ||
      !WriteBytes(header, EFloorTexture::kHeaderBytes)) {
    CloseAll();
    files->Delete(m_temporaryPath.c_str());
    ShowImportError("Failed to open destination file");
    return false;
  }
  // Set last, so that a refused picture leaves the previous counts standing.
  g_importTilesAcross = across;
  g_importTilesDown = down;
  return true;
}

// Loads the tile row m_band, counted from the top. With two bands, band 0 is the last half of the
// pixel data and band 1 starts at m_pixelsBegin.
bool EFloorTextureImporter::ReadBand() {
  const int bandBytes = m_width * 3 * kImportEdge;
  // The bands are counted from the top of the picture, whose rows the file
  // keeps from the bottom up.
  const int64_t at = m_pixelsEnd - static_cast<int64_t>(bandBytes) * (m_band + 1);
  if (at < m_pixelsBegin) return false;
  m_source->Seek(static_cast<int>(at), 0);
  return m_source->Read(m_bandBuffer.get(), bandBytes) == bandBytes && !m_source->HasError();
}

bool EFloorTextureImporter::WriteBytes(const void* data, int size) {
  return m_destination->Write(data, size) == size && !m_destination->HasError();
}

// Handles a whole band when raw but a single tile when compressed, as the block search is far
// slower. The result 1 means the end, not success: Fail returns it too, and m_failed tells them
// apart.
float EFloorTextureImporter::Step() {
  if (m_destination == nullptr) return 1.0f;
  const int rowBytes = m_width * 3;
  constexpr int tileRowBytes = kImportEdge * 3;
  if (!m_compressed) {
    if (!ReadBand()) return Fail(kImportReadFailure);
    uint8_t* band = m_bandBuffer.get();
    // The file keeps blue first, while raw tiles are served as RGB. The compressed path must see
    // the band unswapped, since CompressTile reads it as blue, green, red.
    for (int i = 0; i < m_width * kImportEdge; ++i) {
      uint8_t* texel = band + 3 * static_cast<size_t>(i);
      const uint8_t blue = texel[0];
      texel[0] = texel[2];
      texel[2] = blue;
    }
    for (int column = 0; column < m_tilesAcross; ++column) {
      // The tile's top row is the band's last.
      for (int y = 0; y < kImportEdge; ++y) {
        std::memcpy(m_tileBuffer.get() + static_cast<size_t>(y) * tileRowBytes,
                    band + static_cast<size_t>(kImportEdge - 1 - y) * rowBytes +
                        static_cast<size_t>(column) * tileRowBytes,
                    tileRowBytes);
      }
      if (!WriteBytes(m_tileBuffer.get(), EFloorTexture::kRawTileBytes)) {
        return Fail(kImportWriteFailure);
      }
    }
    ++m_band;
    if (m_band >= m_tilesDown) return Finish();
    return static_cast<float>(m_band) / static_cast<float>(m_tilesDown);
  }
  // One read serves the whole tile row; the later columns rely on the band still being in the
  // buffer.
  if (m_column == 0 && !ReadBand()) return Fail(kImportReadFailure);
  CompressTile(m_column);
  if (!WriteBytes(m_tileBuffer.get(), EFloorTexture::kCompressedTileBytes)) {
    return Fail(kImportWriteFailure);
  }
  if (++m_column >= m_tilesAcross) {
    m_column = 0;
    ++m_band;
  }
  if (m_band >= m_tilesDown) return Finish();
  // With 2 by 2 tiles, the first tile gives (0 + 1/2) / 2 = 0.25.
  return (static_cast<float>(m_band) +
          static_cast<float>(m_column) / static_cast<float>(m_tilesAcross)) /
         static_cast<float>(m_tilesDown);
}

// Writes the blocks left to right and top to bottom, flipping the bottom-up rows of the band as it
// reads them.
void EFloorTextureImporter::CompressTile(int column) {
  const size_t rowBytes = static_cast<size_t>(m_width) * 3;
  uint8_t* out = m_tileBuffer.get();
  for (int by = 0; by < kImportBlocksPerSide; ++by) {
    for (int bx = 0; bx < kImportBlocksPerSide; ++bx) {
      uint32_t texels[16];
      for (int k = 0; k < 16; ++k) {
        const int y = by * 4 + kBlockRowOrder[k / 4];
        const int x = column * kImportEdge + bx * 4 + 3 - k % 4;
        const uint8_t* bgr = m_bandBuffer.get() +
                             static_cast<size_t>(kImportEdge - 1 - y) * rowBytes +
                             static_cast<size_t>(x) * 3;
        texels[k] = 0xFF000000u | (static_cast<uint32_t>(bgr[2]) << 16) |
                    (static_cast<uint32_t>(bgr[1]) << 8) | bgr[0];
      }
      CompressBlock(texels, out);
      out += 8;
    }
  }
}

// The error state is asked for before the file is closed, and the replacement waits until it is
// closed.
float EFloorTextureImporter::Finish() {
  const bool written = !m_destination->HasError();
  CloseAll();
  if (!written ||
      !BLFileSystem::GetInstance()->Replace(m_temporaryPath.c_str(), m_destinationPath.c_str())) {
    return Fail(kImportWriteFailure);
  }
  return 1.0f;
}

float EFloorTextureImporter::Fail(const char* message) {
  CloseAll();
  BLFileSystem::GetInstance()->Delete(m_temporaryPath.c_str());
  m_failed = true;
  ShowImportError(message);
  return 1.0f;
}

// Leaves the paths alone, because callers still delete or replace the temporary file afterwards.
void EFloorTextureImporter::CloseAll() {
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (m_source != nullptr) files->Close(m_source);
  if (m_destination != nullptr) files->Close(m_destination);
  m_bandBuffer.reset();
  m_tileBuffer.reset();
}

// Tries pairs of the block's own texels as end colours A and B, with their midpoint as a third,
// and keeps the pair with the smallest total error.
void EFloorTextureImporter::CompressBlock(const uint32_t texels[16], uint8_t block[8]) {
  uint32_t bestError = UINT32_MAX;
  uint32_t bestA = 0, bestB = 0;
  uint8_t bestIndex[16] = {};
  // The error depends only on the two colours, not on their order or on
  // which texels gave them, and only a strictly smaller one replaces the
  // best: a colour pair met before cannot win again, and a pair stops
  // counting once it reaches the best error. Neither changes the result.
  // Each texel's colour by the first texel of that colour, and the colour
  // pairs tried.
  int colourOf[16];
  for (int k = 0; k < 16; ++k) {
    // Colours red, red, blue give 0, 0, 2.
    colourOf[k] = k;
    for (int first = 0; first < k; ++first) {
      if (((texels[first] ^ texels[k]) & 0xFFFFFFu) == 0) {
        colourOf[k] = first;
        break;
      }
    }
  }
  bool tried[16][16] = {};
  // The texels' distances to texel i (A and B are texels), made when a
  // pair with texel i is first evaluated: a block of few colours needs few.
  uint32_t toTexel[16][16];
  bool haveDistances[16] = {};
  const auto distancesTo = [&](int i) -> const uint32_t* {
    if (!haveDistances[i]) {
      for (int k = 0; k < 16; ++k) toTexel[i][k] = BlockTexelDistance(texels[k], texels[i]);
      haveDistances[i] = true;
    }
    return toTexel[i];
  };
  for (int i = 0; i < 15 && bestError > 0; ++i) {
    for (int j = i + 1; j < 16 && bestError > 0; ++j) {
      // Ordering the two numbers makes A, B and B, A share one entry in tried.
      const int first = colourOf[i] < colourOf[j] ? colourOf[i] : colourOf[j];
      const int second = colourOf[i] < colourOf[j] ? colourOf[j] : colourOf[i];
      if (tried[first][second]) continue;
      tried[first][second] = true;
      const uint32_t a = texels[i] & 0xFFFFFFu, b = texels[j] & 0xFFFFFFu;
      uint32_t mid = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        // Each channel is halved before adding, so no carry reaches the next one; 5 and 3 give 2 +
        // 1 = 3.
        mid |= ((((a >> shift) & 0xFFu) >> 1) + (((b >> shift) & 0xFFu) >> 1)) << shift;
      }
      const uint32_t* toA = distancesTo(i);
      const uint32_t* toBs = distancesTo(j);
      uint32_t error = 0;
      uint8_t index[16];
      int k = 0;
      for (; k < 16 && error < bestError; ++k) {
        uint32_t distance = toA[k];
        index[k] = 0;
        const uint32_t toB = toBs[k];
        // Strict comparisons let a tie keep the lower index, so a block of one colour gets index 0
        // throughout.
        if (toB < distance) distance = toB, index[k] = 1;
        const uint32_t toMid = BlockTexelDistance(texels[k], mid);
        if (toMid < distance) distance = toMid, index[k] = 2;
        error += distance;
      }
      // An early stop leaves index partly filled, so it must not be copied; the second test
      // catches a limit reached at the very last texel.
      if (k < 16 || error >= bestError) continue;
      bestError = error;
      bestA = a;
      bestB = b;
      std::memcpy(bestIndex, index, sizeof index);
    }
  }
  uint16_t color0 = BlockRgb565(bestA), color1 = BlockRgb565(bestB);
  // In DXT1, color0 not above color1 selects the mode where index 2 is the midpoint and 3 is
  // transparent; 3 is never written here. Swapping the colours exchanges indices 0 and 1, while 2
  // stays valid.
  if (color0 > color1) {
    const uint16_t swapped = color0;
    color0 = color1;
    color1 = swapped;
    for (uint8_t& index : bestIndex) {
      if (index < 2) index ^= 1;
    }
  }
  uint32_t word = 0;
  for (int k = 0; k < 16; ++k) word |= static_cast<uint32_t>(bestIndex[k]) << BlockIndexShift(k);
  block[0] = static_cast<uint8_t>(color0);
  block[1] = static_cast<uint8_t>(color0 >> 8);
  block[2] = static_cast<uint8_t>(color1);
  block[3] = static_cast<uint8_t>(color1 >> 8);
  PutImportWord(block + 4, word);
}
