// The floor-texture cache's main-thread side: set-up and shut-down, the
// file's header, the tile states and the per-frame policy.
#include "environment/terrain/EFloorTexture.h"

#include "baselib/system/BLThread.h"
#include "environment/terrain/EFloorTextureHost.h"

#include <cstdio>
#include <cstring>

namespace {

int32_t FloorHeaderWord(const uint8_t* header, int offset) {
  const uint8_t* p = header + offset;
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

EFloorTexture::EFloorTexture(EFloorTextureHost* host) : m_host(host) {
  for (int i = 0; i < kNumTiles; ++i) {
    m_tiles[static_cast<size_t>(i)].index = i;
    m_buffers[static_cast<size_t>(i)].index = i;
  }
  m_host->RegisterShaderCallbacks();
}

EFloorTexture::~EFloorTexture() {
  Shutdown();
}

void EFloorTexture::Init(const char* path) {
  if (m_initialised) return;
  const uint32_t now = m_host->GetTickCount();
  for (EFloorTextureTile& tile : m_tiles) {
    tile.state = FTS_UNLOADED;
    tile.uploaded = false;
    tile.lastUse = now;
    tile.used = false;
    tile.queued = false;
    tile.loading.store(false);
    tile.buffer.store(nullptr);
    tile.texture = m_host->CreateTileTexture(tile.index);
  }
  for (EFloorTextureBuffer& buffer : m_buffers) FreePixels(buffer);
  for (int& count : m_counts) count = 0;
  m_counts[FTS_UNLOADED] = kNumTiles;
  m_stopping = false;
  m_thread = std::make_unique<BLThread>(&WorkerMain, BL_THREAD_START_SUSPENDED, this);
  m_thread->DisablePriorityBoost();
  m_initialised = true;
  Load(path);
  // Without a thread (its creation was reported) the requests are served
  // as they are made.
  m_serveInline = !m_thread->Resume();
}

void EFloorTexture::Shutdown() {
  if (!m_initialised) return;
  m_thread->RequestStop();
  {
    const std::lock_guard<std::mutex> hold(m_wakeMutex);
    m_stopping = true;
  }
  m_requested.notify_all();
  // Waits for the worker to end; it reads nothing after that, so the file
  // is closed only now.
  m_thread.reset();
  m_file.reset();
  m_files = FileState();
  m_workerFiles = FileState();
  m_path.clear();
  m_queueCount = 0;
  m_batchesInFlight = 0;
  for (EFloorTextureTile& tile : m_tiles) {
    if (tile.uploaded || tile.state != FTS_UNLOADED) Discard(tile);
    tile.state = FTS_UNLOADED;
    tile.uploaded = false;
    tile.queued = false;
    tile.loading.store(false);
    tile.buffer.store(nullptr);
    // The engine keeps the texture; a later Init asks for it again.
    tile.texture = nullptr;
  }
  for (EFloorTextureBuffer& buffer : m_buffers) FreePixels(buffer);
  for (int& count : m_counts) count = 0;
  m_counts[FTS_UNLOADED] = kNumTiles;
  m_serveInline = false;
  m_suspendCount = 0;
  m_initialised = false;
}

// --- The file ---

bool EFloorTexture::Load(const char* path) {
  // A copy first: the caller may pass the text of a string that the host
  // replaces once the file is loaded.
  const std::string wanted = path != nullptr ? path : "";
  UnloadAll();
  CloseFile();
  std::unique_ptr<EFloorTextureFile> file(m_host->OpenFile(wanted.c_str()));
  FileState state;
  if (file == nullptr || !ReadHeader(*file, state)) {
    ReportOpenFailure(wanted.c_str());
    return false;
  }
  state.file = file.get();
  m_file = std::move(file);
  m_files = state;
  SetFileState(state);
  m_path = wanted;
  m_host->OnFileLoaded(m_path.c_str());
  return true;
}

bool EFloorTexture::ReadHeader(EFloorTextureFile& file, FileState& state) const {
  uint8_t header[kHeaderBytes];
  if (file.GetSize() < kHeaderBytes || !file.ReadAt(0, header, kHeaderBytes)) return false;
  // Any format but the compressed one reads as raw tiles.
  state.compressed = FloorHeaderWord(header, 4) == kFormatCompressed;
  state.tilesAcross = FloorHeaderWord(header, 8);
  state.tilesDown = FloorHeaderWord(header, 12);
  if (state.tilesAcross < 1 || state.tilesAcross > kMaxTilesPerSide || state.tilesDown < 1 ||
      state.tilesDown > kMaxTilesPerSide) {
    return false;
  }
  // Every slot the header can name lies inside the file, so a read never
  // comes up short on a file that does not change.
  const int64_t tileBytes = state.compressed ? kCompressedTileBytes : kRawTileBytes;
  const int64_t needed =
      kHeaderBytes + static_cast<int64_t>(state.tilesAcross) * state.tilesDown * tileBytes;
  if (file.GetSize() < needed) return false;
  for (int i = 0; i < kNumTiles; ++i) state.slots[i] = FloorHeaderWord(header, 16 + 4 * i);
  return true;
}

void EFloorTexture::ReportOpenFailure(const char* path) {
  const std::string text = std::string("Failed to open floor texture \"") + path + "\".";
  m_host->ShowMessageBox("Map load error", text.c_str());
}

void EFloorTexture::CloseFile() {
  if (m_file == nullptr) return;
  // The worker's next batch finds no file; the one it may be serving still
  // reads the old one, so that is waited for before the file goes.
  SetFileState(FileState());
  WaitIdle();
  m_file.reset();
  m_files = FileState();
  m_path.clear();
}

void EFloorTexture::UnloadAll() {
  DropQueue();
  for (EFloorTextureTile& tile : m_tiles) WaitServed(tile);
  for (EFloorTextureTile& tile : m_tiles) {
    if (tile.state == FTS_UNLOADED) continue;
    if (tile.uploaded) Discard(tile);
    tile.buffer.store(nullptr, std::memory_order_relaxed);
    tile.state = FTS_UNLOADED;
    tile.uploaded = false;
  }
  for (EFloorTextureBuffer& buffer : m_buffers) FreePixels(buffer);
}

int EFloorTexture::GetSlot(int tile) const {
  return IsTile(tile) ? m_files.slots[tile] : 0;
}

int EFloorTexture::GetStateCount(int state) const {
  return state >= 0 && state < FTS_NUM_STATES ? m_counts[state] : 0;
}

// --- The tile steps ---

void EFloorTexture::FreePixels(EFloorTextureBuffer& buffer) {
  delete[] buffer.data.exchange(nullptr, std::memory_order_acq_rel);
  buffer.count = 0;
}

void EFloorTexture::ReleaseBuffer(EFloorTextureTile& tile) {
  WaitServed(tile);
  EFloorTextureBuffer* buffer = tile.buffer.load(std::memory_order_acquire);
  if (buffer == nullptr) return;
  if (--buffer->count <= 0) FreePixels(*buffer);
  tile.buffer.store(nullptr, std::memory_order_relaxed);
}

void EFloorTexture::Discard(EFloorTextureTile& tile) {
  m_host->DiscardTile(tile.index);
}

void EFloorTexture::RequestLoad(int index, bool wait) {
  if (!IsTile(index) || m_thread == nullptr) return;
  EFloorTextureTile& tile = m_tiles[static_cast<size_t>(index)];
  if (tile.loading.load(std::memory_order_acquire)) {
    if (wait) WaitServed(tile);
    return;
  }
  Enqueue(tile);
  if (wait) WaitServed(tile);
  tile.lastUse = m_host->GetTickCount();
}

void EFloorTexture::UploadTile(int index) {
  if (!IsTile(index)) return;
  EFloorTextureTile& tile = m_tiles[static_cast<size_t>(index)];
  if (tile.uploaded) return;
  WaitServed(tile);
  EFloorTextureBuffer* buffer = tile.buffer.load(std::memory_order_acquire);
  const uint8_t* pixels =
      buffer != nullptr ? buffer->data.load(std::memory_order_acquire) : nullptr;
  // A tile never requested, or whose pixels could not be allocated, has
  // nothing to give.
  if (pixels == nullptr) return;
  if (!m_host->UploadTile(tile.index, pixels, buffer->format)) {
    m_host->PrintLog("?Could not update colormap!");
  }
  tile.uploaded = true;
  tile.lastUse = m_host->GetTickCount();
}

bool EFloorTexture::SetTileState(int index, int target, bool noPrefetch) {
  if (!IsTile(index) || target < 0 || target >= FTS_NUM_STATES) return false;
  EFloorTextureTile& tile = m_tiles[static_cast<size_t>(index)];
  if (tile.state == target) return false;
  int prefetch = -1;
  switch (tile.state) {
    case FTS_SHOWN:
      // Shown to prefetched does not happen in the policy; it is taken as
      // shown to cached.
      Discard(tile);
      if (target == FTS_UNLOADED) ReleaseBuffer(tile);
      break;
    case FTS_PREFETCHED:
      if (target == FTS_SHOWN) {
        UploadTile(index);
        prefetch = FTS_PREFETCHED;
      } else {
        if (target == FTS_UNLOADED) WaitServed(tile);
        if (tile.uploaded) Discard(tile);
        if (target == FTS_UNLOADED) ReleaseBuffer(tile);
      }
      break;
    case FTS_CACHED:
      if (target == FTS_SHOWN) {
        UploadTile(index);
        prefetch = FTS_PREFETCHED;
      } else if (target == FTS_UNLOADED) {
        ReleaseBuffer(tile);
      }
      break;
    default:  // FTS_UNLOADED
      if (target == FTS_SHOWN) {
        RequestLoad(index, true);
        UploadTile(index);
        prefetch = FTS_CACHED;
      } else {
        RequestLoad(index, false);
        if (target == FTS_CACHED) prefetch = FTS_CACHED;
      }
      break;
  }
  tile.state = target;
  tile.uploaded = target == FTS_SHOWN;
  if (!noPrefetch && prefetch >= 0) PrefetchNeighbours(index, prefetch);
  return true;
}

void EFloorTexture::PrefetchNeighbours(int index, int state) {
  if (!IsTile(index)) return;
  const int row = index / kGridEdge;
  const int column = index % kGridEdge;
  for (int r = row + 1; r >= row - 1; --r) {
    if (r < 0 || r >= kGridEdge) continue;
    for (int c = column + 1; c >= column - 1; --c) {
      if (c < 0 || c >= kGridEdge) continue;
      const int neighbour = r * kGridEdge + c;
      if (m_tiles[static_cast<size_t>(neighbour)].state != FTS_SHOWN) {
        SetTileState(neighbour, state, true);
      }
    }
  }
}

OstTextureObject_cl* EFloorTexture::GetTileTexture(int sector) {
  if (!m_initialised || sector < 1 || sector > kNumTiles) return nullptr;
  const int index = sector - 1;
  EFloorTextureTile& tile = m_tiles[static_cast<size_t>(index)];
  if (tile.state != FTS_SHOWN) SetTileState(index, FTS_SHOWN, false);
  tile.lastUse = m_host->GetTickCount();
  tile.used = true;
  return tile.texture;
}

void EFloorTexture::Update() {
  if (!m_initialised) return;
  const uint32_t now = m_host->GetTickCount();
  for (int& count : m_counts) count = 0;
  for (EFloorTextureTile& tile : m_tiles) {
    ++m_counts[tile.state];
    if (tile.state == FTS_SHOWN && !tile.used) SetTileState(tile.index, FTS_CACHED, true);
    tile.used = false;
  }
  // The least recently used tile of a state, among those used before now;
  // the first in number order on equal ages. -1 when there is none.
  const auto oldest = [&](int state) {
    int found = -1;
    for (const EFloorTextureTile& tile : m_tiles) {
      if (tile.state != state || !(tile.lastUse < now)) continue;
      if (found < 0 || tile.lastUse < m_tiles[static_cast<size_t>(found)].lastUse) {
        found = tile.index;
      }
    }
    return found;
  };
  if (m_counts[FTS_PREFETCHED] > kKeptPerState) {
    const int demoted = oldest(FTS_PREFETCHED);
    if (demoted >= 0) SetTileState(demoted, FTS_CACHED, true);
  } else if (m_counts[FTS_PREFETCHED] < kKeptPerState) {
    for (const EFloorTextureTile& tile : m_tiles) {
      if (tile.state == FTS_PREFETCHED && !tile.uploaded &&
          !tile.loading.load(std::memory_order_acquire)) {
        UploadTile(tile.index);
        break;
      }
    }
  }
  if (m_counts[FTS_CACHED] > kKeptPerState) {
    const int dropped = oldest(FTS_CACHED);
    if (dropped >= 0) SetTileState(dropped, FTS_UNLOADED, true);
  }
}

void EFloorTexture::SuspendWorker() {
  if (m_thread != nullptr && m_thread->Suspend()) ++m_suspendCount;
}

void EFloorTexture::ResumeWorker() {
  if (m_thread == nullptr || m_suspendCount == 0) return;
  --m_suspendCount;
  m_thread->Resume();
}
