// EFloorTextureImporter: makes a floor-texture file (".tft", EFloorTexture.h)
// from an uncompressed 24-bit TGA picture whose width and height are
// multiples of 512, one band of 512 rows (raw) or one tile (DXT1, when
// tx_texcompr is on) per Step. The picture is centred on the terrain's
// 16 x 16 tiles: a smaller one repeats, a larger one is cut.
//
// The file is written under the destination's name with ".tmp" appended
// and put in the destination's place after the last Step, so an import that
// fails or is abandoned (the importer deleted before its end) leaves the
// file that was there. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class BLFile;

class EFloorTextureImporter {
 public:
  static constexpr int kTgaHeaderBytes = 18;

  EFloorTextureImporter();
  // An import not finished is abandoned: its temporary file is deleted.
  ~EFloorTextureImporter();
  EFloorTextureImporter(const EFloorTextureImporter&) = delete;
  EFloorTextureImporter& operator=(const EFloorTextureImporter&) = delete;

  // Opens the source (a virtual path) and the destination's temporary file
  // and writes the header. On failure shows the message box "Import error"
  // with "Failed to open floor texture file" (the source cannot be opened,
  // is not an uncompressed 24-bit TGA without colour map stored bottom row
  // first, or holds fewer pixels than its header says), "Floor texture
  // width and height must be a multiple of 512" (either below 512 or not a
  // multiple of it) or "Failed to open destination file", writes nothing and
  // returns false. On success the scene's floor extent (GetTileCounts) is
  // the picture's.
  bool Begin(const char* source, const char* destination);
  // Converts one band (raw) or one tile (compressed); the fraction done,
  // 1.0 after the last (the file then replaces the destination) and when
  // nothing is being imported. A source that can no longer be read ("Failed
  // to open floor texture file") or a file that cannot be written ("Failed
  // to write destination file", in the box "Import error") ends the import
  // with 1.0; the destination keeps what it held (HasFailed).
  float Step();
  bool IsActive() const { return m_destination != nullptr; }
  bool HasFailed() const { return m_failed; }
  int GetTilesAcross() const { return m_tilesAcross; }
  int GetTilesDown() const { return m_tilesDown; }

  // The header's slot table for a picture of width x height texels (both
  // positive multiples of 512): tile 16R + C shows picture tile
  // across x wrap(R - startY, down) + wrap(C - startX, across), where
  // startX = (4096 - width / 2) / 512 and startY = (4096 - height / 2) /
  // 512, both truncated toward zero, and wrap takes the remainder into
  // 0 .. n - 1.
  static void ComputeSlots(int width, int height, int32_t slots[256]);

  // One DXT1 block from 16 texels 0xAARRGGBB (alpha ignored) given in the
  // order of block rows 1, 0, 3, 2, each from x = 3 down to x = 0. Of the
  // 120 pairs (i, j), i < j, of these texels in that order, the pair whose
  // colours A = texel i and B = texel j code the block with the smallest
  // sum of squared RGB distances wins (the first on a tie); each texel takes
  // A (index 0), B (1) or their midpoint (2, each channel of each halved and
  // added), whichever is strictly nearest in that order. Written as RGB565
  // A and B and the 32-bit index word (texel x, y at bits 2(4y + x)), the
  // colours swapped with indices 0 and 1 when A's is the greater, so the
  // block decodes in DXT1's three-colour mode. Index 3 is never used.
  static void CompressBlock(const uint32_t texels[16], uint8_t block[8]);

  // The tiles across and down of the last picture Begin accepted; 16 x 16
  // before one.
  static void GetTileCounts(int& across, int& down);
  // Back to 16 x 16 (for tests).
  static void ResetTileCounts();

 private:
  bool ReadBand();
  bool WriteBytes(const void* data, int size);
  float Finish();
  // Ends the import: the temporary file deleted, the message shown.
  float Fail(const char* message);
  void CloseAll();
  void CompressTile(int column);

  BLFile* m_source = nullptr;
  BLFile* m_destination = nullptr;
  std::string m_destinationPath;
  std::string m_temporaryPath;
  bool m_compressed = false;
  bool m_failed = false;
  int m_width = 0;
  int m_height = 0;
  int m_tilesAcross = 0;
  int m_tilesDown = 0;
  // The first and just past the last byte of the source's pixels.
  int64_t m_pixelsBegin = 0;
  int64_t m_pixelsEnd = 0;
  int m_column = 0;
  int m_band = 0;
  // One band: 512 rows of width texels, bottom row first as the source
  // stores them.
  std::unique_ptr<uint8_t[]> m_bandBuffer;
  std::unique_ptr<uint8_t[]> m_tileBuffer;
};
