// EOpenHouse: a building persons can enter (ACTOR_OPEN_HOUSE), made from a
// house prototype (kind 5). Besides the ordinary children it turns the
// prototype's ceiling, walls and doors into child entities, keeps a state
// for every door (a door of a non-zero group acts with every door of that
// group: double doors), hides its ceiling and upper floors while it is
// open, keeps the persons inside in two lists and answers the approach
// points of its entrance and its entry window.
//
// EDoorAnimation: the swing of one door (a child entity of a house or a
// vehicle) between its closed and open pose over a time, eased in and out
// (the smoothstep of the time's share), by the prototype door's axis and
// opening angle.
//
// EOpenHouseTraces: the straight trace the entry-window parking point
// tests its candidates with; the default asks the engine's collision
// toolkit. Static Get/Set, Set(nullptr) restores the default.
//
// Main thread only.
#pragma once

#include "objects/core/EGenericObject.h"

#include <map>
#include <memory>
#include <vector>

class EPrototypeDoor;
class EHousePrototype;

enum EDoorState : int {
  DOORSTATE_CLOSED = 1,
  DOORSTATE_OPEN = 2,
  DOORSTATE_BROKEN = 3,
  DOORSTATE_LOCKED = 4,
};

class EDoorAnimation {
 public:
  enum State : int { kClosed = 0, kOpening = 1, kClosing = 2, kOpen = 3 };

  EDoorAnimation() : EDoorAnimation(nullptr, nullptr, nullptr) {}
  EDoorAnimation(EGenericObject* owner, const EPrototypeDoor* door, OstBaseEntity_cl* entity);

  // Start opening (closing) over timeSec from the closed (fully open) pose;
  // refused (false) while already opening or open (closing or closed). A
  // time of 0 completes on the next step.
  bool Open(float timeSec);
  bool Close(float timeSec);
  // One game step of stepSec (the game's last step length), which counts
  // tx_gamespeed times; nothing while no game runs, while closed or
  // without an entity. An open door of a vehicle that overrides its
  // orientation (EObjectVehicleServices) turns by its opening rotation
  // again; any other open door stays as it is.
  void Update(float stepSec);
  // The door's angle at share x (0..1) of its opening: OpenAngle x s(x),
  // s(x) = x^2 (3 - 2x).
  static float SwingAngle(float openAngle, float x);
  // The door's turn by the angle: the Euler angles (AxisZ a, AxisY a,
  // AxisX a).
  static OstMatrix3x3_cl Turn(const OstVector_cl& axis, float degrees);
  // The door no longer has an entity (broken): it does not move any more.
  void DropEntity() { m_entity = nullptr; }
  // Binds the movement to another owner, door and entity (a loaded save
  // state's record), keeping its times and state.
  void Rebind(EGenericObject* owner, const EPrototypeDoor* door, OstBaseEntity_cl* entity) {
    m_owner = owner;
    m_door = door;
    m_entity = entity;
  }
  OstBaseEntity_cl* GetEntity() const { return m_entity; }
  State GetState() const { return m_state; }
  bool IsMoving() const {
    return m_entity != nullptr && (m_state == kOpening || m_state == kClosing);
  }
  float GetElapsed() const { return m_elapsed; }

  // Open time, close time, elapsed time, state; false on a damaged stream
  // (nothing changed then).
  bool SerializeTo(ESerializer& serializer) const;
  bool SerializeFrom(ESerializer& serializer);

 private:
  EGenericObject* m_owner;
  const EPrototypeDoor* m_door;
  OstBaseEntity_cl* m_entity;
  float m_openTime = 1.0f;
  float m_closeTime = 1.0f;
  float m_elapsed = 0.0f;
  State m_state = kClosed;
};

// The state of one door of an open house.
struct OpenHouseDoor {
  int id = 0;
  EDoorState state = DOORSTATE_CLOSED;
  // Centre of the door entity's box in x and y, z 0; added to every
  // position asked in front of the door.
  OstVector_cl offset{0.0f, 0.0f, 0.0f};
  std::unique_ptr<EDoorAnimation> animation;
};

class EOpenHouseTraces {
 public:
  virtual ~EOpenHouseTraces() = default;
  // True when the straight segment from start to end hits something.
  virtual bool IsBlocked(const OstVector_cl& start, const OstVector_cl& end) const;

  static EOpenHouseTraces* Get();
  static void Set(EOpenHouseTraces* traces);
};

class EOpenHouse : public EGenericObject {
 public:
  // The initial state of a prototype door by its action type: 16 open, 17
  // locked, 18 broken; 0 and every other value closed.
  static EDoorState InitialDoorState(int actionType);

  EOpenHouse();
  explicit EOpenHouse(EPrototype* prototype);
  // Releases the child entities and deletes both house lights. (The persons
  // of the scene inside it leave it in the base's destructor.)
  ~EOpenHouse() override;

  bool SetModel(const char* model) override { return EGenericObject::SetModel(model); }
  void SetBurningFlag(bool burning) override { EGenericObject::SetBurningFlag(burning); }
  void UpdateBurningFlag() override { EGenericObject::UpdateBurningFlag(); }
  void ReceiveEnergy(EnergyType type, float amount, EActor* source) override {
    EGenericObject::ReceiveEnergy(type, amount, source);
  }

  // The object's save state, then the open house's; false on a damaged
  // stream.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // The object block, then the version. Reading refuses a version above
  // 257 ("?Invalid open house version"); on success the model,
  // registration with the scene, the pose, and the entrance doors locked
  // or unlocked by OF_LOCKED.
  bool Write(BLFile* file) override;
  bool Read(BLFile* file) override;
  void Hide() override;
  void Show() override;
  void HideInPlace() override;
  OstVector_cl ComputeApproachPoint(EActor* asker, int targetPointKind,
                                    OstVector_cl* direction) override;
  void UpdateChildren() override;
  void RebuildChildren() override;
  void ReleaseEntity() override;
  void GetChildPosition(OstVector_cl& out, int childId) override;
  bool Update() override;
  void EnablePhysics() override;
  void DisablePhysics() override;
  int GetChildIdByPhysicsObject(OstBaseEntity_cl* childEntity) override;
  // The house first, then every wall, door and ceiling entity by the same
  // rules (emitters keep their own effect).
  void ApplyShaderEffectById(int family, int variantBits) override;
  void ApplyShaderEffect(const char* effectName, const char* parameters) override;

  // --- Doors ---
  int GetEntranceDoorID() const;
  bool IsDoor(int id) const;
  bool IsEntranceDoor(int id) const;
  bool IsWall(int id) const;
  bool IsDoorLocked(int id) const;
  bool IsLocked() const;
  bool IsDoorPassable(int id) const;
  bool IsDoorBroken(int id) const;
  void OpenDoor(int id);
  void CloseDoor(int id);
  void BreakDoor(int id);
  void PlayDoorAnim(int id, bool open, float timeSec);
  bool IsDoorAnimationFinished(int id) const;
  void ReapplyDoorStates() override;
  // The door record of the id; null for none.
  const OpenHouseDoor* GetDoor(int id) const;
  const std::map<int, OpenHouseDoor>& GetDoors() const { return m_doors; }

  // --- Positions ---
  OstVector_cl GetDoorPosition(int id, const OstVector_cl& offset) const;
  OstVector_cl GetDoorPosition(int id, bool front) const;
  OstVector_cl GetEntrancePosition(bool front) const;
  bool HasGroundEntrance() const;
  bool HasJumppadTarget() const;
  OstVector_cl GetJumppadTarget() const;
  OstMatrix3x3_cl GetJumppadTargetRotation() const;

  // --- Opening ---
  bool IsOpen() const { return m_open; }
  void Open();
  void Close();
  void ForceOpen(bool open);
  bool IsForcedOpen() const { return m_forcedOpen; }
  void SetUpperFloorsVisible(bool visible);
  // The editor's switches and, besides, the ceiling hidden while the
  // filters leave out ceilings.
  void ApplyEditorSwitches(uint32_t filters) override;

  // --- Persons inside (plain pointers; the scene owns the persons) ---
  void AddSquadPerson(EGenericObject* person);
  void RemoveSquadPerson(EGenericObject* person);
  void AddNonSquadPerson(EGenericObject* person);
  void RemoveNonSquadPerson(EGenericObject* person);
  // The squad or the other list, by squad.
  void AddPersonInside(EGenericObject* person, bool squad) override;
  void RemovePersonInside(EGenericObject* person, bool squad) override;
  bool HasSquadInside() const { return !m_squadInside.empty(); }
  bool HasNonSquadInside() const { return !m_nonSquadInside.empty(); }
  int NumSquadPersonsInside() const { return static_cast<int>(m_squadInside.size()); }
  int NumNonSquadPersonsInside() const { return static_cast<int>(m_nonSquadInside.size()); }
  const std::vector<EGenericObject*>& GetSquadPersonsInside() const { return m_squadInside; }
  const std::vector<EGenericObject*>& GetNonSquadPersonsInside() const { return m_nonSquadInside; }
  // Every person inside leaves (squad first), each through its own
  // LeaveEnteredHouse.
  void EvictAll();
  void EvacuateByJumppad(int jumppadId);

  // --- Flags the actions set ---
  bool IsInstallation() const { return m_installation; }
  void SetInstallation(bool on) { m_installation = on; }
  bool IsBasketUp() const { return m_basket; }
  void SetBasketUp(bool up) { m_basket = up; }
  int GetJumppadState() const { return m_jumppadState; }
  void SetJumppadState(int state) { m_jumppadState = state; }
  int GetJumppadId() const { return m_jumppadId; }
  void SetJumppadId(int id) { m_jumppadId = id; }

  // --- Lights ---
  // Kind 0 none, 1 "houselight2.txp", 2 "houselight.txp", each made on
  // first use and put above the entry window.
  void SetHouseLight(int kind);
  int GetHouseLightKind() const { return m_houseLightKind; }

  // --- Debug ---
  // While s_debug is on: for every prototype door the lines from its
  // origin 50 along its own x, y and z axes (the door's pose, then the
  // house's) in red, green and blue, through the engine's debug lines.
  void DrawDoorAxes();

  const BLMapTree<int, ChildRecord>& GetWallChildren() const { return m_walls; }
  const BLMapTree<int, ChildRecord>& GetDoorChildren() const { return m_doorChildren; }
  const ChildRecord& GetCeilingChild() const { return m_ceiling; }

 private:
  const EHousePrototype* HousePrototype() const;
  const EPrototypeDoor* FindPrototypeDoor(int id) const;
  // The ids acted on for a door: every prototype door of its group when the
  // group is not 0, else the door alone.
  std::vector<int> GroupOf(const EPrototypeDoor& door) const;
  // The door's point (offset added) in the house's own frame; false when
  // the door has no record.
  bool DoorPointInHouse(const EPrototypeDoor& door, const OstVector_cl& offset,
                        OstVector_cl& point) const;
  OstVector_cl ToWorld(const OstVector_cl& local) const;
  void BuildDoorRecords();
  void SetupCeiling();
  // Every prototype door and wall gets its record (enabled when new) and
  // its entity made or placed.
  void SyncHouseChildren(const EHousePrototype& house);
  void SetRecordVisible(ChildRecord& record, bool visible);
  void ReleaseChildEntities();
  // The collision objects of the door, wall and ceiling entities switched
  // on or off in the physics world.
  void SetChildCollisionsActive(bool active);
  // The wall, door and ceiling entities that take the house's shading.
  std::vector<OstBaseEntity_cl*> ShadedChildEntities() const;
  void TellRouteFinder();
  // The parking point before the entry window; false (and the house
  // position) without an entrance door.
  bool EntryWindowParking(EActor* asker, OstVector_cl& candidate) const;

  BLMapTree<int, ChildRecord> m_walls;
  BLMapTree<int, ChildRecord> m_doorChildren;
  ChildRecord m_ceiling;
  bool m_editorCeilingHidden = false;
  bool m_open = false;
  std::map<int, OpenHouseDoor> m_doors;
  std::vector<EGenericObject*> m_squadInside;
  std::vector<EGenericObject*> m_nonSquadInside;
  bool m_forcedOpen = false;
  bool m_installation = false;
  bool m_basket = false;
  int m_jumppadState = 0;
  int m_jumppadId = 0;
  int m_houseLightKind = 0;
  EGenericObject* m_houseLight1 = nullptr;
  EGenericObject* m_houseLight2 = nullptr;
};
