// OstMeshBuffer_cl: vertices (and for indexed lists, 16-bit indices) the
// program writes itself, drawn by the mesh objects that use the buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "ostbase71/core/OstbaseMemory.h"
#include "ostra71/OstraBase.h"

class OstTextureObject_cl;
class OstMeshBufferObject_cl;

// The layout of one vertex: the stride and the byte offsets of each field,
// -1 for a field the vertex does not have. Two texture coordinate sets may
// share one offset.
struct OstMBVertexDescriptor_t {
  int stride = 0;
  int posOffset = -1;     // three floats
  int colorOffset = -1;   // bytes R, G, B, A
  int normalOffset = -1;  // three floats
  int texCoordOffset = -1;
  int texCoordOffset2 = -1;  // two floats each
};

// Primitive types.
constexpr int OST_MB_PRIMTYPE_TRILIST = 0;          // three vertices per triangle
constexpr int OST_MB_PRIMTYPE_TRISTRIP = 1;         // triangle n on vertices n .. n + 2
constexpr int OST_MB_PRIMTYPE_INDEXED_TRILIST = 2;  // three 16-bit indices per triangle

// Allocated from the base library's heap, so either side may delete it. The
// vertex and index memory comes from OstbaseAlloc and goes with the buffer.
// A buffer deleted while mesh objects use it leaves them drawing nothing (one
// report line). Every unlock counts as a change, which a drawing back end
// uploads before the next draw. Reading back through a lock is allowed.
class OSTRA_API OstMeshBuffer_cl : public OstbaseObject {
 public:
  // Counts may be 0. The fast-copy flag and the usage are accepted and
  // ignored.
  OstMeshBuffer_cl(const OstMBVertexDescriptor_t& descriptor, int vertexCount, int primitiveType,
                   int indexCount = 0, bool fastCopy = false, int usage = 0);
  ~OstMeshBuffer_cl() override;
  OstMeshBuffer_cl(const OstMeshBuffer_cl&) = delete;
  OstMeshBuffer_cl& operator=(const OstMeshBuffer_cl&) = delete;

  // Resize in place; the old contents go. Negative counts count as 0.
  void AllocateVertices(const OstMBVertexDescriptor_t& descriptor, int count);
  void FreeVertices();
  void AllocateIndices(int count);
  void FreeIndices();
  // The memory of all vertices (null without any), valid until the next
  // allocation. Unlock checks the indices against the vertex count.
  void* LockVertices();
  void UnLockVertices();
  uint16_t* LockIndices();
  void UnLockIndices();

  // The triangles to draw; more than the vertices (or valid indices) hold
  // draws only those that exist.
  void SetPrimitiveCount(int count) { m_iPrimitiveCount = count < 0 ? 0 : count; }
  int GetPrimitiveCount() const { return m_iPrimitiveCount; }
  int GetVertexCount() const { return m_iVertexCount; }
  int GetIndexCount() const { return m_iIndexCount; }
  int GetPrimitiveType() const { return m_iPrimitiveType; }
  const OstMBVertexDescriptor_t& GetVertexDescriptor() const { return m_Descriptor; }
  // The triangles a draw submits now.
  int GetDrawablePrimitiveCount() const;
  // Unlocks so far.
  uint32_t GetChangeCount() const { return m_iChanges; }

  // The buffer holds a reference; null for none. A file that does not load
  // leaves no texture and reports nothing.
  void SetBaseTexture(OstTextureObject_cl* texture);
  void SetBaseTexture(const char* fileName);
  OstTextureObject_cl* GetBaseTexture() const { return m_pTextures[0]; }
  // Channels 0..3; channel 0 is the base texture.
  void SetChannelTexture(OstTextureObject_cl* texture, int channel);
  OstTextureObject_cl* GetChannelTexture(int channel) const;
  // By effect id (Ostra::Shaders.CreateEffect), or by name and parameters.
  void SetDefaultEffect(int effectId) { m_iDefaultEffect = effectId; }
  void SetDefaultEffect(const char* effectName, const char* parameters, void* reserved = nullptr);
  int GetDefaultEffect() const { return m_iDefaultEffect; }
  // 0 opaque, 2 and 3 alpha blend, 5 additive.
  void SetDefaultTransparency(int transparency) { m_iTransparency = transparency; }
  int GetDefaultTransparency() const { return m_iTransparency; }
  void EnableDefaultZBufferWriting(bool on) { m_bZWrite = on; }
  bool IsDefaultZBufferWritingEnabled() const { return m_bZWrite; }
  // False: positions are screen space, -1..1 with y up.
  void SetUseProjectionMatrix(bool on) { m_bProjection = on; }
  bool GetUseProjectionMatrix() const { return m_bProjection; }

  // The triangles a draw submits, as vertex numbers (three per triangle).
  const std::vector<uint16_t>& GetDrawIndices() const { return m_DrawIndices; }
  const uint8_t* GetVertexMemory() const { return m_pVertices; }

 private:
  friend class OstMeshBufferObject_cl;
  void CheckIndices();

  OstMBVertexDescriptor_t m_Descriptor;
  int m_iPrimitiveType = OST_MB_PRIMTYPE_TRILIST;
  int m_iVertexCount = 0;
  int m_iIndexCount = 0;
  int m_iPrimitiveCount = 0;
  uint8_t* m_pVertices = nullptr;
  uint16_t* m_pIndices = nullptr;
  std::vector<uint16_t> m_DrawIndices;  // indexed lists: the valid triangles
  bool m_bReportedBadIndex = false;
  uint32_t m_iChanges = 0;
  OstTextureObject_cl* m_pTextures[4] = {nullptr, nullptr, nullptr, nullptr};
  int m_iDefaultEffect = 0;
  int m_iTransparency = 0;
  bool m_bZWrite = true;
  bool m_bProjection = true;
  std::vector<OstMeshBufferObject_cl*> m_Users;
};
