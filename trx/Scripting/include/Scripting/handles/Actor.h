// Actor: the scripts' handle of an actor of the scene (trxscript declares
// the same class for the scripts, with the same layout: the table of
// virtual operations, the actor's id and serial and a plain pointer). A
// handle owns nothing and may outlive its actor: every method asks IsValid
// first, and an invalid handle does nothing and answers its default. Valid
// means the current scene's actor of the stored id is the stored actor with
// the stored serial, so a handle whose actor went never touches another
// actor that got the same id, even one made where the old one was.
//
// Null texts act as "" (a name test answers false). Names compare without
// case.
//
// Main thread only.
#pragma once

#include "Scripting/interp/ScriptApi.h"
#include "objects/core/ObjectEnums.h"
#include "world/actors/ActorType.h"

class EActor;

class TRXSCRIPT_API Actor {
 public:
  // An empty handle: id 0, no actor.
  Actor();
  Actor(const Actor& Obj_);
  // A handle of the actor (empty for null).
  Actor(EActor* actor_);

  // "" when invalid.
  const char* GetName();
  // The actor's position; outputs unchanged when invalid.
  virtual void GetPosition(float& x_, float& y_, float& z_);
  // Nothing for a plain actor (GameObject moves its object).
  virtual void SetPosition(float x_, float y_, float z_);
  virtual void GetBBMidPoint(float& x_, float& y_, float& z_) const;
  // The actor's approach point of the kind for the initiator (none for a
  // null or invalid initiator).
  void GetTargetPoint(Actor* Initiator, TargetPoint Pnt, float& x_, float& y_, float& z_);
  void GetTargetPoint(Actor& Initiator, TargetPoint Pnt, float& x_, float& y_, float& z_);
  float GetBoundingRadius();
  float GetBoundingRadiusXY();
  // The xy distance of the two positions less both xy radii; 0 when either
  // handle is invalid.
  float GetBoundingRadiusDistXYToObject(Actor* Target_);
  // This frame's debug box.
  virtual void DrawBoundingBox(unsigned char red_ = 255, unsigned char green_ = 255,
                               unsigned char blue_ = 255);
  // Virtual objects only: the terrain class by name, and the route finder
  // rebuilds the object's volume; false for other kinds.
  bool SetVirtualObjectTerrain(const char* terrain_);

  virtual bool IsValid() const;
  // ACTOR_UNKNOWN when invalid.
  ActorType GetType() const;
  void Show();
  void Hide();
  // True when invalid.
  bool IsHidden();
  // 0 when invalid.
  int GetID() const;
  bool HasName(const char* Name_);
  // An empty prefix matches every valid actor.
  bool HasNamePrefix(const char* Name_);

  const Actor& operator=(const Actor& Obj_);
  void SetUserData(int Data);
  int GetUserData() const;
  virtual ~Actor();

  // --- The host's ---
  // Points the handle at the actor (as the constructor from a pointer).
  void SetActor(EActor* actor_);
  // The actor when the handle is valid; null otherwise.
  EActor* GetActor() const { return IsValid() ? m_actor : nullptr; }
  // What the handle stores, valid or not (never to be dereferenced unless
  // IsValid).
  int GetStoredID() const { return m_id; }
  EActor* GetStoredActor() const { return m_actor; }
  // Whether the current scene's actor of the id is the actor, with the
  // serial.
  static bool IsInScene(int id, unsigned int serial, const EActor* actor);

 protected:
  int m_id;
  unsigned int m_serial;
  EActor* m_actor;
};
