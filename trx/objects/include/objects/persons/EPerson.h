// EPerson: the game object of every human and animal on the map (ACTOR_PERSON):
// a unit of the player (squad), a civilian, a gangster, a drowning person or
// an animal. It adds to the game object the person's condition (health,
// life, injury, contamination), the role object that decides what the
// person does on its own, the held equipment and a right-hand object, the
// vehicle or open house it is in, arrest, evasion of dangers, voice and
// idle timers, the status bars and a personal fire object.
//
// The scene's factory builds persons for ACTOR_PERSON and for person
// prototypes (kind 1) once RegisterPersonCreators ran.
//
// The class is written by several areas: the person itself (fields,
// construction, the game object's overrides, the per-tick update, arrest,
// fleeing, houses, paths and status bars), the animations and equipment,
// and the push methods, each in its own block at the end of the class.
//
// Main thread only.
#pragma once

#include "baselib/containers/BLList.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/math/OstVector.h"
#include "world/serializer/ESerializer.h"

#include <memory>
#include <vector>

class ECommandScript;
class EFireObject;
class EPersonPrototype;
class ParticleEffect;
class RoleInfo;

// A danger a person received this tick: its strength, the direction from
// its source towards the person (normalised; zero without a source) and its
// kind.
class EPersonDanger : public ESerializable {
 public:
  EPersonDanger() = default;
  EPersonDanger(float strengthIn, const OstVector_cl& directionIn, EnergyType kindIn)
      : strength(strengthIn), direction(directionIn), kind(kindIn) {}
  // float, vector, int.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float strength = 0.0f;
  OstVector_cl direction{0.0f, 0.0f, 0.0f};
  EnergyType kind = ENERGYTYPE_UNKNOWN;
};

class EPerson : public EGenericObject {
 public:
  // The status quads, in the order they are made.
  enum StatusQuad {
    kHealthBackground = 0,
    kHealthBar,
    kLifeBackground,
    kLifeBar,
    kStatusQuadCount
  };
  // Life at which a comatose person is dead.
  static constexpr float kDeathLife = -30.0f;

  // --- Construction and destruction ---
  // An empty person (the scene's factory, before the map block is read):
  // the defaults of Init, gender name "noGender".
  EPerson();
  // A person of the prototype (not owned; null or a prototype of another
  // kind gives the defaults): its role, squad behaviour, resistances,
  // gender name and diver flag.
  explicit EPerson(EPrototype* prototype);
  ~EPerson() override;

  // The scene's factory builds EPerson for ACTOR_PERSON and person
  // prototypes (kind 1) from now on. Idempotent.
  static void RegisterPersonCreators();

  // --- The game object's operations the person overrides ---
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // The fire object, the role info, the equipment, hazard sign and
  // right-hand entities, the status quads and the water effect go.
  void Cleanup() override;
  bool Write(BLFile* file) override;
  bool Read(BLFile* file) override;
  // The base's, then (in a game) every visible status quad hidden.
  void Hide() override;
  // The base's; in the editor the equipment attached again; the blood
  // puddle laid again when its flag is set.
  bool SetModel(const char* model) override;
  // The base's, then the fire object to the person's pose.
  void UpdateChildren() override;
  void RebuildChildren() override;
  // The base's; a pending default animation "idle..." sets idle variation.
  void PlayDefaultAnimation() override;
  // Nothing when entering water during "EActionCrossBridge"; else the flag,
  // and on a change the walk or idle animation again.
  void SetInsideWater(bool inside) override;
  // (0, -35, 0) for animals and rescue dogs, else the base's.
  void GetLinkOffset(OstVector_cl& out) override;
  // The base's, then the equipment and hazard sign entities go.
  void ReleaseEntity() override;
  // Birds: terrain height + 800; others: the base placement rule.
  void ComputePlacement(OstVector_cl& position, OstMatrix3x3_cl& rotation) override;
  // One game tick; true only when the base update deleted the object.
  bool Update() override;
  // Clears animation lock and idle variation, then the base's.
  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override;
  // The base's, then the right-hand object, the carried and the led person
  // moved by the same movement.
  void UpdateChildTransforms(const OstVector_cl& movement) override;
  // Path following: civilian drivers use the base's; everyone else pushes
  // one node per call. False at the end of a forward or backward path.
  bool UpdateObjectPath(bool force) override;
  // The status bars (every frame).
  void DrawStatus() override;
  // The role info's speed; without one 4 running, else 2, halved while
  // towing.
  float GetSpeed() const override;
  // Hidden, arrested or seated persons skip the object path's step.
  bool SkipsObjectPathStep() const override;
  // What the approach points and the scene ask of a person.
  uint32_t GetHeldEquipment() const override { return static_cast<uint32_t>(m_equipment); }
  EGenericObject* GetEnteredHouse() const override { return m_enteredHouse; }
  int GetPersonRole() const override;
  int GetPersonState() const override { return m_state; }
  void LeaveEnteredHouse() override { SetEnteredHouse(nullptr); }
  // After a map is read the person is inside the open house around it.
  void SettleAfterMapLoad() override { UpdateEnteredHouse(); }

  // --- The person's own operations ---
  // The role object; never null. Ownership of roleInfo passes to the
  // person (the role classes and tests install theirs with it); the commandable
  // flag follows CanBeCommanded.
  RoleInfo* GetRoleInfo() const { return m_roleInfo.get(); }
  void SetRoleInfo(std::unique_ptr<RoleInfo> roleInfo);
  PersonRole GetRole() const;
  // A role 1 to 5 replaces the role object (fromSave: the save state will
  // fill it); any other value changes nothing.
  void SetRole(PersonRole role, bool fromSave);

  // Fleeing: nothing when unchanged; starting aborts the actions and takes
  // the escape path, ending takes the standard path.
  void SetFleeing(bool fleeing);
  bool IsFleeing() const;
  // False when already fleeing; gangsters guarding a hostage or armed
  // civilians turn to attack.
  bool StartFleeing();

  // Arrest by a unit; arresting an arrested person keeps the first unit.
  void SetArrested(bool arrested, EGenericObject* unit);
  bool IsArrested() const { return m_arrested; }
  int GetArrestedBy() const { return m_arrestedBy; }
  // The led person released and the idle animation again.
  void ReleaseLinkedPerson();

  // The open house the person is in (null: none), joined as a squad person
  // or as anyone else; the parent house id follows.
  void SetEnteredHouse(EGenericObject* house);
  // After a map is read: the open house that encloses the person.
  void UpdateEnteredHouse();

  // Setting it aborts the actions; nothing when unchanged.
  void SetBeingTreated(bool treated);
  bool IsBeingTreated() const { return m_beingTreated; }

  // A squad person (no rescue dog) in state normal, not arrested, in no
  // vehicle, not carried.
  bool CanBeCommanded() const;
  // A civilian or an animal in state normal that is not arrested.
  bool CanGiveWay() const;
  // Squad persons: no slow equipment, no carried or led person, no
  // "Negotiate" and a "run" animation; others while fleeing or evading a
  // danger (level 2).
  bool ShouldRun() const;

  // Aim target: the object's id, -1 for null.
  void SetAimTarget(EActor* target);
  int GetAimTarget() const { return m_aimTarget; }

  // Message groups: the scene's default group while default message group
  // is set, else the person's own. CanBeAsked: that group exists and holds
  // a message; GetRandomMessage: one of them chosen by C random, or an
  // empty text.
  bool CanBeAsked() const;
  const BLWString& GetRandomMessage() const;
  // The default group again (the own name emptied); an own group by name.
  void SetDefaultMessageGroup();
  void SetMessageGroup(const char* name);
  bool HasMessageGroup() const { return m_defaultMessageGroup || m_messageGroup.Length() > 0; }
  bool UsesDefaultMessageGroup() const { return m_defaultMessageGroup; }
  const BLString& GetMessageGroup() const { return m_messageGroup; }

  // Called by the scene: the standard or escape path taken again after a
  // short wait (nothing when arrested, injured, seated or carried).
  void ResumePath();

  // The vehicle the person sits in (not owned), null for none.
  EGenericObject* GetVehicle() const { return m_vehicle; }
  void SetVehicle(EGenericObject* vehicle) { m_vehicle = vehicle; }

  // Damage of a reason: ignored for a person already injured, below the
  // reason's resistance or excluded by the area rule; health 0 makes the
  // person injured (its actions go, it is no longer commandable).
  void Hurt(InjuryReason reason, float amount);

  // --- Condition ---
  PersonState GetState() const { return m_state; }
  void SetState(PersonState state) { m_state = state; }
  bool IsInjured() const { return m_state > PERSONSTATE_NORMAL; }
  bool IsComatose() const { return m_state == PERSONSTATE_COMATOSE; }
  bool IsDead() const { return m_state == PERSONSTATE_DEAD; }
  float GetHealth() const { return m_health; }
  void SetHealth(float health) { m_health = health; }
  float GetMaxHealth() const { return m_maxHealth; }
  float GetLife() const { return m_life; }
  void SetLife(float life) { m_life = life; }
  float GetMaxLife() const { return m_maxLife; }
  InjuryReason GetInjuryReason() const { return m_injuryReason; }
  bool IsContaminated(ContaminationType type) const { return m_contaminated[type]; }
  void SetContaminated(ContaminationType type, bool on) { m_contaminated[type] = on; }
  float GetResistance(InjuryReason reason) const { return m_resistances[reason]; }
  void SetResistance(InjuryReason reason, float value) { m_resistances[reason] = value; }
  // The life rates; a value not above 0 (or no number) is stored as 0.
  float GetInjuredLifeDrain() const { return m_injuredLifeDrain; }
  void SetInjuredLifeDrain(float drain) { m_injuredLifeDrain = drain > 0.0f ? drain : 0.0f; }
  float GetContaminationLifeDrain() const { return m_contaminationLifeDrain; }
  void SetContaminatedLifeDrain(float drain) {
    m_contaminationLifeDrain = drain > 0.0f ? drain : 0.0f;
  }
  float GetMedicalLifeGain() const { return m_medicalLifeGain; }
  void SetMedicalLifeGain(float gain) { m_medicalLifeGain = gain > 0.0f ? gain : 0.0f; }

  // --- Other fields the person's neighbours read ---
  const BLString& GetGenderName() const { return m_genderName; }
  EquipmentType GetEquipment() const { return m_equipment; }
  bool IsClassified() const { return m_classified; }
  void SetClassified(bool classified) { m_classified = classified; }
  bool IsAnimationLocked() const { return m_animationLock; }
  void SetAnimationLock(bool locked) { m_animationLock = locked; }
  bool IsIdleVariation() const { return m_idleVariation; }
  bool IsStunned() const { return m_stunned; }
  void SetStunned(bool stunned, float endTime) {
    m_stunned = stunned;
    m_stunEndTime = endTime;
  }
  int GetEvasionLevel() const { return m_evasionLevel; }
  bool GetNeverEvade() const { return m_neverEvade; }
  void SetNeverEvade(bool never) { m_neverEvade = never; }
  bool IsTemporary() const { return m_temporary; }
  void SetTemporary(bool temporary) { m_temporary = temporary; }
  bool IsFoundByDog() const { return m_foundByDog; }
  void SetFoundByDog(bool found) { m_foundByDog = found; }
  const BLString& GetStandardPathName() const { return m_standardPathName; }
  void SetStandardPathName(const char* name) { m_standardPathName = name; }
  const BLString& GetEscapePathName() const { return m_escapePathName; }
  void SetEscapePathName(const char* name) { m_escapePathName = name; }
  EFireObject* GetFireObject() const { return m_fireObject; }
  float GetVoiceTimer() const { return m_voiceTimer; }
  float GetVoiceInterval() const { return m_voiceInterval; }
  float GetIdleTimer() const { return m_idleTimer; }
  int GetRouteJumpCounter() const { return m_routeJumpCounter; }
  int GetEnergyJumpCounter() const { return m_energyJumpCounter; }
  const std::vector<EPersonDanger>& GetDangerRecords() const { return m_dangers; }
  void AddDangerRecord(const EPersonDanger& danger) { m_dangers.push_back(danger); }
  // The status quad's handle (the display seam's), -1 for none.
  int GetStatusQuad(StatusQuad quad) const { return m_statusQuads[quad]; }

  // The animation and equipment operations the person's own code calls;
  // defined with the animations and equipment (neutral bodies in
  // src/persons/neutral/PersonNeutral.cpp until then).
  void SetWalkAnimation(bool forceWalk);
  void SetIdleAnimation();
  void SetInjuredAnimation();
  // Places the equipment model between the hands (added behind the base's
  // virtual operations).
  virtual void UpdateEquipmentTransform();
  void UpdateRightHandObject();
  void RemoveRightHandObject();

 protected:
  // The defaults both constructors share.
  void Init();
  // The fire object to the person's pose.
  void PlaceFireObject();
  // The physics object is a ragdoll (rigid bodies).
  bool IsRagdoll() const;
  // An animal of a bird kind (7 to 9).
  bool IsBird() const;
  // Free play: a shown person outside the map boundary takes no damage and
  // loses no life.
  bool IsExcludedByAreaRule() const;
  // Dead at life -30, counted, cleaned up by the free play.
  void Die();
  // The mission's counters of the role's group and of all persons for the
  // event ("injuries", "deaths").
  void CountStatistics(const char* event);
  // A line of the game's voice table at the person.
  void PlayVoice(const char* line);
  // The carried line, the life drain of the injured and their lines.
  void UpdateVoiceAndLife(bool excluded);
  void UpdateWaterEffect();
  void UpdateIdleTimer(float stepSec);
  void HideStatusQuads();
  void ShowStatusQuad(StatusQuad quad, float left, float top, float right, float bottom,
                      uint32_t argb);
  void HideStatusQuad(StatusQuad quad);

  // --- Fields, in this order ---
  PersonState m_state = PERSONSTATE_NORMAL;
  float m_health = 1000.0f;
  float m_maxHealth = 1000.0f;
  float m_life = 1000.0f;
  float m_maxLife = 1000.0f;
  InjuryReason m_injuryReason = INJUREREASON_UNKNOWN;
  bool m_contaminated[kContaminationTypeCount] = {false, false, false};
  bool m_reservedFlags[3] = {false, false, false};
  float m_resistances[kInjuryReasonCount] = {};
  float m_injuredLifeDrain = 2.0f;
  float m_contaminationLifeDrain = 2.0f;
  float m_medicalLifeGain = 10.0f;
  bool m_bloodPuddle = false;
  std::unique_ptr<RoleInfo> m_roleInfo;
  float m_reservedFloat = 0.0f;
  EFireObject* m_fireObject = nullptr;
  bool m_defaultMessageGroup = true;
  BLString m_messageGroup;
  EquipmentType m_equipment = EQUIP_NONE;
  OstBaseEntity_cl* m_equipmentModel = nullptr;
  OstBaseEntity_cl* m_rightHandModel = nullptr;
  BLString m_rightHandName;
  OstBaseEntity_cl* m_hazardSignModel = nullptr;
  BLString m_standardPathName;
  BLString m_escapePathName;
  bool m_arrested = false;
  bool m_beingTreated = false;
  BLList<ECommandScript*> m_personCommands;
  float m_reservedFloat2 = 0.0f;
  float m_voiceTimer = 0.0f;
  float m_voiceInterval = 0.0f;
  float m_idleTimer = 0.0f;
  EGenericObject* m_vehicle = nullptr;
  EGenericObject* m_enteredHouse = nullptr;
  bool m_reservedFlag2 = true;
  bool m_bloodLaid = false;
  bool m_animationLock = false;
  int m_aimTarget = -1;
  BLString m_genderName;
  bool m_foundByDog = false;
  OstVector_cl m_evasionDirection{0.0f, 0.0f, 0.0f};
  float m_evasionStrength = 0.0f;
  // Reserved for 6 at construction.
  std::vector<EPersonDanger> m_dangers;
  int m_evasionLevel = 0;
  bool m_neverEvade = false;
  bool m_stunned = false;
  float m_stunEndTime = 0.0f;
  int m_statusQuads[kStatusQuadCount] = {-1, -1, -1, -1};
  int m_arrestedBy = -1;
  bool m_classified = false;
  ParticleEffect* m_waterEffect = nullptr;
  int m_routeJumpCounter = 0;
  bool m_temporary = false;
  int m_energyJumpCounter = 0;
  bool m_idleVariation = false;

  // --- Animations and equipment ---
  // The animations are chosen by name from the prototype's animation set
  // (played one-shot without forced update; a name the prototype lacks is
  // not played) by the held equipment, the state, the water and the partner
  // persons. SetWalkAnimation, SetIdleAnimation and SetInjuredAnimation are
  // declared above.
 public:
  // The lying animation of a comatose or dead person (nothing while the
  // animation lock is set; a carried person keeps its animation).
  void SetUnconsciousAnimation();

  // Takes the equipment (nothing when it is the held one): the old model
  // goes, the model of the equipment table is made (none for EQUIP_NONE
  // and values the table lacks, which are still kept) and placed. A fire
  // hose shows the connected model only when a hose is connected as it is
  // set.
  void SetEquipment(uint32_t equipment) override;
  // Drops the held equipment and its model; nothing without equipment.
  void RemoveEquipment() override;
  // Only the model goes (the entity is released) or is made anew for the
  // held equipment (the entity is back); the equipment stays.
  void RemoveEquipmentModel();
  void RecreateEquipmentModel();
  // Places the equipment model at the hands by the equipment's placement
  // group; nothing without the person's entity, its hand bones or a model.
  void UpdateEquipmentModel();
  OstBaseEntity_cl* GetEquipmentModel() const { return m_equipmentModel; }

  // The right-hand object: the model "mod:/Models/Objects/" + name, which a
  // script names. A name that leaves the folder ("..", a device or drive
  // prefix, a leading slash) is refused with a "?" log line and no model.
  void PlaceObjectInRightHand(const char* name);
  OstBaseEntity_cl* GetRightHandObjectModel() const { return m_rightHandModel; }
  const BLString& GetRightHandObjectName() const { return m_rightHandName; }

  // The point 10 along the "hand_r" bone's first axis from its origin;
  // the person's position without entity or bone.
  OstVector_cl GetRightHandPosition() const;

 private:
  // The held equipment's model from the table, made and not placed.
  void CreateEquipmentModel();
  // Selected, and the scene's only selected object.
  bool IsSelectedAlone() const;
  // --- Physics binding ---
 protected:
  // A ragdoll is fitted with the equipment put away; a drowning ragdoll
  // takes ROLE_DROWNING, and the idle animation once it stands again.
  void PrepareRagdoll() override;
  void TakeDrowningRole() override;
  void StandIdleAfterDrowning() override;

  // --- Injuries, contamination and death ---
  // Hurt is declared with the condition above. Damage of other objects
  // (fire, shots, water jets, police blocks, pushing cars, shot sounds)
  // reaches the person through ReceiveEnergy and ApplyForceField.
 public:
  // Hurt with resistance + health + 10 for the reason: always enough to
  // injure an uninjured person. Unless keepAnimation, the animation lock is
  // cleared and the injured animation plays.
  void Injure(InjuryReason reason, bool keepAnimation);
  // Nothing for a dead person. Free play is told of the kill; then Injure
  // keeping the animation and life -30: the injured life drain makes the
  // person comatose in the next tick and dead in the one after.
  void Kill(InjuryReason reason, EActor* killer);
  // Injured or comatose: life += amount (at most max life; a comatose
  // person with enough life is injured again); true while life stays below
  // max life. A squad person in state normal: health += amount, true while
  // below max health. False for the dead, for a person being treated that
  // still has actions, and for everyone else.
  bool Heal(float amount);
  // Back to state normal with full life (health 1 when it was 0), the
  // prototype's default animation; squad persons are commandable again.
  // Nothing for a person in state normal.
  void Revive();

  // The contamination flag of the type; the first type also chooses the
  // hazard sign shown above the head (one sign per person).
  void Contaminate(ContaminationType type);
  // Contaminated by chance against the type's resistance (a random fraction
  // above it); a resistance of 1 or more makes the person immune. Nothing
  // when already contaminated with the type.
  void ExposeContamination(ContaminationType type);
  // Clears the flag and removes the hazard sign (even when other types
  // remain).
  void Decontaminate(ContaminationType type);
  // Any of the three types.
  bool IsContaminated() const;
  // The hazard sign at the head point, turning once per 7.2 seconds.
  void UpdateHazardSign();
  OstBaseEntity_cl* GetHazardSignModel() const { return m_hazardSignModel; }
  // The point 40 along the "head" bone's first axis from its origin; false
  // (out unchanged) without the entity or the bone.
  bool GetHeadPosition(OstVector_cl& out) const;

  // Energy of a type from a source (null: none): the damage of the type
  // against its resistance and a danger record (strength, direction from
  // the source towards the person, kind) that danger evasion reads; then
  // the immediate reaction to it. Nothing outside the map boundary, for a
  // negative amount, an injured person or while the energy jump counter
  // runs.
  void ReceiveEnergy(EnergyType type, float amount, EActor* source) override;
  // The field's force on the person: a ragdoll or a weak field hurts with
  // 0.7 of its length; a field above 500 makes the person a ragdoll (a
  // paramedic team splits first) and the force goes to its bodies.
  void ApplyForceField(EForceField* field) override;
  // The immediate reaction to a danger record just appended (danger
  // evasion defines it; neutral until then).
  void ReactToDanger(const EPersonDanger& danger);

  // A paramedic team (a prototype with "paramedicput") becomes a single
  // paramedic, a stretcher and a second injured paramedic; the field (null:
  // none) is applied to the new objects. False for any other person.
  bool SplitParamedicTeam(EForceField* field);

  // The blood puddle flag; in the editor a set flag lays the puddle under
  // an injured person hurt by fire, a shot or energy.
  void SetBloodPuddle(bool flag);
  bool HasBloodPuddle() const { return m_bloodPuddle; }

  // The statistics group of the person's role: "Civil" (civilians and the
  // drowning), "Squad", "Gangster" or "Animal" (animals and rescue dogs);
  // the counters "<group> injuries|deaths", and "Person injuries|deaths"
  // for everyone but the animal group.
  const char* GetStatisticsGroup() const;
  bool CountsAsPerson() const;

 protected:
  // Each tick of an injured or comatose person: life -= injured life drain
  // per tick (skipped in an ambulance or a healer's vehicle and by the area
  // rule); life 0 makes the person comatose.
  void UpdateInjuredLifeDrain(bool excluded);
  // Each tick of a contaminated person (the first type set): spreading of
  // atomic and biological contamination, its damage and its cough.
  void UpdateContamination();

  // --- Roles ---
  // SetRole, CanBeCommanded and ShouldRun are declared above.
 public:
  // The role's behaviour when it lies in the role's range (civilians 0 to
  // 6, squads 0 to 4, gangsters 0 to 8, animals 0 to 10); false and nothing
  // changed otherwise, and always for the drowning role. A gazer leaving
  // that behaviour leaves its waiting point.
  bool SetBehaviour(int behaviour);
  // The behaviour of the role object (0 for the drowning role).
  int GetBehaviour() const;
  // A civilian with the hostage behaviour.
  bool IsHostage() const;
  // A civilian gazer that has arrived at its waiting point.
  bool IsGazing() const;
  // The terrain class the route finder moves the person with (the role's:
  // 9 civilian, 10 squad, 13 animal, 8 for birds).
  void SetTerrainClass(int terrainClass) { m_terrainClass = terrainClass; }
  // A fire hose is connected to the person.
  bool HasConnectedHose() const { return m_hose != nullptr; }

  // --- Gangster behaviours, danger evasion and animals ---
  // ReactToDanger is declared with the injuries above: a strong danger
  // (above 3) sends the person 250 away from it at once; a weak one turns a
  // person walking towards its source away.
 public:
  // Once per game step in the first update slice (state normal): the fire
  // of the tick hurts when it adds up to more than 3, and all dangers of the
  // tick add up into one evasion move (nearly opposite dangers turned by 55
  // degrees first, so that they do not cancel); an evasion that has decayed
  // ends with a look back.
  void EvaluateDangers();
  // Whether a danger of the kind was received since the records were last
  // emptied.
  bool HasDangerRecord(EnergyType kind) const;
  const OstVector_cl& GetEvasionDirection() const { return m_evasionDirection; }
  float GetEvasionStrength() const { return m_evasionStrength; }
  // --- The defibrillator's paddles (treating injured persons) ---
 public:
  // The point 10 along the "hand_l" bone's first axis from its origin; the
  // person's position without entity or bone.
  OstVector_cl GetLeftHandPosition() const;

  // --- Jumps ---
 public:
  // The route jump counter and the energy jump counter rise and fall
  // together: while the first is not 0 the route finder treats the person as
  // jumping, while the second is not 0 received energy is ignored. Lowering
  // stops at 0.
  void RaiseJumpCounters() {
    ++m_routeJumpCounter;
    ++m_energyJumpCounter;
  }
  void LowerJumpCounters() {
    if (m_routeJumpCounter > 0) --m_routeJumpCounter;
    if (m_energyJumpCounter > 0) --m_energyJumpCounter;
  }

  // --- Leaving a building over a jump pad ---
  // The energy jump counter raised while the person escapes over a jump
  // pad (it ignores received energy then) and lowered again, never below 0.
 public:
  void RaiseEnergyJumpCounter() { ++m_energyJumpCounter; }
  void LowerEnergyJumpCounter() {
    if (m_energyJumpCounter > 0) --m_energyJumpCounter;
  }
};
