// A counting replacement of the global operator new and delete for a
// benchmark binary: while g_counting is set, every allocation adds one to
// g_allocations. Include it in exactly one source file of the binary (the
// replacement functions are defined here).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

bool g_counting = false;
long g_allocations = 0;

// Out of line, so that the compiler does not pair an inlined free with the
// operator new that gave the pointer.
[[gnu::noinline]] void* Allocate(std::size_t size) {
  if (g_counting) ++g_allocations;
  return std::malloc(size != 0 ? size : 1);
}
[[gnu::noinline]] void Release(void* memory) {
  std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* memory = Allocate(size)) return memory;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* memory) noexcept {
  Release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  Release(memory);
}
void operator delete[](void* memory) noexcept {
  Release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  Release(memory);
}
