// What the physics mesh fuzz targets share: the input read as 32-bit ints and
// floats (zero past its end), a check that stops the run where it fails, and
// the check that a built mesh is welded and every triangle names vertices of
// its own.
#pragma once

#include "physics/mesh/PHTriMesh.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fuzz_physics {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  float Float() {
    float v = 0.0f;
    if (at + 4 <= size) std::memcpy(&v, data + at, 4);
    at += 4;
    return v;
  }
  int Int() {
    int v = 0;
    if (at + 4 <= size) std::memcpy(&v, data + at, 4);
    at += 4;
    return v;
  }
  bool More() const { return at < size; }
};

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// Every triangle of a built mesh names its own vertices.
inline void CheckMesh(const PHTriMesh* mesh) {
  if (mesh == nullptr) return;
  Check(mesh->IsWelded());
  for (int t = 0; t < mesh->GetTriangleCount(); ++t)
    for (int k = 0; k < 3; ++k) {
      const int index = mesh->GetVertexIndex(t, k);
      Check(index >= 0 && index < mesh->GetVertexCount());
    }
}

}  // namespace fuzz_physics
