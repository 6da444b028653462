// The scene block of a map file (".txm"): the values it carries beside the
// actors and registries, the entry/exit point record, and what
// EScene::SaveMap / LoadMap / NewMap ask of the systems around the scene
// (the floor texture and its worker thread, the shader texture, the loading
// screen, the static physics mesh, the named cameras, the prototype
// manager, the route finder, the vehicles' enclosed persons and the
// editor's time control and lists).
//
// The block is written at version 284 and read for every version 0 .. 284;
// fields a version lacks keep their defaults. Counts and lengths read from
// the file are checked against the bytes left before anything is made.
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

class BLFile;
class EActor;
class EPrototype;
struct EEntryExitPoint;
struct EMessageGroup;

// The scene block's values that no actor or registry holds.
struct EMapSceneValues {
  static constexpr int kScoringCount = 23;
  // The scoring table in the order of the editor's scoring dialog: InjMin,
  // InjMax, InjFac, DeathMin, DeathMax, DeathFac, BurntHMin, BurntHMax,
  // BurntHFac, BurntVMin, BurntVMax, BurntVFac, BurntOMin, BurntOMax,
  // BurntOFac, TimeMin, TimeMax, TimeFac, BudgetMin, BudgetMax, BudgetFac,
  // MedalType, MedalScore.
  int32_t scoring[kScoringCount] = {};
  BLString floorTexture;
  // The shader texture's folder and file name joined.
  BLString shaderTexture;
  float rain = 0.0f;
  float fog = 0.0f;
  float storm = 0.0f;
  float snow = 0.0f;
  float stormSpeed = 0.0f;
  uint8_t fogColor[3] = {0, 0, 0};
  float flash = 0.0f;
  OstVector_cl cameraPosition;
  OstVector_cl cameraOrientation;
};

// The entry/exit point record, 40 bytes at version 257: version, kind, id,
// position, direction, value. Read refuses versions above 257; below 256 it
// reads nothing after the version, from 256 kind, id and the two vectors,
// from 257 the value.
constexpr uint32_t kEntryExitPointVersion = 257;
bool WriteEntryExitPoint(BLFile* file, const EEntryExitPoint& point);
bool ReadEntryExitPoint(BLFile* file, EEntryExitPoint& point);

// What the scene's map reader and writer ask of their neighbours. The
// default does nothing and answers "none"; the prototype lookups go to the
// prototype manager when one exists.
class EMapFileServices {
 public:
  virtual ~EMapFileServices() = default;
  // The floor-texture worker thread: held while a map is read.
  virtual void SuspendFloorWorker() {}
  virtual void ResumeFloorWorker() {}
  virtual void LoadFloorTexture(const char*) {}
  // The loading screen's stage (1 .. 5), in a game.
  virtual void SetLoadingStage(int) {}
  // The physics world's static collision mesh rebuilt with no geometry.
  virtual void ResetStaticPhysicsMesh() {}
  virtual void ResetNamedCameras() {}
  virtual void UnloadUnusedPrototypes();
  virtual EPrototype* FindPrototype(const char* fileName);
  // The shader texture: saved first when it has unsaved changes (false when
  // that fails), and set from a stored folder and file name.
  virtual bool SaveShaderTextureIfChanged() { return true; }
  virtual void SetShaderTexture(const char*, const char*) {}
  // The platform's message box.
  virtual void ShowMessageBox(const char*, const char*) {}
  // Whether a fire object belongs to a game object (such fire objects are
  // rebuilt by their owner's record and not written).
  virtual bool IsOwnedFireObject(EActor*) { return false; }
  // A vehicle's enclosed person: whether it carries one, its name, and the
  // link made (person hidden) or the name and flag cleared.
  virtual bool HasEnclosedPerson(EActor*) { return false; }
  virtual BLString GetEnclosedPersonName(EActor*) { return BLString(); }
  virtual EActor* FindEnclosedPerson(EActor*) { return nullptr; }
  virtual void LinkEnclosedPerson(EActor*, EActor*) {}
  virtual void ClearEnclosedPerson(EActor*) {}
  // The route finder rebuilds its obstacle state; in a game it re-links its
  // collision objects.
  virtual void RebuildRouteObstacles() {}
  virtual void ResolveRouteCollisionObjects() {}
  // The editor: its time control's values (false: none shown), its message
  // list, its object views and its map loader.
  virtual bool GetEditorTime(int&, int&, int&) { return false; }
  virtual void ResetEditorMessageList() {}
  // The group read (groups may share a name, so the editor keeps the
  // group itself).
  virtual void AddEditorMessageGroup(EMessageGroup*) {}
  virtual void ResetEditorObjectViews() {}
  virtual bool LoadEditorMap(const char*) { return false; }

  // Never null; Set(nullptr) installs the default again.
  static EMapFileServices* Get();
  static void Set(EMapFileServices* services);
};
