// The floor-texture cache's request queue, the waits of the main thread for
// the worker, and the worker itself. The worker reaches the lock through
// the thread object it runs in, never through m_thread, which the main
// thread clears while it waits for the worker to end.
//
// The queue is shared under the worker thread object's lock and taken by
// the worker whole, so a request never waits behind a read. The worker
// copies the file state with each batch, so that the main thread may swap
// the file under the lock and then wait until the last batch of the old file
// has been served before it closes it.
#include "environment/terrain/EFloorTexture.h"

#include "baselib/system/BLThread.h"
#include "environment/terrain/EFloorTextureHost.h"
#include "ostra71/texture/OstTextureObject.h"

#include <algorithm>
#include <cstring>
#include <new>

void EFloorTexture::Enqueue(EFloorTextureTile& tile) {
  m_thread->Lock();
  // A tile has at most one request outstanding: the queue holds every tile
  // at most once, so 256 places suffice.
  if (!tile.queued && m_queueCount < kNumTiles) {
    tile.queued = true;
    m_queue[m_queueCount++] = tile.index;
  }
  m_thread->Unlock();
  if (m_serveInline) {
    ServeQueue(*m_thread);
    return;
  }
  { const std::lock_guard<std::mutex> hold(m_wakeMutex); }
  m_requested.notify_one();
}

void EFloorTexture::WaitServed(EFloorTextureTile& tile) {
  if (m_thread == nullptr) return;
  if (m_suspendCount > 0) ServeWhileSuspended(tile);
  std::unique_lock<std::mutex> hold(m_wakeMutex);
  m_served.wait(hold, [&] {
    m_thread->Lock();
    const bool queued = tile.queued;
    m_thread->Unlock();
    return !queued && !tile.loading.load(std::memory_order_acquire);
  });
}

void EFloorTexture::WaitIdle() {
  if (m_thread == nullptr) return;
  std::unique_lock<std::mutex> hold(m_wakeMutex);
  m_served.wait(hold, [&] {
    m_thread->Lock();
    const int inFlight = m_batchesInFlight;
    m_thread->Unlock();
    return inFlight == 0;
  });
}

void EFloorTexture::DropQueue() {
  if (m_thread == nullptr) return;
  m_thread->Lock();
  for (int i = 0; i < m_queueCount; ++i) m_tiles[static_cast<size_t>(m_queue[i])].queued = false;
  m_queueCount = 0;
  m_thread->Unlock();
}

void EFloorTexture::ServeWhileSuspended(EFloorTextureTile& tile) {
  // With the serve lock no batch of the worker is under way: a request that
  // is no longer queued has been served.
  const std::lock_guard<std::mutex> serving(m_serveMutex);
  m_thread->Lock();
  if (!tile.queued) {
    m_thread->Unlock();
    return;
  }
  int* last = std::remove(m_queue, m_queue + m_queueCount, tile.index);
  m_queueCount = static_cast<int>(last - m_queue);
  tile.queued = false;
  tile.loading.store(true, std::memory_order_release);
  const FileState files = m_workerFiles;
  m_thread->Unlock();
  Serve(tile, files);
}

void EFloorTexture::SetFileState(const FileState& state) {
  if (m_thread == nullptr) {
    m_workerFiles = state;
    return;
  }
  m_thread->Lock();
  m_workerFiles = state;
  m_thread->Unlock();
}

void EFloorTexture::NotifyServed() {
  { const std::lock_guard<std::mutex> hold(m_wakeMutex); }
  m_served.notify_all();
}

bool EFloorTexture::WaitForRequests(BLThread& lock) {
  std::unique_lock<std::mutex> hold(m_wakeMutex);
  m_requested.wait(hold, [&] {
    if (m_stopping) return true;
    lock.Lock();
    const int count = m_queueCount;
    lock.Unlock();
    return count > 0;
  });
  return !m_stopping;
}

void EFloorTexture::ServeQueue(BLThread& lock) {
  const std::lock_guard<std::mutex> serving(m_serveMutex);
  int taken[kNumTiles];
  int count = 0;
  // The copy is made under the lock; the reads below run without it.
  FileState files;
  lock.Lock();
  for (int i = 0; i < m_queueCount; ++i) {
    EFloorTextureTile& tile = m_tiles[static_cast<size_t>(m_queue[i])];
    tile.loading.store(true, std::memory_order_release);
    tile.queued = false;
    taken[count++] = tile.index;
  }
  m_queueCount = 0;
  files = m_workerFiles;
  if (count > 0) ++m_batchesInFlight;
  lock.Unlock();
  if (count == 0) return;

  for (int i = 0; i < count; ++i) {
    Serve(m_tiles[static_cast<size_t>(taken[i])], files);
    NotifyServed();
  }
  lock.Lock();
  --m_batchesInFlight;
  lock.Unlock();
  NotifyServed();
}

void EFloorTexture::Serve(EFloorTextureTile& tile, const FileState& files) {
  EFloorTextureBuffer& buffer = m_buffers[static_cast<size_t>(tile.index)];
  ++buffer.count;
  if (buffer.data.load(std::memory_order_acquire) == nullptr) {
    const int slot = files.slots[tile.index];
    const int64_t numSlots = static_cast<int64_t>(files.tilesAcross) * files.tilesDown;
    const bool fromFile = files.file != nullptr && slot >= 0 && slot < numSlots;
    const int size = fromFile && files.compressed ? kCompressedTileBytes : kRawTileBytes;
    uint8_t* pixels = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
    int format = OST_TEXFORMAT_RGB;
    if (pixels != nullptr && fromFile) {
      const int64_t offset = kHeaderBytes + static_cast<int64_t>(slot) * size;
      if (files.file->ReadAt(offset, pixels, size)) {
        format = files.compressed ? OST_TEXFORMAT_DXT1 : OST_TEXFORMAT_RGB;
      } else {
        // A short read is no tile: grey rather than whatever the buffer
        // held. A compressed tile's buffer is too small for a raw one.
        delete[] pixels;
        pixels = new (std::nothrow) uint8_t[static_cast<size_t>(kRawTileBytes)];
        if (pixels != nullptr) std::memset(pixels, kGrey, static_cast<size_t>(kRawTileBytes));
      }
    } else if (pixels != nullptr) {
      std::memset(pixels, kGrey, static_cast<size_t>(size));
    }
    buffer.format = format;
    buffer.data.store(pixels, std::memory_order_release);
  }
  tile.buffer.store(&buffer, std::memory_order_release);
  tile.loading.store(false, std::memory_order_release);
}

int EFloorTexture::WorkerMain(BLThread* thread, void* cache) {
  auto* self = static_cast<EFloorTexture*>(cache);
  // The suspension is looked at only here, between batches, never while a
  // batch is being served, so that a suspended worker has nothing in
  // flight for the main thread to wait for.
  while (thread->ShouldRun()) {
    if (!self->WaitForRequests(*thread)) continue;
    if (!thread->ShouldRun()) break;
    self->ServeQueue(*thread);
  }
  return 0;
}
