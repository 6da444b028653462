/*
 * Answers queries about the world: its fog, extents, primitives, surfaces, lights and keyed
 * objects. Surfaces, lights and primitives live in one process-wide state that OstWorldAccess
 * fills and empties, so pointers to them last only until the world is retired. Primitive numbers
 * count from 1, surface ids and light indexes from 0.
 */
#include "ostra71/world/OstWorld.h"

#include "platform/TextCase.h"

#include <algorithm>

#include "entity/OstEntityTable.h"
#include "ostra71/OstConventions.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "world/OstWorldState.h"

namespace Ostra {
OstWorld_cl World;
}

OstWorldState_t& OstGetWorldState() {
  // Constructed on the first call, so code that runs during static initialisation can already use
  // it.
  static OstWorldState_t state;
  return state;
}

bool OstLightSource_cl::InfluencesEntity(const OstBaseEntity_cl* entity) const {
  // One shared bit is enough: mask 6 and bitmask 4 give 4, so the light counts.
  return entity && (m_iObjectMask & entity->GetLightInfluenceBitmask()) != 0;
}

void OstWorld_cl::SetLoadWorldStatusCallback(OstLoadWorldStatusCallback callback, void* user) {
  m_pStatusCallback = callback;
  m_pStatusUser = user;
}

void OstWorld_cl::EnableLinearDepthFog(float start, float end, uint8_t r, uint8_t g, uint8_t b) {
  // Starting from a default fog drops what another mode left behind, such as a density.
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
  // Set last, because EnableExpDepthFog resets the whole fog and leaves its own mode.
  m_Fog.mode = OST_FOG_EXP2;
}

void OstWorld_cl::DisableDepthFog() {
  m_Fog = OstDepthFog_t();
}

OstDepthFog_t OstWorld_cl::GetDepthFog() const {
  // Without a world the settings are only hidden: m_Fog keeps them, and they show once a world is
  // loaded.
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
    // The box of an empty primitive is zero and would wrongly pull the extents to the origin.
    if (p.triangles.empty()) continue;
    min.x = std::min(min.x, p.box.minX), min.y = std::min(min.y, p.box.minY),
    min.z = std::min(min.z, p.box.minZ);
    max.x = std::max(max.x, p.box.maxX), max.y = std::max(max.y, p.box.maxY),
    max.z = std::max(max.z, p.box.maxZ);
  }
}

const OstWorldPrimitive_t* OstGetWorldPrimitive(int number) {
  const OstWorldState_t& w = OstGetWorldState();
  // The test for number < 1 comes before the cast, which would turn a negative number into a huge
  // index. With 3 primitives, 3 gives element 2 and 4 gives null.
  if (!w.loaded || number < 1 || static_cast<size_t>(number) > w.world.data.primitives.size())
    return nullptr;
  return &w.world.data.primitives[number - 1];
}

int OstWorld_cl::GetPrimitiveCollisionFlags(int primitive) const {
  const OstWorldPrimitive_t* p = OstGetWorldPrimitive(primitive);
  return p ? static_cast<int>(p->collisionFlags) : 0;
}

int OstWorld_cl::GetSurfaceIDFromPrimitiveID(int primitive) const {
  const OstWorldPrimitive_t* p = OstGetWorldPrimitive(primitive);
  // -1 stands both for an unknown primitive and for one without a material.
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
  // Matches are appended to what out already holds, entities before lights, and only the new ones
  // are counted.
  const size_t before = out.size();
  for (OstBaseEntity_cl* e : OstEntityTableAccess::Entities())
    if (e && platform::EqualNoCase(e->GetObjectKey(), key)) out.push_back(e);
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
