// The floor-texture importer: the slot table, the TGA checks, raw and
// compressed tiles written and read back, the temporary file, and the DXT1
// block encoder against a plain version of its rule and a decoder.
#include "baselib_test/ConsoleVarScope.h"
#include "environment/terrain/EFloorTexture.h"
#include "environment/terrain/EFloorTextureHost.h"
#include "environment/terrain/EFloorTextureImporter.h"
#include "environment/terrain/TerrainVars.h"
#include "terrain/TerrainFiles.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <type_traits>
#include <random>
#include <string>
#include <vector>

namespace {

using ImportBytes = std::string;
using Rgb = std::array<uint8_t, 3>;

// An uncompressed 24-bit TGA of width x height, rows stored bottom first;
// colour(x, y) with y = 0 the top row (none: the header alone).
template <class Colour>
ImportBytes ImportTga(int width, int height, Colour colour, uint8_t type = 2, uint8_t bits = 24,
                      uint8_t descriptor = 0) {
  ImportBytes t(18, '\0');
  t[2] = static_cast<char>(type);
  // Width and height are 16-bit little-endian: 1024 is stored as 0 and then 4.
  t[12] = static_cast<char>(width & 0xFF), t[13] = static_cast<char>(width >> 8);
  t[14] = static_cast<char>(height & 0xFF), t[15] = static_cast<char>(height >> 8);
  t[16] = static_cast<char>(bits);
  t[17] = static_cast<char>(descriptor);
  // With nullptr for the colour the call below would not compile, so the branch must be dropped at
  // compile time. The result is then the 18 header bytes without a pixel.
  if constexpr (!std::is_same_v<Colour, std::nullptr_t>) {
    t.resize(18 + static_cast<size_t>(width) * height * 3);
    char* out = t.data() + 18;
    // With a descriptor of 0 the first stored row is the bottom one, so the rows are written from
    // height - 1 down to 0, each pixel as blue, green, red.
    for (int row = height - 1; row >= 0; --row) {
      for (int x = 0; x < width; ++x) {
        const Rgb c = colour(x, row);
        *out++ = static_cast<char>(c[2]), *out++ = static_cast<char>(c[1]);
        *out++ = static_cast<char>(c[0]);
      }
    }
  }
  return t;
}

uint32_t ImportWord(const ImportBytes& b, size_t at) {
  // The bytes pass through uint8_t first, since a plain char may be signed and 0x80 would then
  // fill the upper bits with ones. The string must hold four bytes from the offset on.
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

// DXT1's decoding of a block: texel (x, y) at [4y + x], colours expanded
// from RGB565 as the format does.
std::array<Rgb, 16> DecodeDxt1(const uint8_t* block) {
  const auto expand = [](uint16_t c) {
    // The top bits are repeated in the low ones so that the full range is reached: 31 becomes 255,
    // and a five-bit 16 becomes 128 + 4 = 132.
    const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return std::array<int, 3>{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
  };
  const uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
  const uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
  const std::array<int, 3> a = expand(c0), b = expand(c1);
  std::array<std::array<int, 3>, 4> palette{};
  palette[0] = a, palette[1] = b;
  for (int k = 0; k < 3; ++k) {
    // The order of the two colours selects the mode. With c0 > c1 there are two blends at thirds;
    // otherwise index 2 is the midpoint and index 3 is black.
    palette[2][k] = c0 > c1 ? (2 * a[k] + b[k]) / 3 : (a[k] + b[k]) / 2;
    palette[3][k] = c0 > c1 ? (a[k] + 2 * b[k]) / 3 : 0;
  }
  const uint32_t word = static_cast<uint32_t>(block[4]) | (static_cast<uint32_t>(block[5]) << 8) |
                        (static_cast<uint32_t>(block[6]) << 16) |
                        (static_cast<uint32_t>(block[7]) << 24);
  std::array<Rgb, 16> out{};
  for (int i = 0; i < 16; ++i) {
    // Two bits per texel, with texel 0 in the lowest bits.
    const auto& p = palette[(word >> (2 * i)) & 3];
    out[static_cast<size_t>(i)] = {static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1]),
                                   static_cast<uint8_t>(p[2])};
  }
  return out;
}

// A 4 x 4 block given by rows ([4y + x], y = 0 the top) as the encoder
// takes it: rows 1, 0, 3, 2, each from x = 3 down.
std::array<uint32_t, 16> Gathered(const std::array<uint32_t, 16>& grid) {
  static constexpr int kRows[4] = {1, 0, 3, 2};
  std::array<uint32_t, 16> texels{};
  // For example, k = 0 takes grid[7], the last texel of row 1, and k = 5 takes grid[2]. The order
  // matters because the first of several equal pairs wins.
  for (int k = 0; k < 16; ++k)
    texels[static_cast<size_t>(k)] = grid[static_cast<size_t>(4 * kRows[k / 4] + 3 - k % 4)];
  return texels;
}

Rgb RgbOf(uint32_t c) {
  return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
}

// The encoder's rule written out plainly, every pair and every texel: what
// the encoder's shortcuts must reproduce byte for byte.
std::array<uint8_t, 8> PlainCompressBlock(const std::array<uint32_t, 16>& t) {
  // The squared difference summed over the three colour bytes. The shifts stop at 16, so the top
  // byte does not count.
  const auto distance = [](uint32_t a, uint32_t b) {
    uint32_t sum = 0;
    for (int s = 0; s <= 16; s += 8) {
      const int d = static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255);
      sum += static_cast<uint32_t>(d * d);
    }
    return sum;
  };
  // The largest value as a start lets the first pair in. A block's real error is at most 16 * 3 *
  // 255 * 255, far below it, so the sums cannot overflow.
  uint32_t best = UINT32_MAX, bestA = 0, bestB = 0;
  std::array<int, 16> bestIndex{};
  // All 120 pairs of the 16 texels are tried as end colours, pairs of equal colours included.
  for (int i = 0; i < 15; ++i) {
    for (int j = i + 1; j < 16; ++j) {
      const uint32_t a = t[static_cast<size_t>(i)], b = t[static_cast<size_t>(j)];
      uint32_t m = 0;
      // Each channel is halved before the sum, so two odd values lose one: 255 and 255 give 127 +
      // 127 = 254. A rounded average would choose other indices.
      for (int s = 0; s <= 16; s += 8)
        m |= ((((a >> s) & 255) >> 1) + (((b >> s) & 255) >> 1)) << s;
      uint32_t error = 0;
      std::array<int, 16> index{};
      for (int k = 0; k < 16; ++k) {
        // Index 0 stands unless another colour is strictly nearer, so a tie goes to the lower
        // index.
        uint32_t d = distance(t[static_cast<size_t>(k)], a);
        if (distance(t[static_cast<size_t>(k)], b) < d)
          d = distance(t[static_cast<size_t>(k)], b), index[static_cast<size_t>(k)] = 1;
        if (distance(t[static_cast<size_t>(k)], m) < d)
          d = distance(t[static_cast<size_t>(k)], m), index[static_cast<size_t>(k)] = 2;
        error += d;
      }
      // Only a smaller error replaces the best pair, so the earliest of equal pairs is kept.
      if (error < best) best = error, bestA = a, bestB = b, bestIndex = index;
    }
  }
  const auto to565 = [](uint32_t c) {
    // The low bits are cut off, not rounded.
    return static_cast<uint16_t>((((c >> 16) & 255) >> 3) << 11 | (((c >> 8) & 255) >> 2) << 5 |
                                 ((c & 255) >> 3));
  };
  uint16_t c0 = to565(bestA), c1 = to565(bestB);
  // The block must have c0 <= c1, or a decoder would read it in four-colour mode. Exchanging the
  // end colours exchanges indices 0 and 1, while the midpoint's index 2 stays as it is.
  if (c0 > c1) {
    std::swap(c0, c1);
    for (int& i : bestIndex) i = i == 0 ? 1 : (i == 1 ? 0 : i);
  }
  static constexpr int kRows[4] = {1, 0, 3, 2};
  uint32_t word = 0;
  // This undoes the gathering order: k = 0 is texel 7 of the block, so its index goes to bits 14
  // and 15.
  for (int k = 0; k < 16; ++k)
    word |= static_cast<uint32_t>(bestIndex[static_cast<size_t>(k)])
            << (2 * (4 * kRows[k / 4] + 3 - k % 4));
  return {static_cast<uint8_t>(c0),         static_cast<uint8_t>(c0 >> 8),
          static_cast<uint8_t>(c1),         static_cast<uint8_t>(c1 >> 8),
          static_cast<uint8_t>(word),       static_cast<uint8_t>(word >> 8),
          static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
}

std::array<uint8_t, 8> Encode(const std::array<uint32_t, 16>& grid) {
  // The tests give blocks in reading order, and the encoder gets them in its own. The index word
  // that comes back is in reading order again.
  std::array<uint8_t, 8> block{};
  EFloorTextureImporter::CompressBlock(Gathered(grid).data(), block.data());
  return block;
}

uint16_t Colour0(const std::array<uint8_t, 8>& b) {
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
uint16_t Colour1(const std::array<uint8_t, 8>& b) {
  return static_cast<uint16_t>(b[2] | (b[3] << 8));
}
uint32_t IndexWord(const std::array<uint8_t, 8>& b) {
  return static_cast<uint32_t>(b[4]) | (static_cast<uint32_t>(b[5]) << 8) |
         (static_cast<uint32_t>(b[6]) << 16) | (static_cast<uint32_t>(b[7]) << 24);
}

TEST(FloorTextureSlots, AnImageOfSixteenBySixteenTilesShowsEachTileOnce) {
  int32_t slots[256];
  // 8192 / 512 = 16 tiles each way, just the size of the 16 x 16 slot grid, so nothing is shifted
  // or repeated.
  EFloorTextureImporter::ComputeSlots(8192, 8192, slots);
  for (int t = 0; t < 256; ++t) EXPECT_EQ(slots[t], t) << t;
}

TEST(FloorTextureSlots, ASmallerImageIsCentredAndRepeats) {
  int32_t slots[256];
  EFloorTextureImporter::ComputeSlots(4096, 2048, slots);  // 8 x 4 tiles
  // startX 4, startY 6: image tile (0, 0) lies at grid row 6, column 4.
  EXPECT_EQ(slots[6 * 16 + 4], 0);
  // One row down and one column right of the image's first tile is tile (1, 1), number 1 * 8 + 1
  // with 8 tiles to a row.
  EXPECT_EQ(slots[7 * 16 + 5], 8 + 1);
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      const int slot = slots[r * 16 + c];
      EXPECT_GE(slot, 0);
      EXPECT_LT(slot, 32);
      // The pattern repeats after 8 columns and after 4 rows. The comparison is made only where
      // the partner still lies in the grid.
      if (c + 8 < 16) {
        EXPECT_EQ(slots[r * 16 + c + 8], slot);
      }
      if (r + 4 < 16) {
        EXPECT_EQ(slots[(r + 4) * 16 + c], slot);
      }
    }
  }
}

TEST(FloorTextureSlots, AWiderImageShowsItsMiddleSixteenColumns) {
  int32_t slots[256];
  EFloorTextureImporter::ComputeSlots(10240, 8192, slots);  // 20 x 16 tiles
  for (int r = 0; r < 16; ++r) {
    // Of the 20 columns (20 - 16) / 2 = 2 are left out on each side. The number still counts 20
    // tiles to a row.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(slots[r * 16 + c], 20 * r + c + 2);
  }
}

TEST(FloorTextureBlocks, AUniformBlockHasEqualColoursAndIndicesZero) {
  std::array<uint32_t, 16> grid;
  grid.fill(0xFF336699u);
  const auto block = Encode(grid);
  EXPECT_EQ(Colour0(block), Colour1(block));
  // Both end colours are the block's own, so no texel finds anything strictly nearer than index 0.
  EXPECT_EQ(IndexWord(block), 0u);
}

TEST(FloorTextureBlocks, TwoColoursCodeAsThoseColoursWithIndicesZeroAndOne) {
  // Colours that RGB565 holds exactly, so the decoded block is the block.
  const uint32_t red = 0xFFFF0000u, teal = 0xFF008284u;
  std::array<uint32_t, 16> grid{};
  // Texels 0, 3, 6, 9, 12 and 15 are red and the other ten teal, so both colours occur in each
  // row.
  for (int i = 0; i < 16; ++i) grid[static_cast<size_t>(i)] = (i * 7) % 3 == 0 ? red : teal;
  const auto block = Encode(grid);
  EXPECT_LE(Colour0(block), Colour1(block));
  // Both colours are end colours, so the midpoint's index 2 must not appear.
  for (int i = 0; i < 16; ++i) EXPECT_LT((IndexWord(block) >> (2 * i)) & 3, 2u) << i;
  const auto decoded = DecodeDxt1(block.data());
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(decoded[static_cast<size_t>(i)], RgbOf(grid[static_cast<size_t>(i)])) << i;
  }
}

TEST(FloorTextureBlocks, TheMidpointOfAGradientTakesIndexTwo) {
  // Dark and light ends and their exact midpoint in the middle columns.
  std::array<uint32_t, 16> grid{};
  for (int y = 0; y < 4; ++y) {
    // Half of 0x00 plus half of 0x80 is 0x40 without a remainder. The pair of black and 0x808080
    // therefore fits with no error, and no other pair of these colours does.
    grid[static_cast<size_t>(4 * y + 0)] = 0xFF000000u;
    grid[static_cast<size_t>(4 * y + 1)] = 0xFF404040u;
    grid[static_cast<size_t>(4 * y + 2)] = 0xFF404040u;
    grid[static_cast<size_t>(4 * y + 3)] = 0xFF808080u;
  }
  const auto block = Encode(grid);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const uint32_t index = (IndexWord(block) >> (2 * (4 * y + x))) & 3;
      EXPECT_EQ(index == 2, x == 1 || x == 2) << x << "," << y;
    }
  }
}

TEST(FloorTextureBlocks, RandomBlocksMatchThePlainRuleAndDecodeInThreeColourMode) {
  // The seed is fixed and the generator's sequence is set by the standard, so a failing n can be
  // repeated.
  std::mt19937 random(12345);
  for (int n = 0; n < 300; ++n) {
    // Few colours make ties, which the first pair must win.
    std::array<uint32_t, 4> palette{};
    for (uint32_t& c : palette) c = 0xFF000000u | (random() & 0xFFFFFFu);
    std::array<uint32_t, 16> grid{};
    // Even rounds draw from the four palette colours and odd rounds give each texel a colour of
    // its own.
    for (uint32_t& c : grid)
      c = n % 2 == 0 ? palette[random() % 4] : 0xFF000000u | (random() & 0xFFFFFFu);
    const auto block = Encode(grid);
    ASSERT_EQ(block, PlainCompressBlock(Gathered(grid))) << n;
    EXPECT_LE(Colour0(block), Colour1(block));
    // Index 3 would decode as black in three-colour mode.
    for (int i = 0; i < 16; ++i) EXPECT_NE((IndexWord(block) >> (2 * i)) & 3, 3u);
  }
}

class FloorImport : public testing::Test {
 protected:
  // The tile counts are static and outlive an importer, so they are reset before and after each
  // test to keep one import from showing in the next.
  void SetUp() override { EFloorTextureImporter::ResetTileCounts(); }
  void TearDown() override { EFloorTextureImporter::ResetTileCounts(); }

  // Begin and every Step; the Step results in order.
  std::vector<float> Import(const ImportBytes& tga, const std::string& out = "out.tft") {
    // An empty result means that Begin refused. A last value of 1 means only that the import is
    // over, since a failed step returns 1 as well. The importer is gone when this returns, so
    // callers look at what it left on disk.
    files.scratch.Write("in.tga", tga);
    std::vector<float> steps;
    EFloorTextureImporter importer;
    if (!importer.Begin(files.Url("in.tga").c_str(), files.Url(out).c_str())) return steps;
    // The bound keeps an import that makes no progress from hanging the test.
    for (int i = 0; i < 1000; ++i) {
      steps.push_back(importer.Step());
      if (steps.back() > 0.9999f) break;
    }
    return steps;
  }

  terrain_test::TerrainFiles files;
};

// The header fields of an image that Begin must refuse, and the message it must give.
struct RefusedImport {
  const char* name;
  int width, height;
  uint8_t type, bits, descriptor;
  const char* message;
};
constexpr const char* kSizeMessage = "Floor texture width and height must be a multiple of 512";
constexpr const char* kOpenMessage = "Failed to open floor texture file";
// None of these images carries pixels. A bad size still gets the size message, so the size has to
// be judged before the missing pixels. Zero is refused although it is a multiple of 512, and the
// last case has a good header and fails only for its missing pixels.
constexpr RefusedImport kRefusedImports[] = {
    {"1000 x 512", 1000, 512, 2, 24, 0, kSizeMessage},
    {"0 x 512", 0, 512, 2, 24, 0, kSizeMessage},
    {"512 x 0", 512, 0, 2, 24, 0, kSizeMessage},
    {"256 x 512", 256, 512, 2, 24, 0, kSizeMessage},
    {"run-length coded", 512, 512, 10, 24, 0, kOpenMessage},
    {"colour mapped", 512, 512, 1, 8, 0, kOpenMessage},
    {"32 bits", 512, 512, 2, 32, 0, kOpenMessage},
    {"top row first", 512, 512, 2, 24, 0x20, kOpenMessage},
    {"fewer pixels than its size", 512, 512, 2, 24, 0, kOpenMessage},
};

TEST_F(FloorImport, AnImageItCannotCutIsRefusedAndNothingIsWritten) {
  for (const RefusedImport& c : kRefusedImports) {
    SCOPED_TRACE(c.name);
    // Boxes and console lines pile up over the loop, so they are emptied to make the counts below
    // belong to this case alone.
    files.mapFiles.boxes.clear();
    files.console.lines.clear();
    EXPECT_TRUE(
        Import(ImportTga(c.width, c.height, nullptr, c.type, c.bits, c.descriptor)).empty());
    EXPECT_EQ(files.mapFiles.boxes,
              std::vector<std::string>{std::string("Import error|") + c.message});
    EXPECT_EQ(files.console.Count(std::string("?") + c.message), 1);
    EXPECT_FALSE(files.scratch.Exists("out.tft"));
    // Not even the temporary file may remain.
    EXPECT_FALSE(files.scratch.Exists("out.tft.tmp"));
  }
  int across = 0, down = 0;
  EFloorTextureImporter::GetTileCounts(across, down);
  // Refused images leave the counts at their reset value of 16 x 16.
  EXPECT_EQ(across, 16);
  EXPECT_EQ(down, 16);
}

TEST_F(FloorImport, AMissingSourceOrDestinationFolderIsReported) {
  EFloorTextureImporter importer;
  EXPECT_FALSE(importer.Begin(files.Url("none.tga").c_str(), files.Url("out.tft").c_str()));
  files.scratch.Write("in.tga", ImportTga(512, 512, [](int, int) { return Rgb{1, 2, 3}; }));
  // The same importer is used again, so a refused Begin must leave it ready for another. This time
  // the source is good and only the destination's folder is missing.
  EXPECT_FALSE(importer.Begin(files.Url("in.tga").c_str(), files.Url("no/such/out.tft").c_str()));
  EXPECT_EQ(files.mapFiles.boxes,
            (std::vector<std::string>{std::string("Import error|") + kOpenMessage,
                                      "Import error|Failed to open destination file"}));
}

TEST_F(FloorImport, ARawTileIsWrittenTopRowFirstInRgb) {
  // With 0 in this variable the importer writes raw tiles, and with 1 compressed ones.
  const baselib_test::ConsoleVarScope raw(tx_texcompr, 0.0f);
  const auto colour = [](int x, int y) {
    // The three channels differ, so a wrong channel order shows. The casts wrap at 256, but
    // columns 256 apart still differ by 128 in the third channel.
    return Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x / 2 + y)};
  };
  // The image is a single tile, so the first step is also the last.
  EXPECT_EQ(Import(ImportTga(512, 512, colour)), std::vector<float>{1.0f});
  const ImportBytes file = files.scratch.Read("out.tft");
  ASSERT_EQ(file.size(),
            static_cast<size_t>(EFloorTexture::kHeaderBytes + EFloorTexture::kRawTileBytes));
  EXPECT_EQ(ImportWord(file, 0), 0u);
  // Raw files have 256 here and compressed ones 257. The next two words are the tiles across and
  // down, and the slot table starts at byte 16.
  EXPECT_EQ(ImportWord(file, 4), 256u);
  EXPECT_EQ(ImportWord(file, 8), 1u);
  EXPECT_EQ(ImportWord(file, 12), 1u);
  // With only one tile all the slots must point to it.
  for (int t = 0; t < 256; ++t) ASSERT_EQ(ImportWord(file, 16 + 4 * static_cast<size_t>(t)), 0u);
  int wrong = 0;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const size_t at = EFloorTexture::kHeaderBytes + (static_cast<size_t>(y) * 512 + x) * 3;
      const Rgb got = {static_cast<uint8_t>(file[at]), static_cast<uint8_t>(file[at + 1]),
                       static_cast<uint8_t>(file[at + 2])};
      // The counter moves only on a mismatch, so the first wrong texel is named and the rest are
      // just counted.
      if (got != colour(x, y) && wrong++ == 0)
        ADD_FAILURE() << "first wrong texel " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_FALSE(files.scratch.Exists("out.tft.tmp"));
}

TEST_F(FloorImport, CompressedTilesComeOneAStepAndDecodeNearTheImage) {
  const baselib_test::ConsoleVarScope compressed(tx_texcompr, 1.0f);
  // Left tile: a gradient of two colours a block; right tile: checks of two
  // colours that RGB565 holds exactly.
  const auto colour = [](int x, int y) {
    // Within a 4 x 4 block x / 4 is constant and y / 2 takes two values, hence the two colours. On
    // the right the 8 x 8 checks line up with the blocks, so each block there has one colour.
    if (x < 512) return Rgb{static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y / 2), 100};
    return ((x / 8 + y / 8) % 2) != 0 ? Rgb{255, 0, 0} : Rgb{0, 130, 132};
  };
  // Two tiles make two steps, and each returns the share done so far.
  EXPECT_EQ(Import(ImportTga(1024, 512, colour)), (std::vector<float>{0.5f, 1.0f}));
  int across = 0, down = 0;
  EFloorTextureImporter::GetTileCounts(across, down);
  EXPECT_EQ(across, 2);
  EXPECT_EQ(down, 1);
  const ImportBytes file = files.scratch.Read("out.tft");
  ASSERT_EQ(file.size(), static_cast<size_t>(EFloorTexture::kHeaderBytes +
                                             2 * EFloorTexture::kCompressedTileBytes));
  EXPECT_EQ(ImportWord(file, 4), 257u);
  EXPECT_EQ(ImportWord(file, 8), 2u);
  int worst[2] = {0, 0};
  for (int tile = 0; tile < 2; ++tile) {
    for (int by = 0; by < 128; ++by) {
      for (int bx = 0; bx < 128; ++bx) {
        // A tile has 128 blocks of 8 bytes to a row: block (1, 2) starts (2 * 128 + 1) * 8 = 2056
        // bytes into its tile.
        const size_t at = EFloorTexture::kHeaderBytes +
                          static_cast<size_t>(tile) * EFloorTexture::kCompressedTileBytes +
                          (static_cast<size_t>(by) * 128 + bx) * 8;
        const auto decoded = DecodeDxt1(reinterpret_cast<const uint8_t*>(file.data() + at));
        for (int i = 0; i < 16; ++i) {
          // Texel i of the block is at column i % 4 and row i / 4, added to the block's corner in
          // the whole image.
          const Rgb want = colour(tile * 512 + bx * 4 + i % 4, by * 4 + i / 4);
          for (int k = 0; k < 3; ++k) {
            worst[tile] = std::max(
                worst[tile], std::abs(decoded[static_cast<size_t>(i)][static_cast<size_t>(k)] -
                                      want[static_cast<size_t>(k)]));
          }
        }
      }
    }
  }
  // RGB565 and the halving of the midpoint lose at most a few steps.
  EXPECT_LE(worst[0], 8);
  // Uniform blocks of exactly representable colours must come back without any loss.
  EXPECT_EQ(worst[1], 0);
}

TEST_F(FloorImport, AnUnfinishedOrFailedImportKeepsTheOldFile) {
  const baselib_test::ConsoleVarScope raw(tx_texcompr, 0.0f);
  files.scratch.Write("out.tft", "old");
  // The image is two tiles high, so one step leaves the import half done.
  files.scratch.Write("in.tga", ImportTga(512, 1024, [](int, int) { return Rgb{9, 9, 9}; }));
  {
    // Leaving this scope destroys the importer in the middle of its work. That must remove the
    // temporary file and leave the destination as it was.
    EFloorTextureImporter abandoned;
    ASSERT_TRUE(abandoned.Begin(files.Url("in.tga").c_str(), files.Url("out.tft").c_str()));
    EXPECT_FLOAT_EQ(abandoned.Step(), 0.5f);
    EXPECT_TRUE(files.scratch.Exists("out.tft.tmp"));
  }
  EXPECT_EQ(files.scratch.Read("out.tft"), "old");
  EXPECT_FALSE(files.scratch.Exists("out.tft.tmp"));

  // The source loses its first band while the second is being read.
  EFloorTextureImporter failing;
  ASSERT_TRUE(failing.Begin(files.Url("in.tga").c_str(), files.Url("out.tft").c_str()));
  EXPECT_FLOAT_EQ(failing.Step(), 0.5f);
  // Only 100 stored rows are left, fewer than the 512 a tile needs, so the next step cannot read
  // its band.
  std::filesystem::resize_file(files.scratch.Host("in.tga"), 18 + 512 * 3 * 100);
  // A failed step returns 1 so that a caller's loop ends. HasFailed tells it apart from a finished
  // import.
  EXPECT_FLOAT_EQ(failing.Step(), 1.0f);
  EXPECT_TRUE(failing.HasFailed());
  EXPECT_FALSE(failing.IsActive());
  EXPECT_EQ(files.mapFiles.boxes,
            std::vector<std::string>{std::string("Import error|") + kOpenMessage});
  EXPECT_EQ(files.scratch.Read("out.tft"), "old");
  EXPECT_FALSE(files.scratch.Exists("out.tft.tmp"));
}

TEST_F(FloorImport, AFileThatCannotTakeTheDestinationsPlaceIsReported) {
  const baselib_test::ConsoleVarScope raw(tx_texcompr, 0.0f);
  // A folder that is not empty stands at the destination, and a file cannot be put in its place.
  // The tile itself is written normally, so the error appears only at the end and the step still
  // returns 1.
  files.scratch.MakeDirs("busy.tft/inside");
  EXPECT_EQ(Import(ImportTga(512, 512,
                             [](int, int) {
                               return Rgb{3, 2, 1};
                             }),
                   "busy.tft"),
            std::vector<float>{1.0f});
  EXPECT_EQ(files.mapFiles.boxes,
            std::vector<std::string>{"Import error|Failed to write destination file"});
  // The folder in the way keeps its contents, and the temporary file is removed.
  EXPECT_TRUE(files.scratch.Exists("busy.tft/inside"));
  EXPECT_FALSE(files.scratch.Exists("busy.tft.tmp"));
}

TEST_F(FloorImport, TheSceneSavesThePathOfTheFileLoadedAfterAnImport) {
  const baselib_test::ConsoleVarScope compressed(tx_texcompr, 1.0f);
  EScene scene;
  EScene::SetInstance(&scene);
  // The old path stands for what the map had before. It may change only when a file is really
  // loaded.
  scene.GetMapValues().floorTexture = "mod:/maps/old/old.tft";
  EFloorTexture cache(EFloorTextureHost::GetEngine());
  cache.Init(files.Url("none.tft").c_str());
  // A file that does not open changes nothing the map would save.
  EXPECT_EQ(scene.GetMapValues().floorTexture, "mod:/maps/old/old.tft");
  ASSERT_EQ(Import(ImportTga(512, 512,
                             [](int, int) {
                               return Rgb{40, 80, 20};
                             })),
            std::vector<float>{1.0f});
  // The import alone does not set the path. It is loading the new file that puts its name into the
  // map values of the current scene.
  EXPECT_TRUE(cache.Load(files.Url("out.tft").c_str()));
  EXPECT_TRUE(cache.IsCompressed());
  EXPECT_EQ(std::string(scene.GetMapValues().floorTexture.GetText()), files.Url("out.tft"));
  // The cache shuts down while the scene is still current. The instance is then cleared, since the
  // scene is a local and the pointer would outlive it.
  cache.Shutdown();
  EScene::SetInstance(nullptr);
}

}  // namespace
