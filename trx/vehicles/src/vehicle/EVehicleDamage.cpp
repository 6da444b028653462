// The vehicle's damage and destruction: damage and relief, the smoke, the
// damage part of the per-step update, the energy it receives, the wreck
// without explosion (Destroy) and with one (Explode), the thrown-up motion
// after the blast, the burn mark, the casualties of a wreck and the
// vehicle's leaving the scene.
#include "vehicles/vehicle/EVehicle.h"

#include "actions/base/ActionTypes.h"
#include "actions/classes/EVehicleActionServices.h"
#include "baselib/console/BLConsoleVar.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "physics/PHPhysicsObject.h"
#include "vehicles/base/EVehicleGameServices.h"
#include "vehicles/vehicle/EVehicleRole.h"
#include "world/actors/EditorMode.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"
#include "vehicle/VehicleSupport.h"

namespace {

// Below this share of the maximum energy the vehicle smokes and its crew
// gets out.
constexpr float kSmokeShare = 0.1f;
// Relief (damage amounts not above 0) summed beyond this puts the smoke out.
constexpr float kSmokeReliefLimit = -7500.0f;
// A smoking vehicle loses this share of its maximum energy per second.
constexpr float kSmokeLossPerSecond = 0.002f;
constexpr float kRepairPerStep = 2.5f;
constexpr const char* kSmokeEffect = "carsmoke01";
constexpr const char* kDefaultExplosionEffect = "carexplosion01";
constexpr const char* kExplosionSound = "mod:Audio/FX/destruction/explosion04.wav";
// A flight shot's wreck waits this long before it leaves play.
constexpr float kFlightShotWreckWaitSec = 1.5f;
// A road block halts a path-following vehicle this long; the rocking time
// set at the halt is already over, so it does not rock there.
constexpr float kRoadBlockWaitSec = 5.0f;
constexpr float kRoadBlockRockingTime = 3.0f;
// The thrown-up motion: height (2.6 t - 4.905 t^2) x 128 over the base.
constexpr float kJumpSpeed = 2.6f;
constexpr float kJumpGravity = 4.905f;
constexpr float kJumpScale = 128.0f;
// The burn mark: 1.4 x the vehicle's 2D radius, turned at random by up to
// 180 degrees.
constexpr float kBurnMarkScale = 1.4f;
constexpr int kBurnMarkRotationRange = 180;

// The game speed belongs to the Game controller; it is read by name and is
// 1 while nothing registers it.
float VehicleGameSpeed() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* speed = registry != nullptr ? registry->Find("tx_gamespeed") : nullptr;
  return speed != nullptr ? speed->m_floatValue : 1.0f;
}

float StepsPerSecond() {
  const int steps = tx_tickspersecond.m_intValue;
  return steps > 0 ? static_cast<float>(steps) : 20.0f;
}

// The mission counters a casualty of the role kind raises, null-terminated.
const char* const* CasualtyCounters(int role) {
  static const char* const kCivil[] = {"Civil injuries", "Person injuries", "Civil deaths",
                                       "Person deaths", nullptr};
  static const char* const kSquad[] = {"Squad injuries", "Person injuries", "Squad deaths",
                                       "Person deaths", nullptr};
  static const char* const kGangster[] = {"Gangster injuries", "Person injuries", "Gangster deaths",
                                          "Person deaths", nullptr};
  static const char* const kAnimal[] = {"Animal injuries", "Animal deaths", nullptr};
  static const char* const kNone[] = {nullptr};
  switch (role) {
    case ROLE_CIVILIAN:
    case ROLE_DROWNING:
      return kCivil;
    case ROLE_SQUAD:
      return kSquad;
    case ROLE_GANGSTER:
      return kGangster;
    case ROLE_ANIMAL:
      return kAnimal;
    default:
      return kNone;
  }
}

// The one death counter a person who dies with a vehicle leaving the scene
// raises; null for a role kind without one.
const char* DeathCounter(int role) {
  switch (role) {
    case ROLE_CIVILIAN:
    case ROLE_DROWNING:
      return "Civil deaths";
    case ROLE_SQUAD:
      return "Squad deaths";
    case ROLE_GANGSTER:
      return "Gangster deaths";
    case ROLE_ANIMAL:
      return "Animal deaths";
    default:
      return nullptr;
  }
}

}  // namespace

// --- Damage and relief ---

void EVehicle::Damage(float amount) {
  if (m_destroyed) return;
  if (amount <= 0.0f) {
    m_smokeRelief += amount;
    if (m_smokeRelief < kSmokeReliefLimit) {
      m_smokeRelief = 0.0f;
      StopSmoke();
      m_damaged = false;
    }
    return;
  }
  m_damaged = true;
  m_energy -= amount;
  if (m_energy < kSmokeShare * m_maxEnergy && !m_smoking) {
    StartSmoke();
    // The player can no longer order a burning-out vehicle; its crew and
    // its transported persons get out.
    m_commands.Clear();
    ClearActions();
    if (m_objectPath != nullptr) SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
    OrderPlacesOut(m_passengers);
    OrderPlacesOut(m_transports);
  }
  if (m_energy < 0.0f) m_energy = 0.0f;
}

void EVehicle::OrderPlacesOut(const BLArray<int32_t>& places) {
  for (int i = 0; i < places.GetSize(); ++i) {
    if (EGenericObject* person = vehicle_support::ScenePerson(places[i]))
      person->PushActionLeaveCar(ACTION_NEWLIST, this);
  }
}

// --- The smoke ---

OstVector_cl EVehicle::GetSmokePoint() const {
  const OstBoundingBox_cl& box = GetBounds();
  const OstVector_cl offset = m_rotation * OstVector_cl(0.4f * (box.maxX - box.minX), 0.0f, 0.0f);
  return OstVector_cl(m_position.x + offset.x, m_position.y + offset.y, box.maxZ + offset.z);
}

void EVehicle::StartSmoke() {
  if (m_smoking) return;
  m_smokeEffectName = kSmokeEffect;
  m_smokeEffect = ParticleManager::GetInstance()->CreateEffect(kSmokeEffect);
  if (m_smokeEffect != nullptr) m_smokeEffect->SetPosition(GetSmokePoint());
  m_smoking = true;
}

void EVehicle::StopSmoke() {
  if (!m_smoking) return;
  if (m_smokeEffect != nullptr) ParticleManager::GetInstance()->DestroyEffect(m_smokeEffect);
  m_smokeEffect = nullptr;
  m_smoking = false;
}

// --- The damage part of the update ---

void EVehicle::UpdateDamageStep() {
  if (m_smoking) {
    if (m_smokeEffect != nullptr) m_smokeEffect->SetPosition(GetSmokePoint());
    Damage(m_maxEnergy / StepsPerSecond() * kSmokeLossPerSecond);
  }
  if (m_destroyed) return;
  if (m_energy <= 0.0f) {
    m_energy = 0.0f;
    StopSmoke();
    Explode();
    SetCommandable(false);
    if (m_hitInFlight) {
      // A vehicle shot down in flight leaves play after a moment.
      m_hitInFlight = false;
      PushActionWait(ACTION_NEWLIST, kFlightShotWreckWaitSec);
      PushActionDeleteOwner(ACTION_APPEND);
    }
  }
  if (m_repairing) m_energy += kRepairPerStep;
  if (!IsHidden() && m_role != nullptr) m_role->Update();
  if (m_pendingShotDamage > 0.0f) {
    Damage(m_pendingShotDamage);
    m_pendingShotDamage = 0.0f;
    if (m_energy > 0.0f) m_hitInFlight = false;
  }
}

// --- Energy received ---

void EVehicle::ReceiveEnergy(EnergyType type, float amount, EActor* source) {
  if (!IsInsideMap()) return;
  EObjectGameServices* game = EObjectGameServices::Get();
  if (game->IsFreeplay()) EVehicleGameServices::Get()->OnVehicleEnergy(this, source, type);
  switch (type) {
    case ENERGYTYPE_FIRE:
      Damage(amount);
      break;
    case ENERGYTYPE_FLIGHTSHOT:
      m_hitInFlight = true;
      [[fallthrough]];
    case ENERGYTYPE_SHOT:
      // Only what passes the resistance hurts, and only at the next update.
      if (amount - m_shotResistance > 0.0f) m_pendingShotDamage += amount - m_shotResistance;
      break;
    case ENERGYTYPE_WATER:
    case ENERGYTYPE_WATER_FROM_OUSIDE:
      if (m_fireObject != nullptr) {
        EObjectFireServices::Get()->ApplyEnergy(m_fireObject, amount, game->GetStepSeconds(),
                                                nullptr);
      }
      break;
    case ENERGYTYPE_POLICEBLOCK:
      HaltAtRoadBlock();
      break;
    default:
      break;
  }
}

void EVehicle::HaltAtRoadBlock() {
  EPath* path = m_objectPath;
  if (m_legacyState != 0 || path == nullptr || IsCurrentAction("EActionWait")) return;
  // The vehicle halts at the block and takes up its path again after the
  // wait, with the direction and speed it had.
  const bool forward = m_pathForward;
  const float speed = m_pathSpeed;
  PushActionWait(ACTION_NEWLIST, kRoadBlockWaitSec);
  PushActionUsePath(ACTION_APPEND, path, forward, speed);
  m_rockingTime = kRoadBlockRockingTime;
  SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
}

// --- Wrecks ---

void EVehicle::BeginWreck() {
  EObjectGameServices* game = EObjectGameServices::Get();
  if (game->IsFreeplay()) EVehicleActionServices::Get()->AddFreeplayCleanupForVehicle(this);
  if (IsSelected()) {
    if (EScene* scene = EScene::GetInstance()) scene->Deselect(this);
  }
  game->OnObjectDestroyed(this);
  m_destroyed = true;
  ReleaseLights();
  for (auto* node = m_lightStates.GetFirst(); node != nullptr; node = m_lightStates.GetNext(node))
    node->GetValue() = false;
  m_energy = 0.0f;
  StopSmoke();
  if (m_role != nullptr) m_role->OnDestroyed();
}

const char* EVehicle::ChooseWreckModel() const {
  const EVehiclePrototype* prototype = GetVehiclePrototype();
  if (prototype == nullptr || prototype->wreck.Length() == 0) return kDefaultWreckModel;
  const EPrototype* wreck =
      EPrototypeManager::GetInstance()->FindPrototype(prototype->wreck.GetText());
  if (wreck == nullptr || wreck->modelName.Length() == 0) return kDefaultWreckModel;
  return wreck->modelName.GetText();
}

OstBaseEntity_cl* EVehicle::CreateWreckEntity(const char* model) {
  OstBaseEntity_cl* entity =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", m_position, nullptr, model);
  if (entity == nullptr) return nullptr;
  entity->SetRotationMatrix(m_rotation);
  entity->SetUserData(static_cast<ESceneObject*>(this));
  // The object's own entity, not a part's.
  entity->SetGameMarker(1);
  entity->SetInvisibleInWorld(false);
  entity->SetInvisibleInMirror(false);
  entity->SetTraceAccuracy(7);
  return entity;
}

void EVehicle::BuildWreck() {
  BuildWreck(false);
}

void EVehicle::BuildWreck(bool fallBackToDefault) {
  const bool physicsFollowed = IsPhysicsBoundToEntity();
  if (m_entity != nullptr) Ostra::Game.RemoveEntityAndFreeModel(m_entity);
  m_entity = CreateWreckEntity(ChooseWreckModel());
  if (m_entity == nullptr && fallBackToDefault) m_entity = CreateWreckEntity(kDefaultWreckModel);
  // A wreck can be lifted away by the crane.
  SetFlag(OF_TRANSPORTABLE);
  RebindPhysicsToEntity(physicsFollowed);
  // The status is set here rather than through SetBurnStatus: that would
  // replace the wreck by the prototype's burnt model and lay a dirt spot of
  // its own.
  m_burnStatus = OBS_FULLBURNED;
  SetupShaderEffect();
}

void EVehicle::DropChildParts(bool keepRecords) {
  RemoveChildEntities();
  if (keepRecords) {
    for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node))
      node->GetValue().enabled = false;
  } else {
    m_children.Clear();
  }
  ReleaseParts();
  m_doorAnimations.clear();
}

void EVehicle::CountCasualty(EGenericObject& person) {
  const EPerson* counted = vehicle_support::AsPerson(&person);
  if (counted == nullptr) return;
  EObjectGameServices* game = EObjectGameServices::Get();
  for (const char* const* name = CasualtyCounters(counted->GetRole()); *name != nullptr; ++name)
    game->IncMissionCounter(*name, 1);
}

void EVehicle::RemoveCasualties(BLArray<int32_t>& places) {
  EScene* scene = EScene::GetInstance();
  for (int i = 0; i < places.GetSize(); ++i) {
    EGenericObject* person = vehicle_support::ScenePerson(places[i]);
    places[i] = 0;
    if (person == nullptr) continue;
    CountCasualty(*person);
    scene->DeleteActor(person);
  }
}

void EVehicle::RemoveAllCasualties() {
  RemoveCasualties(m_transports);
  RemoveCasualties(m_passengers);
  if (EGenericObject* enclosed = FindEnclosedPerson()) {
    CountCasualty(*enclosed);
    if (EScene* scene = EScene::GetInstance()) scene->DeleteActor(enclosed);
  }
  m_enclosedPersonName = "";
  ClearFlag(OF_PERSON_ENCLOSED);
}

void EVehicle::EndWreckMovement() {
  SetCommandable(false);
  ClearActions();
  m_moving = false;
  m_collisionCheck = false;
  SetMovingObstacle(false);
  SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
}

void EVehicle::Destroy() {
  if (m_destroyed) return;
  BeginWreck();
  BuildWreck(false);
  DropChildParts(false);
  RemoveAllCasualties();
  EndWreckMovement();
  SetPositionAndRotationOnFloor(m_position, m_rotation);
}

void EVehicle::Explode() {
  EObjectGameServices* game = EObjectGameServices::Get();
  // A wreck does not explode again; the mission is not asked about it.
  if (!game->IsGameRunning() || m_destroyed) return;
  if (!game->OnExplode(this)) return;
  BeginWreck();

  const EPrototype* prototype = m_prototype;
  const BLString name = prototype != nullptr ? prototype->GetExplosionEffectName() : BLString();
  m_explosionEffectName = name.Length() == 0 ? BLString(kDefaultExplosionEffect) : name;
  ParticleManager* particles = ParticleManager::GetInstance();
  if (m_explosionEffect != nullptr) particles->DestroyEffect(m_explosionEffect);
  m_explosionEffect = particles->CreateEffect(m_explosionEffectName.GetText());
  if (m_explosionEffect != nullptr) {
    m_explosionEffect->SetPosition(OstVector_cl(m_position.x, m_position.y, GetBounds().maxZ));
    m_explosionEffect->SetRotationMatrix(m_rotation);
  }

  BuildWreck(true);
  DropChildParts(true);
  RemoveAllCasualties();
  EndWreckMovement();
  LayBurnMark();
  if (game->IsGameRunning() && m_waitingPointCreation) AddWaitingPoint();

  m_jumpBaseHeight = m_position.z;
  m_jumpTime = 0.0f;
  m_jumping = true;
  m_damaged = false;

  SetPositionAndRotationOnFloor(m_position, m_rotation);
  UpdateBurningFlag();
  EObjectSoundServices::Get()->PlaySample3D(kExplosionSound, m_position, false);
}

// --- After the blast ---

void EVehicle::MoveExplosionEffectToTop() {
  if (m_explosionEffect == nullptr || m_entity == nullptr) return;
  const OstBoundingBox_cl box = m_entity->GetCurrentVisBoundingBox();
  const OstVector_cl& at = m_entity->GetPosition();
  m_explosionEffect->SetPosition(OstVector_cl(at.x, at.y, box.maxZ));
}

void EVehicle::UpdateThrownUp(float stepSec) {
  if (!m_jumping || !EObjectGameServices::Get()->IsGameRunning()) return;
  m_jumpTime += VehicleGameSpeed() * stepSec;
  const float t = m_jumpTime;
  const float h = kJumpSpeed * t - kJumpGravity * t * t;
  if (m_entity != nullptr) {
    const OstVector_cl& at = m_entity->GetPosition();
    const float height = h >= 0.0f ? m_jumpBaseHeight + kJumpScale * h : m_jumpBaseHeight;
    m_entity->SetPosition(OstVector_cl(at.x, at.y, height));
  }
  if (h >= 0.0f) return;
  // The wreck has landed and burns.
  m_jumping = false;
  if (m_fireObject != nullptr) EObjectFireServices::Get()->Burn(m_fireObject);
}

void EVehicle::LayBurnMark() {
  if (m_prototype == nullptr || !m_prototype->dirtSpot) return;
  EObjectFireServices::Get()->PlaceDirtSpot(*this, m_position, kBurnMarkScale * GetRadius2D(),
                                            kBurnMarkRotationRange,
                                            m_prototype->dirtSpotTexture.GetText());
}

// --- Leaving the scene ---

void EVehicle::OnDelete() {
  EScene* scene = EScene::GetInstance();
  for (int i = 0; i < m_passengers.GetSize(); ++i) {
    EGenericObject* person = vehicle_support::ScenePerson(m_passengers[i]);
    m_passengers[i] = 0;
    if (person == nullptr) continue;
    person->OnDelete();
    scene->RemoveActor(person);
  }
  EObjectGameServices* game = EObjectGameServices::Get();
  // The role type, not the legacy state, says which vehicle carries
  // patients: the legacy state is 0 on every vehicle current maps and
  // saves make.
  const int type = GetVehicleType();
  float criticalShare = 0.0f;
  if (type == VT_AMBULANCE_ITW || type == VT_AMBULANCE_RTW) criticalShare = 0.3f;
  if (type == VT_AMBULANCE_RHC) criticalShare = 0.15f;
  for (int i = 0; i < m_transports.GetSize(); ++i) {
    EGenericObject* person = vehicle_support::ScenePerson(m_transports[i]);
    m_transports[i] = 0;
    if (person == nullptr) continue;
    const EPerson* patient = vehicle_support::AsPerson(person);
    if (patient != nullptr && game->IsGameRunning() && game->HasMission() &&
        patient->GetLife() >= 1.0f && patient->GetHealth() > 0.0f &&
        patient->GetMaxHealth() > 0.0f &&
        patient->GetHealth() / patient->GetMaxHealth() < criticalShare) {
      // A patient in a critical state dies with the vehicle.
      if (const char* counter = DeathCounter(patient->GetRole()))
        game->IncMissionCounter(counter, 1);
    }
    person->OnDelete();
    scene->RemoveActor(person);
  }
  EGenericObject::OnDelete();
}
