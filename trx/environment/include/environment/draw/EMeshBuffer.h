// The owner of one engine mesh buffer and the mesh objects that place it:
// the way the environment's drawn things (decals, hoses, weather layers,
// liquids, smut) make their meshes. The buffer is blended (transparency 2),
// writes no depth and copies fast when tx_mbfastcopy is on; its default
// effect is the shader cache's effect of a family. Every object draws the
// buffer at its own order. Deleting the owner deletes the objects, then the
// buffer.
// Main thread only.
#pragma once

#include "ostra71/render/OstMeshBuffer.h"

#include <cstdint>
#include <vector>

class OstMeshBufferObject_cl;

class EMeshBuffer {
 public:
  EMeshBuffer() = default;
  ~EMeshBuffer() { Release(); }
  EMeshBuffer(const EMeshBuffer&) = delete;
  EMeshBuffer& operator=(const EMeshBuffer&) = delete;

  // Makes the buffer for count vertices of the description and primitive
  // type (OST_MB_PRIMTYPE_TRILIST or _TRISTRIP), with the cache's effect of
  // (family, variant); a buffer made before is released first.
  void Create(const OstMBVertexDescriptor_t& descriptor, int vertexCount, int primitiveType,
              int effectFamily, uint32_t effectVariant = 0);
  // Resizes the vertices (their content is undefined until written).
  void Resize(int vertexCount);
  // Adds a mesh object at the order; its index (0 for the first). -1
  // without a buffer.
  int AddObject(int order, int suborder);
  // Deletes the objects, then the buffer.
  void Release();

  bool IsCreated() const { return m_buffer != nullptr; }
  OstMeshBuffer_cl* GetBuffer() const { return m_buffer; }
  // Null outside 0 .. object count - 1.
  OstMeshBufferObject_cl* GetObject(int index = 0) const;
  int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
  int GetVertexCount() const;

  // Writable vertices as V (null without a buffer); Unlock commits them.
  template <class V>
  V* Lock() {
    return m_buffer != nullptr ? static_cast<V*>(m_buffer->LockVertices()) : nullptr;
  }
  void Unlock();

  // Shows or hides every object.
  void SetVisible(bool visible);

  // tx_mbfastcopy's value, read by name (false without it).
  static bool FastCopy();

 private:
  OstMeshBuffer_cl* m_buffer = nullptr;
  std::vector<OstMeshBufferObject_cl*> m_objects;
};
