/*
 * Stores script values and handles in a stream through an ESerializer and reads them back. Plain
 * values pass straight to the serializer, while a handle travels as its actor's id and a list as a
 * count followed by one id per element. On reading, the ids are looked up in the current scene, so
 * the actors must be in it already for the handles to be filled. No tag is written along, so a
 * script has to read in the order it wrote.
 */
#include "Scripting/game/ScriptSerializer.h"

#include "Scripting/handles/HandleLists.h"
#include "Scripting/handles/MapHandles.h"
#include "Scripting/handles/OpenHouse.h"
#include "baselib/console/BLConsole.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <climits>
#include <cstdint>

namespace {

// The scene's actor of the stored id as a handle; an empty one when there
// is none.
Actor StoredActor(int32_t id) {
  // Ids of 0 and below stand for no actor, such as the -1 that WriteList stores for a null
  // element, and don't reach the scene.
  EScene* scene = EScene::GetInstance();
  return Actor(scene != nullptr && id > 0 ? scene->GetActor(id) : nullptr);
}

// A handle of the class H over the actor (invalid when the kind is not H's).
template <class H>
H HandleOf(const Actor& actor) {
  return H(&actor);
}
template <>
Actor HandleOf<Actor>(const Actor& actor) {
  return actor;
}

// The ElementCount and ElementAt overloads give the differently named accessors of the lists one
// name, which lets WriteList be a single template. A list class needs both overloads before
// WriteList can take it.
int ElementCount(const ActorList& list) {
  return list.GetNumActors();
}
int ElementCount(const GameObjectList& list) {
  return list.GetNumObjects();
}
int ElementCount(const PersonList& list) {
  return list.GetNumPersons();
}
int ElementCount(const VehicleList& list) {
  return list.GetNumVehicles();
}
int ElementCount(const FireObjectList& list) {
  return list.GetNumFireObjects();
}
int ElementCount(const OpenHouseList& list) {
  return list.GetNumOpenHouses();
}
Actor* ElementAt(const ActorList& list, int i) {
  return list.GetActor(i);
}
Actor* ElementAt(const GameObjectList& list, int i) {
  return list.GetObject(i);
}
Actor* ElementAt(const PersonList& list, int i) {
  return list.GetPerson(i);
}
Actor* ElementAt(const VehicleList& list, int i) {
  return list.GetVehicle(i);
}
Actor* ElementAt(const FireObjectList& list, int i) {
  return list.GetFireObject(i);
}
Actor* ElementAt(const OpenHouseList& list, int i) {
  return list.GetOpenHouse(i);
}

int WriteHandle(ESerializer* serializer, const Actor& handle) {
  return serializer != nullptr ? serializer->WriteInt(handle.GetID()) : 0;
}

// Without a serializer the handle keeps its old value. Otherwise it is replaced, and a failed
// read, an unknown id or an actor of another kind leaves it empty or invalid.
template <class H>
int ReadHandle(ESerializer* serializer, H& handle) {
  if (serializer == nullptr) return 0;
  int32_t id = -1;
  const int read = serializer->ReadInt(&id);
  // The id counts only when the read succeeded; otherwise -1 makes StoredActor give an empty
  // handle.
  handle = HandleOf<H>(StoredActor(read > 0 ? id : -1));
  return read;
}

template <class L>
int WriteList(ESerializer* serializer, const L& list) {
  if (serializer == nullptr) return 0;
  const int count = ElementCount(list);
  int written = serializer->WriteUInt(static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    const Actor* element = ElementAt(list, i);
    // A null element is stored as -1 so that the number of ids still matches the count: ids 12,
    // null, 40 become 3, 12, -1, 40.
    written += serializer->WriteInt(element != nullptr ? element->GetID() : -1);
  }
  return written;
}

// Each element's id takes at least four bytes of the stream.
template <class E, class L>
int ReadList(ESerializer* serializer, L& list) {
  // The list is emptied before anything can fail, so old elements don't survive a read, not even
  // one without a serializer.
  list.ClearElements();
  list.SetNum(0);
  if (serializer == nullptr) return 0;
  uint32_t count = 0;
  int read = serializer->ReadUInt(&count);
  if (read <= 0) return 0;
  // The count is checked before SetNum sizes the list by it. With 100 bytes left, the second test
  // passes 25 elements and refuses 26.
  if (count > ScriptSerializer::kMaxListElements ||
      count > static_cast<uint32_t>(serializer->GetBytesLeft()) / 4) {
    BLGetConsole()->PrintLog("?ScriptSerializer: damaged list of %u elements", count);
    return 0;
  }
  list.SetNum(static_cast<int>(count));
  for (int i = 0; i < static_cast<int>(count); ++i) {
    int32_t id = -1;
    const int got = serializer->ReadInt(&id);
    // A stream that ends in the middle gives an empty list and 0, not the part read so far.
    if (got <= 0) {
      list.ClearElements();
      list.SetNum(0);
      return 0;
    }
    read += got;
    // Each slot gets its own new handle, also when the actor is gone, so positions stay as they
    // were written. An element that was null on writing comes back as an empty handle, not as
    // null.
    list.SetAt(i, new E(HandleOf<E>(StoredActor(id))));
  }
  return read;
}

}  // namespace

ScriptSerializer::ScriptSerializer() : m_serializer(nullptr) {}

// The serializer is borrowed: the destructor doesn't delete it, so it has to outlive this object.
ScriptSerializer::ScriptSerializer(ESerializer* serializer_) : m_serializer(serializer_) {}

ScriptSerializer::~ScriptSerializer() = default;

bool ScriptSerializer::IsValid() const {
  return m_serializer != nullptr;
}

int ScriptSerializer::Write(const char* String_) {
  // Null is stored as an empty text, so a reader can't tell the two apart.
  return m_serializer != nullptr ? m_serializer->WriteString(String_ != nullptr ? String_ : "") : 0;
}
int ScriptSerializer::Write(int Value_) {
  return m_serializer != nullptr ? m_serializer->WriteInt(Value_) : 0;
}
int ScriptSerializer::Write(unsigned int Value_) {
  return m_serializer != nullptr ? m_serializer->WriteUInt(Value_) : 0;
}
// long is 64 bits wide on some platforms, so the value is checked before it is narrowed.
// 3000000000 lies above 2147483647 and is refused with a log line; nothing is stored then, and a
// matching Read would take the next field instead.
int ScriptSerializer::Write(long Value_) {
  if (m_serializer == nullptr) return 0;
  // The stored field is 32 bits wide.
  if (Value_ < INT32_MIN || Value_ > INT32_MAX) {
    BLGetConsole()->PrintLog("?ScriptSerializer: %ld does not fit a stored long", Value_);
    return 0;
  }
  return m_serializer->WriteLong(static_cast<int32_t>(Value_));
}
int ScriptSerializer::Write(float Value_) {
  return m_serializer != nullptr ? m_serializer->WriteFloat(Value_) : 0;
}
int ScriptSerializer::Write(char Value_) {
  return m_serializer != nullptr ? m_serializer->WriteChar(Value_) : 0;
}
int ScriptSerializer::Write(unsigned char Value_) {
  return m_serializer != nullptr ? m_serializer->WriteUChar(Value_) : 0;
}
int ScriptSerializer::Write(unsigned short Value_) {
  return m_serializer != nullptr ? m_serializer->WriteUShort(Value_) : 0;
}
int ScriptSerializer::Write(bool Value_) {
  return m_serializer != nullptr ? m_serializer->WriteBool(Value_) : 0;
}
int ScriptSerializer::Write(Actor& Actor_) {
  return WriteHandle(m_serializer, Actor_);
}
int ScriptSerializer::Write(GameObject& Obj_) {
  return WriteHandle(m_serializer, Obj_);
}
int ScriptSerializer::Write(Person& Person_) {
  return WriteHandle(m_serializer, Person_);
}
int ScriptSerializer::Write(Vehicle& Vehicle_) {
  return WriteHandle(m_serializer, Vehicle_);
}
int ScriptSerializer::Write(OpenHouse& House_) {
  return WriteHandle(m_serializer, House_);
}
int ScriptSerializer::Write(FireObject& Fireobject_) {
  return WriteHandle(m_serializer, Fireobject_);
}
int ScriptSerializer::Write(SpawnPoint& SpawnPoint_) {
  return WriteHandle(m_serializer, SpawnPoint_);
}
int ScriptSerializer::Write(Path& Path_) {
  return WriteHandle(m_serializer, Path_);
}
int ScriptSerializer::Write(ActorList& List_) {
  return WriteList(m_serializer, List_);
}
int ScriptSerializer::Write(GameObjectList& List_) {
  return WriteList(m_serializer, List_);
}
int ScriptSerializer::Write(PersonList& List_) {
  return WriteList(m_serializer, List_);
}
int ScriptSerializer::Write(VehicleList& List_) {
  return WriteList(m_serializer, List_);
}
int ScriptSerializer::Write(FireObjectList& List_) {
  return WriteList(m_serializer, List_);
}
int ScriptSerializer::Write(OpenHouseList& List_) {
  return WriteList(m_serializer, List_);
}

// The pointer is cleared first, so a read that yields nothing leaves null rather than the old
// text. The old text isn't freed here.
int ScriptSerializer::Read(char*& String_) {
  String_ = nullptr;
  return m_serializer != nullptr ? m_serializer->ReadString(&String_) : 0;
}
// The value goes through a local, so a failed read leaves the caller's default in place. The
// unsigned int and long forms do the same.
int ScriptSerializer::Read(int& Value_) {
  if (m_serializer == nullptr) return 0;
  int32_t value = 0;
  const int read = m_serializer->ReadInt(&value);
  if (read > 0) Value_ = value;
  return read;
}
int ScriptSerializer::Read(unsigned int& Value_) {
  if (m_serializer == nullptr) return 0;
  uint32_t value = 0;
  const int read = m_serializer->ReadUInt(&value);
  if (read > 0) Value_ = value;
  return read;
}
int ScriptSerializer::Read(long& Value_) {
  if (m_serializer == nullptr) return 0;
  int32_t value = 0;
  const int read = m_serializer->ReadLong(&value);
  if (read > 0) Value_ = value;
  return read;
}
int ScriptSerializer::Read(float& Value_) {
  return m_serializer != nullptr ? m_serializer->ReadFloat(&Value_) : 0;
}
int ScriptSerializer::Read(char& Value_) {
  return m_serializer != nullptr ? m_serializer->ReadChar(&Value_) : 0;
}
int ScriptSerializer::Read(unsigned char& Value_) {
  return m_serializer != nullptr ? m_serializer->ReadUChar(&Value_) : 0;
}
int ScriptSerializer::Read(unsigned short& Value_) {
  return m_serializer != nullptr ? m_serializer->ReadUShort(&Value_) : 0;
}
int ScriptSerializer::Read(bool& Value_) {
  return m_serializer != nullptr ? m_serializer->ReadBool(&Value_) : 0;
}
// A failed read and a stored false both give false; Read(bool&) tells them apart by its result.
bool ScriptSerializer::ReadBool() {
  bool value = false;
  return Read(value) > 0 && value;
}
int ScriptSerializer::Read(Actor& Actor_) {
  return ReadHandle(m_serializer, Actor_);
}
int ScriptSerializer::Read(GameObject& Obj_) {
  return ReadHandle(m_serializer, Obj_);
}
int ScriptSerializer::Read(Person& Person_) {
  return ReadHandle(m_serializer, Person_);
}
int ScriptSerializer::Read(Vehicle& Vehicle_) {
  return ReadHandle(m_serializer, Vehicle_);
}
int ScriptSerializer::Read(OpenHouse& House_) {
  return ReadHandle(m_serializer, House_);
}
int ScriptSerializer::Read(FireObject& Fireobject_) {
  return ReadHandle(m_serializer, Fireobject_);
}
int ScriptSerializer::Read(SpawnPoint& SpawnPoint_) {
  return ReadHandle(m_serializer, SpawnPoint_);
}
int ScriptSerializer::Read(Path& Path_) {
  return ReadHandle(m_serializer, Path_);
}
int ScriptSerializer::Read(ActorList& List_) {
  return ReadList<Actor>(m_serializer, List_);
}
int ScriptSerializer::Read(GameObjectList& List_) {
  return ReadList<GameObject>(m_serializer, List_);
}
int ScriptSerializer::Read(PersonList& List_) {
  return ReadList<Person>(m_serializer, List_);
}
int ScriptSerializer::Read(VehicleList& List_) {
  return ReadList<Vehicle>(m_serializer, List_);
}
int ScriptSerializer::Read(FireObjectList& List_) {
  return ReadList<FireObject>(m_serializer, List_);
}
int ScriptSerializer::Read(OpenHouseList& List_) {
  return ReadList<OpenHouse>(m_serializer, List_);
}

// 0 also stands for a missing serializer, so ask IsValid first where that matters.
unsigned int ScriptSerializer::GetVersion() const {
  return m_serializer != nullptr ? static_cast<unsigned int>(m_serializer->GetVersion()) : 0;
}
