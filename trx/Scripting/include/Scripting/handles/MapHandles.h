// FireObject, Path and SpawnPoint: the scripts' handles of the scene's fire
// objects, paths and spawn points, laid out as trxscript declares them (the
// Actor part, then a plain pointer of the class's kind). Each is valid when
// its Actor part is and it has its pointer (a path also needs its actor to
// be of ACTOR_PATH); the calling rules of Actor hold (Actor.h).
//
// Main thread only.
#pragma once

#include "Scripting/handles/GameObject.h"

class EFireObject;
class EPath;
class ESpawnPoint;

class TRXSCRIPT_API FireObject : public Actor {
 public:
  FireObject();
  FireObject(const FireObject& Obj_);
  // Only an actor of ACTOR_FIREOBJECT gives a valid handle.
  FireObject(const Actor* Act_);
  FireObject(EFireObject* fire_);
  virtual ~FireObject();
  FireObject& operator=(const FireObject& Obj_);
  virtual bool IsValid() const;

  void Burn();
  void SetTemperature(float degree_);
  // 0 without a material.
  float GetMaxMaterialTemperature() const;
  void SetMaterial(const char* material_);
  void Large();
  void Small();
  void StopLarge();
  void StopSmall();
  // Both stages stopped and the heat taken out.
  void Stop();
  bool IsBurning();
  // The fuel is used up.
  bool IsBurned();

  // --- The host's ---
  // The fire object when it is one (else null).
  void Attach(EActor* actor_);
  EFireObject* GetFire() const { return IsValid() ? m_fire : nullptr; }

 protected:
  EFireObject* m_fire;
};

class TRXSCRIPT_API Path : public Actor {
 public:
  Path();
  Path(const Path& Obj_);
  // The path only when Act_ is valid and a path.
  Path(const Actor* Act_);
  Path(EPath* path_);
  virtual ~Path();
  // Assigning a path to itself leaves it as it is.
  const Path& operator=(const Path& Obj_);
  virtual bool IsValid() const;

  void SetOnFinishDeleteObject(bool delete_);
  // True when invalid.
  bool GetOnFinishDeleteObject() const;
  void SetPathType(PathType type_);
  // PATH_FORWARD when invalid.
  PathType GetPathType() const;
  // The first point for the path's direction; false when invalid.
  bool GetStartPositionOfPath(float& x_, float& y_, float& z_);
  // The distance to the path's line; 0 when invalid.
  float GetDistance(float x_, float y_, float z_) const;

  // --- The host's ---
  void Attach(EActor* actor_);
  EPath* GetPath() const { return IsValid() ? m_path : nullptr; }

 protected:
  EPath* m_path;
};

class TRXSCRIPT_API SpawnPoint : public Actor {
 public:
  SpawnPoint();
  SpawnPoint(const SpawnPoint& Obj_);
  SpawnPoint(const Actor* Act_);
  SpawnPoint(ESpawnPoint* spawnPoint_);
  virtual ~SpawnPoint();
  SpawnPoint& operator=(const SpawnPoint& Obj_);
  virtual bool IsValid() const;

  virtual void GetPosition(float& x_, float& y_, float& z_);
  // A new object of one of the entries' prototypes, drawn by weight as the
  // spawn point draws (one entry: no draw; the game's rand otherwise, which
  // BLSrand seeds), named Name_ ("" for null), without physics simulation,
  // where the scene makes it (the script places it); empty when invalid,
  // without entries or when no object is made.
  GameObject SpawnSingleObject(const char* Name_);
  void SetEnabled(bool Enabled_);

  // --- The host's ---
  void Attach(EActor* actor_);
  ESpawnPoint* GetSpawnPoint() const { return IsValid() ? m_spawnPoint : nullptr; }

 protected:
  ESpawnPoint* m_spawnPoint;
};
