// ERouterNodePool: the process-wide small-block pool the local searches
// take their nodes from. Blocks are kept on free lists by size (multiples
// of 8 bytes); an empty list is refilled with 10 blocks at once from the
// current chunk (fewer when it holds fewer), and a chunk that cannot give
// one block more is left (its remainder goes onto the free list of its own
// size) for a new one of 2 x the 10 blocks' bytes + the total obtained so
// far / 16, rounded up to 8. Blocks
// are recycled between searches and never returned to the system: the
// chunks live until the program exits.
//
// Under AddressSanitizer a block on a free list is poisoned (except the
// word that links it), so a use after release is reported.
//
// Main thread only.
#pragma once

#include <cstddef>

class ERouterNodePool {
 public:
  // The largest block the pool serves; larger requests go to the general
  // heap.
  static constexpr size_t kMaxBlockBytes = 256;
  // Blocks taken from the chunk at once when a free list is empty.
  static constexpr int kRefillBlocks = 10;

  // A block of at least the bytes (8-aligned); never null (out of memory
  // ends the program as operator new does).
  static void* Allocate(size_t bytes);
  // Gives the block of that size back to its free list.
  static void Release(void* block, size_t bytes);

  // --- For tests and the benchmark ---
  // Bytes obtained from the general heap so far, over all chunks.
  static size_t GetTotalBytes();
  static int GetNumChunks();
  // Blocks on the free list of the size.
  static int GetNumFree(size_t bytes);

 private:
  static size_t RoundUp(size_t bytes) { return (bytes + 7) & ~static_cast<size_t>(7); }
};
