// The person itself: construction, the game object's operations it
// overrides, the per-tick update, arrest, fleeing, houses and the status
// bars.
#include "objects/persons/EPerson.h"

#include "baselib/console/BLConsoleVar.h"
#include "baselib/math/BLRand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/ProfilingIds.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/persons/EPersonServices.h"
#include "objects/persons/RoleInfo.h"
#include "physics/PHPhysicsObject.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstProfiling.h"
#include "world/actors/EditorMode.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"

#include <cstdio>
#include <cstring>

namespace {

// The prototype kind of persons.
constexpr int kPersonPrototypeKind = 1;
// ACTION_APPEND of the actions' insert modes.
constexpr int kActionAppend = 0;
// The status quads' drawing order; backgrounds are framed.
constexpr int kStatusQuadOrder = 2097152;
// Status bar colours (ARGB).
constexpr uint32_t kBarBackground = 0x80000000u;
constexpr uint32_t kHealthBarColour = 0xAA50FA50u;
constexpr uint32_t kLifeBarColour = 0xAAFA5050u;
// The animal kinds that fly.
constexpr int kFirstBirdKind = 7;
constexpr int kLastBirdKind = 9;

// 0 means not registered yet; the first Update call fills both ids together.
int g_updateProfilingId = 0;
int g_roleProfilingId = 0;

// The application's console variable; false while it is not registered.
bool AlwaysClassified() {
  // The variable is looked up by name on each call, so one that is registered later still takes
  // effect.
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* cheat = registry ? registry->Find("cheat_alwaysclassified") : nullptr;
  return cheat != nullptr && cheat->m_boolValue;
}

bool DebugEnabled() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* debug = registry ? registry->Find("s_debug") : nullptr;
  return debug != nullptr && debug->m_boolValue;
}

// A random fraction of the engine's table (0 to below 1).
float RandomFraction() {
  return static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
}

// One game tick in seconds by tx_tickspersecond.
float TickSeconds() {
  // A tick count of 0 or less falls back to 20, which avoids a division by zero and gives steps of
  // 0.05 seconds.
  const int ticks = tx_tickspersecond.GetInt();
  return 1.0f / static_cast<float>(ticks > 0 ? ticks : 20);
}

EPerson* AsPerson(ESceneObject* object) {
  return object != nullptr && object->GetType() == ACTOR_PERSON ? static_cast<EPerson*>(object)
                                                                : nullptr;
}

}  // namespace

// --- The danger record ---

bool EPersonDanger::SerializeTo(ESerializer& serializer) {
  // The fields carry no tags, so this order (strength, direction, kind) must stay the same as in
  // SerializeFrom.
  serializer.WriteFloat(strength);
  serializer.WriteVector(direction);
  serializer.WriteInt(kind);
  return !serializer.Failed();
}

// The kind goes through a plain integer and is stored only once all three reads have succeeded, so
// a failed read leaves the old kind in place. The value itself is not range checked.
bool EPersonDanger::SerializeFrom(ESerializer& serializer) {
  int32_t value = 0;
  serializer.ReadFloat(&strength);
  serializer.ReadVector(&direction);
  serializer.ReadInt(&value);
  if (serializer.Failed()) return false;
  kind = static_cast<EnergyType>(value);
  return true;
}

// --- Construction and destruction ---

EPerson::EPerson() : EGenericObject(ACTOR_PERSON) {
  Init();
  m_genderName = kGenderNames[kNoGenderIndex];
}

// Init runs first and gives the defaults of a civilian; the prototype then overrides them. With no
// prototype, or one of another kind, the person stays that default civilian.
EPerson::EPerson(EPrototype* prototype) : EGenericObject(ACTOR_PERSON, prototype) {
  Init();
  m_genderName = kGenderNames[kNoGenderIndex];
  if (prototype == nullptr || prototype->type != kPersonPrototypeKind) return;
  const auto* person = dynamic_cast<const EPersonPrototype*>(prototype);
  if (person == nullptr) return;
  const auto role = static_cast<PersonRole>(person->role);
  if (role != ROLE_UNKNOWN) SetRole(role, false);
  // A squad member's prototype type is handed to the role as its behaviour, so the role has to be
  // set before this.
  if (GetRole() == ROLE_SQUAD && m_roleInfo != nullptr) m_roleInfo->SetBehaviour(person->squadType);
  // Init sets the shootable flag for everyone. It can be taken away only here, after the role and
  // its behaviour are known, because IsBird reads both.
  if (IsBird()) m_flags &= ~static_cast<uint32_t>(OF_SHOOTABLE);
  if (GetRole() != ROLE_CIVILIAN) m_defaultMessageGroup = false;
  for (int i = 0; i < kInjuryReasonCount; ++i) m_resistances[i] = person->resistance[i];
  m_genderName = EObjectGameServices::Get()->GetIndexedString(person->gender);
}

// The qualified call names this class's own Cleanup, which ends by running the base one. Cleanup
// resets the fire object, hazard sign, quads and water effect as it releases them, so an earlier
// explicit call does no harm to those.
EPerson::~EPerson() {
  EPerson::Cleanup();
}

// Two ways to make a person: by actor type, without a prototype, and by prototype kind. Both
// return a plain new object and keep no pointer to it here.
void EPerson::RegisterPersonCreators() {
  EScene::RegisterActorCreator(ACTOR_PERSON, []() -> EActor* { return new EPerson(); });
  EScene::RegisterObjectCreator(kPersonPrototypeKind, [](EPrototype* prototype) -> ESceneObject* {
    return new EPerson(prototype);
  });
}

// Shared by both constructors. The base constructor has already run, so m_prototype can be read
// here, but the role is always civilian at this point; whatever depends on the real role belongs
// in the constructor after SetRole.
void EPerson::Init() {
  EObjectGameServices* game = EObjectGameServices::Get();
  m_classified = AlwaysClassified();
  m_defaultMessageGroup = true;
  m_medicalLifeGain = 10.0f;
  m_health = m_maxHealth = m_life = m_maxLife = 1000.0f;
  m_containerId = 0;
  m_bloodPuddle = false;
  m_injuredLifeDrain = m_contaminationLifeDrain = 2.0f;
  for (int i = 0; i < kContaminationTypeCount; ++i) m_contaminated[i] = m_reservedFlags[i] = false;
  for (float& resistance : m_resistances) resistance = 0.0f;
  m_injuryReason = INJUREREASON_UNKNOWN;
  m_state = PERSONSTATE_NORMAL;
  m_temporary = false;

  // Cleared before the test below, since in the editor or during the loading of a save no fire
  // object is made and the other methods take null to mean none.
  m_fireObject = nullptr;
  if (game->IsGameRunning() && !game->IsLoadingSaveGame()) {
    const auto* person = dynamic_cast<const EPersonPrototype*>(m_prototype);
    const char* material = person != nullptr && person->material.Length() > 0
                               ? person->material.GetText()
                               : "Standard";
    float heatResistance = 0.0f;
    m_fireObject = EPersonServices::Get()->CreatePersonFireObject(*this, material, &heatResistance);
    if (m_fireObject != nullptr) {
      m_resistances[INJUREREASON_FIRE] = heatResistance;
      EObjectFireServices::Get()->SetPosition(m_fireObject, m_position, m_rotation);
    }
  }

  m_equipment = EQUIP_NONE;
  m_equipmentModel = m_rightHandModel = nullptr;
  m_terrainClass = 9;

  // Every person starts with a role object, so GetRole answers civilian until SetRole or
  // SetRoleInfo replaces it.
  m_roleInfo = RoleInfo::Create(this, ROLE_CIVILIAN);

  m_arrested = false;
  m_personCommands.Clear();
  m_beingTreated = false;
  m_voiceTimer = 0.0f;
  // The first voice line waits between 5 and 35 seconds, so persons created together do not all
  // speak at once.
  m_voiceInterval = RandomFraction() * 30.0f + 5.0f;
  m_evasionStrength = 0.0f;
  m_vehicle = nullptr;
  m_enteredHouse = nullptr;
  m_reservedFlag2 = true;
  m_evasionLevel = 0;
  m_neverEvade = false;
  m_bloodLaid = false;
  // Starts between -10 and 5 seconds. As an idle variation needs more than 60, persons that stand
  // idle from the start become ready for one some 55 to 70 seconds later, not all in the same
  // step.
  m_idleTimer = RandomFraction() * 15.0f - 10.0f;

  EPersonServices* services = EPersonServices::Get();
  // Only the two backgrounds are created with a frame. A handle of -1 stands for no quad, and the
  // drawing and cleanup code skip it.
  for (int i = 0; i < kStatusQuadCount; ++i) {
    const bool background = i == kHealthBackground || i == kLifeBackground;
    m_statusQuads[i] = services->CreateScreenQuad(background, kStatusQuadOrder);
  }

  m_animationLock = m_foundByDog = m_stunned = false;
  m_hazardSignModel = nullptr;
  m_waterEffect = nullptr;
  m_movementSpeed = 4.0f;
  m_routeJumpCounter = m_energyJumpCounter = 0;
  m_flags |= OF_SHOOTABLE;
  m_idleVariation = false;
  m_arrestedBy = -1;
  m_dangers.reserve(6);
}

// --- The game object's operations ---

void EPerson::Cleanup() {
  if (m_fireObject != nullptr) {
    EObjectFireServices::Get()->ReleaseFireObject(m_fireObject);
    m_fireObject = nullptr;
  }
  // From here on GetRole returns ROLE_UNKNOWN, so the calls below must not count on a role.
  m_roleInfo.reset();
  RemoveEquipment();
  if (m_hazardSignModel != nullptr) {
    Ostra::Game.RemoveEntityAndFreeModel(m_hazardSignModel);
    m_hazardSignModel = nullptr;
  }
  RemoveRightHandObject();
  EPersonServices* services = EPersonServices::Get();
  for (int& quad : m_statusQuads) {
    if (quad == -1) continue;
    services->HideScreenQuad(quad);
    services->ReleaseScreenQuad(quad);
    quad = -1;
  }
  if (m_waterEffect != nullptr) {
    services->DestroyEffect(m_waterEffect);
    m_waterEffect = nullptr;
  }
  // The base part goes last, after the person has given back what it holds itself.
  EGenericObject::Cleanup();
}

void EPerson::Hide() {
  EGenericObject::Hide();
  if (EObjectGameServices::Get()->IsGameRunning()) HideStatusQuads();
}

bool EPerson::SetModel(const char* model) {
  return EGenericObject::SetModel(model);
}

// The fire object is not one of the base class's children, so it has to be moved to the person
// separately, here and in RebuildChildren.
void EPerson::UpdateChildren() {
  EGenericObject::UpdateChildren();
  PlaceFireObject();
}

void EPerson::RebuildChildren() {
  EGenericObject::RebuildChildren();
  PlaceFireObject();
}

void EPerson::PlaceFireObject() {
  if (m_fireObject != nullptr)
    EObjectFireServices::Get()->SetPosition(m_fireObject, m_position, m_rotation);
}

void EPerson::PlayDefaultAnimation() {
  // The pending name is read before the base call, which may use it up, and the flag is set after
  // it, because SetAnimation clears m_idleVariation.
  const bool idle = m_pendingAnimation.Length() >= 4 &&
                    std::strncmp(m_pendingAnimation.GetText(), "idle", 4) == 0;
  EGenericObject::PlayDefaultAnimation();
  if (idle) m_idleVariation = true;
}

void EPerson::SetInsideWater(bool inside) {
  // A person crossing a bridge is above the water, so entering is refused while that action runs.
  // Leaving the water is still accepted.
  if (inside && IsCurrentAction("EActionCrossBridge")) return;
  const bool changed = m_insideWater != inside;
  m_insideWater = inside;
  // Without a change no animation is restarted, so this can be called in each step with the same
  // value.
  if (!changed) return;
  if (m_movingObstacle) {
    SetWalkAnimation(false);
  } else if (IsIdle()) {
    SetIdleAnimation();
  }
}

// The place of this person relative to its leader, in the leader's axes; UpdateLedPerson turns it
// by the leader's rotation. Animals, and any model with a bark animation, go 35 units to the
// negative y side instead of the usual place.
void EPerson::GetLinkOffset(OstVector_cl& out) {
  if (GetRole() == ROLE_ANIMAL || HasAnimation("bark")) {
    out = OstVector_cl(0.0f, -35.0f, 0.0f);
    return;
  }
  EGenericObject::GetLinkOffset(out);
}

void EPerson::ReleaseEntity() {
  EGenericObject::ReleaseEntity();
  // Only the engine side goes: the person keeps what it holds.
  RemoveEquipmentModel();
  if (m_hazardSignModel != nullptr) {
    Ostra::Game.RemoveEntityAndFreeModel(m_hazardSignModel);
    m_hazardSignModel = nullptr;
  }
}

// Changes only the height. A bird is put 800 above the terrain, so terrain at 120 gives 920;
// others stand on the ground that is found from 50 above the given height. Without a scene the
// position stays as it is.
void EPerson::ComputePlacement(OstVector_cl& position, OstMatrix3x3_cl& rotation) {
  (void)rotation;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  EGrid& grid = scene->GetGrid();
  if (IsBird()) {
    position.z = grid.GetTerrainHeight(position.x, position.y) + 800.0f;
    return;
  }
  position.z = grid.GetGroundHeight(OstVector_cl(position.x, position.y, position.z + 50.0f));
}

// The behaviour value of an animal role is its kind. For other roles the same number means
// something else, which is why the role is tested first.
bool EPerson::IsBird() const {
  if (GetRole() != ROLE_ANIMAL || m_roleInfo == nullptr) return false;
  const int kind = m_roleInfo->GetBehaviour();
  return kind >= kFirstBirdKind && kind <= kLastBirdKind;
}

// Any new animation ends the lock and the idle variation. Code that wants either of them must set
// it after this call.
void EPerson::SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) {
  m_animationLock = false;
  m_idleVariation = false;
  EGenericObject::SetAnimation(name, oneShot, forceUpdate);
}

// Passes the same vector on to the carried and the led person, so they keep up with the drawn
// model between the game steps that place them exactly. An id of -1, or one the scene does not
// know as a person, is skipped.
void EPerson::UpdateChildTransforms(const OstVector_cl& movement) {
  EGenericObject::UpdateChildTransforms(movement);
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  for (int id : {m_carriedPersonId, m_ledPersonId}) {
    if (id == -1) continue;
    if (EPerson* other = AsPerson(scene->GetPerson(id))) other->MoveBy(movement);
  }
}

// The role decides the speed. Without a role object it is 4 running or 2 walking, halved while
// something is towed, so a running person that tows moves at 2.
float EPerson::GetSpeed() const {
  if (m_roleInfo != nullptr) return m_roleInfo->GetSpeed();
  float speed = ShouldRun() ? 4.0f : 2.0f;
  if (m_towedObjectId != -1) speed *= 0.5f;
  return speed;
}

// While this is true UpdatePathStep does nothing at all: no moves are pushed and the end of the
// path is not handled. The path itself is kept and goes on once the person is visible, free and
// out of the vehicle.
bool EPerson::SkipsObjectPathStep() const {
  return IsHidden() || (m_flags & OF_HIDDEN) != 0 || m_arrested || m_vehicle != nullptr;
}

int EPerson::GetPersonRole() const {
  return static_cast<int>(GetRole());
}

// --- The per-tick update ---

bool EPerson::Update() {
  // Both profiling ids are made together on the first call, so testing one of them is enough.
  if (g_updateProfilingId == 0) {
    g_updateProfilingId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_updateProfilingId, "Person update", 1);
    g_roleProfilingId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_roleProfilingId, "Person role update", 1);
  }
  OstProfilingScope profile(g_updateProfilingId);
  EObjectGameServices* game = EObjectGameServices::Get();
  EPersonServices* services = EPersonServices::Get();
  const float stepSec = game->GetStepSeconds();

  m_voiceTimer += stepSec;

  const bool ragdoll = IsRagdoll();
  // Blood is placed once, when the falling body has come to rest and the person is no longer in
  // the normal state. This stands before the base update, since that may end the call early.
  if (ragdoll && EObjectPhysicsServices::Get()->IsResting(m_physicsObject) &&
      m_state != PERSONSTATE_NORMAL && !m_bloodLaid) {
    services->PlaceBloodSpot(*this, m_position, 32.0f, 60.0f, tx_ineditor.m_boolValue);
    m_bloodLaid = true;
  }

  // A true result goes straight back to the caller, and nothing below touches the person any more.
  if (EGenericObject::Update()) return true;

  UpdateEquipmentTransform();
  UpdateRightHandObject();
  UpdateHazardSign();

  // Works in one direction: once classified, a person stays so here even if the variable is
  // switched off again.
  if (!m_classified) m_classified = AlwaysClassified();

  // A locked animation plays to its end and then gives way to the injured one. A ragdoll is posed
  // by the physics, so for it the lock is dropped without starting an animation.
  if (m_animationLock) {
    if (ragdoll) {
      m_animationLock = false;
    } else if (IsAnimationFinished()) {
      m_animationLock = false;
      SetInjuredAnimation();
    }
  }

  // The dead still have their equipment, right hand object and sign updated above, but take no
  // part in life, voice, role or danger handling.
  if (m_state == PERSONSTATE_DEAD) return false;

  if (m_stunned && game->GetGameTime() > m_stunEndTime) m_stunned = false;

  const bool excluded = IsExcludedByAreaRule();
  // A comatose person loses one tick's worth of life per call, 0.05 at 20 ticks per second, and
  // dies on reaching kDeathLife. The return keeps the drain in UpdateVoiceAndLife from being
  // applied on top; a comatose person excluded by the area rule goes on to that method instead.
  if (m_state == PERSONSTATE_COMATOSE && !excluded) {
    m_life -= TickSeconds();
    if (m_life <= kDeathLife) Die();
    return false;
  }

  UpdateVoiceAndLife(excluded);

  UpdateContamination();

  // Only a person in the normal state acts in its role, and only while it is not hidden.
  if (m_state == PERSONSTATE_NORMAL) {
    if (!IsHidden() && (m_flags & OF_HIDDEN) == 0 && m_roleInfo != nullptr) {
      OstProfilingScope roleProfile(g_roleProfilingId);
      m_roleInfo->Update();
    }
    if (game->IsFirstUpdateSlice()) EvaluateDangers();
  }
  // The clearing must follow EvaluateDangers, which needs the dangers gathered since the last
  // first slice. It is done for injured persons too, whose dangers are dropped without being
  // evaluated.
  if (game->IsFirstUpdateSlice()) m_dangers.clear();

  UpdateWaterEffect();
  UpdateIdleTimer(stepSec);
  return false;
}

bool EPerson::IsRagdoll() const {
  return m_physicsObject != nullptr && EObjectPhysicsServices::Get()->GetKind(m_physicsObject) ==
                                           EObjectPhysicsServices::kRigidBodies;
}

// True only in freeplay, for a visible person outside the map. Hidden persons are never excluded,
// wherever their position is.
bool EPerson::IsExcludedByAreaRule() const {
  if (!EObjectGameServices::Get()->IsFreeplay()) return false;
  if (IsHidden() || (m_flags & OF_HIDDEN) != 0) return false;
  return !IsInsideMap();
}

void EPerson::Die() {
  // With this state set, Update returns before the life code, so a death reached there is counted
  // once.
  m_state = PERSONSTATE_DEAD;
  // Takes back the overshoot of the last step, so that a dead person has exactly this life value.
  m_life = kDeathLife;
  CountStatistics("deaths");
  EObjectGameServices* game = EObjectGameServices::Get();
  if (game->IsFreeplay()) game->AddCleanupForPerson(this);
}

void EPerson::PlayVoice(const char* line) {
  // A person without a person prototype is passed on with voice -1.
  const auto* person = dynamic_cast<const EPersonPrototype*>(m_prototype);
  EPersonServices::Get()->PlayVoice(m_genderName.GetText(), person ? person->voice : -1, line,
                                    m_position);
}

void EPerson::UpdateVoiceAndLife(bool excluded) {
  EPersonServices* services = EPersonServices::Get();
  // Being carried comes first, in any state. Resetting the timer here also keeps the injured or
  // treated line below from playing in the same call.
  if (m_carrierId != -1 && m_voiceTimer > m_voiceInterval) {
    PlayVoice("carried");
    m_voiceTimer = 0.0f;
    m_voiceInterval = RandomFraction() * 20.0f + 10.0f;
  }
  if (m_state != PERSONSTATE_INJURED && m_state != PERSONSTATE_COMATOSE) return;

  UpdateInjuredLifeDrain(excluded);

  // The life drain above runs whether or not the person is on screen; only the voice needs it to
  // be visible. The comatose are silent here.
  if (m_state != PERSONSTATE_INJURED || !services->WasVisibleLastFrame(m_entity)) return;
  // The timer is reset only when a line is played. If it ran out while the person was out of view,
  // the line comes as soon as the person is seen again.
  if (m_voiceTimer <= m_voiceInterval) return;
  if (m_beingTreated) {
    PlayVoice("treated");
    m_voiceTimer = 0.0f;
    // 10 to 20 seconds, while the carried and injured lines come 10 to 30 seconds apart.
    m_voiceInterval = (RandomFraction() + 1.0f) * 10.0f;
  } else if (m_vehicle == nullptr && !m_insideWater && GetRole() != ROLE_ANIMAL) {
    PlayVoice("injured");
    m_voiceTimer = 0.0f;
    m_voiceInterval = RandomFraction() * 20.0f + 10.0f;
  }
}

void EPerson::UpdateWaterEffect() {
  EPersonServices* services = EPersonServices::Get();
  // The effect lives as long as the person is in the water and neither comatose nor dead. Its kind
  // is chosen when it is created and is not changed afterwards; if none could be created, the next
  // update tries again.
  if (m_insideWater && m_state != PERSONSTATE_COMATOSE && m_state != PERSONSTATE_DEAD) {
    if (m_waterEffect == nullptr)
      m_waterEffect = services->CreateEffect(CanDive() ? "waves01" : "watersplashes01", m_position);
    if (m_waterEffect != nullptr) services->MoveEffect(m_waterEffect, m_position);
  } else if (m_waterEffect != nullptr) {
    services->DestroyEffect(m_waterEffect);
    m_waterEffect = nullptr;
  }
}

void EPerson::UpdateIdleTimer(float stepSec) {
  const bool mayVary = (IsIdle() || IsWaiting()) && m_state == PERSONSTATE_NORMAL && !m_arrested &&
                       m_vehicle == nullptr && m_carrierId == -1 && !m_beingTreated &&
                       !m_insideWater && GetRole() != ROLE_ANIMAL;
  // Any running animation that is not itself an idle variation restarts the count, as does
  // everything that rules out idling.
  if (!mayVary || (m_currentAnimation != nullptr && !m_idleVariation)) {
    m_idleTimer = 0.0f;
    return;
  }
  m_idleTimer += stepSec;
  // Past 60 seconds each update has a chance of about 1 in 100, so at 20 updates per second the
  // variation starts after some 5 seconds more on average.
  if (m_idleTimer > 60.0f && RandomFraction() <= 0.01f) {
    m_idleVariation = true;
    m_idleTimer = RandomFraction() * 10.0f - 5.0f;
  }
}

// --- Roles, fleeing, arrest, houses ---

void EPerson::SetRoleInfo(std::unique_ptr<RoleInfo> roleInfo) {
  // Null is ignored, so a person never loses its role this way. The new role must be in place
  // before CanBeCommanded, which reads it.
  if (roleInfo == nullptr) return;
  m_roleInfo = std::move(roleInfo);
  SetCommandable(CanBeCommanded());
}

PersonRole EPerson::GetRole() const {
  return m_roleInfo ? m_roleInfo->GetRole() : ROLE_UNKNOWN;
}

void EPerson::SetFleeing(bool fleeing) {
  if (m_roleInfo == nullptr || m_roleInfo->IsFleeing() == fleeing) return;
  m_roleInfo->SetFleeing(fleeing);
  EScene* scene = EScene::GetInstance();
  if (fleeing) {
    EActor* path = scene ? scene->FindPath(m_escapePathName.GetText()) : nullptr;
    // SetObjectPath appends its moves to the queue, so what the person was doing has to be cleared
    // first for it to flee at once. The speed of 0 stands for the path's own.
    ClearActions();
    if (path != nullptr) SetObjectPath(static_cast<EPath*>(path), true, 0.0f, false);
    return;
  }
  // On calming down the queue is not cleared, so the moves of the standard path line up behind
  // what is still in it.
  EActor* path = scene ? scene->FindPath(m_standardPathName.GetText()) : nullptr;
  if (path != nullptr) SetObjectPath(static_cast<EPath*>(path), true, 0.0f, false);
}

bool EPerson::IsFleeing() const {
  return m_roleInfo && m_roleInfo->IsFleeing();
}

bool EPerson::StartFleeing() {
  if (IsFleeing()) return false;
  SetFleeing(true);
  // A gangster that flees also changes its behaviour: one guarding a hostage turns to attacking
  // all, an armed civilian to attacking the squad. Other behaviours stay, and nothing here changes
  // them back.
  if (GetRole() == ROLE_GANGSTER && m_roleInfo != nullptr) {
    const int behaviour = m_roleInfo->GetBehaviour();
    if (behaviour == BEHAVIOUR_GANGSTER_GUARDHOSTAGE) {
      m_roleInfo->SetBehaviour(BEHAVIOUR_GANGSTER_ATTACKALL);
    } else if (behaviour == BEHAVIOUR_GANGSTER_CIVILARMED) {
      m_roleInfo->SetBehaviour(BEHAVIOUR_GANGSTER_ATTACKSQUAD);
    }
  }
  return true;
}

void EPerson::SetArrested(bool arrested, EGenericObject* unit) {
  // A second arrest changes nothing, so the unit that came first stays recorded. A release is
  // always carried out.
  if (arrested && m_arrested) return;
  m_arrested = arrested;
  if (arrested) {
    m_arrestedBy = unit != nullptr ? unit->GetID() : -1;
    ClearActions();
    SetCommandable(false);
    SetVelocity(OstVector_cl(0.0f, 0.0f, 0.0f));
    return;
  }
  m_arrestedBy = -1;
  // CanBeCommanded tests m_arrested, which has been updated above. Control comes back only to a
  // healthy squad member that is not in a vehicle and not carried.
  if (CanBeCommanded()) SetCommandable(true);
}

void EPerson::ReleaseLinkedPerson() {
  if (m_ledPersonId == -1) return;
  EScene* scene = EScene::GetInstance();
  if (EPerson* led = AsPerson(scene ? scene->GetPerson(m_ledPersonId) : nullptr))
    led->SetArrested(false, this);
  // The link is dropped and the leader goes idle even if the led person can no longer be found.
  m_ledPersonId = -1;
  SetIdleAnimation();
}

void EPerson::SetEnteredHouse(EGenericObject* house) {
  // The early return keeps the person from being removed from and added to the same house again on
  // repeated calls.
  if (house == m_enteredHouse) return;
  EPersonServices* services = EPersonServices::Get();
  const bool squad = GetRole() == ROLE_SQUAD;
  if (m_enteredHouse != nullptr) services->RemovePersonFromHouse(*m_enteredHouse, *this, squad);
  m_enteredHouse = house;
  if (house != nullptr) services->AddPersonToHouse(*house, *this, squad);
  // The id always follows the pointer, with -1 for no house.
  m_parentHouseId = house != nullptr ? house->GetID() : -1;
}

void EPerson::UpdateEnteredHouse() {
  EGenericObject* house = FindEnclosingHouse();
  // Finding no house does not take the person out of the one it has entered; that needs
  // SetEnteredHouse with null.
  if (house == nullptr) return;
  SetEnteredHouse(house);
  // SetEnteredHouse leaves the id alone when the house is unchanged, so in the editor it is
  // written here again.
  if (tx_ineditor.m_boolValue) m_parentHouseId = house->GetID();
}

void EPerson::SetBeingTreated(bool treated) {
  if (treated == m_beingTreated) return;
  m_beingTreated = treated;
  if (treated) ClearActions();
}

bool EPerson::CanBeCommanded() const {
  // Rescue dogs follow their own search, never the player's commands.
  if (m_roleInfo != nullptr && m_roleInfo->IsRescueDog()) return false;
  return GetRole() == ROLE_SQUAD && m_state == PERSONSTATE_NORMAL && !m_arrested &&
         m_vehicle == nullptr && m_carrierId == -1;
}

bool EPerson::CanGiveWay() const {
  const PersonRole role = GetRole();
  return (role == ROLE_CIVILIAN || role == ROLE_ANIMAL) && m_state == PERSONSTATE_NORMAL &&
         !m_arrested;
}

bool EPerson::ShouldRun() const {
  // Squad members run by default if their model can, unless heavy equipment, a carried or led
  // person or the Negotiate command slows them down. All others walk unless they flee or their
  // evasion level is 2.
  if (GetRole() == ROLE_SQUAD) {
    const bool slow = m_equipment == EQUIP_FIRE_EXTINGUISHER || m_equipment == EQUIP_SHEARS ||
                      m_equipment == EQUIP_CHAINSAW || m_equipment == EQUIP_FIREAXE;
    return !slow && m_carriedPersonId == -1 && m_ledPersonId == -1 && !HasCommand("Negotiate") &&
           HasAnimation("run");
  }
  return IsFleeing() || m_evasionLevel == 2;
}

void EPerson::SetAimTarget(EActor* target) {
  m_aimTarget = target != nullptr ? target->GetID() : -1;
}

namespace {

const EMessageGroup* FindGroup(const EPerson& person) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return nullptr;
  // The scene's default group is used while the person's flag says so, otherwise the person's own
  // group.
  const BLString& name =
      person.UsesDefaultMessageGroup() ? scene->GetDefaultMessageGroup() : person.GetMessageGroup();
  return scene->FindMessageGroup(name.GetText());
}

}  // namespace

bool EPerson::CanBeAsked() const {
  const EMessageGroup* group = FindGroup(*this);
  return group != nullptr && !group->messages.empty();
}

const BLWString& EPerson::GetRandomMessage() const {
  // Returned when there is nothing to say; being static, it keeps the returned reference valid
  // after the call.
  static const BLWString kEmpty;
  const EMessageGroup* group = FindGroup(*this);
  if (group == nullptr || group->messages.empty()) return kEmpty;
  // The remainder keeps the index in range: with 3 messages a random 7 picks index 1. The test for
  // an empty list above also prevents a remainder by zero.
  return group->messages[static_cast<size_t>(BLRand()) % group->messages.size()];
}

void EPerson::SetDefaultMessageGroup() {
  m_messageGroup = "";
  m_defaultMessageGroup = true;
}

void EPerson::SetMessageGroup(const char* name) {
  // A null name is stored as an empty one and still turns the default group off;
  // SetDefaultMessageGroup switches it on again.
  m_defaultMessageGroup = false;
  m_messageGroup = name != nullptr ? name : "";
}

void EPerson::ResumePath() {
  if (m_arrested || m_state != PERSONSTATE_NORMAL || m_vehicle != nullptr || m_carrierId != -1)
    return;
  // Appended before the path, so the random wait of up to 4 comes ahead of the path's moves and
  // persons resuming together do not set off in step.
  PushActionWait(static_cast<ActionInsertMode>(kActionAppend), RandomFraction() * 4.0f);
  const BLString& name = IsFleeing() ? m_escapePathName : m_standardPathName;
  SetObjectPath(name.GetText(), true, 0.0f, false);
}

// --- The status bars ---

void EPerson::HideStatusQuads() {
  EPersonServices* services = EPersonServices::Get();
  for (int quad : m_statusQuads) {
    if (quad != -1 && services->IsScreenQuadVisible(quad)) services->HideScreenQuad(quad);
  }
}

void EPerson::ShowStatusQuad(StatusQuad quad, float left, float top, float right, float bottom,
                             uint32_t argb) {
  const int handle = m_statusQuads[quad];
  if (handle == -1) return;
  EPersonServices* services = EPersonServices::Get();
  // The geometry is set before the quad is shown, so it does not appear at its old place.
  services->SetScreenQuadGeometry(handle, left, top, right, bottom, argb);
  if (!services->IsScreenQuadVisible(handle)) services->ShowScreenQuad(handle);
}

void EPerson::HideStatusQuad(StatusQuad quad) {
  const int handle = m_statusQuads[quad];
  EPersonServices* services = EPersonServices::Get();
  if (handle != -1 && services->IsScreenQuadVisible(handle)) services->HideScreenQuad(handle);
}

void EPerson::DrawStatus() {
  EPersonServices* services = EPersonServices::Get();
  const bool gameRunning = EObjectGameServices::Get()->IsGameRunning();
  const bool hidden = IsHidden() || (m_flags & OF_HIDDEN) != 0;
  const bool visible = services->WasVisibleLastFrame(m_entity);
  // Outside a running game nothing is hidden here, and nothing is drawn further down either.
  if ((hidden || !IsSelected() || !m_classified || !visible) && gameRunning) HideStatusQuads();

  // The debug text shows health and life for every person this is called for, even a hidden one.
  if (DebugEnabled()) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f/%.1f", m_health, m_life);
    services->DrawText3D(m_position, text);
  }
  if (hidden || !m_classified || !visible) return;

  bool anchored = false;
  float x = 0.0f;
  float y = 0.0f;
  // The bar hangs on whichever of these four corners lies highest on the screen, that is, has the
  // smallest y. With heights of 210, 204 and 220 the second is taken along with its x; corners
  // that do not project are left out.
  for (int corner = 4; corner < 8; ++corner) {
    float cx = 0.0f;
    float cy = 0.0f;
    if (!services->ProjectToScreen(GetOrientedBBoxPoint(corner), cx, cy)) continue;
    if (!anchored || cy < y) {
      x = cx;
      y = cy;
      anchored = true;
    }
  }
  if (!anchored) {
    HideStatusQuads();
    return;
  }
  if (!gameRunning || !IsSelected()) return;

  // Only one bar is shown at a time: health while there is any, otherwise life. The fill is at
  // most 20 wide at full value, so 250 of 1000 health gives 5, from x - 10 to x - 5.
  if (m_health > 0.0f) {
    const float fill = m_maxHealth > 0.0f ? 20.0f * m_health / m_maxHealth : 0.0f;
    ShowStatusQuad(kHealthBackground, x - 11.0f, y - 4.0f, x + 11.0f, y, kBarBackground);
    ShowStatusQuad(kHealthBar, x - 10.0f, y - 3.0f, x - 10.0f + fill, y - 1.0f, kHealthBarColour);
    HideStatusQuad(kLifeBackground);
    HideStatusQuad(kLifeBar);
    return;
  }
  float left = x - 10.0f;
  float right = left + (m_maxLife > 0.0f ? 20.0f * m_life / m_maxLife : 0.0f);
  // Below 0 the life bar no longer fills from the left but shrinks towards its middle: at -15 it
  // reaches from x - 5 to x + 5, and at -30 its width is 0.
  if (m_life < 0.0f) {
    const float halfWidth = (1.0f + m_life / 30.0f) * 10.0f;
    left = x - halfWidth;
    right = x + halfWidth;
  }
  ShowStatusQuad(kLifeBackground, x - 11.0f, y - 4.0f, x + 11.0f, y, kBarBackground);
  ShowStatusQuad(kLifeBar, left, y - 3.0f, right, y - 1.0f, kLifeBarColour);
  HideStatusQuad(kHealthBackground);
  HideStatusQuad(kHealthBar);
}
