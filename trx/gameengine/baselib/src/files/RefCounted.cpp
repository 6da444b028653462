/*
 * Counts references; the release that drops the last returns OnLastRelease's result.
 */
#include "baselib/files/RefCounted.h"

int RefCounted::AddRef() {
  return ++m_refCount;
}

int RefCounted::Release() {
  if (m_refCount-- <= 1) return OnLastRelease();
  return m_refCount;
}
