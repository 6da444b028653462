// The node pool: free lists by size class, refilled from chunks that are
// never given back.
#include "local/ERouterNodePool.h"

#include <cstdint>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROUTER_POOL_POISONING 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ROUTER_POOL_POISONING)
#define ROUTER_POOL_POISONING 1
#endif

#if defined(ROUTER_POOL_POISONING)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// A free block holds the link to the next one in its first word.
struct PoolFreeBlock {
  PoolFreeBlock* next;
};

constexpr size_t kPoolSizeClasses = ERouterNodePool::kMaxBlockBytes / 8 + 1;

// Made once and never destroyed: the chunks outlive every search, also the
// ones destroyed at program exit, and stay reachable for the leak checker.
struct NodePoolState {
  PoolFreeBlock* freeLists[kPoolSizeClasses] = {};
  int numFree[kPoolSizeClasses] = {};
  char* chunkNext = nullptr;
  char* chunkEnd = nullptr;
  size_t totalBytes = 0;
  int numChunks = 0;
  // Every chunk obtained, linked through its first word.
  void* chunks = nullptr;
};

NodePoolState& NodePool() {
  static NodePoolState* state = new NodePoolState();
  return *state;
}

// A block on a free list is poisoned whole; its link word is opened only
// while the pool reads or writes it.
void PoolPoison(void* block, size_t bytes) {
#if defined(ROUTER_POOL_POISONING)
  ASAN_POISON_MEMORY_REGION(block, bytes);
#else
  (void)block, (void)bytes;
#endif
}

void PoolUnpoison(void* block, size_t bytes) {
#if defined(ROUTER_POOL_POISONING)
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#else
  (void)block, (void)bytes;
#endif
}

void PoolPushFree(NodePoolState& pool, void* block, size_t bytes) {
  const size_t sizeClass = bytes / 8;
  auto* freeBlock = static_cast<PoolFreeBlock*>(block);
  PoolUnpoison(freeBlock, sizeof(PoolFreeBlock));
  freeBlock->next = pool.freeLists[sizeClass];
  pool.freeLists[sizeClass] = freeBlock;
  ++pool.numFree[sizeClass];
  PoolPoison(block, bytes);
}

void* PoolPopFree(NodePoolState& pool, size_t bytes) {
  const size_t sizeClass = bytes / 8;
  PoolFreeBlock* block = pool.freeLists[sizeClass];
  PoolUnpoison(block, bytes);
  pool.freeLists[sizeClass] = block->next;
  --pool.numFree[sizeClass];
  return block;
}

// A new chunk of twice the request (a refill's worth of blocks) plus a
// sixteenth of all obtained so far (rounded up to 8); the old chunk's
// remainder becomes a free block of its own size.
void PoolNewChunk(NodePoolState& pool, size_t bytes) {
  const size_t remainder = static_cast<size_t>(pool.chunkEnd - pool.chunkNext);
  if (remainder >= sizeof(PoolFreeBlock)) PoolPushFree(pool, pool.chunkNext, remainder);
  const size_t growth = (pool.totalBytes / 16 + 7) & ~static_cast<size_t>(7);
  const size_t size = 2 * bytes + growth;
  // One word in front of the chunk links it to the others.
  char* chunk = static_cast<char*>(::operator new(size + sizeof(void*)));
  *reinterpret_cast<void**>(chunk) = pool.chunks;
  pool.chunks = chunk;
  pool.chunkNext = chunk + sizeof(void*);
  pool.chunkEnd = pool.chunkNext + size;
  pool.totalBytes += size;
  ++pool.numChunks;
}

// Takes up to kRefillBlocks blocks from the chunk (a new one when it cannot
// give one): the first is answered, the rest go onto the free list.
void* PoolRefill(NodePoolState& pool, size_t bytes) {
  size_t available = static_cast<size_t>(pool.chunkEnd - pool.chunkNext) / bytes;
  if (available == 0) {
    PoolNewChunk(pool, bytes * ERouterNodePool::kRefillBlocks);
    available = static_cast<size_t>(pool.chunkEnd - pool.chunkNext) / bytes;
  }
  const size_t taken = available < static_cast<size_t>(ERouterNodePool::kRefillBlocks)
                           ? available
                           : ERouterNodePool::kRefillBlocks;
  char* first = pool.chunkNext;
  pool.chunkNext += taken * bytes;
  // Pushed last to first, so that the free list hands them out in address
  // order.
  for (size_t i = taken; i-- > 1;) PoolPushFree(pool, first + i * bytes, bytes);
  return first;
}

}  // namespace

void* ERouterNodePool::Allocate(size_t bytes) {
  const size_t size = RoundUp(bytes < sizeof(PoolFreeBlock) ? sizeof(PoolFreeBlock) : bytes);
  if (size > kMaxBlockBytes) return ::operator new(size);
  NodePoolState& pool = NodePool();
  if (pool.freeLists[size / 8] != nullptr) return PoolPopFree(pool, size);
  return PoolRefill(pool, size);
}

void ERouterNodePool::Release(void* block, size_t bytes) {
  if (block == nullptr) return;
  const size_t size = RoundUp(bytes < sizeof(PoolFreeBlock) ? sizeof(PoolFreeBlock) : bytes);
  if (size > kMaxBlockBytes) {
    ::operator delete(block);
    return;
  }
  PoolPushFree(NodePool(), block, size);
}

size_t ERouterNodePool::GetTotalBytes() {
  return NodePool().totalBytes;
}

int ERouterNodePool::GetNumChunks() {
  return NodePool().numChunks;
}

int ERouterNodePool::GetNumFree(size_t bytes) {
  const size_t size = RoundUp(bytes < sizeof(PoolFreeBlock) ? sizeof(PoolFreeBlock) : bytes);
  if (size > kMaxBlockBytes) return 0;
  return NodePool().numFree[size / 8];
}

#undef ROUTER_POOL_POISONING
