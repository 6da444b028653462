#include "ostbase71/core/OstbaseMemory.h"

#include <cstdlib>

extern "C" {

void* OstbaseAlloc(int size) {
  // The size is an int; a negative request is as impossible as an exhausted heap.
  if (size < 0) return nullptr;
  return std::malloc(static_cast<size_t>(size));
}

void OstbaseDealloc(void* block) {
  std::free(block);
}
void SVFree(void* block) {
  OstbaseDealloc(block);
}
void OGWFree(void* block) {
  OstbaseDealloc(block);
}

}  // extern "C"
