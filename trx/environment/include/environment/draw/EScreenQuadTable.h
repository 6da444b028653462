// Screen quads by int handle, for the callers that keep a handle instead of
// a quad (the persons' and vehicles' status bars, the use action's bar).
// A handle stays valid until it is released; released handles are given out
// again. Every call with a handle that is not in use does nothing (answers
// false).
// Main thread only.
#pragma once

#include "environment/draw/EScreenQuad.h"

#include <cstdint>
#include <memory>
#include <vector>

class EScreenQuadTable {
 public:
  // A new hidden quad at the order (suborder -1); its handle.
  int Create(bool framed, int order);
  // Pixel corners and a colour with alpha in the top byte, then red, green
  // and blue.
  void SetGeometry(int handle, float left, float top, float right, float bottom, uint32_t argb);
  void Show(int handle);
  void Hide(int handle);
  bool IsVisible(int handle) const;
  void Release(int handle);
  // Releases every quad.
  void Clear();

  // Null for a handle not in use.
  EScreenQuad* Find(int handle) const;
  int GetCount() const;

 private:
  std::vector<std::unique_ptr<EScreenQuad>> m_quads;
};
