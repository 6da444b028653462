// The scripts' lists of handles: snapshots that own their elements, filled
// from the scene's map of their kind in ascending id order (every entry, or
// those whose name equals a given one without case) or by the game's
// services. A list does not follow the scene: an element whose actor went
// stays in it, invalid. Laid out as trxscript declares them: the element
// pointers and their count.
//
// Main thread only.
#pragma once

#include "Scripting/interp/ScriptApi.h"

class Actor;
class GameObject;
class Person;
class Vehicle;
class FireObject;
class OpenHouse;
class Path;
class SpawnPoint;

// What every list holds and what the program fills it with. Defined in
// HandleLists.cpp for the eight element classes.
template <class E>
class ScriptHandleList {
 public:
  // Deletes the elements and frees the storage; the count stays (the
  // caller sets it).
  void ClearElements();
  // Count_ empty slots (0 for a negative count), for SetAt to fill every
  // one; the list should be empty.
  void SetNum(int Count_);
  // Takes the element; an index outside the slots deletes it.
  void SetAt(int Index_, E* Element_);

 protected:
  ScriptHandleList() = default;
  ScriptHandleList(const ScriptHandleList&) = delete;
  ScriptHandleList& operator=(const ScriptHandleList&) = delete;
  ~ScriptHandleList() { ClearElements(); }
  // The element or null.
  E* At(int index) const;
  // Replaces the elements by copies of the other list's.
  void CopyFrom(const ScriptHandleList& other);

  E** m_elements = nullptr;
  int m_count = 0;
};

class TRXSCRIPT_API ActorList : public ScriptHandleList<Actor> {
 public:
  ActorList();
  // FillByName.
  ActorList(const char* Name_);
  ActorList(const ActorList& Copy_);
  ~ActorList();
  const ActorList& operator=(const ActorList& Copy_);
  int GetNumActors() const { return m_count; }
  Actor* GetActor(int Index_) const;

  // --- The host's ---
  // The scene's entries named Name_ (every entry for null or "").
  void FillByName(const char* Name_);
};

class TRXSCRIPT_API GameObjectList : public ScriptHandleList<GameObject> {
 public:
  GameObjectList();
  // FillByName.
  GameObjectList(const char* Name_);
  GameObjectList(const GameObjectList& Copy_);
  ~GameObjectList();
  const GameObjectList& operator=(const GameObjectList& Copy_);
  int GetNumObjects() const { return m_count; }
  GameObject* GetObject(int Index_) const;
  // The valid elements whose object burns.
  int GetNumBurningObjects() const;
  // The valid elements whose burn status shares a bit with status_.
  int GetNumObjectsWithStatus(int status_);

  // --- The host's ---
  // The scene's entries named Name_ (every entry for null or "").
  void FillByName(const char* Name_);
};

class TRXSCRIPT_API PersonList : public ScriptHandleList<Person> {
 public:
  PersonList();
  // FillByName.
  PersonList(const char* Name_);
  PersonList(const PersonList& Copy_);
  ~PersonList();
  const PersonList& operator=(const PersonList& Copy_);
  int GetNumPersons() const { return m_count; }
  Person* GetPerson(int Index_) const;

  // --- The host's ---
  // The scene's entries named Name_ (every entry for null or "").
  void FillByName(const char* Name_);
};

class TRXSCRIPT_API VehicleList : public ScriptHandleList<Vehicle> {
 public:
  VehicleList();
  // FillByName.
  VehicleList(const char* Name_);
  VehicleList(const VehicleList& Copy_);
  ~VehicleList();
  const VehicleList& operator=(const VehicleList& Copy_);
  int GetNumVehicles() const { return m_count; }
  Vehicle* GetVehicle(int Index_) const;

  // --- The host's ---
  // The scene's entries named Name_ (every entry for null or "").
  void FillByName(const char* Name_);
};

class TRXSCRIPT_API FireObjectList : public ScriptHandleList<FireObject> {
 public:
  FireObjectList();
  // FillByName.
  FireObjectList(const char* Name_);
  FireObjectList(const FireObjectList& Copy_);
  ~FireObjectList();
  const FireObjectList& operator=(const FireObjectList& Copy_);
  int GetNumFireObjects() const { return m_count; }
  FireObject* GetFireObject(int Index_) const;

  // --- The host's ---
  // The scene's entries named Name_ (every entry for null or "").
  void FillByName(const char* Name_);
};

class TRXSCRIPT_API OpenHouseList : public ScriptHandleList<OpenHouse> {
 public:
  OpenHouseList();
  // FillByName.
  OpenHouseList(const char* Name_);
  OpenHouseList(const OpenHouseList& Copy_);
  ~OpenHouseList();
  const OpenHouseList& operator=(const OpenHouseList& Copy_);
  int GetNumOpenHouses() const { return m_count; }
  OpenHouse* GetOpenHouse(int Index_) const;

  // --- The host's ---
  // The scene's entries named Name_ (every entry for null or "").
  void FillByName(const char* Name_);
};

class TRXSCRIPT_API PathList : public ScriptHandleList<Path> {
 public:
  PathList();
  // FillByName.
  PathList(const char* Name_);
  PathList(const PathList& Copy_);
  ~PathList();
  const PathList& operator=(const PathList& Copy_);
  int GetNumPaths() const { return m_count; }
  Path* GetPath(int Index_) const;

  // --- The host's ---
  // The scene's entries named Name_ (every entry for null or "").
  void FillByName(const char* Name_);
};

class TRXSCRIPT_API SpawnPointList : public ScriptHandleList<SpawnPoint> {
 public:
  SpawnPointList();
  // FillByName.
  SpawnPointList(const char* Name_);
  SpawnPointList(const SpawnPointList& Copy_);
  ~SpawnPointList();
  const SpawnPointList& operator=(const SpawnPointList& Copy_);
  int GetNumSpawnPoints() const { return m_count; }
  SpawnPoint* GetSpawnPoint(int Index_) const;

  // --- The host's ---
  // The scene's entries named Name_ (every entry for null or "").
  void FillByName(const char* Name_);
};
