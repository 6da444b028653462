/*
 * Lays, colours and uploads the four-cornered ground quad that the decals draw with. The corners
 * are kept in memory: laying, colouring and reading change only that copy, and Upload carries it
 * to the mesh buffer. The mesh has to be created before objects are added, and bounds are taken
 * from the corners, so they follow the laying. One vertex type serves both layouts, since the
 * normal lies at its end and can be cut off. Small helpers supply the clock, the alpha conversion
 * and the lookup by id.
 */
#include "environment/decals/EDecalQuad.h"

#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// The vertex without the normal is the first 24 bytes of the full one.
constexpr int kVertexWithoutNormal = static_cast<int>(offsetof(EDecalVertex, nx));

OstMBVertexDescriptor_t DecalDescriptor(EDecalQuad::Layout layout) {
  OstMBVertexDescriptor_t d;
  d.posOffset = static_cast<int>(offsetof(EDecalVertex, x));
  d.colorOffset = static_cast<int>(offsetof(EDecalVertex, r));
  d.texCoordOffset = static_cast<int>(offsetof(EDecalVertex, u));
  if (layout == EDecalQuad::kWithNormal) {
    d.stride = static_cast<int>(sizeof(EDecalVertex));
    d.normalOffset = static_cast<int>(offsetof(EDecalVertex, nx));
  } else {
    d.stride = kVertexWithoutNormal;
  }
  return d;
}

}  // namespace

static_assert(sizeof(EDecalVertex) == 36, "a decal corner is 36 bytes");
// Position takes 12 bytes and colour 4, so u starts at 16; two texture floats bring the normal to
// 24, which is also the stride of the layout without it.
static_assert(offsetof(EDecalVertex, u) == 16 && offsetof(EDecalVertex, nx) == 24,
              "the decal corner's fields lie where the engine is told");

void EDecalQuad::Create(Layout layout, int vertexCount, int effectFamily) {
  m_layout = layout;
  m_mesh.Create(DecalDescriptor(layout), vertexCount, OST_MB_PRIMTYPE_TRISTRIP, effectFamily);
  // A strip of n vertices makes n - 2 triangles, here 2. A mesh created with fewer vertices gets
  // its count from Upload when that resizes it.
  if (vertexCount >= kCorners) m_mesh.GetBuffer()->SetPrimitiveCount(kCorners - 2);
}

void EDecalQuad::AddObject(int order, int suborder, int effectFamily) {
  const int index = m_mesh.AddObject(order, suborder);
  OstMeshBufferObject_cl* object = m_mesh.GetObject(index);
  if (object == nullptr) return;
  object->SetEffect(EShaderCache::GetInstance()->GetEffect(effectFamily, 0));
  // New objects start hidden, so nothing is drawn before the decal has been laid and shown.
  object->SetVisible(false);
}

void EDecalQuad::SetTexture(const char* textureName) {
  if (!m_mesh.IsCreated()) return;
  char path[300];
  std::snprintf(path, sizeof(path), "Textures\\%s", textureName != nullptr ? textureName : "");
  m_mesh.GetBuffer()->SetBaseTexture(path);
}

// The corners are centre - a - b, centre - a + b, centre + a - b and centre + a + b, the order a
// triangle strip needs. u runs from 0 to 1 along b, and v from v0 to v0 + 1 along a. For centre
// (10, 10), a = (2, 0) and b = (0, 1) they are (8, 9), (8, 11), (12, 9) and (12, 11).
void EDecalQuad::Lay(const OstVector_cl& centre, const OstVector_cl& a, const OstVector_cl& b,
                     float v0, Ground ground, float lift) {
  const float signA[kCorners] = {-1.0f, -1.0f, 1.0f, 1.0f};
  const float signB[kCorners] = {-1.0f, 1.0f, -1.0f, 1.0f};
  const float u[kCorners] = {0.0f, 1.0f, 0.0f, 1.0f};
  EScene* scene = EScene::GetInstance();
  EGrid* grid = scene != nullptr ? &scene->GetGrid() : nullptr;
  // Without a grid the quad lies flat at the centre's height. This also keeps the loop below from
  // using the null grid for heights.
  bool flat = grid == nullptr;
  float flatHeight = centre.z;
  if (grid != nullptr && ground == kFloorOrTerrain) {
    const float groundHeight = grid->GetGroundHeight(centre);
    const float terrain = grid->GetTerrainHeight(centre.x, centre.y);
    // When ground and terrain differ by more than the limit in either direction, the decal lies on
    // a floor, and all corners share one height, probed from above the centre. Otherwise each
    // corner takes the terrain height at its own place and the quad follows the slope.
    if (groundHeight - terrain > kFloorAboveTerrain ||
        terrain - groundHeight > kFloorAboveTerrain) {
      flat = true;
      flatHeight =
          grid->GetGroundHeight(OstVector_cl(centre.x, centre.y, centre.z + kFloorProbeHeight));
    }
  }
  for (int i = 0; i < kCorners; ++i) {
    EDecalVertex& corner = m_corners[i];
    corner.x = centre.x + signA[i] * a.x + signB[i] * b.x;
    corner.y = centre.y + signA[i] * a.y + signB[i] * b.y;
    corner.z = (flat ? flatHeight : grid->GetTerrainHeight(corner.x, corner.y)) + lift;
    corner.u = u[i];
    corner.v = i < 2 ? v0 : v0 + 1.0f;
    // Without a grid, or in the layout without normals, the corners keep the normals they had.
    if (m_layout == kWithNormal && grid != nullptr) {
      const OstVector_cl& normal = grid->GetNormal(corner.x, corner.y).normal;
      corner.nx = normal.x;
      corner.ny = normal.y;
      corner.nz = normal.z;
    }
  }
}

void EDecalQuad::SetColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  for (EDecalVertex& corner : m_corners) {
    corner.r = r;
    corner.g = g;
    corner.b = b;
    corner.a = a;
  }
}

void EDecalQuad::SetAlpha(uint8_t a) {
  for (EDecalVertex& corner : m_corners) corner.a = a;
}

void EDecalQuad::Upload() {
  if (!m_mesh.IsCreated()) return;
  // A mesh created empty gets its vertices here on the first upload, and the triangle count has to
  // be set again with them.
  if (m_mesh.GetVertexCount() != kCorners) {
    m_mesh.Resize(kCorners);
    m_mesh.GetBuffer()->SetPrimitiveCount(kCorners - 2);
  }
  const int stride =
      m_layout == kWithNormal ? static_cast<int>(sizeof(EDecalVertex)) : kVertexWithoutNormal;
  if (auto* out = m_mesh.Lock<uint8_t>()) {
    for (int i = 0; i < kCorners; ++i) {
      // Copies only the stride's bytes from each corner, which leaves the normal out of the short
      // layout. Corner 3 goes to byte 72 there and to byte 108 in the full one.
      std::memcpy(out + static_cast<size_t>(i * stride), &m_corners[i],
                  static_cast<size_t>(stride));
    }
  }
  m_mesh.Unlock();
}

// The z margin gives the box some height even when the quad is flat. Flags of 0 leave the objects'
// own test flags alone.
void EDecalQuad::SetBounds(float zMargin, uint32_t visTestFlags) {
  OstVector_cl low(m_corners[0].x, m_corners[0].y, m_corners[0].z);
  OstVector_cl high = low;
  for (const EDecalVertex& corner : m_corners) {
    low = OstVector_cl(std::min(low.x, corner.x), std::min(low.y, corner.y),
                       std::min(low.z, corner.z));
    high = OstVector_cl(std::max(high.x, corner.x), std::max(high.y, corner.y),
                        std::max(high.z, corner.z));
  }
  low.z -= zMargin;
  high.z += zMargin;
  for (int i = 0; i < m_mesh.GetObjectCount(); ++i) {
    OstMeshBufferObject_cl* object = m_mesh.GetObject(i);
    object->SetVisibilityBoundingBox(low, high);
    if (visTestFlags != 0) object->GetVisibilityObject()->SetVisTestFlags(visTestFlags);
  }
}

void EDecalQuad::SetObjectVisible(int index, bool visible) {
  if (OstMeshBufferObject_cl* object = m_mesh.GetObject(index)) object->SetVisible(visible);
}

void EDecalQuad::WriteCorners(ESerializer& s) const {
  for (const EDecalVertex& corner : m_corners) {
    s.WriteFloat(corner.x);
    s.WriteFloat(corner.y);
    s.WriteFloat(corner.z);
    s.WriteUChar(corner.r);
    s.WriteUChar(corner.g);
    s.WriteUChar(corner.b);
    s.WriteUChar(corner.a);
    s.WriteFloat(corner.u);
    s.WriteFloat(corner.v);
    // The layout is not written, so a record can only be read by a quad of the same layout.
    if (m_layout == kWithNormal) {
      s.WriteFloat(corner.nx);
      s.WriteFloat(corner.ny);
      s.WriteFloat(corner.nz);
    }
  }
}

bool EDecalQuad::ReadCorners(ESerializer& s) {
  for (EDecalVertex& corner : m_corners) {
    s.ReadFloat(&corner.x);
    s.ReadFloat(&corner.y);
    s.ReadFloat(&corner.z);
    s.ReadUChar(&corner.r);
    s.ReadUChar(&corner.g);
    s.ReadUChar(&corner.b);
    s.ReadUChar(&corner.a);
    s.ReadFloat(&corner.u);
    s.ReadFloat(&corner.v);
    if (m_layout == kWithNormal) {
      s.ReadFloat(&corner.nx);
      s.ReadFloat(&corner.ny);
      s.ReadFloat(&corner.nz);
    }
  }
  return !s.Failed();
}

bool EDecalQuad::IsGameRunning() {
  return EObjectGameServices::Get()->IsGameRunning();
}

float EDecalQuad::GetGameTime() {
  return EObjectGameServices::Get()->GetGameTime();
}

float EDecalQuad::GetTickSeconds() {
  // The length of one tick, for decals whose game clock is not running: 50 ticks per second give
  // 0.02. The lower bound of 1 prevents a division by zero.
  return 1.0f / static_cast<float>(std::max(1, tx_tickspersecond.GetInt()));
}

uint8_t EDecalQuad::AlphaByte(float alpha) {
  // Written as a negated comparison so that NaN also gives 0 and never reaches the cast. In
  // between the fraction is cut off: 0.5 gives 127.
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 1.0f) return 255;
  return static_cast<uint8_t>(alpha * 255.0f);
}

// Decals keep an id and look the object up again on each use, so one that has gone gives null
// instead of a dangling pointer. Negative ids stand for no object.
EGenericObject* EDecalQuad::FindObject(int id, bool person) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<EGenericObject*>(person ? scene->GetPerson(id) : scene->GetGameObject(id));
}
