// Mesh objects: each buffer has one GL copy of its vertices (and, for
// indexed lists, of the triangles it draws), streamed when the buffer
// changed since. Every effect draws plain: the base texture times the
// vertex colour, unlit, until effects are mapped to programs of their own.
#include <algorithm>

#include "ostra71/render/OstMeshBuffer.h"
#include "render/gl/OstGLOverlayParts.h"

namespace {

// A field of `bytes` bytes at `offset` lies inside every vertex.
bool Fits(int offset, int bytes, int stride) {
  return offset >= 0 && offset + bytes <= stride;
}

// R * p + P as a column-major matrix; R is stored row by row.
void PoseMatrix(const OstMatrix3x3_cl& r, const OstVector_cl& p, float* out) {
  const float* m = r.m;
  const float matrix[16] = {m[0], m[3], m[6], 0.0f, m[1], m[4], m[7], 0.0f,
                            m[2], m[5], m[8], 0.0f, p.x,  p.y,  p.z,  1.0f};
  std::copy(matrix, matrix + 16, out);
}

}  // namespace

// Mesh buffers name no face to cull (only effects do, and those are not
// mapped), so both sides draw. Depth testing stays as the pass set it; each
// buffer says whether it writes depth.
void OstGLOverlay_cl::DrawMeshes(const OstGLView_t& view, const OstRenderContent_t& content,
                                 int pass) {
  if (!m_bReady) return;
  OstGLSavedState_cl saved;
  glDisable(GL_CULL_FACE);
  for (const OstViewMesh_t& mesh : content.meshes)
    if (mesh.pass == pass) DrawMesh(view, mesh);
  Unbind();
}

void OstGLOverlay_cl::DrawMesh(const OstGLView_t& view, const OstViewMesh_t& mesh) {
  const OstMeshBuffer_cl* buffer = mesh.buffer;
  if (!buffer) return;  // deleted under its objects: they draw nothing
  const OstMBVertexDescriptor_t& d = buffer->GetVertexDescriptor();
  const int primitives = std::min(mesh.primitives, buffer->GetDrawablePrimitiveCount());
  if (primitives <= 0 || !Fits(d.posOffset, 12, d.stride)) return;

  glBindVertexArray(m_MeshArray);  // before the copy binds its index buffer
  const MeshCopy_t* copy = CopyOf(buffer);
  glBindBuffer(GL_ARRAY_BUFFER, copy->vertices);
  const auto at = [](int offset) {
    return reinterpret_cast<const void*>(static_cast<intptr_t>(offset));
  };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, d.stride, at(d.posOffset));
  const bool colors = Fits(d.colorOffset, 4, d.stride);
  if (colors) {
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, d.stride, at(d.colorOffset));
  } else {
    glDisableVertexAttribArray(1);
  }
  const bool uv = Fits(d.texCoordOffset, 8, d.stride);
  if (uv) {
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, d.stride, at(d.texCoordOffset));
  } else {
    glDisableVertexAttribArray(2);
  }

  // Without the projection the positions are already clip space: -1..1
  // with y up.
  float pose[16], matrix[16];
  PoseMatrix(mesh.rotation, mesh.position, pose);
  if (buffer->GetUseProjectionMatrix())
    OstGLMultiply(view.viewProjection, pose, matrix);
  else
    std::copy(pose, pose + 16, matrix);
  static const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  UseProgram(matrix, white, colors, uv);
  OstGLSetTransparency(buffer->GetDefaultTransparency());
  glDepthMask(buffer->IsDefaultZBufferWritingEnabled() ? GL_TRUE : GL_FALSE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_pTextures->Get(buffer->GetBaseTexture()));

  switch (buffer->GetPrimitiveType()) {
    case OST_MB_PRIMTYPE_TRILIST:
      glDrawArrays(GL_TRIANGLES, 0, primitives * 3);
      break;
    case OST_MB_PRIMTYPE_TRISTRIP:
      glDrawArrays(GL_TRIANGLE_STRIP, 0, primitives + 2);
      break;
    case OST_MB_PRIMTYPE_INDEXED_TRILIST:
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copy->indices);
      glDrawElements(GL_TRIANGLES, primitives * 3, GL_UNSIGNED_SHORT, nullptr);
      break;
    default:
      break;
  }
  glBindVertexArray(0);
}

// The vertex array of the meshes is bound. A buffer resized without an
// unlock is streamed too, so a draw never reads past the GL copy.
OstGLOverlay_cl::MeshCopy_t* OstGLOverlay_cl::CopyOf(const OstMeshBuffer_cl* buffer) {
  MeshCopy_t& copy = m_MeshCopies[buffer];
  const bool indexed = buffer->GetPrimitiveType() == OST_MB_PRIMTYPE_INDEXED_TRILIST;
  const size_t vertexBytes = static_cast<size_t>(buffer->GetVertexCount()) *
                             static_cast<size_t>(buffer->GetVertexDescriptor().stride);
  const std::vector<uint16_t>& indices = buffer->GetDrawIndices();
  const size_t indexBytes = indexed ? indices.size() * sizeof(uint16_t) : 0;
  const bool fresh = copy.vertices == 0;
  if (fresh) glGenBuffers(1, &copy.vertices);
  if (!fresh && copy.changeCount == buffer->GetChangeCount() && copy.vertexBytes == vertexBytes &&
      copy.indexBytes == indexBytes)
    return &copy;
  glBindBuffer(GL_ARRAY_BUFFER, copy.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), buffer->GetVertexMemory(),
               GL_DYNAMIC_DRAW);
  if (indexBytes > 0) {
    if (!copy.indices) glGenBuffers(1, &copy.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copy.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices.data(),
                 GL_DYNAMIC_DRAW);
  }
  copy.changeCount = buffer->GetChangeCount();
  copy.vertexBytes = vertexBytes;
  copy.indexBytes = indexBytes;
  return &copy;
}

void OstGLOverlay_cl::ForgetMeshBuffer(const void* buffer) {
  auto it = m_MeshCopies.find(buffer);
  if (it == m_MeshCopies.end()) return;
  if (it->second.vertices) glDeleteBuffers(1, &it->second.vertices);
  if (it->second.indices) glDeleteBuffers(1, &it->second.indices);
  m_MeshCopies.erase(it);
}

void OstGLOverlay_cl::FreeMeshCopies() {
  for (auto& entry : m_MeshCopies) {
    if (entry.second.vertices) glDeleteBuffers(1, &entry.second.vertices);
    if (entry.second.indices) glDeleteBuffers(1, &entry.second.indices);
  }
  m_MeshCopies.clear();
}
