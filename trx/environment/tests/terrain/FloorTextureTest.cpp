// The floor-texture cache with a recording host: files in memory, the
// host's clock, the uploads and discards the engine would get.
#include "ostbase71/graphics/shaders/ShaderRecords.h"
#include "ostra71/render/OstShaders.h"
#include "terrain/FloorTextureStress.h"
#include "terrain/RecordingFloorHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using floor_test::MakeFloorFile;
using floor_test::RecordingFloorHost;

constexpr const char* kCompressedPath = "mem:floor.tft";
constexpr const char* kRawPath = "mem:raw.tft";
constexpr int kCompressed = 0x83F1;
constexpr int kRaw = 0x1907;

// The tile at grid row r and column c.
constexpr int TileAt(int r, int c) {
  return r * EFloorTexture::kGridEdge + c;
}

class FloorCache : public testing::Test {
 protected:
  void SetUp() override {
    host.PutFile(kCompressedPath, MakeFloorFile(true, 4, 4));
    host.current = &cache;
  }

  std::vector<int> TilesIn(int state) const {
    std::vector<int> tiles;
    for (int t = 0; t < EFloorTexture::kNumTiles; ++t) {
      if (cache.GetTile(t).state == state) tiles.push_back(t);
    }
    return tiles;
  }
  // The tiles the worker read since the reads were cleared, in order (a
  // file of 16 slots, tile t in slot t mod 16).
  std::vector<int> SlotsRead() {
    std::vector<int> slots;
    for (int64_t offset : host.ReadOffsets()) {
      if (offset < EFloorTexture::kHeaderBytes) continue;
      slots.push_back(static_cast<int>((offset - EFloorTexture::kHeaderBytes) /
                                       EFloorTexture::kCompressedTileBytes));
    }
    return slots;
  }
  // Until every requested tile has its pixels, so that an update finds no
  // tile still loading.
  void WaitForWorker() const {
    for (int waited = 0; waited < 5000; ++waited) {
      bool pending = false;
      for (int t = 0; t < EFloorTexture::kNumTiles; ++t) {
        const EFloorTextureTile& tile = cache.GetTile(t);
        pending = pending || (tile.state != FTS_UNLOADED && tile.buffer.load() == nullptr);
      }
      if (!pending) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the worker served nothing for 5 s";
  }
  int UploadsOf(int tile) const {
    return static_cast<int>(std::count_if(host.uploads.begin(), host.uploads.end(),
                                          [&](const auto& u) { return u.index == tile; }));
  }

  RecordingFloorHost host;
  EFloorTexture cache{&host};
};

TEST_F(FloorCache, TheEngineGetsNoTextureOutsideTheSectorsOrBeforeInit) {
  EXPECT_EQ(host.numRegistrations, 1);
  EXPECT_EQ(cache.GetTileTexture(1), nullptr);
  cache.Init(kCompressedPath);
  for (int sector : {0, 257, -1}) {
    SCOPED_TRACE(sector);
    EXPECT_EQ(cache.GetTileTexture(sector), nullptr);
  }
  EXPECT_TRUE(host.uploads.empty());
  EXPECT_EQ(cache.GetTileTexture(256), RecordingFloorHost::TextureOf(255));
}

TEST_F(FloorCache, ASecondRequestInAFrameDoesNotLoadOrUploadAgain) {
  cache.Init(kCompressedPath);
  OstTextureObject_cl* first = cache.GetTileTexture(18);
  WaitForWorker();  // the neighbours' reads
  const size_t reads = host.ReadOffsets().size();
  EXPECT_EQ(cache.GetTileTexture(18), first);
  EXPECT_EQ(host.ReadOffsets().size(), reads);
  ASSERT_EQ(UploadsOf(17), 1);
  const auto& upload = host.uploads.front();
  EXPECT_EQ(upload.format, kCompressed);
  EXPECT_EQ(upload.slot, 17 % 16);
  EXPECT_EQ(cache.GetTile(17).state, FTS_SHOWN);
}

TEST_F(FloorCache, ATileNotDrawnInAFrameLosesItsTextureAndKeepsItsPixels) {
  cache.Init(kCompressedPath);
  cache.GetTileTexture(40);
  cache.Update();  // drawn in this frame: stays shown
  EXPECT_EQ(cache.GetTile(39).state, FTS_SHOWN);
  EXPECT_TRUE(host.discards.empty());
  cache.Update();  // not drawn since
  EXPECT_EQ(cache.GetTile(39).state, FTS_CACHED);
  EXPECT_FALSE(cache.GetTile(39).uploaded);
  EXPECT_EQ(host.discards, std::vector<int>{39});
  EXPECT_NE(cache.GetBuffer(39).data.load(), nullptr);
  EXPECT_EQ(cache.GetStateCount(FTS_SHOWN), 1);  // the counts before the change
}

TEST_F(FloorCache, AColdTilePullsItsNeighboursToCachedAndAWarmOneToPrefetched) {
  cache.Init(kCompressedPath);
  host.ClearReads();
  const int cold = TileAt(5, 5);
  cache.GetTileTexture(cold + 1);
  // Rows below first, within each the right column first; the shown tile
  // itself was read first.
  const std::vector<int> neighbours = {TileAt(6, 6), TileAt(6, 5), TileAt(6, 4), TileAt(5, 6),
                                       TileAt(5, 4), TileAt(4, 6), TileAt(4, 5), TileAt(4, 4)};
  EXPECT_EQ(TilesIn(FTS_CACHED),
            (std::vector<int>{TileAt(4, 4), TileAt(4, 5), TileAt(4, 6), TileAt(5, 4), TileAt(5, 6),
                              TileAt(6, 4), TileAt(6, 5), TileAt(6, 6)}));
  WaitForWorker();
  std::vector<int> expected = {cold % 16};
  for (int t : neighbours) expected.push_back(t % 16);
  EXPECT_EQ(SlotsRead(), expected);
  cache.UnloadAll();

  // Warm: a cached tile drawn promotes its neighbours that are not shown.
  cache.GetTileTexture(cold + 1);
  const int warm = TileAt(5, 6);
  ASSERT_EQ(cache.GetTile(warm).state, FTS_CACHED);
  cache.GetTileTexture(warm + 1);
  EXPECT_EQ(TilesIn(FTS_SHOWN), (std::vector<int>{cold, warm}));
  EXPECT_EQ(TilesIn(FTS_PREFETCHED),
            (std::vector<int>{TileAt(4, 5), TileAt(4, 6), TileAt(4, 7), TileAt(5, 7), TileAt(6, 5),
                              TileAt(6, 6), TileAt(6, 7)}));
}

TEST_F(FloorCache, TheGridsEdgesHaveNoNeighboursBeyondThem) {
  cache.Init(kCompressedPath);
  cache.GetTileTexture(1);  // the north-west corner
  EXPECT_EQ(TilesIn(FTS_CACHED), (std::vector<int>{TileAt(0, 1), TileAt(1, 0), TileAt(1, 1)}));
}

TEST_F(FloorCache, BeyondSixteenPrefetchedTilesTheLeastRecentlyUsedIsCached) {
  cache.Init(kCompressedPath);
  // 17 prefetched tiles, the first two of the same age.
  for (int t = 0; t < 17; ++t) {
    if (t != 1) host.now += 10;
    cache.SetTileState(TileAt(8, 0) + t, FTS_PREFETCHED, true);
  }
  host.now += 10;
  WaitForWorker();
  cache.Update();
  EXPECT_EQ(cache.GetStateCount(FTS_PREFETCHED), 17);
  EXPECT_EQ(TilesIn(FTS_CACHED), std::vector<int>{TileAt(8, 0)});
  // Exactly 16 now: neither a demotion nor an upload.
  cache.Update();
  EXPECT_EQ(TilesIn(FTS_CACHED), std::vector<int>{TileAt(8, 0)});
  EXPECT_TRUE(host.uploads.empty());
  // Below 16: one prefetched tile uploaded per frame, the first in number
  // order; it stays prefetched.
  cache.SetTileState(TileAt(8, 5), FTS_CACHED, true);
  WaitForWorker();
  cache.Update();
  ASSERT_EQ(host.uploads.size(), 1u);
  EXPECT_EQ(host.uploads[0].index, TileAt(8, 1));
  EXPECT_EQ(cache.GetTile(TileAt(8, 1)).state, FTS_PREFETCHED);
  EXPECT_TRUE(cache.GetTile(TileAt(8, 1)).uploaded);
  cache.Update();
  ASSERT_EQ(host.uploads.size(), 2u);
  EXPECT_EQ(host.uploads[1].index, TileAt(8, 2));
}

TEST_F(FloorCache, ATileUsedNowIsNotTheOneDemoted) {
  cache.Init(kCompressedPath);
  // Every tile of the same age as the update: none is older than now.
  for (int t = 0; t < 18; ++t) cache.SetTileState(t, FTS_CACHED, true);
  cache.Update();
  EXPECT_EQ(TilesIn(FTS_CACHED).size(), 18u);
  host.now += 1;
  cache.Update();
  EXPECT_EQ(TilesIn(FTS_CACHED).size(), 17u);
  EXPECT_EQ(cache.GetTile(0).state, FTS_UNLOADED);
  EXPECT_EQ(cache.GetBuffer(0).data.load(), nullptr);
}

TEST_F(FloorCache, AMissingFileGivesGreyTilesAndOneMessageBoxAndTheWorkerKeepsServing) {
  cache.Init("mod:/maps/none/none.tft");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].first, "Map load error");
  EXPECT_EQ(host.boxes[0].second, "Failed to open floor texture \"mod:/maps/none/none.tft\".");
  EXPECT_FALSE(cache.HasFile());
  EXPECT_EQ(cache.GetPath(), "");
  for (int sector : {1, 100, 256}) cache.GetTileTexture(sector);
  ASSERT_EQ(host.uploads.size(), 3u);
  for (const auto& upload : host.uploads) {
    EXPECT_EQ(upload.format, kRaw);
    EXPECT_EQ(upload.slot, -1);  // grey
  }
  EXPECT_EQ(host.boxes.size(), 1u);
  EXPECT_TRUE(host.lines.empty());
  EXPECT_TRUE(host.loaded.empty());
}

// Headers that must not make the worker read outside the file.
struct DamagedFloorFile {
  const char* name;
  int across, down;
  int32_t slotOfTile0;
  size_t cutBytes;  // taken off the file's end
  bool loads;
};
constexpr DamagedFloorFile kDamagedFloorFiles[] = {
    {"slot -5", 2, 2, -5, 0, true},
    {"slot at the end", 2, 2, 4, 0, true},
    {"1000 x 1000 tiles", 1000, 1000, 0, 0, false},
    {"127 x 127 tiles in a small file", 127, 127, 0, 0, false},
    {"no tiles across", 0, 4, 0, 0, false},
    {"negative tiles down", 2, -1, 0, 0, false},
    {"one byte short", 2, 2, 0, 1, false},
    {"a tile short", 2, 2, 0, EFloorTexture::kCompressedTileBytes, false},
    {"shorter than its header", 2, 2, 0, 4 * EFloorTexture::kCompressedTileBytes + 1, false},
};

TEST_F(FloorCache, ADamagedFileReadsNothingOutsideItself) {
  for (const DamagedFloorFile& c : kDamagedFloorFiles) {
    SCOPED_TRACE(c.name);
    RecordingFloorHost damagedHost;
    int32_t slots[EFloorTexture::kNumTiles] = {};
    slots[0] = c.slotOfTile0;
    floor_test::Bytes file = MakeFloorFile(true, 2, 2, slots);
    floor_test::PutFloorWord(file, 8, static_cast<uint32_t>(c.across));
    floor_test::PutFloorWord(file, 12, static_cast<uint32_t>(c.down));
    file.resize(file.size() - c.cutBytes);
    damagedHost.PutFile("mem:damaged.tft", file);
    EFloorTexture damaged(&damagedHost);
    damagedHost.current = &damaged;
    damaged.Init("mem:damaged.tft");
    EXPECT_EQ(damaged.HasFile(), c.loads);
    EXPECT_EQ(damagedHost.boxes.size(), c.loads ? 0u : 1u);
    for (int sector = 1; sector <= 3; ++sector) damaged.GetTileTexture(sector);
    ASSERT_EQ(damagedHost.uploads.size(), 3u);
    // Tile 0 is grey unless its slot is one of the file's; the others show
    // slot 0 of a file that loaded.
    EXPECT_EQ(damagedHost.uploads[0].slot, c.loads && c.slotOfTile0 == 0 ? 0 : -1);
    EXPECT_EQ(damagedHost.uploads[1].slot, c.loads ? 0 : -1);
    damaged.Shutdown();
    EXPECT_EQ(damagedHost.readsOutside.load(), 0);
  }
}

TEST_F(FloorCache, AShortReadGivesAGreyTile) {
  cache.Init(kCompressedPath);
  host.failReads = true;
  cache.GetTileTexture(3);
  ASSERT_EQ(host.uploads.size(), 1u);
  EXPECT_EQ(host.uploads[0].format, kRaw);
  EXPECT_EQ(host.uploads[0].slot, -1);
}

TEST_F(FloorCache, ARefusedUploadIsReportedAndStillCountsAsUploaded) {
  cache.Init(kCompressedPath);
  host.refuseUploads = true;
  cache.GetTileTexture(7);
  EXPECT_EQ(host.lines, std::vector<std::string>{"?Could not update colormap!"});
  EXPECT_TRUE(cache.GetTile(6).uploaded);
}

TEST_F(FloorCache, LoadingAnotherFileUnloadsEveryTileFirst) {
  host.PutFile(kRawPath, MakeFloorFile(false, 1, 1));
  cache.Init(kCompressedPath);
  EXPECT_EQ(host.loaded, std::vector<std::string>{kCompressedPath});
  cache.GetTileTexture(20);
  cache.SuspendWorker();
  // Suspended the worker holds nothing: the load does not wait for it.
  EXPECT_TRUE(cache.Load(kRawPath));
  cache.ResumeWorker();
  EXPECT_EQ(TilesIn(FTS_UNLOADED).size(), 256u);
  EXPECT_EQ(host.discards, std::vector<int>{19});
  EXPECT_EQ(cache.GetPath(), kRawPath);
  EXPECT_FALSE(cache.IsCompressed());
  cache.GetTileTexture(20);
  EXPECT_EQ(host.uploads.back().format, kRaw);
  EXPECT_EQ(host.uploads.back().slot, 0);
  EXPECT_EQ(host.loaded, (std::vector<std::string>{kCompressedPath, kRawPath}));
}

TEST_F(FloorCache, ARequestQueuedWhileTheWorkerIsSuspendedIsServedAfterTheResume) {
  cache.Init(kCompressedPath);
  cache.SuspendWorker();
  host.ClearReads();
  cache.SetTileState(9, FTS_CACHED, true);
  cache.UnloadAll();  // drops the queued request
  EXPECT_EQ(cache.GetTile(9).state, FTS_UNLOADED);
  cache.SetTileState(9, FTS_CACHED, true);
  cache.ResumeWorker();
  cache.UploadTile(9);  // waits for the worker
  EXPECT_EQ(SlotsRead(), std::vector<int>{9});
  EXPECT_EQ(host.uploads.back().slot, 9);
}

TEST_F(FloorCache, ATileDrawnWhileTheWorkerIsSuspendedIsLoadedWithoutIt) {
  cache.Init(kCompressedPath);
  cache.SuspendWorker();
  // The main thread waits for this tile: it reads it itself rather than
  // wait for a worker that does not run.
  EXPECT_NE(cache.GetTileTexture(50), nullptr);
  ASSERT_EQ(host.uploads.size(), 1u);
  EXPECT_EQ(host.uploads[0].slot, 49 % 16);
  // The neighbours it queued wait for the resume.
  EXPECT_EQ(cache.GetTile(50).buffer.load(), nullptr);
  cache.ResumeWorker();
  cache.UploadTile(50);
  EXPECT_EQ(host.uploads.back().slot, 50 % 16);
}

TEST_F(FloorCache, CloseFileLetsLaterRequestsLoadGrey) {
  cache.Init(kCompressedPath);
  cache.GetTileTexture(2);
  cache.CloseFile();
  EXPECT_FALSE(cache.HasFile());
  EXPECT_EQ(cache.GetTile(1).state, FTS_SHOWN);
  cache.GetTileTexture(5);
  EXPECT_EQ(host.uploads.back().slot, -1);
}

TEST_F(FloorCache, ShutdownDiscardsTheTexturesAndFreesThePixels) {
  cache.Init(kCompressedPath);
  cache.GetTileTexture(30);
  cache.Shutdown();
  EXPECT_FALSE(cache.IsInitialised());
  EXPECT_EQ(cache.GetTileTexture(30), nullptr);
  EXPECT_NE(std::find(host.discards.begin(), host.discards.end(), 29), host.discards.end());
  for (int t = 0; t < EFloorTexture::kNumTiles; ++t)
    EXPECT_EQ(cache.GetBuffer(t).data.load(), nullptr);
  // A second Init works as the first.
  cache.Init(kCompressedPath);
  EXPECT_NE(cache.GetTileTexture(30), nullptr);
}

TEST(FloorTextureRace, RandomUseWhileTheWorkerServesUploadsOnlyTheRightTiles) {
  for (uint32_t seed : {7u, 8u}) {
    SCOPED_TRACE(seed);
    EXPECT_EQ(floor_test::RunFloorTextureStress(seed, 150), "");
  }
}

// A terrain sector's shader record as the engine hands it to the callbacks.
struct SectorShader {
  explicit SectorShader(int sector) {
    instance.shader = &shader;
    instance.primitive = sector;
  }
  Shader_t shader{};
  OstShaderInstance_t instance;
};

TEST(FloorTextureShaders, DetailUpdateMapsTheSectorsSixteenthOfTheTerrain) {
  SectorShader s(18);
  EXPECT_EQ(EFloorTexture::DetailUpdate(&s.instance), 0);
  const float* m = s.shader.stages[0].texturematrix;
  const float expected[16] = {1.0f / 16, 0, 0, 0, 0,         1.0f / 16, 0, 0,
                              0,         0, 1, 0, 1.0f / 16, 1.0f / 16, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
  EXPECT_NE(s.instance.textureMatrixApply[0], 0);
  EXPECT_TRUE(s.instance.changed);

  s.instance.primitive = 256;  // the last row's last column
  EFloorTexture::DetailUpdate(&s.instance);
  EXPECT_FLOAT_EQ(m[12], 15.0f / 16);
  EXPECT_FLOAT_EQ(m[13], 15.0f / 16);
}

TEST(FloorTextureShaders, TextureLookupChangesNothing) {
  SectorShader s(18);
  EXPECT_EQ(EFloorTexture::TextureLookup(&s.instance), 0);
  EXPECT_EQ(s.instance.textureMatrixApply[0], 0);
  EXPECT_FALSE(s.instance.changed);
  EXPECT_FLOAT_EQ(s.shader.stages[0].texturematrix[12], 0.0f);
}

}  // namespace
