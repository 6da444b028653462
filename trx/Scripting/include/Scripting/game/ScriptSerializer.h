// ScriptSerializer: a mission script's part of a saved game, one value per
// call, through the game's serializer of the save being written or read.
// Every Write and Read answers the serializer's byte count, 0 without a
// serializer or when the value cannot be written or read.
//
// Handles are written as their actor's id (an int; 0 for an invalid
// handle) and read back as a handle of the current scene's actor of that
// id and kind, invalid when there is none. Lists are written as their
// count (an unsigned int) and one id per element (-1 for an empty slot). A
// stored count is checked against the bytes left and kMaxListElements
// before anything is allocated: a damaged one fails the read (0) and the
// list is left empty. A long is stored in 32 bits, as the saves keep it:
// one outside the int range is not written (0 and a "?" line).
//
// Main thread only.
#pragma once

#include "Scripting/interp/ScriptApi.h"

class Actor;
class GameObject;
class Person;
class Vehicle;
class OpenHouse;
class FireObject;
class SpawnPoint;
class Path;
class ActorList;
class GameObjectList;
class PersonList;
class VehicleList;
class FireObjectList;
class OpenHouseList;
class ESerializer;

class TRXSCRIPT_API ScriptSerializer {
 public:
  static constexpr unsigned int kMaxListElements = 16384;

  ScriptSerializer();
  // --- The host's: over the game's serializer (null: none) ---
  ScriptSerializer(ESerializer* serializer_);
  ~ScriptSerializer();

  bool IsValid() const;
  int Write(const char* String_);
  int Write(int Value_);
  int Write(unsigned int Value_);
  int Write(long Value_);
  int Write(float Value_);
  int Write(char Value_);
  int Write(unsigned char Value_);
  int Write(unsigned short Value_);
  int Write(bool Value_);
  int Write(Actor& Actor_);
  int Write(GameObject& Obj_);
  int Write(Person& Person_);
  int Write(Vehicle& Vehicle_);
  int Write(OpenHouse& House_);
  int Write(FireObject& Fireobject_);
  int Write(SpawnPoint& SpawnPoint_);
  int Write(Path& Path_);
  int Write(ActorList& List_);
  int Write(GameObjectList& List_);
  int Write(PersonList& List_);
  int Write(VehicleList& List_);
  int Write(FireObjectList& List_);
  int Write(OpenHouseList& List_);
  // A new buffer (the caller frees it with delete[]); null for an empty
  // string.
  int Read(char*& String_);
  int Read(int& Value_);
  int Read(unsigned int& Value_);
  int Read(long& Value_);
  int Read(float& Value_);
  int Read(char& Value_);
  int Read(unsigned char& Value_);
  int Read(unsigned short& Value_);
  int Read(bool& Value_);
  // False when nothing could be read.
  bool ReadBool();
  int Read(Actor& Actor_);
  int Read(GameObject& Obj_);
  int Read(Person& Person_);
  int Read(Vehicle& Vehicle_);
  int Read(OpenHouse& House_);
  int Read(FireObject& Fireobject_);
  int Read(SpawnPoint& SpawnPoint_);
  int Read(Path& Path_);
  int Read(ActorList& List_);
  int Read(GameObjectList& List_);
  int Read(PersonList& List_);
  int Read(VehicleList& List_);
  int Read(FireObjectList& List_);
  int Read(OpenHouseList& List_);
  // The stream's version; 0 without a serializer.
  unsigned int GetVersion() const;

 private:
  ESerializer* m_serializer;
};
