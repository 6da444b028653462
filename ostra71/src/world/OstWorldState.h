// The loaded world as the engine's parts see it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ostra71/world/OstWorld.h"
#include "world/OstHeightfield.h"
#include "world/OstTriangleTree.h"
#include "world/OstWorldData.h"

class OstBaseEntity_cl;

// A world file read and prepared, before it replaces the loaded world.
struct OstPreparedWorld_t {
  OstWorldData_t data;
  OstTriangleTree_t tree;                      // the collidable primitives' triangles
  std::vector<std::pair<int, int>> triangles;  // tree id -> (primitive index, triangle index)
};

struct OstWorldState_t {
  bool started = false;  // from Ostra::Init to DeInit
  bool loaded = false;
  // Counts the worlds installed since the process started: what a back end
  // made of the primitives belongs to the load it was made for.
  uint64_t loadCount = 0;
  OstBaseEntity_cl* container = nullptr;  // owned; not in the entity table
  OstPreparedWorld_t world;
  std::vector<std::unique_ptr<OstLightSource_cl>> lights;
  std::vector<std::unique_ptr<OstWorldSurface_cl>> surfaces;
  // Exists from Ostra::Init and keeps its samples across loads.
  OstHeightfield_t heightfield;
  // Mirrors the status callback to the application (OnLoadWorldStatus).
  void (*statusListener)(int status, float progressPercent, const char* baseName) = nullptr;
};

OstWorldState_t& OstGetWorldState();
// The loaded world's primitive 1..N; null without a world or out of range.
const OstWorldPrimitive_t* OstGetWorldPrimitive(int number);

struct OstWorldAccess {
  // A shader assignment file's effect for the surface.
  static void SetSurfaceEffect(OstWorldSurface_cl* surface, int effectId) {
    surface->m_iEffect = effectId;
  }
  // Ostra::Init: a flat heightfield, no world.
  static void Start();
  // Ostra::DeInit: the world's entities are removed and the world dropped.
  static void Stop();
  // Ostra::LoadWorld.
  static bool Load(const char* baseName);

  // The application's mirror of the status callback; null for none.
  static void SetStatusListener(void (*listener)(int status, float progressPercent,
                                                 const char* baseName));
  // One call of the status callback and of the application's mirror.
  static void Status(float progressPercent, int status, const char* baseName);
  // Builds the tree over the collidable primitives.
  static void Prepare(OstPreparedWorld_t& world);
  // Retires the loaded world: its entities (every entity of the table) get
  // OnDeInit and are removed, then the lights, surfaces and primitives go.
  static void Retire();
  // Installs a prepared world in place of none.
  static void Install(OstPreparedWorld_t&& world);
};
