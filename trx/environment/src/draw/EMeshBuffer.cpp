/*
 * Owns one engine mesh buffer together with the objects that draw it. Create has to come first:
 * while there is no buffer, AddObject answers -1 and Resize and Unlock do nothing. Objects are
 * addressed by index, and an index stays good until the next Create or Release, which drop buffer
 * and objects together.
 */
#include "environment/draw/EMeshBuffer.h"

#include "baselib/console/BLConsoleVar.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/scene/EShaderCache.h"

namespace {
constexpr int kBlended = 2;
}  // namespace

bool EMeshBuffer::FastCopy() {
  // A missing registry or variable counts as off.
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* var = registry != nullptr ? registry->Find("tx_mbfastcopy") : nullptr;
  return var != nullptr && var->m_boolValue;
}

void EMeshBuffer::Create(const OstMBVertexDescriptor_t& descriptor, int vertexCount,
                         int primitiveType, int effectFamily, uint32_t effectVariant) {
  // A second Create therefore leaks nothing, but pointers and indices from before it are void.
  Release();
  m_buffer = new OstMeshBuffer_cl(descriptor, vertexCount, primitiveType, 0, FastCopy());
  m_buffer->SetDefaultEffect(EShaderCache::GetInstance()->GetEffect(effectFamily, effectVariant));
  m_buffer->SetDefaultTransparency(kBlended);
  m_buffer->EnableDefaultZBufferWriting(false);
}

void EMeshBuffer::Resize(int vertexCount) {
  if (m_buffer == nullptr) return;
  m_buffer->AllocateVertices(m_buffer->GetVertexDescriptor(), vertexCount);
}

// The returned -1 can go straight into GetObject, which answers null for it.
int EMeshBuffer::AddObject(int order, int suborder) {
  if (m_buffer == nullptr) return -1;
  auto* object = new OstMeshBufferObject_cl(m_buffer);
  object->SetOrder(order, suborder);
  m_objects.push_back(object);
  return static_cast<int>(m_objects.size()) - 1;
}

void EMeshBuffer::Release() {
  // The objects were built on the buffer, so they go before it.
  for (OstMeshBufferObject_cl* object : m_objects) delete object;
  m_objects.clear();
  delete m_buffer;
  m_buffer = nullptr;
}

OstMeshBufferObject_cl* EMeshBuffer::GetObject(int index) const {
  if (index < 0 || index >= GetObjectCount()) return nullptr;
  return m_objects[static_cast<size_t>(index)];
}

int EMeshBuffer::GetVertexCount() const {
  return m_buffer != nullptr ? m_buffer->GetVertexCount() : 0;
}

void EMeshBuffer::Unlock() {
  if (m_buffer != nullptr) m_buffer->UnLockVertices();
}

void EMeshBuffer::SetVisible(bool visible) {
  for (OstMeshBufferObject_cl* object : m_objects) object->SetVisible(visible);
}
