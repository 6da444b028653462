// Mesh objects: each buffer has one GL copy of its vertices (and, for
// indexed lists, of the triangles it draws), streamed when the buffer
// changed since. Effect 0 and plain effects draw the base texture times the
// vertex colour, unlit; other effects draw with their program. The effect's
// per-primitive callback runs as the object draws: the object draws once
// per call while the callback returns 8, with the values it wrote.
#include <algorithm>

#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstShaders.h"
#include "render/OstShadersAccess.h"
#include "render/gl/OstGLEffects.h"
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

// Mesh buffers name no face to cull (only effects do), so without an effect
// both sides draw. Depth testing stays as the pass set it; each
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
  // A shadow pass draws without effects: their programs may sample the map.
  const bool withEffect =
      m_pEffects && !view.view->shadowPass && OstGLEffects_cl::HasProgram(mesh.effect);
  if (withEffect) {
    // The effects' vertex layout: normals at 1, colours at 3, the second
    // texture coordinates at 4.
    if (colors) {
      glDisableVertexAttribArray(1);
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, d.stride, at(d.colorOffset));
    }
    if (Fits(d.normalOffset, 12, d.stride)) {
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, d.stride, at(d.normalOffset));
    } else {
      glDisableVertexAttribArray(1);
      glVertexAttrib3f(1, 0.0f, 0.0f, 1.0f);
    }
    if (!uv) glVertexAttrib2f(2, 0.0f, 0.0f);
    const bool uv2 = Fits(d.texCoordOffset2, 8, d.stride);
    if (uv2) {
      glEnableVertexAttribArray(4);
      glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, d.stride, at(d.texCoordOffset2));
    }
  }
  const auto draw = [&]() {
    if (withEffect) {
      OstGLEffectDraw_t e;
      const bool projected = buffer->GetUseProjectionMatrix();
      static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      e.clip = projected ? view.viewProjection : kIdentity;
      // The pose as the 3 x 4 rows of the object block, unlit.
      float block[5 * 4] = {};
      for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) block[row * 4 + c] = mesh.rotation.m[row * 3 + c];
      }
      block[3] = mesh.position.x, block[7] = mesh.position.y, block[11] = mesh.position.z;
      e.object = block;
      e.objectVectors = 5;
      e.texture = m_pTextures->Get(buffer->GetBaseTexture());
      e.vertexColor = colors;
      e.layerUv = Fits(d.texCoordOffset2, 8, d.stride);
      const int transparency = buffer->GetDefaultTransparency();
      e.blend = transparency == 0 ? 0 : transparency == 5 ? 2 : 1;
      e.depthWrite = buffer->IsDefaultZBufferWritingEnabled();
      if (m_pEffects->Apply(view, mesh.effect, e)) {
        DrawPrimitives(buffer, copy, primitives);
        m_pEffects->End();
        return;
      }
    }
    static const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    UseProgram(matrix, white, colors, uv);
    OstGLSetTransparency(buffer->GetDefaultTransparency());
    glDepthMask(buffer->IsDefaultZBufferWritingEnabled() ? GL_TRUE : GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_pTextures->Get(buffer->GetBaseTexture()));
    DrawPrimitives(buffer, copy, primitives);
  };
  // The effect's per-primitive callback, again while it returns 8: one
  // draw for each such call, one draw when it ends at once or there is none.
  constexpr int kMaxCallbackDraws = 4096;
  int result = OstShadersAccess::CallPerPrimitive(mesh.effect, 1);
  if (result != OST_SHADER_CALL_AGAIN) {
    draw();
  } else {
    for (int n = 0; result == OST_SHADER_CALL_AGAIN && n < kMaxCallbackDraws; ++n) {
      draw();
      result = OstShadersAccess::CallPerPrimitive(mesh.effect, 1);
    }
  }
  if (withEffect) {
    glDisableVertexAttribArray(3);
    glDisableVertexAttribArray(4);
  }
  glBindVertexArray(0);
}

void OstGLOverlay_cl::DrawPrimitives(const OstMeshBuffer_cl* buffer, const MeshCopy_t* copy,
                                     int primitives) {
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
