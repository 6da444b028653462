// The small-block pool: the many small buffers of strings and containers come
// from 32 free lists, one per size class of 8 bytes (8, 16, ..., 256 bytes),
// instead of the heap. Memory the pool takes from the heap is never returned
// to it; a freed block waits on its class's list for the next request.
//
// The free lists are guarded by a lock, so strings may be made and freed on
// any thread.
#pragma once

// Sizes below 1 give null; sizes up to 256 bytes take a block of their class
// (size rounded up to a multiple of 8); larger sizes come from the heap
// unrounded. Null when the heap has no room (or the test failure hook of
// BLAllocFailure.h says so); the pool does not report it, its callers do.
void* BLPoolAlloc(int sizeBytes);

// Gives back a block of BLPoolAlloc. sizeBytes must be the size it was
// allocated with. A null block or a size below 1 does nothing.
void BLPoolFree(void* block, int sizeBytes);
