// The open house's map-file block and save state, and the answers the
// objects' house seam gets from open houses.
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "objects/core/EObjectHouseServices.h"
#include "objects/houses/EHouse.h"
#include "objects/houses/EOpenHouse.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

namespace {

// The seven values of a child record in the save state.
bool WriteRecord(ESerializer& s, const ChildRecord& record) {
  // The order of these writes is the stream format and must match the reads in ReadRecord. The
  // record's entity and collision object are left out, since pointers mean nothing in a save; they
  // have to be made again after loading.
  s.WriteInt(record.childId);
  s.WriteBool(record.enabled);
  s.WriteMatrix3(record.rotation);
  s.WriteVector(record.position);
  s.WriteInt(record.burnStatusMask);
  s.WriteBool(record.emitter);
  return !s.Failed();
}

// Reads into a local and copies it over at the end, so a stream that breaks off in the middle
// leaves the caller's record as it was.
bool ReadRecord(ESerializer& s, ChildRecord& record) {
  ChildRecord read;
  int32_t id = 0;
  int32_t mask = 0;
  if (s.ReadInt(&id) <= 0 || s.ReadBool(&read.enabled) <= 0 || s.ReadMatrix3(&read.rotation) <= 0 ||
      s.ReadVector(&read.position) <= 0 || s.ReadInt(&mask) <= 0 ||
      s.ReadBool(&read.emitter) <= 0 || s.Failed()) {
    return false;
  }
  read.childId = id;
  read.burnStatusMask = mask;
  record = read;
  return true;
}

// The count goes first so that ReadRecords can check it before it loops; then come key and record,
// node by node in the tree's order.
void WriteRecords(ESerializer& s, const BLMapTree<int, ChildRecord>& records) {
  s.WriteUInt(static_cast<uint32_t>(records.GetCount()));
  for (auto* node = records.GetFirst(); node != nullptr; node = records.GetNext(node)) {
    s.WriteInt(node->GetKey());
    WriteRecord(s, node->GetValue());
  }
}

// The smallest a saved child record can be: the key and the seven values.
constexpr int kMinRecordBytes = 4 * 7 + 1 * 2;

bool ReadRecords(ESerializer& s, BLMapTree<int, ChildRecord>& records) {
  uint32_t count = 0;
  if (s.ReadUInt(&count) <= 0 || s.Failed()) return false;
  // The count comes from the stream and is checked against the bytes that remain before the loop
  // trusts it. With 90 bytes left and 30 as the minimum, a count of 3 passes and 4 is refused.
  if (count > static_cast<uint32_t>(s.GetBytesLeft() / kMinRecordBytes)) return false;
  BLMapTree<int, ChildRecord> read;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t key = 0;
    ChildRecord record;
    if (s.ReadInt(&key) <= 0 || !ReadRecord(s, record)) return false;
    // A key that occurs twice in the stream does not fail the load: the later record replaces the
    // earlier one.
    if (auto* node = read.Find(key)) {
      node->GetValue() = record;
    } else {
      read.Insert(key, record);
    }
  }
  // The caller's map is replaced after the last record was read, so a failure above leaves it
  // untouched.
  records = read;
  return true;
}

// Ids are appended as they come, so a failed read can leave some of them in the list;
// SerializeFrom passes locals and drops them on failure. The count is signed here, hence the extra
// test for a negative one.
bool ReadPersonIds(ESerializer& s, std::vector<int>& ids) {
  int32_t count = 0;
  if (s.ReadInt(&count) <= 0 || s.Failed() || count < 0) return false;
  if (count > s.GetBytesLeft() / 4) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    if (s.ReadInt(&id) <= 0) return false;
    ids.push_back(id);
  }
  return true;
}

}  // namespace

// Saves the two times, the elapsed time and the state, 16 bytes together. The house, the prototype
// door and the entity it works on are not saved; EOpenHouse::SerializeFrom binds them again.
bool EDoorAnimation::SerializeTo(ESerializer& s) const {
  s.WriteFloat(m_openTime);
  s.WriteFloat(m_closeTime);
  s.WriteFloat(m_elapsed);
  s.WriteInt(m_state);
  return !s.Failed();
}

// The state is checked against kClosed to kOpen before it is cast to the enum, and the members are
// set after the last check, so a refused stream changes nothing here.
bool EDoorAnimation::SerializeFrom(ESerializer& s) {
  float openTime = 0.0f;
  float closeTime = 0.0f;
  float elapsed = 0.0f;
  int32_t state = 0;
  if (s.ReadFloat(&openTime) <= 0 || s.ReadFloat(&closeTime) <= 0 || s.ReadFloat(&elapsed) <= 0 ||
      s.ReadInt(&state) <= 0 || s.Failed() || state < kClosed || state > kOpen) {
    return false;
  }
  m_openTime = openTime;
  m_closeTime = closeTime;
  m_elapsed = elapsed;
  m_state = static_cast<State>(state);
  return true;
}

// --- Map-file block ---

bool EOpenHouse::Write(BLFile* file) {
  // After the generic block the open house adds just its version number. Door states are not
  // written: Read takes the lock from the object flags instead.
  if (!EGenericObject::Write(file)) return false;
  const uint32_t version = EHouse::kBlockVersion;
  return file->Write(&version, sizeof(version)) == static_cast<int>(sizeof(version));
}

bool EOpenHouse::Read(BLFile* file) {
  if (!EGenericObject::Read(file)) return false;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  if (!ReadHouseVersion(file, false, "?Invalid open house version")) return false;
  // The null model name selects the prototype's own model. This has to come before the door loop
  // below, which changes doors already in m_doors and adds none.
  SetModel(nullptr);
  scene->AddActor(this, false);
  SetPosition(GetStoredPosition());
  SetRotation(GetStoredRotation());
  if (const EHousePrototype* house = HousePrototype()) {
    const bool locked = (GetObjectFlags() & OF_LOCKED) != 0;
    for (const auto& child : house->doors) {
      const auto* door = dynamic_cast<const EPrototypeDoor*>(child.get());
      // The object's lock concerns entrance doors; inner doors keep the state they have.
      if (door == nullptr || !door->entrance) continue;
      const auto found = m_doors.find(door->id);
      if (found == m_doors.end()) continue;
      // The flag works both ways: a set flag locks the entrance whatever its state was, a clear
      // flag turns a locked entrance into a closed one. An entrance that is open while the flag is
      // clear stays open.
      if (locked) {
        found->second.state = DOORSTATE_LOCKED;
      } else if (found->second.state == DOORSTATE_LOCKED) {
        found->second.state = DOORSTATE_CLOSED;
      }
    }
  }
  return true;
}

// --- Save state ---

bool EOpenHouse::SerializeTo(ESerializer& s) {
  // SerializeFrom reads in exactly this order, so a value added or moved here must be added or
  // moved there too.
  if (!EGenericObject::SerializeTo(s)) return false;
  WriteRecords(s, m_walls);
  WriteRecords(s, m_doorChildren);
  WriteRecord(s, m_ceiling);
  s.WriteBool(m_open);
  s.WriteUInt(static_cast<uint32_t>(m_doors.size()));
  for (const auto& [id, door] : m_doors) {
    s.WriteInt(door.id);
    s.WriteInt(door.state);
    s.WriteVector(door.offset);
    // A door without an animation writes the values of a fresh one, so that a door has the same
    // layout in the stream either way and the reader needs no marker for it.
    EDoorAnimation neutral(nullptr, nullptr, nullptr);
    (door.animation ? *door.animation : neutral).SerializeTo(s);
  }
  // People are saved by id, squad members first, because their pointers do not outlive the
  // session; loading looks the ids up in the scene.
  for (const std::vector<EGenericObject*>* list : {&m_squadInside, &m_nonSquadInside}) {
    s.WriteInt(static_cast<int32_t>(list->size()));
    for (const EGenericObject* person : *list) s.WriteInt(person->GetID());
  }
  s.WriteBool(m_forcedOpen);
  s.WriteBool(m_installation);
  s.WriteInt(m_jumppadState);
  s.WriteInt(m_jumppadId);
  s.WriteBool(m_basket);
  return !s.Failed();
}

bool EOpenHouse::SerializeFrom(ESerializer& s) {
  if (!EGenericObject::SerializeFrom(s)) return false;
  // Everything is read into temporaries first: a stream that ends early
  // leaves the house as it was.
  BLMapTree<int, ChildRecord> walls;
  BLMapTree<int, ChildRecord> doorChildren;
  ChildRecord ceiling;
  if (!ReadRecords(s, walls) || !ReadRecords(s, doorChildren) || !ReadRecord(s, ceiling)) {
    return false;
  }
  bool open = false;
  uint32_t doorCount = 0;
  if (s.ReadBool(&open) <= 0 || s.ReadUInt(&doorCount) <= 0 || s.Failed()) return false;
  // Id, state, offset (three floats) and the door animation's 16 bytes make 36. With 100 bytes
  // left, at most 2 doors are accepted; the test also comes before the reserve, so a wild count
  // cannot ask for a huge allocation.
  constexpr int kMinDoorBytes = 4 + 4 + 12 + 16;
  if (doorCount > static_cast<uint32_t>(s.GetBytesLeft() / kMinDoorBytes)) return false;
  // Holds a door while the stream is still being read. Its animation has no house, door or entity
  // yet, as the entities are made later.
  struct SavedDoor {
    int id;
    int state;
    OstVector_cl offset;
    EDoorAnimation animation;
  };
  std::vector<SavedDoor> doors;
  doors.reserve(doorCount);
  for (uint32_t i = 0; i < doorCount; ++i) {
    SavedDoor door{0, 0, OstVector_cl(0.0f, 0.0f, 0.0f), EDoorAnimation(nullptr, nullptr, nullptr)};
    int32_t id = 0;
    int32_t state = 0;
    if (s.ReadInt(&id) <= 0 || s.ReadInt(&state) <= 0 || s.ReadVector(&door.offset) <= 0 ||
        !door.animation.SerializeFrom(s)) {
      return false;
    }
    // Checked while failing is still possible; the cast to EDoorState further down relies on it.
    if (state < DOORSTATE_CLOSED || state > DOORSTATE_LOCKED) return false;
    door.id = id;
    door.state = state;
    doors.push_back(door);
  }
  std::vector<int> squadIds;
  std::vector<int> nonSquadIds;
  if (!ReadPersonIds(s, squadIds) || !ReadPersonIds(s, nonSquadIds)) return false;
  bool forcedOpen = false;
  bool installation = false;
  bool basket = false;
  int32_t jumppadState = 0;
  int32_t jumppadId = 0;
  if (s.ReadBool(&forcedOpen) <= 0 || s.ReadBool(&installation) <= 0 ||
      s.ReadInt(&jumppadState) <= 0 || s.ReadInt(&jumppadId) <= 0 || s.ReadBool(&basket) <= 0 ||
      s.Failed()) {
    return false;
  }

  // Nothing from here on returns false. The old entities are released before the maps are
  // overwritten, since the records hold the pointers needed to free them.
  ReleaseChildEntities();
  m_walls = walls;
  m_doorChildren = doorChildren;
  m_ceiling = ceiling;
  // Runs after the saved records are in place, so SyncHouseChildren finds them by id and keeps
  // their values, adding records just for prototype children the save lacks. It also has to
  // precede the door loop, which takes its entities from m_doorChildren.
  RebuildChildren();
  m_open = open;
  // Door records left from before or made by the rebuild give way to the saved ones.
  m_doors.clear();
  for (SavedDoor& saved : doors) {
    OpenHouseDoor door;
    door.id = saved.id;
    door.state = static_cast<EDoorState>(saved.state);
    door.offset = saved.offset;
    auto* node = m_doorChildren.Find(saved.id);
    door.animation = std::make_unique<EDoorAnimation>(
        this, FindPrototypeDoor(saved.id), node != nullptr ? node->GetValue().entity : nullptr);
    *door.animation = saved.animation;
    // The saved animation was made with null house, door and entity, so the real ones are handed
    // over again after the copy.
    door.animation->Rebind(this, FindPrototypeDoor(saved.id),
                           node != nullptr ? node->GetValue().entity : nullptr);
    m_doors[saved.id] = std::move(door);
  }
  EScene* scene = EScene::GetInstance();
  m_squadInside.clear();
  m_nonSquadInside.clear();
  for (auto [ids, list] :
       {std::pair{&squadIds, &m_squadInside}, std::pair{&nonSquadIds, &m_nonSquadInside}}) {
    for (int id : *ids) {
      // An id the scene no longer knows is dropped without failing the load; without a scene both
      // lists end up empty.
      ESceneObject* person = scene != nullptr ? scene->GetPerson(id) : nullptr;
      if (person != nullptr) list->push_back(static_cast<EGenericObject*>(person));
    }
  }
  m_forcedOpen = forcedOpen;
  m_installation = installation;
  m_jumppadState = jumppadState;
  m_jumppadId = jumppadId;
  m_basket = basket;
  SetupShaderEffect();
  // Comes last because it needs the restored doors and their new entities.
  ReapplyDoorStates();
  return true;
}

// --- The objects' house seam, answered by open houses ---

namespace {

class OpenHouseAnswers : public EObjectHouseServices {
 public:
  // Returns null for an object of another type, which the answers below turn into their defaults.
  // The const_cast lets the const questions and Open and Close share this one conversion.
  static EOpenHouse* AsOpenHouse(const EGenericObject& house) {
    return house.GetType() == ACTOR_OPEN_HOUSE
               ? dynamic_cast<EOpenHouse*>(const_cast<EGenericObject*>(&house))
               : nullptr;
  }
  // An object that is not an open house counts as having a ground entrance, whereas the yes-or-no
  // questions below answer false for it.
  bool HasGroundEntrance(const EGenericObject& house) const override {
    const EOpenHouse* open = AsOpenHouse(house);
    return open != nullptr ? open->HasGroundEntrance() : true;
  }
  bool IsLocked(const EGenericObject& house) const override {
    const EOpenHouse* open = AsOpenHouse(house);
    return open != nullptr && open->IsLocked();
  }
  OstVector_cl GetEntrancePosition(const EGenericObject& house, EntranceSide side) const override {
    const EOpenHouse* open = AsOpenHouse(house);
    // Other houses get the seam's own answer; for an open house, a side other than kInFront is
    // passed on as false.
    if (open == nullptr) return EObjectHouseServices::GetEntrancePosition(house, side);
    return open->GetEntrancePosition(side == kInFront);
  }
  bool IsOpen(const EGenericObject& house) const override {
    const EOpenHouse* open = AsOpenHouse(house);
    return open != nullptr && open->IsOpen();
  }
  bool HasSquadInside(const EGenericObject& house) const override {
    const EOpenHouse* open = AsOpenHouse(house);
    return open != nullptr && open->HasSquadInside();
  }
  void Open(EGenericObject& house) override {
    if (EOpenHouse* open = AsOpenHouse(house)) open->Open();
  }
  void Close(EGenericObject& house) override {
    if (EOpenHouse* open = AsOpenHouse(house)) open->Close();
  }
};

// Installed from static initialisation, as the actions install their seams;
// a test that sets its own fake replaces it, and Set(nullptr) brings back the
// seam's own default.
struct AnswersInstallation {
  // The seam receives the address of a member, which is already constructed when this body runs
  // and lives as long as g_installation.
  AnswersInstallation() { EObjectHouseServices::Set(&answers); }
  OpenHouseAnswers answers;
};
AnswersInstallation g_installation;

}  // namespace
