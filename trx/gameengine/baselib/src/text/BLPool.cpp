#include "baselib/text/BLPool.h"

#include "baselib/text/BLAllocFailure.h"

#include <cstdlib>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BL_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BL_POOL_ASAN 1
#endif
#ifdef BL_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr int kClassBytes = 8;
constexpr int kNumClasses = 32;
constexpr int kLargestPooled = kClassBytes * kNumClasses;

// A free block keeps the next free block of its class in its first word.
struct FreeBlock {
  FreeBlock* next;
};

// Constant-initialised, so that strings made during static construction find
// the pool ready whatever the order of construction.
FreeBlock* g_freeLists[kNumClasses] = {};
std::mutex g_lock;

int ClassOf(int sizeBytes) {
  return (sizeBytes - 1) / kClassBytes;
}

// Under AddressSanitizer a block waiting on a free list (all but its link,
// which the leak checker must see), and the rounding slack behind a block in
// use, are poisoned: a string that writes past its capacity or is used after
// it was freed is caught although the pool never gives the memory back to the
// heap.
void Poison(void* block, int bytes) {
#ifdef BL_POOL_ASAN
  ASAN_POISON_MEMORY_REGION(block, static_cast<size_t>(bytes));
#else
  (void)block;
  (void)bytes;
#endif
}

void Unpoison(void* block, int bytes) {
#ifdef BL_POOL_ASAN
  ASAN_UNPOISON_MEMORY_REGION(block, static_cast<size_t>(bytes));
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace

void* BLPoolAlloc(int sizeBytes) {
  if (sizeBytes < 1) return nullptr;
  if (BLAllocFails(static_cast<size_t>(sizeBytes))) return nullptr;
  if (sizeBytes > kLargestPooled) return std::malloc(static_cast<size_t>(sizeBytes));
  const int cls = ClassOf(sizeBytes);
  const int classSize = (cls + 1) * kClassBytes;
  void* block = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    FreeBlock* head = g_freeLists[cls];
    if (head != nullptr) {
      g_freeLists[cls] = head->next;
      block = head;
    }
  }
  if (block == nullptr) block = std::malloc(static_cast<size_t>(classSize));
  if (block == nullptr) return nullptr;
  Poison(block, classSize);
  Unpoison(block, sizeBytes);
  return block;
}

void BLPoolFree(void* block, int sizeBytes) {
  if (block == nullptr || sizeBytes < 1) return;
  if (sizeBytes > kLargestPooled) {
    std::free(block);
    return;
  }
  const int cls = ClassOf(sizeBytes);
  const int classSize = (cls + 1) * kClassBytes;
  constexpr int kLink = static_cast<int>(sizeof(FreeBlock));
  Unpoison(block, kLink);
  Poison(static_cast<char*>(block) + kLink, classSize - kLink);
  std::lock_guard<std::mutex> hold(g_lock);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = g_freeLists[cls];
  g_freeLists[cls] = freed;
}
