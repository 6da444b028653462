#include "ostra71/world/OstWorld.h"

#include "platform/TextCase.h"

#include <algorithm>

#include "camera/OstProjection.h"
#include "entity/OstEntityTable.h"
#include "ostra71/math/OstConventions.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/system/OstGame.h"
#include "ostra71/system/OstPhysics.h"
#include "world/OstWorldState.h"

namespace Ostra {
OstWorld_cl World;
}

OstWorldState_t& OstGetWorldState() {
  static OstWorldState_t state;
  return state;
}

bool OstLightSource_cl::InfluencesEntity(const OstBaseEntity_cl* entity) const {
  return entity && (m_iObjectMask & entity->GetLightInfluenceBitmask()) != 0;
}

void OstWorld_cl::SetLoadWorldStatusCallback(OstLoadWorldStatusCallback callback, void* user) {
  m_pStatusCallback = callback;
  m_pStatusUser = user;
}

void OstWorld_cl::EnableLinearDepthFog(float start, float end, uint8_t r, uint8_t g, uint8_t b) {
  m_Fog = OstDepthFog_t();
  m_Fog.mode = OST_FOG_LINEAR;
  m_Fog.start = start, m_Fog.end = end;
  m_Fog.rgb[0] = r, m_Fog.rgb[1] = g, m_Fog.rgb[2] = b;
}

void OstWorld_cl::EnableExpDepthFog(float density, uint8_t r, uint8_t g, uint8_t b) {
  m_Fog = OstDepthFog_t();
  m_Fog.mode = OST_FOG_EXP;
  m_Fog.density = density;
  m_Fog.rgb[0] = r, m_Fog.rgb[1] = g, m_Fog.rgb[2] = b;
}

void OstWorld_cl::EnableExp2DepthFog(float density, uint8_t r, uint8_t g, uint8_t b) {
  EnableExpDepthFog(density, r, g, b);
  m_Fog.mode = OST_FOG_EXP2;
}

void OstWorld_cl::DisableDepthFog() {
  m_Fog = OstDepthFog_t();
}

OstDepthFog_t OstWorld_cl::GetDepthFog() const {
  return OstGetWorldState().loaded ? m_Fog : OstDepthFog_t();
}

void OstWorld_cl::GetWorldExtensions(OstVector_cl& min, OstVector_cl& max) const {
  const OstWorldState_t& w = OstGetWorldState();
  if (!w.loaded) {
    min = max = OstVector_cl();
    return;
  }
  const float half = OST_WORLD_HALF_EXTENT;
  min = OstVector_cl(-half, -half, w.heightfield.GetMinHeight());
  max = OstVector_cl(half, half, w.heightfield.GetMaxHeight());
  for (const OstWorldPrimitive_t& p : w.world.data.primitives) {
    if (p.triangles.empty()) continue;
    min.x = std::min(min.x, p.box.minX), min.y = std::min(min.y, p.box.minY),
    min.z = std::min(min.z, p.box.minZ);
    max.x = std::max(max.x, p.box.maxX), max.y = std::max(max.y, p.box.maxY),
    max.z = std::max(max.z, p.box.maxZ);
  }
}

namespace {

const OstWorldPrimitive_t* Primitive(int number) {
  const OstWorldState_t& w = OstGetWorldState();
  if (!w.loaded || number < 1 || static_cast<size_t>(number) > w.world.data.primitives.size())
    return nullptr;
  return &w.world.data.primitives[number - 1];
}

}  // namespace

int OstWorld_cl::GetPrimitiveCollisionFlags(int primitive) const {
  const OstWorldPrimitive_t* p = Primitive(primitive);
  return p ? static_cast<int>(p->collisionFlags) : 0;
}

int OstWorld_cl::GetSurfaceIDFromPrimitiveID(int primitive) const {
  const OstWorldPrimitive_t* p = Primitive(primitive);
  return p ? p->surface : -1;
}

OstWorldSurface_cl* OstWorld_cl::GetSurfaceHandle(const char* name) {
  if (!name) return nullptr;
  for (const auto& s : OstGetWorldState().surfaces)
    if (platform::EqualNoCase(s->GetName(), name)) return s.get();
  return nullptr;
}

int OstWorld_cl::FindObjectsByKey(const char* key, std::vector<OstBase_cl*>& out) const {
  if (!key) return 0;
  const size_t before = out.size();
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i) {
    OstBaseEntity_cl* e = Ostra::Game.GetEntity(i);
    if (e && platform::EqualNoCase(e->GetObjectKey(), key)) out.push_back(e);
  }
  for (const auto& l : OstGetWorldState().lights)
    if (platform::EqualNoCase(l->GetObjectKey(), key)) out.push_back(l.get());
  return static_cast<int>(out.size() - before);
}

int OstWorld_cl::GetNumLightSources() const {
  return static_cast<int>(OstGetWorldState().lights.size());
}

OstLightSource_cl* OstWorld_cl::GetLightSource(int index) const {
  const auto& lights = OstGetWorldState().lights;
  return index >= 0 && static_cast<size_t>(index) < lights.size() ? lights[index].get() : nullptr;
}

int OstWorld_cl::Project2D(const OstVector_cl& point, float& x, float& y) const {
  return OstProjectToScreen(point, x, y);
}

int OstGame_cl::Project2D(const OstVector_cl& point, float& x, float& y) const {
  return OstProjectToScreen(point, x, y);
}

OstBaseEntity_cl* OstGame_cl::GetContainerEntity() const {
  return OstGetWorldState().container;
}

int OstGame_cl::GetWorldSurfaceNameList(const char** names, int* ids, int limit) const {
  const OstWorldState_t& w = OstGetWorldState();
  const int count = w.loaded ? static_cast<int>(w.surfaces.size()) : 0;
  if ((!names && !ids) || limit < 0) return count;
  const int n = std::min(count, limit);
  for (int i = 0; i < n; ++i) {
    if (names) names[i] = w.surfaces[i]->GetName();
    if (ids) ids[i] = w.surfaces[i]->GetSurfaceID();
  }
  return n;
}

int OstPhysics_cl::GetNumOfPrimitives() const {
  const OstWorldState_t& w = OstGetWorldState();
  return w.loaded ? static_cast<int>(w.world.data.primitives.size()) : 0;
}

int OstPhysics_cl::GetPrimitiveColMeshType(int primitive) const {
  return Primitive(primitive) ? OST_COLMESH_TRIANGLES : 0;
}

const OstCollisionMeshPolygon_t* OstPhysics_cl::GetCollisionMeshPolygon(int primitive) const {
  (void)primitive;
  return nullptr;
}

const OstCollisionMeshTriangleArray_t* OstPhysics_cl::GetCollisionMeshTriangleArray(int primitive) {
  const OstWorldPrimitive_t* p = Primitive(primitive);
  if (!p) return nullptr;
  const auto& surfaces = OstGetWorldState().world.data.surfaces;
  m_TriangleArray.triangles = p->triangles.data();
  m_TriangleArray.triangleStride = 9 * sizeof(float);
  m_TriangleArray.numTriangles = static_cast<int>(p->triangles.size() / 9);
  m_TriangleArray.normals = p->normals.data();
  m_TriangleArray.normalStride = 3 * sizeof(float);
  m_TriangleArray.flags =
      p->surface >= 0 && surfaces[p->surface].doubleSided ? OST_TRIANGLE_DOUBLESIDED : 0;
  return &m_TriangleArray;
}
