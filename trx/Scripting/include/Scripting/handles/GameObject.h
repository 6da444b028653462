// GameObject, Person and Vehicle: the scripts' handles of game objects
// (objects, houses, open houses, persons, vehicles), laid out as trxscript
// declares them: the Actor part, then a plain pointer per class. A
// GameObject is valid when its Actor part is and it has an object; a Person
// (Vehicle) also needs its person (vehicle) pointer and the actor's kind.
// The common calling rules of Actor hold (Actor.h).
//
// Main thread only.
#pragma once

#include "Scripting/handles/Actor.h"

class EGenericObject;
class EPerson;
class EVehicle;

class TRXSCRIPT_API GameObject : public Actor {
 public:
  GameObject();
  GameObject(const GameObject& Obj_);
  // The actor's handle; an actor of no game-object kind gives an invalid
  // handle, null an empty one.
  GameObject(const Actor* Act_);
  // A handle of the object (empty for null).
  GameObject(EGenericObject* object_);
  virtual ~GameObject();
  GameObject& operator=(const GameObject& Obj_);

  virtual bool IsValid() const;
  // The stored position, with the height offset as z under PLACEMENT_NONE.
  virtual void GetPosition(float& x_, float& y_, float& z_);
  // Also the height offset under PLACEMENT_NONE.
  virtual void SetPosition(float x_, float y_, float z_);
  virtual void UpdatePlacement();
  virtual void SetPlacementNone();
  virtual void SetPlacement(FloorPlacement placement_);
  // Writes back only the height the placement would give at the point.
  virtual void ComputePlacement(float& x_, float& y_, float& z_);
  virtual void SetRotation(float r00, float r01, float r02, float r10, float r11, float r12,
                           float r20, float r21, float r22);
  // Keeps only the heading of the first column; a zero heading gives the
  // rows (0 0 0), (0 0 0), (0 0 1).
  virtual void SetRotationPutInXY(float r00, float r01, float r02, float r10, float r11, float r12,
                                  float r20, float r21, float r22);
  // Also the log line "Rotation of GameObject: ..." with the nine values.
  virtual void GetRotation(float& r00, float& r01, float& r02, float& r10, float& r11, float& r12,
                           float& r20, float& r21, float& r22);
  virtual void GetModelPosition(float& x_, float& y_, float& z_);
  // The objects keep no placement of their own from the map: the outputs
  // stay as they are.
  virtual void GetInitialPosition(float& x_, float& y_, float& z_);
  virtual float GetPositionOffset();

  // TYPE_UNKNOWN when invalid.
  GameObjectType GetObjectType() const;
  // Null when invalid.
  const char* GetPrototypeName();
  const char* GetPrototypeFileName();
  void ConvertRelativeToWorldPosition(float relX, float relY, float relZ, float& worldX,
                                      float& worldY, float& worldZ);
  // 1e30 when either handle is invalid. The handle forms take the fast
  // square root (2 -> 2, 3 -> 3.125, 10 -> 10.25), the point form the exact.
  float Distance(GameObject* obj2);
  float Distance(GameObject& obj2);
  float DistanceXY(GameObject* obj2);
  float DistanceXY(GameObject& obj2);
  float Distance(float x_, float y_, float z_);
  void GetOrientedBBoxPoint(unsigned int corner_, float& x_, float& y_, float& z_);
  void DrawOrientedBBox(unsigned char red_ = 255, unsigned char green_ = 255,
                        unsigned char blue_ = 255);
  bool IsInsideMap();
  void Show();
  void Hide();
  bool IsHidden() const;
  // Two log lines a script can paste back: "<var>.SetPosition(...)" and
  // "<var>.SetRotation(...)".
  void DumpObjectPositionAndRotation(const char* varName);

  // --- The host's ---
  // The object when the handle is valid; null otherwise.
  EGenericObject* GetObject() const { return IsValid() ? m_object : nullptr; }
  // Sets only the object pointer.
  void SetObject(EGenericObject* object_) { m_object = object_; }
  // The kind table: the GameObjectType of an actor type bit.
  static GameObjectType ObjectTypeOf(ActorType type);
  // The fast square root of the handle distances.
  static float FastSqrt(float squared);

 protected:
  EGenericObject* m_object;
};

class TRXSCRIPT_API Person : public GameObject {
 public:
  Person();
  Person(const Person& Obj_);
  Person(const Actor* Act_);
  // The person only when Obj_ is valid and a person.
  Person(const GameObject* Obj_);
  // No kind test: a wrong kind is invalid.
  Person(EGenericObject* object_);
  Person(EPerson* person_);
  virtual ~Person();
  Person& operator=(const Person& Obj_);
  virtual bool IsValid() const;

  // --- The host's ---
  EPerson* GetPerson() const { return IsValid() ? m_person : nullptr; }
  // Null first, then the object when it is a person.
  void SetPerson(EGenericObject* object_);

 protected:
  EPerson* m_person;
};

class TRXSCRIPT_API Vehicle : public GameObject {
 public:
  Vehicle();
  Vehicle(const Vehicle& Obj_);
  Vehicle(const Actor* Act_);
  Vehicle(const GameObject* Obj_);
  Vehicle(EGenericObject* object_);
  Vehicle(EVehicle* vehicle_);
  virtual ~Vehicle();
  Vehicle& operator=(const Vehicle& Obj_);
  virtual bool IsValid() const;

  // --- The host's ---
  EVehicle* GetVehicle() const { return IsValid() ? m_vehicle : nullptr; }
  void SetVehicle(EGenericObject* object_);

 protected:
  EVehicle* m_vehicle;
};
