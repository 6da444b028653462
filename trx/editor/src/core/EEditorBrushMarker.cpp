// The terrain brush marker: a quad under the cursor, brush-sized, tinted by
// the terrain mode, drawn with the brush's picture while the terrain mode
// runs.
#include <cmath>
#include <cstring>

#include "editor/core/EEditor.h"
#include "editor/core/ETerrainBrushState.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/desktop/XInputState.h"

namespace {

// 24 bytes: position (three floats), texture coordinates (two floats),
// colour (R, G, B, A bytes).
struct BrushVertex {
  float x, y, z;
  float u, v;
  uint8_t rgba[4];
};
// CreateBrushMarker writes the offsets 0, 12 and 20 by hand, so the members must keep this order
// and packing. The assertion catches a changed size, but not two members swapped within the same
// 24 bytes.
static_assert(sizeof(BrushVertex) == 24, "the marker's vertex layout is 24 bytes");

constexpr float kTraceHalfHeight = 20000.0f;
// Writes hit only when the trace succeeds. On false the caller's vector keeps what it held before.
bool TraceGround(const OstVector_cl& start, const OstVector_cl& end, OstVector_cl& hit) {
  OstTraceLineInfo_t info{};
  if (!EditorTrace(start, end, EDITOR_TRACE_GROUND, &info)) return false;
  hit = info.touchPoint;
  return true;
}

}  // namespace

bool EditorTrace(const OstVector_cl& start, const OstVector_cl& end, EEditorTraceMode mode,
                 OstTraceLineInfo_t* info) {
  // The ground: every world bit and no entity; the objects the reverse.
  const uint32_t world = mode == EDITOR_TRACE_GROUND ? 0xffffffffu : 0u;
  const uint32_t entities = mode == EDITOR_TRACE_GROUND ? 0u : 0xffffffffu;
  // A result of 0 from TraceLine counts as a hit, so the comparison turns it into true.
  return Ostra::CollisionToolkit.TraceLine(start, end, world, entities, nullptr, nullptr, info,
                                           0) == 0;
}

// Sets up buffer and object once. The vertices get their contents later from RebuildBrushMarker,
// and the object stays hidden until UpdateBrushMarker shows it.
void EEditor::CreateBrushMarker() {
  OstMBVertexDescriptor_t format;
  format.stride = sizeof(BrushVertex);
  format.posOffset = 0;
  format.texCoordOffset = 12;
  format.colorOffset = 20;
  m_brushBuffer = new OstMeshBuffer_cl(format, 4, OST_MB_PRIMTYPE_TRISTRIP);
  // A strip of four vertices makes 4 - 2 = 2 triangles.
  m_brushBuffer->SetPrimitiveCount(2);
  if (EShaderCache* shaders = EShaderCache::GetInstance())
    m_brushBuffer->SetDefaultEffect(shaders->GetEffect(14, 0));
  m_brushObject = new OstMeshBufferObject_cl(m_brushBuffer);
  m_brushObject->SetVisible(false);
}

void EEditor::UpdateBrushMarker() {
  if (m_brushObject == nullptr) return;
  const bool toolkitShown = EEditor::IsDesktopShown();
  EScene* scene = EScene::GetInstance();
  // Without a scene the count is 0, which hides the marker below and also keeps the division by
  // samples from being reached.
  const int samples = scene != nullptr ? scene->GetHeightmapWidth() : 0;
  // Outside the terrain mode, while the masks are edited, with the desktop
  // hidden, and on a heightmap without samples, no marker is shown.
  if (m_mode != EDITOR_MODE_TERRAIN || m_brushState == nullptr || m_brushState->IsMasksPressed() ||
      !toolkitShown || samples <= 0) {
    m_brushObject->SetVisible(false);
    return;
  }
  m_brushObject->SetVisible(true);
  OstVector_cl start, end, hit, ground;
  ScreenToWorldRay(static_cast<float>(XGetInputState().GetMouseX()),
                   static_cast<float>(XGetInputState().GetMouseY()), start, end);
  if (!TraceGround(start, end, hit)) return;
  // The second trace runs straight down through the first hit, from 20000 units above it to 20000
  // below, and its result places the marker.
  if (!TraceGround(OstVector_cl(hit.x, hit.y, hit.z + kTraceHalfHeight),
                   OstVector_cl(hit.x, hit.y, hit.z - kTraceHalfHeight), ground)) {
    return;
  }
  m_brushObject->SetPosition(ground);
  // The terrain side of 32768 units divided by the samples gives the spacing of one sample. With
  // 512 samples and a brush size of 4 this is 64 * 4 * 0.5 = 128 units to each side.
  const float half = 32768.0f / static_cast<float>(samples) *
                     static_cast<float>(m_brushState->GetBrushSize()) * 0.5f;
  const int brush = m_brushState->GetBrush();
  const int mode = m_brushState->GetTerrainMode();
  // The corners are relative to the object's position, so moving the cursor needs no new vertices.
  // Only another brush, another mode or a half size changed by 0.1 or more does.
  if (brush == m_brushLast && mode == m_brushModeLast && std::fabs(half - m_brushHalfSize) < 0.1f) {
    return;
  }
  RebuildBrushMarker(brush, mode, half);
}

void EEditor::RebuildBrushMarker(int brush, int mode, float half) {
  // These three values are what UpdateBrushMarker compares against, so they must describe the
  // buffer's present contents.
  m_brushLast = brush;
  m_brushModeLast = mode;
  m_brushHalfSize = half;
  // Half-transparent grey, from which a mode takes one channel: lowering gives 0, 96, 96, raising
  // 96, 0, 96 and softening 96, 96, 0. Other modes stay grey.
  uint8_t colour[4] = {96, 96, 96, 128};
  if (mode == ETerrainBrushState::kLower) colour[0] = 0;
  if (mode == ETerrainBrushState::kRaise) colour[1] = 0;
  if (mode == ETerrainBrushState::kSoften) colour[2] = 0;
  // Strip order: the triangles 0-1-2 and 1-2-3 share the diagonal and fill the square. Both
  // texture coordinates fall from 1 to 0 as x and y grow. The colour is left zero here and filled
  // in during the copy.
  const BrushVertex corners[4] = {
      {-half, -half, 0.0f, 1.0f, 1.0f, {}},
      {half, -half, 0.0f, 0.0f, 1.0f, {}},
      {-half, half, 0.0f, 1.0f, 0.0f, {}},
      {half, half, 0.0f, 0.0f, 0.0f, {}},
  };
  auto* vertices = static_cast<BrushVertex*>(m_brushBuffer->LockVertices());
  if (vertices != nullptr) {
    for (int i = 0; i < 4; ++i) {
      vertices[i] = corners[i];
      std::memcpy(vertices[i].rgba, colour, sizeof colour);
    }
  }
  m_brushBuffer->UnLockVertices();
  const char* texture = m_brushState != nullptr ? m_brushState->GetBrushTexture() : nullptr;
  m_brushBuffer->SetBaseTexture(texture != nullptr ? texture : "");
}
