// VWorld: the program's view of the engine world. It loads an engine world
// by map name with its shader assignments (".osa") and map info (".xml"),
// keeps a list of the world's entities, creates entities by class name,
// hands the loaded geometry to physics, draws the frame-rate overlay, runs
// the GFX managers' per-frame updates and renders the frame.
//
// Map names: a name without a device is looked for under "base:Maps/"; the
// extension of the name never matters ("x/b" and "x/b.txm" both load
// "base:Maps/x/b.o3d"). A name must stay inside its device's root: a name on
// no registered device (or the host's "local" one), an absolute path or one
// that climbs above the root is not found.
//
// One instance (VWorld::GetInstance), made by the GFX start-up and destroyed
// by its shut-down. Main thread only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"

class OstBaseEntity_cl;
class OstVector_cl;
class VMapInfo;
class VSurfaceManager;
class WorldApplication;

class VWorld : public BLSingleton {
 public:
  static VWorld* GetInstance() { return BLSingletonOf<VWorld>::Get(); }
  // The instance when there is one; never makes one.
  static VWorld* Existing() { return BLSingletonOf<VWorld>::Peek(); }
  static void Destroy() { BLSingletonOf<VWorld>::Destroy(); }

  ~VWorld() override;

  // The base of a map name: the device (with its colon), or "base:Maps/"
  // without one, then the directory and the name, without the extension.
  static BLString MapBaseName(const char* name);
  // Whether the world file of a base lies inside its device's root (see
  // above).
  static bool IsInsideDeviceRoot(const BLString& file);

  // OstGame_cl::CreateEntity with the arguments; the entity joins the entity
  // list, and one of a class other than "OstBaseEntity_cl" makes its
  // collision object. Null (with "?VWorld::CreateEntity(): failed to create
  // entity" while s_debug is on) when the engine makes none.
  OstBaseEntity_cl* CreateEntity(const char* className, const OstVector_cl& position,
                                 OstBaseEntity_cl* parent = nullptr,
                                 const char* modelFile = nullptr, const char* parameters = nullptr);
  // Takes the entity out of the list and removes it from the engine.
  void RemoveEntity(OstBaseEntity_cl* entity);

  // Loads the map's world. False, with one "?" line, when the world file
  // does not exist (nothing changes then); false when the engine refuses the
  // file (the engine keeps its world, the world name stays). Sends the
  // application notifications 0 and, on success, 1, and the load events 1
  // and 16 around the engine's load.
  bool LoadMap(const char* name);
  // True while the engine has a world (a container entity).
  bool IsLoaded() const;
  // The base of the last load that succeeded ("base:Maps/test").
  const BLString& GetWorldName() const { return m_worldName; }
  // The loaded world's map info; null without one.
  VMapInfo* GetMapInfo() const { return m_mapInfo; }
  // The entities of the world and those made since, by running number.
  int GetNumEntities() const { return m_entities.GetCount(); }
  OstBaseEntity_cl* GetEntity(int number) const;

  // The surface data of the loaded world (rebuilt by every map load).
  VSurfaceManager* GetSurfaceManager() const { return m_surfaces; }
  // What the physics layer asks of the surface under a world primitive
  // (1-based): the surface's physics name, friction, bounce and bounce
  // velocity; null or 0 for a primitive without a surface record.
  const char* GetSurfacePhysicsName(int primitiveId) const;
  float GetSurfaceFriction(int primitiveId) const;
  float GetSurfaceBounce(int primitiveId) const;
  float GetSurfaceBounceVelocity(int primitiveId) const;

  // The scene with a world, else only the screen masks.
  void Render();
  // The frame-rate and triangle overlays while a world is loaded ("FPS:
  // %.2f" at (10, 25) with p_showfps, "Tris: %i" and "%.f ktris/s" 15 and 30
  // below with p_showtricount), then, also without a world, the
  // post-processing effect's PreRender, the video player, the text frame
  // (TextManager::ClearAll) and the particle effects.
  void FrameStep();
  // The active post-processing effect's PostRender.
  void PostProcessStep();
  // Render, FrameStep and PostProcessStep, in this order.
  void Frame();

  // The application object the world notifies; null for none. The GFX
  // start-up hands it over.
  void SetApplication(WorldApplication* application) { m_application = application; }
  WorldApplication* GetApplication() const { return m_application; }

  // The smoothed frame rate and the triangle rate of the overlays.
  float GetSmoothedFPS() const { return m_fps; }
  float GetTrianglesPerSecond() const { return m_triangleRate; }

 private:
  template <class T>
  friend class BLSingletonOf;
  VWorld();

  void Notify(int event);
  void RebuildEntityList();
  void PrepareLoadedWorld();
  void PreparePhysics();
  void DrawOverlays();

  int m_entityCounter = 0;
  BLMapTree<int, OstBaseEntity_cl*> m_entities;
  bool m_loaded = false;
  VMapInfo* m_mapInfo = nullptr;
  VSurfaceManager* m_surfaces = nullptr;
  BLString m_worldName;
  WorldApplication* m_application = nullptr;
  // The overlays' running values, kept between frames.
  float m_fps = 0.0f;
  double m_triangleSum = 0.0;
  float m_triangleTime = 0.0f;
  float m_triangleRate = 0.0f;
};
