// A light's meshes: making and deleting them, turning them, and the three
// builders (the lightmap quad, the corona quad, the lit polygon with its
// triangulation).
#include "environment/lights/ELightSource.h"

#include "environment/lights/LightVars.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr double kLightRadToDeg = 57.29577951308232;
// A textured polygon glows beyond its corners.
constexpr float kLitPolygonGlow = 4.0f / 3.0f;
// The visibility test flag the light clears on every rebuilt box.
constexpr uint32_t kLightVisTestFlag = 4u;
// The lightmap quad's strip takes the corners in this order.
constexpr int kLightQuadOrder[4] = {1, 0, 2, 3};
constexpr float kLightQuadU[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kLightQuadV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
// The corona scales with the camera's distance so that it keeps its size on
// screen, and turns slowly as the camera moves.
constexpr float kCoronaDistanceScale = 0.0004f;
constexpr float kCoronaSpin = 0.001f;

OstMBVertexDescriptor_t LightVertexLayout() {
  OstMBVertexDescriptor_t layout;
  layout.stride = static_cast<int>(sizeof(ELightSource::Vertex));
  layout.posOffset = static_cast<int>(offsetof(ELightSource::Vertex, x));
  layout.texCoordOffset = static_cast<int>(offsetof(ELightSource::Vertex, u));
  layout.colorOffset = static_cast<int>(offsetof(ELightSource::Vertex, red));
  return layout;
}

void WidenLightBox(OstVector_cl& min, OstVector_cl& max, const OstVector_cl& p) {
  min.x = std::min(min.x, p.x), min.y = std::min(min.y, p.y), min.z = std::min(min.z, p.z);
  max.x = std::max(max.x, p.x), max.y = std::max(max.y, p.y), max.z = std::max(max.z, p.z);
}

// Gives the object the world-axis box around the local box turned by the
// rotation (the box's eight corners, so that a turn never inverts it) and
// lets the engine test it.
void SetTurnedLightBox(OstMeshBufferObject_cl* object, const OstVector_cl& lo,
                       const OstVector_cl& hi, const OstMatrix3x3_cl& rotation) {
  if (object == nullptr) return;
  OstVector_cl min = rotation * lo;
  OstVector_cl max = min;
  for (int corner = 1; corner < 8; ++corner) {
    const OstVector_cl p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                         (corner & 4) ? hi.z : lo.z);
    WidenLightBox(min, max, rotation * p);
  }
  object->SetVisibilityBoundingBox(min, max);
  OstVisibilityObject_cl* vis = object->GetVisibilityObject();
  vis->SetActivate(1, 5, 0);
  vis->SetVisTestFlags(vis->GetVisTestFlags() & ~kLightVisTestFlag);
}

uint8_t ScaledLightByte(uint32_t colour, int shift, int c) {
  return static_cast<uint8_t>(static_cast<int>((colour >> shift) & 0xFFu) * c / 255);
}

void SetLightColour(ELightSource::Vertex& v, uint32_t colour, int c) {
  v.red = ScaledLightByte(colour, 16, c);
  v.green = ScaledLightByte(colour, 8, c);
  v.blue = ScaledLightByte(colour, 0, c);
}

// The polygon's area vector (Newell): its length is twice the area, and the
// corners run counter-clockwise about it.
OstVector_cl LitPolygonAreaNormal(const std::vector<OstVector_cl>& p) {
  OstVector_cl n;
  for (size_t i = 0; i < p.size(); ++i) n += p[i].Cross(p[(i + 1) % p.size()]);
  return n;
}

// Twice the signed area in the xy plane, else the yz, else the zx plane.
float LitPolygonPlaneArea(const std::vector<OstVector_cl>& p) {
  float xy = 0.0f, yz = 0.0f, zx = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) {
    const OstVector_cl& a = p[i];
    const OstVector_cl& b = p[(i + 1) % p.size()];
    xy += a.x * b.y - b.x * a.y;
    yz += a.y * b.z - b.y * a.z;
    zx += a.z * b.x - b.z * a.x;
  }
  return xy != 0.0f ? xy : (yz != 0.0f ? yz : zx);
}

// Ear clipping of corners that run counter-clockwise about n, from the last
// corner on: an ear is three consecutive corners that turn the polygon's
// way with no other corner inside or on its edges; after a clip the walk goes on at the
// corner after the removed one, after a miss at the next corner. Twice as
// many misses in a row as corners remain end it with what was found.
void ClipLitPolygonEars(const std::vector<OstVector_cl>& p, const OstVector_cl& n,
                        std::vector<OstVector_cl>& triangles) {
  std::vector<size_t> ring(p.size());
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = i;
  // A corner on an edge of the candidate counts as inside it: an ear that
  // touches another corner would leave a pinched remainder.
  const auto side = [&n](const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& q) {
    return (b - a).Cross(q - a).Dot(n);
  };
  size_t start = ring.size() - 1;
  size_t misses = 0;
  while (ring.size() > 2 && misses < 2 * ring.size()) {
    const size_t m = ring.size();
    const size_t i0 = start % m, i1 = (start + 1) % m, i2 = (start + 2) % m;
    const OstVector_cl& a = p[ring[i0]];
    const OstVector_cl& b = p[ring[i1]];
    const OstVector_cl& c = p[ring[i2]];
    bool ear = side(a, b, c) > 0.0f;
    for (size_t k = 0; ear && k < m; ++k) {
      if (k == i0 || k == i1 || k == i2) continue;
      const OstVector_cl& q = p[ring[k]];
      if (side(a, b, q) >= 0.0f && side(b, c, q) >= 0.0f && side(c, a, q) >= 0.0f) ear = false;
    }
    if (!ear) {
      start = (start + 1) % m;
      ++misses;
      continue;
    }
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i1));
    start = i2 > i1 ? i2 - 1 : i2;
    misses = 0;
  }
}

}  // namespace

void ELightSource::CreateMeshes() {
  if (!tx_lightsenabled.m_boolValue) return;
  if (EScene* scene = EScene::GetInstance()) scene->RemoveLightTests(this);
  m_lightmap.Release();
  m_coronaMesh.Release();
  m_polygon.Release();
  m_polygonDrawable = false;
  if (!m_enabled || m_desc == nullptr) return;
  const OstMBVertexDescriptor_t layout = LightVertexLayout();
  EShaderCache* effects = EShaderCache::GetInstance();
  if (m_radiate) {
    // Both passes draw the first four vertices (the quad); the other four
    // are their copy.
    m_lightmap.Create(layout, 8, OST_MB_PRIMTYPE_TRISTRIP, kLightmapFamily);
    m_lightmap.GetBuffer()->SetBaseTexture(m_lightmapTexture);
    m_lightmap.GetBuffer()->SetPrimitiveCount(2);
    m_lightmap.AddObject(kLightmapOrder[0], kLightmapOrder[1]);
    const int second = m_lightmap.AddObject(kLightmapSecondOrder[0], kLightmapSecondOrder[1]);
    m_lightmap.GetObject(second)->SetEffect(effects->GetEffect(kLightmapSecondFamily, 0));
    m_rebuildLightmap = true;
  }
  if (m_desc->litPolygon) {
    m_polygon.Create(layout, 0, OST_MB_PRIMTYPE_TRILIST, kPolygonFamily);
    m_polygon.AddObject(kPolygonOrder[0], kPolygonOrder[1]);
    m_rebuildPolygon = true;
  }
  if (m_corona) {
    m_coronaMesh.Create(layout, 4, OST_MB_PRIMTYPE_TRISTRIP, kCoronaFamily);
    m_coronaMesh.GetBuffer()->SetBaseTexture(m_coronaTexture);
    m_coronaMesh.GetBuffer()->SetPrimitiveCount(2);
    m_coronaMesh.AddObject(kCoronaOrder[0], kCoronaOrder[1]);
    m_rebuildCorona = true;
  }
  m_lightmap.SetVisible(false);
  m_coronaMesh.SetVisible(false);
  m_polygon.SetVisible(false);
  BuildLightmap();
  BuildCorona();
  BuildPolygon();
  // New objects show what the light shows (a light made again while on
  // would otherwise stay hidden: its update finds it hidden and on).
  if (m_on) SetOn(true);
}

void ELightSource::Release() {
  if (EScene* scene = EScene::GetInstance()) scene->RemoveLightTests(this);
  m_lightmap.Release();
  m_coronaMesh.Release();
  m_polygon.Release();
  m_polygonDrawable = false;
}

void ELightSource::SetLightmapOffset(const OstVector_cl& offset) {
  m_lightmapOffset = offset;
  m_rebuildLightmap = true;
  BuildLightmap();
}

void ELightSource::ApplyRotation() {
  if (!m_billboard) {
    for (int i = 0; i < m_lightmap.GetObjectCount(); ++i) {
      m_lightmap.GetObject(i)->SetRotationMatrix(m_rotation);
      SetTurnedLightBox(m_lightmap.GetObject(i), m_lightmapBox.min, m_lightmapBox.max, m_rotation);
    }
  } else {
    m_rebuildLightmap = true;
  }
  if (m_corona) {
    m_coronaPosition = m_rotation * m_appliedOffset;
    m_rebuildCorona = true;
  }
  if (OstMeshBufferObject_cl* polygon = m_polygon.GetObject()) {
    polygon->SetRotationMatrix(m_rotation);
    if (m_polygonDrawable)
      SetTurnedLightBox(polygon, m_polygonBox.min, m_polygonBox.max, m_rotation);
  }
}

void ELightSource::BuildLightmap() {
  if (!m_rebuildLightmap || m_desc == nullptr) return;
  m_rebuildLightmap = false;
  Vertex* v = m_lightmap.Lock<Vertex>();
  if (v == nullptr) return;
  const ELightInfo& desc = *m_desc;
  OstVector_cl corners[4];
  if (!m_billboard) {
    for (int i = 0; i < 4; ++i) corners[i] = desc.points[kLightQuadOrder[i]] + m_lightmapOffset;
  } else {
    // The quad turned with the light, then about its centre to face the
    // camera: back into the light's frame, a quarter turn about y (its
    // face towards x), then the look-at turn.
    OstVector_cl turned[4];
    OstVector_cl centre;
    for (int i = 0; i < 4; ++i) {
      turned[i] = m_rotation * desc.points[i];
      centre += turned[i] * 0.25f;
    }
    static const OstMatrix3x3_cl quarter = [] {
      OstMatrix3x3_cl turn;
      Ostra::Math.EulerToMatrix(0.0f, 90.0f, 0.0f, turn);
      return turn;
    }();
    const OstMatrix3x3_cl back = quarter * m_rotation.GetTransposed();
    for (int i = 0; i < 4; ++i) {
      corners[i] = m_billboardRotation * (back * (turned[kLightQuadOrder[i]] - centre)) + centre;
    }
  }
  const int c = GetLampLevel() * m_intensity / 255;
  OstVector_cl min = corners[0];
  OstVector_cl max = corners[0];
  for (int i = 0; i < 4; ++i) {
    WidenLightBox(min, max, corners[i]);
    Vertex& out = v[i];
    out.x = corners[i].x, out.y = corners[i].y, out.z = corners[i].z;
    out.u = kLightQuadU[i], out.v = kLightQuadV[i];
    SetLightColour(out, desc.colour, c);
    out.alpha = 255;
    v[i + 4] = out;
  }
  m_lightmap.Unlock();
  m_lightmapBox.min = min;
  m_lightmapBox.max = max;
  // A billboard's objects are not turned: its corners are in world axes.
  const OstMatrix3x3_cl turn = m_billboard ? OstMatrix3x3_cl() : m_rotation;
  for (int i = 0; i < m_lightmap.GetObjectCount(); ++i) {
    SetTurnedLightBox(m_lightmap.GetObject(i), min, max, turn);
  }
}

void ELightSource::BuildCorona() {
  if (!m_rebuildCorona || m_desc == nullptr || !m_coronaMesh.IsCreated()) return;
  m_rebuildCorona = false;
  OstVector_cl camera;
  OstMatrix3x3_cl view;
  GetViewCamera(camera, view);
  const float distance = (camera - m_position).GetLength();
  const float theta = (camera.x + camera.y + m_position.x + m_position.y) * kCoronaSpin;
  const float size = m_coronaFade * m_desc->coronaSize * distance * kCoronaDistanceScale;
  const OstVector_cl a = view * OstVector_cl(0.0f, std::sin(theta), std::cos(theta)) * size;
  const OstVector_cl b = view * OstVector_cl(0.0f, std::cos(theta), -std::sin(theta)) * size;
  const OstVector_cl corners[4] = {m_coronaPosition + a - b, m_coronaPosition + a + b,
                                   m_coronaPosition - a - b, m_coronaPosition - a + b};
  Vertex* v = m_coronaMesh.Lock<Vertex>();
  if (v == nullptr) return;
  OstVector_cl min = corners[0];
  OstVector_cl max = corners[0];
  for (int i = 0; i < 4; ++i) {
    WidenLightBox(min, max, corners[i]);
    v[i].x = corners[i].x, v[i].y = corners[i].y, v[i].z = corners[i].z;
    v[i].u = kLightQuadU[i], v[i].v = kLightQuadV[i];
    v[i].red = v[i].green = v[i].blue = 255;
    v[i].alpha = static_cast<uint8_t>(std::clamp(m_intensity, 0, 255));
  }
  m_coronaMesh.Unlock();
  m_coronaBox.min = min;
  m_coronaBox.max = max;
  // The corona object is never turned: its corners are in world axes.
  SetTurnedLightBox(m_coronaMesh.GetObject(), min, max, OstMatrix3x3_cl());
}

void ELightSource::BuildPolygon() {
  if (!m_rebuildPolygon) return;
  m_rebuildPolygon = false;
  OstMeshBufferObject_cl* object = m_polygon.GetObject();
  if (m_desc == nullptr || object == nullptr) return;
  const ELightInfo& desc = *m_desc;
  m_polygonDrawable = false;
  std::vector<OstVector_cl> corners = desc.polygonPoints;
  if (corners.size() < 3) {
    object->SetVisible(false);
    return;
  }
  OstVector_cl centre;
  for (const OstVector_cl& p : corners) centre += p * (1.0f / static_cast<float>(corners.size()));
  if (desc.textured) {
    for (OstVector_cl& p : corners) p = centre + (p - centre) * kLitPolygonGlow;
  }
  object->SetEffect(EShaderCache::GetInstance()->GetEffect(
      desc.textured ? kGlowPolygonFamily : kPolygonFamily, 0));

  // The area's normal rather than the cross of one corner's edges: a straight
  // corner makes that zero, and a polygon with more reflex than convex
  // corners would outvote its own orientation.
  OstVector_cl n = LitPolygonAreaNormal(corners);
  if (n.GetLength() <= 0.0f) {
    object->SetVisible(false);
    return;
  }
  n.Normalize();
  if (LitPolygonPlaneArea(corners) < 0.0f) {
    std::reverse(corners.begin(), corners.end());
    n = n * -1.0f;
  }
  std::vector<OstVector_cl> triangles;
  ClipLitPolygonEars(corners, n, triangles);
  if (triangles.empty()) {
    object->SetVisible(false);
    return;
  }

  OstMatrix3x3_cl frame;
  const double pitch =
      std::acos(std::clamp(static_cast<double>(n.x), -1.0, 1.0)) * kLightRadToDeg - 90.0;
  const double roll =
      std::acos(std::clamp(static_cast<double>(n.y), -1.0, 1.0)) * kLightRadToDeg - 90.0;
  Ostra::Math.EulerToMatrix(0.0f, static_cast<float>(pitch), static_cast<float>(roll), frame);
  float uMin = 0.0f, uMax = 0.0f, vMin = 0.0f, vMax = 0.0f;
  OstVector_cl min = triangles[0];
  OstVector_cl max = triangles[0];
  for (size_t i = 0; i < triangles.size(); ++i) {
    const OstVector_cl projected = frame * triangles[i];
    if (i == 0) uMin = uMax = projected.x, vMin = vMax = projected.y;
    uMin = std::min(uMin, projected.x), uMax = std::max(uMax, projected.x);
    vMin = std::min(vMin, projected.y), vMax = std::max(vMax, projected.y);
    WidenLightBox(min, max, triangles[i]);
  }
  const float uExtent = uMax - uMin != 0.0f ? uMax - uMin : 1.0f;
  const float vExtent = vMax - vMin != 0.0f ? vMax - vMin : 1.0f;

  // The triangles, then their back faces, then the triangles again.
  const size_t n3 = triangles.size();
  m_polygon.Resize(static_cast<int>(3 * n3));
  m_polygon.GetBuffer()->SetPrimitiveCount(static_cast<int>(n3));
  Vertex* v = m_polygon.Lock<Vertex>();
  if (v == nullptr) return;
  const int c = GetLampLevel() * m_intensity / 255;
  for (size_t i = 0; i < 3 * n3; ++i) {
    const size_t k = i / n3 == 1 ? n3 - 1 - i % n3 : i % n3;
    const OstVector_cl projected = frame * triangles[k];
    Vertex& out = v[i];
    out.x = triangles[k].x, out.y = triangles[k].y, out.z = triangles[k].z;
    out.u = (projected.x - uMin) / uExtent;
    out.v = (projected.y - vMin) / vExtent;
    SetLightColour(out, desc.polygonColour, c);
    out.alpha = 255;
  }
  m_polygon.Unlock();
  m_polygonBox.min = min;
  m_polygonBox.max = max;
  m_polygonDrawable = true;
  SetTurnedLightBox(object, min, max, m_rotation);
  object->SetVisible(m_on);
}

void ELightSource::RecolourPolygon() {
  if (m_desc == nullptr || !m_polygonDrawable) return;
  const int count = m_polygon.GetVertexCount();
  Vertex* v = m_polygon.Lock<Vertex>();
  if (v == nullptr) return;
  const int c = GetLampLevel() * m_intensity / 255;
  for (int i = 0; i < count; ++i) SetLightColour(v[i], m_desc->polygonColour, c);
  m_polygon.Unlock();
}
