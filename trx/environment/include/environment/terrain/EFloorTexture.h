// EFloorTexture: the terrain's floor-texture cache. The terrain is drawn as
// 16 x 16 sectors; tile t (0..255) is the colour map of sector t + 1, a
// 512 x 512 texture "terr<t>". The pixels of the tiles come from a
// floor-texture file (".tft") that a worker thread reads on demand; the
// main thread uploads the tiles the engine draws, keeps about 16 more
// uploaded ("prefetched") and 16 in memory ("cached") near them, and drops
// the least recently used.
//
// The file: a 1040-byte header (reserved, format 256 raw RGB or 257 DXT1,
// tiles across, tiles down, and for each of the 256 tiles the signed number
// of the image tile, the slot, it shows), then the image tiles in slot
// order, 786,432 bytes each raw or 131,072 compressed. A slot outside the
// file's tiles, and a tile the file cannot give, is grey (every byte 127).
//
// Threads: everything here runs on the main thread but WorkerMain. The two
// share the request queue under the worker thread object's lock; a tile's
// loading mark and buffer, and a buffer's pixels, are handed from the worker
// to the main thread through atomics (published in that order). The main
// thread waits for the worker on a condition variable; the worker idles on
// one while the queue is empty. The worker looks at its thread object's
// suspension only between two batches of requests, so a suspended worker
// holds no request in flight; a request queued while it is suspended is
// served after the resume, unless the main thread must wait for it: then
// the main thread serves it itself (one batch at a time reads the file).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class BLThread;
class EFloorTextureFile;
class EFloorTextureHost;
class OstTextureObject_cl;
struct OstShaderInstance_t;

// A tile's place in the cache (kept in memory only).
enum EFloorTextureState {
  // Pixels loaded and uploaded; drawn since the last update.
  FTS_SHOWN = 0,
  // Pixels loaded or requested; the texture may already be uploaded.
  FTS_PREFETCHED = 1,
  // Pixels loaded or requested; not uploaded.
  FTS_CACHED = 2,
  // No pixels in memory.
  FTS_UNLOADED = 3,
  FTS_NUM_STATES = 4
};

// The pixels of one tile index.
struct EFloorTextureBuffer {
  int index = 0;
  // Owned; null while none are loaded. Written by the worker before it
  // attaches the buffer to its tile; freed by the main thread only while no
  // request for the tile is queued or being served.
  std::atomic<uint8_t*> data{nullptr};
  // OST_TEXFORMAT_RGB or OST_TEXFORMAT_DXT1; written with the data.
  int format = 0;
  // One per load request served; the pixels are freed when it drops to 0.
  int count = 0;
};

struct EFloorTextureTile {
  int state = FTS_UNLOADED;
  // The texture holds the tile's pixels.
  bool uploaded = false;
  int index = 0;
  // Tick of the last request, upload or draw.
  uint32_t lastUse = 0;
  // Asked for by the engine since the last update.
  bool used = false;
  // Set by the worker from taking the tile's request until the buffer is
  // attached.
  std::atomic<bool> loading{false};
  OstTextureObject_cl* texture = nullptr;
  // Attached by the worker; null while unloaded.
  std::atomic<EFloorTextureBuffer*> buffer{nullptr};
  // In the request queue (under the worker thread object's lock).
  bool queued = false;
};

class EFloorTexture {
 public:
  static constexpr int kTileEdge = 512;
  static constexpr int kNumTiles = 256;
  static constexpr int kGridEdge = 16;
  static constexpr int kHeaderBytes = 1040;
  static constexpr int kRawTileBytes = kTileEdge * kTileEdge * 3;
  static constexpr int kCompressedTileBytes = kTileEdge * kTileEdge / 2;
  static constexpr int kFormatRaw = 256;
  static constexpr int kFormatCompressed = 257;
  // Tiles across and down a file may have: an image of at most 65535
  // texels (the TGA limit) has at most 127 tiles of 512.
  static constexpr int kMaxTilesPerSide = 127;
  // The prefetched and cached tiles kept beyond the shown ones.
  static constexpr int kKeptPerState = 16;
  static constexpr uint8_t kGrey = 127;
  static constexpr const char* kDefaultFile = "mod:/maps/default/default.tft";

  // The host is not owned and must outlive the cache. Registers the
  // terrain's shader callbacks; all 256 tiles are counted unloaded.
  explicit EFloorTexture(EFloorTextureHost* host);
  // Shutdown.
  ~EFloorTexture();
  EFloorTexture(const EFloorTexture&) = delete;
  EFloorTexture& operator=(const EFloorTexture&) = delete;

  // Makes the tiles' textures and the worker (held), loads the file at the
  // path and lets the worker run. Nothing when already initialised.
  void Init(const char* path = kDefaultFile);
  // Stops the worker and waits for it, closes the file, discards the
  // textures and frees every tile's pixels.
  void Shutdown();

  // Unloads every tile and closes the file, then opens the file at the
  // path. A file that cannot be opened, that has a number of tiles across
  // or down outside 1..127, or that is shorter than its header says, shows
  // the message box "Map load error" / "Failed to open floor texture
  // \"<path>\"." and leaves the cache without a file (every tile grey).
  // True when the file is open.
  bool Load(const char* path);
  // Closes the file once no request is being served; requests served later
  // get grey tiles. The editor calls it before an import rewrites the file.
  void CloseFile();
  // Every tile to FTS_UNLOADED at once; queued requests are dropped, one
  // being served is waited for.
  void UnloadAll();

  // The per-frame cache policy: a shown tile not drawn since the last
  // update is cached; beyond 16 prefetched tiles the least recently used
  // is cached, below 16 one more prefetched tile is uploaded; beyond 16
  // cached tiles the least recently used is unloaded.
  void Update();
  // The engine's terrain callback: the texture of sector 1..256, shown
  // first (waiting for the worker when its pixels are not loaded); null for
  // another sector or before Init.
  OstTextureObject_cl* GetTileTexture(int sector);

  // The steps of the policy, for the callers above and for tests. Tile
  // numbers are 0..255; anything else does nothing.
  // Moves the tile to state and, unless noPrefetch, its neighbours to
  // FTS_PREFETCHED (a tile that was loaded) or FTS_CACHED (one that was
  // not); false when it already was in state.
  bool SetTileState(int tile, int state, bool noPrefetch);
  // Queues the tile's pixels for the worker (nothing while it is being
  // loaded); with wait, until they are attached.
  void RequestLoad(int tile, bool wait);
  // Copies the tile's pixels into its texture, waiting for them; "?Could
  // not update colormap!" when the engine refuses them (the tile still
  // counts as uploaded).
  void UploadTile(int tile);
  // Every tile of the 3 x 3 block around the tile that is not shown goes to
  // state, rows below first, within a row the right column first.
  void PrefetchNeighbours(int tile, int state);

  // Suspend and resume the worker (held at its next look between batches;
  // the call does not wait). Nested; around a map load.
  void SuspendWorker();
  void ResumeWorker();

  // The worker thread's function; cache is the EFloorTexture. Returns 0
  // when told to stop.
  static int WorkerMain(BLThread* thread, void* cache);

  bool IsInitialised() const { return m_initialised; }
  bool HasFile() const { return m_file != nullptr; }
  // The current file's path; empty without one.
  const std::string& GetPath() const { return m_path; }
  bool IsCompressed() const { return m_files.compressed; }
  int GetTilesAcross() const { return m_files.tilesAcross; }
  int GetTilesDown() const { return m_files.tilesDown; }
  // The slot of a tile in the current file's header; 0 outside 0..255.
  int GetSlot(int tile) const;
  // The tiles counted in a state by the last Update (all unloaded before).
  int GetStateCount(int state) const;
  const EFloorTextureTile& GetTile(int tile) const { return m_tiles[ClampTile(tile)]; }
  const EFloorTextureBuffer& GetBuffer(int tile) const { return m_buffers[ClampTile(tile)]; }

  // The engine's per-primitive shader callbacks of the terrain (n the
  // sector 1..256 in OstShaderInstance_t::primitive). "TextureLookup" does
  // nothing; "DetailUpdate" sets stage 0's texture matrix to the sector's
  // 1/16 x 1/16 part of a texture over the whole terrain (scale 1/16,
  // translation (floor((n - 1) / 16) / 16, ((n - 1) mod 16) / 16)) and
  // marks it to apply. Both return 0.
  static int TextureLookup(OstShaderInstance_t* instance);
  static int DetailUpdate(OstShaderInstance_t* instance);

  // The scene's cache (the program's one, with the engine host): made by
  // CreateSceneInstance (replacing an earlier one) and initialised, ended by
  // DestroySceneInstance; null meanwhile.
  static EFloorTexture* GetSceneInstance();
  static void CreateSceneInstance();
  static void DestroySceneInstance();

 private:
  // What the worker needs of the open file, copied under the lock with each
  // batch it takes.
  struct FileState {
    EFloorTextureFile* file = nullptr;
    bool compressed = false;
    int tilesAcross = 0;
    int tilesDown = 0;
    int32_t slots[kNumTiles] = {};
  };

  static int ClampTile(int tile) {
    return tile < 0 ? 0 : (tile >= kNumTiles ? kNumTiles - 1 : tile);
  }
  static bool IsTile(int tile) { return tile >= 0 && tile < kNumTiles; }

  // EFloorTextureWorker.cpp: the queue, the waits and the worker.
  void Enqueue(EFloorTextureTile& tile);
  // Until the tile has no request queued or being served.
  void WaitServed(EFloorTextureTile& tile);
  // Until no batch is being served.
  void WaitIdle();
  void DropQueue();
  // While the worker is suspended: the tile's queued request served here.
  void ServeWhileSuspended(EFloorTextureTile& tile);
  void SetFileState(const FileState& state);
  // Worker side, lock its thread object: until a request is queued (true)
  // or the cache stops; the whole queue served.
  bool WaitForRequests(BLThread& lock);
  void ServeQueue(BLThread& lock);
  void Serve(EFloorTextureTile& tile, const FileState& files);
  void NotifyServed();

  // EFloorTexture.cpp: the main thread's steps.
  void ReleaseBuffer(EFloorTextureTile& tile);
  void FreePixels(EFloorTextureBuffer& buffer);
  void Discard(EFloorTextureTile& tile);
  bool ReadHeader(EFloorTextureFile& file, FileState& state) const;
  void ReportOpenFailure(const char* path);

  EFloorTextureHost* m_host;
  std::array<EFloorTextureTile, kNumTiles> m_tiles;
  std::array<EFloorTextureBuffer, kNumTiles> m_buffers;
  int m_counts[FTS_NUM_STATES] = {0, 0, 0, kNumTiles};
  bool m_initialised = false;
  // No thread could be made: the main thread serves each request itself as
  // it is queued.
  bool m_serveInline = false;
  // The open file (owned) and the header as read; the worker sees them
  // through its copy.
  std::unique_ptr<EFloorTextureFile> m_file;
  FileState m_files;
  std::string m_path;
  std::unique_ptr<BLThread> m_thread;

  // Under m_thread's lock: the queued tile numbers in request order, the
  // worker's copy of the file state, and the batches being served.
  int m_queue[kNumTiles] = {};
  int m_queueCount = 0;
  FileState m_workerFiles;
  int m_batchesInFlight = 0;

  // Held while a batch is served (by the worker, or by the main thread while
  // the worker is suspended), so the file is read by one thread at a time;
  // taken before m_thread's lock and m_wakeMutex.
  std::mutex m_serveMutex;
  // Main thread: the suspensions in effect.
  int m_suspendCount = 0;

  // The waits of both threads; m_wakeMutex is taken before m_thread's lock
  // where both are held.
  std::mutex m_wakeMutex;
  std::condition_variable m_served;
  std::condition_variable m_requested;
  bool m_stopping = false;  // under m_wakeMutex
};
