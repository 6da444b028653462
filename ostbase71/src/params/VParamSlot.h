// Pointer values in a block's buffer: the buffer is packed, so a pointer may
// sit at any offset and is read and written byte-wise.
#pragma once

#include <cstring>

template <class T>
T* LoadSlot(const void* at) {
  T* value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <class T>
void StoreSlot(void* at, T* value) {
  std::memcpy(at, &value, sizeof value);
}
