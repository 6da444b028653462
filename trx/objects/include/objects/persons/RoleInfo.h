// RoleInfo: the role object a person owns, chosen by its PersonRole. It
// decides each tick what the person does on its own (Update), gives the
// person's speed, and answers when the person is asked or shot at. The role
// classes derive from it; it serves the drowning role unchanged.
//
// The person owns its role object; the role object refers to the person.
// Main thread only.
#pragma once

#include "objects/persons/PersonEnums.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "world/serializer/ESerializer.h"

#include <memory>

class BLFile;
class EActor;
class EGenericObject;
class EPath;
class EPerson;
class EWaitingPoint;

class RoleInfo : public ESerializable {
 public:
  // Role and person stored, fleeing false, no waiting point considered,
  // rescue dog when the person's prototype has the animation "bark".
  RoleInfo(EPerson* person, PersonRole role);
  ~RoleInfo() override;
  RoleInfo(const RoleInfo&) = delete;
  RoleInfo& operator=(const RoleInfo&) = delete;

  // Save state: fleeing (bool), last waiting point (int).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Map-file block: fleeing (1 byte).
  virtual bool Write(BLFile* file);
  virtual bool Read(BLFile* file, int version);
  // The role's part of the person's tick (only for persons in state
  // normal that are not hidden).
  virtual void Update();
  // The person was asked by asker / shot at by shooter; true by default.
  virtual bool OnAsked(EPerson* asker);
  virtual bool OnShotAt(EPerson* shooter);
  // The person's speed: 4 running, else 2, halved while towing.
  virtual float GetSpeed() const;

  // The role's behaviour number; the base has none (0, and refuses any).
  virtual int GetBehaviour() const { return 0; }
  virtual bool SetBehaviour(int behaviour) {
    (void)behaviour;
    return false;
  }

  // The role object for a role: the installed creator's, else the role's
  // class (CivilianRoleInfo, SquadRoleInfo, GangsterRoleInfo,
  // AnimalRoleInfo with behaviour 0; a RoleInfo for the others).
  using Creator = std::unique_ptr<RoleInfo> (*)(EPerson* person, PersonRole role);
  static std::unique_ptr<RoleInfo> Create(EPerson* person, PersonRole role);
  // Null restores the role classes.
  static void SetCreator(Creator creator);

  PersonRole GetRole() const { return m_role; }
  EPerson* GetPerson() const { return m_person; }
  bool IsFleeing() const { return m_fleeing; }
  void SetFleeing(bool fleeing) { m_fleeing = fleeing; }
  int GetLastWaitingPoint() const { return m_lastWaitingPoint; }
  bool IsRescueDog() const { return m_rescueDog; }

 protected:
  PersonRole m_role;
  bool m_fleeing = false;
  EPerson* m_person;
  int m_lastWaitingPoint = -1;
  bool m_rescueDog = false;

  // --- Animations and equipment ---
 public:
  // The rescue dog's search state (3 searching); the squad role keeps it,
  // every other role answers 0 (idle).
  virtual int GetDogState() const { return 0; }

  // --- Roles ---
 public:
  // Queries the role answers by asking its person.
  // The person has the command "Heal".
  bool CanHeal() const;
  // The person has the command "AimedShot".
  bool CanAimedShot() const;
  // The person's prototype has the animation "paramedicput".
  bool IsParamedic() const;
  // The person has the command "Dive".
  bool CanDive() const;
  // The person has the command "Negotiate".
  bool IsPsychologist() const;
  // The person has the command "GetFlashgrenade".
  bool IsShooter() const;
  // An animal of a bird kind (7 to 9); false for every other role.
  virtual bool IsBird() const { return false; }

  // Waiting points of the kind: the scene's active ones are scanned in map
  // order; one that holds the person (3D) and was not the last one
  // considered becomes the last one and is chosen with its probability
  // (never at 0). A chosen point makes the person turn to its direction and
  // wait. Returns whether the person is free (false when it cannot wait:
  // injured, arrested, carried, seated, evading, or fleeing for kind 0).
  bool UseWaitingPoint(int kind);
};

// The civilian's role: its behaviour (normal, gazer, hostage, taxi or bus
// user, driver, panic), the waiting point it uses, and the driver
// behaviour's state, car and path. Refers to the waiting point, car and path
// without owning them.
class CivilianRoleInfo : public RoleInfo {
 public:
  // Draws of the panic behaviour (C random, not the engine's ring).
  using RandFunction = int (*)();

  CivilianRoleInfo(EPerson* person, PersonBehaviour behaviour);
  // A gazer leaves its waiting point's person list; so does an arrived
  // taxi or bus user that sits in no vehicle.
  ~CivilianRoleInfo() override;

  // Base values, behaviour, arrived, waiting point id, driver state,
  // driver vehicle id, driver path id, driver state again (ids -1 for none,
  // resolved through the scene on reading).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Fleeing (1 byte), behaviour (int32).
  bool Write(BLFile* file) override;
  bool Read(BLFile* file, int version) override;
  // Nothing while waiting; else the behaviour's routine.
  void Update() override;

  int GetBehaviour() const override { return m_behaviour; }
  // 0 to 6; a gazer leaves its waiting point first.
  bool SetBehaviour(int behaviour) override;

  // Null from a set point: a gazer free to walk takes its standard path
  // again. Then the point is stored and arrived is false.
  void SetWaitingPoint(EWaitingPoint* waitingPoint);
  EWaitingPoint* GetWaitingPoint() const { return m_waitingPoint; }
  // A gazer that has arrived at its waiting point.
  bool IsGazing() const;
  bool IsHostage() const { return m_behaviour == BEHAVIOUR_CIVILIAN_HOSTAGE; }
  bool HasArrived() const { return m_arrived; }
  void SetArrived(bool arrived) { m_arrived = arrived; }
  int GetDriverState() const { return m_driverState; }
  void SetDriverState(int state) { m_driverState = state; }
  EGenericObject* GetDriverVehicle() const { return m_driverVehicle; }
  void SetDriverVehicle(EGenericObject* vehicle) { m_driverVehicle = vehicle; }
  EPath* GetDriverPath() const { return m_driverPath; }
  void SetDriverPath(EPath* path) { m_driverPath = path; }

  // The panic behaviour's random source; null restores BLRand.
  static void SetRandFunction(RandFunction rand);

 protected:
  void UpdateGazer();
  bool ChooseGazerWaitingPoint();
  void UpdateStopUser(int kind);
  bool GoToNearestStop(int kind);
  void UpdateDriver();
  void UpdatePanic();
  // Removes the person from its waiting point's person list.
  void LeaveWaitingPoint();
  // The waiting point while the scene still holds it (by its id); null once
  // it is gone. The waiting points do not reach the roles when they go.
  EWaitingPoint* LiveWaitingPoint() const;
  void StoreWaitingPoint(EWaitingPoint* waitingPoint);

  PersonBehaviour m_behaviour;
  EWaitingPoint* m_waitingPoint = nullptr;
  int m_waitingPointId = -1;
  bool m_arrived = false;
  int m_driverState = 0;
  EGenericObject* m_driverVehicle = nullptr;
  EPath* m_driverPath = nullptr;
};

// The squad person's role: its behaviour and, for rescue dogs, the search
// state (0 idle, 2 held, 3 searching, 4 going to the find, 5 arrived,
// 6 indicating) with the found object and the bark.
class SquadRoleInfo : public RoleInfo {
 public:
  // The indicating dog's bark.
  static constexpr const char* kBarkSound = "mod:Audio/FX/animals/doggy01.wav";

  SquadRoleInfo(EPerson* person, PersonBehaviour behaviour);
  ~SquadRoleInfo() override;

  // Base values, behaviour, dog state, walk ahead, found object, bark
  // timer, reserved matrix, bark sound; a saved bark above 0 plays again.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Fleeing (1 byte), behaviour (int32).
  bool Write(BLFile* file) override;
  bool Read(BLFile* file, int version) override;
  // Rescue dogs: the search; others with a connected hose: the nearest
  // fire.
  void Update() override;
  // Squad persons able to shoot return fire; false for a squad shooter.
  bool OnShotAt(EPerson* shooter) override;

  int GetBehaviour() const override { return m_behaviour; }
  // 0 to 4.
  bool SetBehaviour(int behaviour) override;

  int GetDogState() const override { return m_dogState; }
  void SetDogState(int state) { m_dogState = state; }
  bool IsWalkAhead() const { return m_walkAhead; }
  void SetWalkAhead(bool walkAhead) { m_walkAhead = walkAhead; }
  int GetFoundObject() const { return m_foundObject; }
  void SetFoundObject(int id) { m_foundObject = id; }
  float GetBarkTimer() const { return m_barkTimer; }
  void SetBarkTimer(float seconds) { m_barkTimer = seconds; }
  const OstMatrix3x3_cl& GetReservedMatrix() const { return m_reservedMatrix; }
  int GetBarkSound() const { return m_barkSound; }

 protected:
  void UpdateRescueDog();
  // The next dog state: 4 when a find was taken, else 3.
  int SearchDog();
  void WanderDog();
  void UpdateFirefighter();
  void StopBark();

  PersonBehaviour m_behaviour;
  int m_dogState = 0;
  bool m_walkAhead = false;
  int m_foundObject = -1;
  float m_barkTimer = 0.0f;
  OstMatrix3x3_cl m_reservedMatrix{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  int m_barkSound = -1;
};

// The gangster's role: its combat values (ranges in units of 50), its
// behaviour and its alarm state. The behaviours live with the gangsters.
class GangsterRoleInfo : public RoleInfo {
 public:
  explicit GangsterRoleInfo(EPerson* person);
  ~GangsterRoleInfo() override;

  // Base values, reaction range, shoot range, spread, shoot power, shoot
  // frequency, sight angle, behaviour, alerted, hostage alarm sent, stone
  // throw life duration, shot timer, shoot at psychologist.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Fleeing (1 byte), reaction range, shoot range, spread, shoot power
  // (float32), shoot frequency (int32), sight angle (float32), behaviour
  // (int32).
  bool Write(BLFile* file) override;
  bool Read(BLFile* file, int version) override;
  // The gangster behaviours.
  void Update() override;
  bool OnAsked(EPerson* asker) override;
  bool OnShotAt(EPerson* shooter) override;

  int GetBehaviour() const override { return m_behaviour; }
  // 0 to 8.
  bool SetBehaviour(int behaviour) override;

  // Shoot at psychologist is set, or the person is no psychologist.
  bool IsValidTarget(const EPerson* person) const;

  float GetReactionRange() const { return m_reactionRange; }
  void SetReactionRange(float range) { m_reactionRange = range; }
  float GetShootRange() const { return m_shootRange; }
  void SetShootRange(float range) { m_shootRange = range; }
  float GetSpread() const { return m_spread; }
  void SetSpread(float spread) { m_spread = spread; }
  float GetShootPower() const { return m_shootPower; }
  void SetShootPower(float power) { m_shootPower = power; }
  int GetShootFrequency() const { return m_shootFrequency; }
  void SetShootFrequency(int milliseconds) { m_shootFrequency = milliseconds; }
  float GetSightAngle() const { return m_sightAngle; }
  void SetSightAngle(float degrees) { m_sightAngle = degrees; }
  float GetStoneThrowLifeDuration() const { return m_stoneThrowLifeDuration; }
  void SetStoneThrowLifeDuration(float seconds) { m_stoneThrowLifeDuration = seconds; }
  bool IsAlerted() const { return m_alerted; }
  void SetAlerted(bool alerted) { m_alerted = alerted; }
  bool IsHostageAlarmSent() const { return m_hostageAlarmSent; }
  void SetHostageAlarmSent(bool sent) { m_hostageAlarmSent = sent; }
  bool GetShootAtPsychologist() const { return m_shootAtPsychologist; }
  void SetShootAtPsychologist(bool shoot) { m_shootAtPsychologist = shoot; }
  float GetShotTimer() const { return m_shotTimer; }
  void SetShotTimer(float seconds) { m_shotTimer = seconds; }

 protected:
  float m_reactionRange = 20.0f;
  float m_shootRange = 18.0f;
  float m_spread = 30.0f;
  float m_shootPower = 190.0f;
  int m_shootFrequency = 1000;
  float m_sightAngle = 120.0f;
  float m_stoneThrowLifeDuration = 20.0f;
  PersonBehaviour m_behaviour = BEHAVIOUR_GANGSTER_ATTACKSQUAD;
  bool m_alerted = false;
  bool m_hostageAlarmSent = false;
  bool m_shootAtPsychologist = false;
  float m_shotTimer = 3.0f;
};

// The animal's role: its kind, whether its last wander step moved, and the
// time to its next sound. The behaviours and speeds live with the animals.
class AnimalRoleInfo : public RoleInfo {
 public:
  // Sound timer: a random integer mod 25 + 5 seconds.
  explicit AnimalRoleInfo(EPerson* person);
  ~AnimalRoleInfo() override;

  // Base values, moving (int), kind (int), sound timer (float).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Fleeing (1 byte), kind (int32). Reading a bird kind gives the person
  // the custom placement, terrain class 8 and never evade.
  bool Write(BLFile* file) override;
  bool Read(BLFile* file, int version) override;
  // The animal behaviours and speeds.
  void Update() override;
  bool OnAsked(EPerson* asker) override;
  bool OnShotAt(EPerson* shooter) override;
  float GetSpeed() const override;

  int GetBehaviour() const override { return m_kind; }
  // 0 to 10.
  bool SetBehaviour(int behaviour) override;
  bool IsBird() const override {
    return m_kind == BEHAVIOUR_ANIMAL_CROW || m_kind == BEHAVIOUR_ANIMAL_DOVE ||
           m_kind == BEHAVIOUR_ANIMAL_SEAGULL;
  }

  PersonBehaviour GetKind() const { return m_kind; }
  bool IsMoving() const { return m_moving; }
  void SetMoving(bool moving) { m_moving = moving; }
  float GetSoundTimer() const { return m_soundTimer; }
  void SetSoundTimer(float seconds) { m_soundTimer = seconds; }

 protected:
  PersonBehaviour m_kind = BEHAVIOUR_ANIMAL_NORMAL;
  bool m_moving = false;
  float m_soundTimer = 0.0f;
};
