// Light reference-counted root of heap objects (stream managers and streams).
#pragma once

#include "ostbase71/core/OstbaseMemory.h"

#include <cstdint>

class OSTBASE_API VRefCounter : public OstbaseObject {
 public:
  VRefCounter() : m_iRefCount(0) {}
  ~VRefCounter() override {}

  void AddRef() { ++m_iRefCount; }
  // Deletes the object when the last reference goes.
  void Release() {
    if (--m_iRefCount <= 0) delete this;
  }
  int GetRefCount() const { return m_iRefCount; }

 protected:
  int32_t m_iRefCount;
};
