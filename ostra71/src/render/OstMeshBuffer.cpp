/*
 * Owns the vertex and index memory of a mesh and holds references to its channel textures. Callers
 * write through the pointer a Lock returns; the matching UnLock counts the change, filters the
 * triangles again and tells the back end. Drawing relies on the filtered copy in m_DrawIndices,
 * which is rebuilt whenever vertices or indices change, so it names existing vertices only. Mesh
 * objects are listed as users, so that deleting the buffer can detach them.
 */
#include "ostra71/render/OstMeshBuffer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ostbase71/core/OstbaseMemory.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/system/OstError.h"
#include "ostra71/texture/OstTextureObject.h"
#include "render/backend/OstBackend.h"
#include "texture/OstTextureAccess.h"

namespace {

// Blocks of at most INT_MAX bytes, zeroed; null for none or too many.
uint8_t* AllocZeroed(size_t bytes) {
  // The allocator takes an int, so a larger size must be refused before the cast.
  if (bytes == 0 || bytes > 0x7fffffffu) return nullptr;
  void* p = OstbaseAlloc(static_cast<int>(bytes));
  if (p) std::memset(p, 0, bytes);
  return static_cast<uint8_t*>(p);
}

// A texture by file name without a report when it does not load; the
// caller holds the reference given.
OstTextureObject_cl* LoadQuietly(const char* fileName) {
  const std::string key = OstTextureAccess::Key(fileName);
  if (key.empty()) return nullptr;
  // A texture already loaded is shared, with one more reference for the caller, and nothing is
  // decoded.
  if (OstTextureObject_cl* found = OstTextureAccess::Find(fileName)) {
    found->AddRef();
    return found;
  }
  OstDecodedPicture_t picture;
  std::string why;
  if (!OstTextureAccess::Decode(fileName, picture, why)) return nullptr;
  OstTextureObject_cl* t = OstTextureAccess::New(fileName, key, picture.width, picture.height);
  OstTextureAccess::SetContents(t, std::move(picture));
  t->AddRef();
  return t;
}

}  // namespace

OstMeshBuffer_cl::OstMeshBuffer_cl(const OstMBVertexDescriptor_t& descriptor, int vertexCount,
                                   int primitiveType, int indexCount, bool fastCopy, int usage) {
  (void)fastCopy;
  (void)usage;
  // Set before the allocations, since both lead to CheckIndices, which reads the type.
  m_iPrimitiveType = primitiveType;
  AllocateVertices(descriptor, vertexCount);
  if (primitiveType == OST_MB_PRIMTYPE_INDEXED_TRILIST) AllocateIndices(indexCount);
}

OstMeshBuffer_cl::~OstMeshBuffer_cl() {
  // Sent first, while the buffer's memory and textures still exist.
  OstNotifyBackend(OstResourceEvent_e::MESH_BUFFER_DESTROYED, this);
  if (!m_Users.empty()) {
    const std::string line = "?Mesh buffer deleted while " + std::to_string(m_Users.size()) +
                             " mesh objects use it; they draw nothing";
    Ostra::Error.Report(OST_REPORT_WARNING, line.c_str());
    // Without this, an object outliving the buffer would reach into freed memory when it renders
    // or takes itself off m_Users.
    for (OstMeshBufferObject_cl* o : m_Users) o->m_pBuffer = nullptr;
  }
  FreeVertices();
  FreeIndices();
  for (OstTextureObject_cl*& t : m_pTextures)
    if (t) t->Release(), t = nullptr;
}

void OstMeshBuffer_cl::AllocateVertices(const OstMBVertexDescriptor_t& descriptor, int count) {
  FreeVertices();
  m_Descriptor = descriptor;
  // The new descriptor is kept even when no vertices are allocated; the buffer is then empty.
  if (count <= 0 || descriptor.stride <= 0) return;
  // Multiplied as size_t, so that 100,000,000 vertices of 32 bytes come to 3.2 billion and are
  // refused instead of overflowing an int.
  m_pVertices = AllocZeroed(static_cast<size_t>(count) * static_cast<size_t>(descriptor.stride));
  // The count stays 0 when the allocation fails, so a nonzero count implies memory.
  if (m_pVertices) m_iVertexCount = count;
  CheckIndices();
}

void OstMeshBuffer_cl::FreeVertices() {
  OstbaseDealloc(m_pVertices);
  m_pVertices = nullptr;
  m_iVertexCount = 0;
  // With no vertices every triangle drops out of m_DrawIndices, but m_pIndices is untouched, so
  // allocating vertices again can bring them back.
  CheckIndices();
}

void OstMeshBuffer_cl::AllocateIndices(int count) {
  FreeIndices();
  if (count <= 0) return;
  m_pIndices = reinterpret_cast<uint16_t*>(AllocZeroed(static_cast<size_t>(count) * 2));
  if (m_pIndices) m_iIndexCount = count;
  CheckIndices();
}

void OstMeshBuffer_cl::FreeIndices() {
  OstbaseDealloc(m_pIndices);
  m_pIndices = nullptr;
  m_iIndexCount = 0;
  m_DrawIndices.clear();
}

void* OstMeshBuffer_cl::LockVertices() {
  return m_pVertices;
}

void OstMeshBuffer_cl::UnLockVertices() {
  ++m_iChanges;
  // A triangle dropped earlier may be valid now, or the reverse, so the filter runs before the
  // back end is told.
  CheckIndices();
  OstNotifyBackend(OstResourceEvent_e::MESH_BUFFER_CHANGED, this);
}

uint16_t* OstMeshBuffer_cl::LockIndices() {
  return m_pIndices;
}

void OstMeshBuffer_cl::UnLockIndices() {
  ++m_iChanges;
  CheckIndices();
  OstNotifyBackend(OstResourceEvent_e::MESH_BUFFER_CHANGED, this);
}

// Keeps the triangles whose three indices name existing vertices; the
// first buffer state that drops one reports it, once per buffer.
void OstMeshBuffer_cl::CheckIndices() {
  m_DrawIndices.clear();
  if (m_iPrimitiveType != OST_MB_PRIMTYPE_INDEXED_TRILIST || !m_pIndices) return;
  bool dropped = false;
  // Leftover indices that make no full triangle are ignored: 7 indices give the triangles at 0 and
  // 3.
  for (int t = 0; t + 2 < m_iIndexCount; t += 3) {
    const uint16_t a = m_pIndices[t], b = m_pIndices[t + 1], c = m_pIndices[t + 2];
    if (a >= m_iVertexCount || b >= m_iVertexCount || c >= m_iVertexCount) {
      dropped = true;
      continue;
    }
    m_DrawIndices.insert(m_DrawIndices.end(), {a, b, c});
  }
  // Only a buffer with vertices can hold a bad index; an empty one is being
  // filled.
  if (dropped && m_iVertexCount > 0 && !m_bReportedBadIndex) {
    m_bReportedBadIndex = true;
    Ostra::Error.Report(OST_REPORT_WARNING,
                        "?Mesh buffer: triangles with an index past the vertices are dropped");
  }
}

int OstMeshBuffer_cl::GetDrawablePrimitiveCount() const {
  int available = 0;
  switch (m_iPrimitiveType) {
    case OST_MB_PRIMTYPE_TRILIST:
      available = m_iVertexCount / 3;
      break;
    case OST_MB_PRIMTYPE_TRISTRIP:
      // Each vertex after the first two adds a triangle: 5 vertices give 3, and max keeps 0 or 1
      // vertex from going negative.
      available = std::max(0, m_iVertexCount - 2);
      break;
    case OST_MB_PRIMTYPE_INDEXED_TRILIST:
      available = static_cast<int>(m_DrawIndices.size() / 3);
      break;
    default:
      break;
  }
  // The requested count is capped by what the buffer can supply: 10 asked of 12 vertices in a
  // plain list gives 4.
  return std::min(m_iPrimitiveCount, available);
}

void OstMeshBuffer_cl::SetChannelTexture(OstTextureObject_cl* texture, int channel) {
  if (channel < 0 || channel > 3) return;
  // The new reference is taken before the old one is released; otherwise setting the same texture
  // again could free it when this channel held the last reference.
  if (texture) texture->AddRef();
  if (m_pTextures[channel]) m_pTextures[channel]->Release();
  m_pTextures[channel] = texture;
}

OstTextureObject_cl* OstMeshBuffer_cl::GetChannelTexture(int channel) const {
  return channel >= 0 && channel <= 3 ? m_pTextures[channel] : nullptr;
}

void OstMeshBuffer_cl::SetBaseTexture(OstTextureObject_cl* texture) {
  SetChannelTexture(texture, 0);
}

void OstMeshBuffer_cl::SetBaseTexture(const char* fileName) {
  // A null name or a failed load gives null, which clears channel 0.
  OstTextureObject_cl* t = fileName ? LoadQuietly(fileName) : nullptr;
  SetChannelTexture(t, 0);
  // The channel has its own reference by now, so the one from LoadQuietly is given back.
  if (t) t->Release();
}

void OstMeshBuffer_cl::SetDefaultEffect(const char* effectName, const char* parameters,
                                        void* reserved) {
  // Mesh objects without an effect of their own draw with this one.
  m_iDefaultEffect = Ostra::Shaders.CreateEffect(effectName, parameters, 1, reserved);
}
