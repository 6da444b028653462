// The vehicle's construction and start state, its seats and transport
// places, its role and parking state, the teardown and the hiding of its
// parts.
#include "vehicles/vehicle/EVehicle.h"

#include "world/actors/EditorMode.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/children/ELight.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/EPersonServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "vehicles/base/EVehicleGameServices.h"
#include "vehicles/vehicle/EVehicleRole.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"
#include "vehicle/VehicleSupport.h"

#include <algorithm>

namespace {

// The energy bar's drawing order.
constexpr int kEnergyBarOrder = 0x200000;
// The free-place search of a person taken out of a place that goes.
constexpr float kExitSearchRadius = 150.0f;
constexpr float kExitSearchMargin = 10.0f;

// A light without an entry counts as on; only a stored false turns it off. With the single entry
// {4: false}, id 4 gives false and id 7 gives true.
bool IsVehicleLightStateOn(const BLMapTree<int, bool>& states, int id) {
  const auto* node = states.Find(id);
  return node == nullptr || node->GetValue();
}

}  // namespace

// --- Construction ---

EVehicle::EVehicle(int maxPassengers, int maxTransports) : EGenericObject(ACTOR_VEHICLE) {
  Construct(maxPassengers, maxTransports);
}

EVehicle::EVehicle(EPrototype* prototype, int maxPassengers, int maxTransports)
    : EGenericObject(ACTOR_VEHICLE, prototype) {
  Construct(maxPassengers, maxTransports);
}

// The limits must be set before Init, which sizes the place arrays from them. Negative counts are
// clamped, so -2 gives a vehicle with no places.
void EVehicle::Construct(int maxPassengers, int maxTransports) {
  const OstMatrix3x3_cl zero(0, 0, 0, 0, 0, 0, 0, 0, 0);
  m_spinA = zero;
  m_spinB = zero;
  m_maxPassengers = std::max(0, maxPassengers);
  m_maxTransports = std::max(0, maxTransports);
  Init();
}

EVehicle::~EVehicle() {
  Cleanup();
}

void EVehicle::Init() {
  EObjectGameServices* game = EObjectGameServices::Get();
  m_movementSpeed = 15.0f;
  m_passengers.SetSize(m_maxPassengers, true);
  m_transports.SetSize(m_maxTransports, true);
  // An id of 0 marks a free place throughout the seat code, so the arrays have to start zeroed.
  for (int i = 0; i < m_passengers.GetSize(); ++i) m_passengers[i] = 0;
  for (int i = 0; i < m_transports.GetSize(); ++i) m_transports[i] = 0;

  m_energy = m_maxEnergy = kDefaultMaxEnergy;
  // The prototype may be null here, for instance when the creator without a prototype made the
  // vehicle; the uses below therefore keep defaults for that case.
  const EVehiclePrototype* prototype = GetVehiclePrototype();
  m_shotResistance = prototype != nullptr ? prototype->resistanceShot : 0.0f;
  m_destroyed = false;

  // No fire object is made here outside a running game or while a save game is loading, so
  // m_fireObject can be null for the vehicle's whole life.
  if (game->IsGameRunning() && !game->IsLoadingSaveGame()) CreateOwnFireObject();

  m_rocking = false;
  // SetParking returns early if the flag already has this value, so the head lights are set
  // separately below. Parking must come before the role: SetVehicleRole clears it again for squad
  // types.
  SetParking(true);
  EnableHeadLights(!m_parking);

  m_legacyState = 0;
  // A plain role is put in place first, so the m_role->GetType() call below is valid even without
  // a prototype. SetVehicleRole then replaces or retypes it if the prototype asks for another
  // type.
  m_role = std::make_unique<EVehicleRole>(*this, VT_NOSQUAD);
  if (prototype != nullptr) SetVehicleRole(prototype->taskType);
  SetCommandable(vehicle_support::IsSquadType(m_role->GetType()));

  m_smokeEffect = m_explosionEffect = nullptr;
  m_smoking = m_damaged = m_jumping = false;
  m_smokeRelief = 0.0f;
  m_reservedCounter = 0;
  m_spinA = m_spinB = OstMatrix3x3_cl();

  EPersonServices* quads = EPersonServices::Get();
  m_energyBar = quads->CreateScreenQuad(false, kEnergyBarOrder);
  m_energyBarFrame = quads->CreateScreenQuad(true, kEnergyBarOrder);

  m_pendingShotDamage = 0.0f;
  m_repairing = m_hitInFlight = m_spareFlag = false;
  m_waitingPointCreation = true;

  // Only vehicles whose prototype has a task type other than VT_NOSQUAD get their speed by
  // prototype name; the others keep the 15.0f set above.
  if (prototype != nullptr && prototype->taskType != VT_NOSQUAD) {
    m_movementSpeed = EVehicleGameServices::Get()->GetSquadVehicleSpeed(prototype->name.GetText());
  }
}

// Registers two ways to build a vehicle: by actor type without a prototype, and from a prototype
// under key 3, the same value GetVehiclePrototype tests. Both use the default place counts.
void EVehicle::RegisterVehicleCreators() {
  EScene::RegisterActorCreator(ACTOR_VEHICLE, []() -> EActor* {
    return new EVehicle(kDefaultPassengers, kDefaultTransports);
  });
  EScene::RegisterObjectCreator(3, [](EPrototype* prototype) -> ESceneObject* {
    return new EVehicle(prototype, kDefaultPassengers, kDefaultTransports);
  });
}

// Gives null for a missing prototype, another prototype type or a failed cast, so callers must
// check the result.
const EVehiclePrototype* EVehicle::GetVehiclePrototype() const {
  return m_prototype != nullptr && m_prototype->type == 3
             ? dynamic_cast<const EVehiclePrototype*>(m_prototype)
             : nullptr;
}

void EVehicle::CreateOwnFireObject() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  EObjectFireServices* fire = EObjectFireServices::Get();
  m_fireObject = fire->FromActor(scene->CreateFireObject(true));
  if (m_fireObject == nullptr) return;
  fire->SetOwner(m_fireObject, *this, true);
  const EVehiclePrototype* prototype = GetVehiclePrototype();
  // A missing prototype or an empty material name falls back to "Standard".
  fire->SetMaterial(m_fireObject, prototype != nullptr && prototype->material.Length() > 0
                                      ? prototype->material.GetText()
                                      : "Standard");
  fire->SetPosition(m_fireObject, m_position, m_rotation);
  fire->SetInnerRadius(m_fireObject, 0.0f);
}

void EVehicle::RemoveOwnFireObject() {
  if (m_fireObject == nullptr) return;
  EObjectFireServices* fire = EObjectFireServices::Get();
  EScene* scene = EScene::GetInstance();
  // The actor is looked up by scene id, which has to be read before the pointer is cleared. It is
  // destroyed only if the scene still lists it, and m_fireObject is already null while that
  // happens.
  EActor* actor = scene != nullptr ? scene->GetFireObject(fire->GetSceneId(m_fireObject)) : nullptr;
  m_fireObject = nullptr;
  if (actor != nullptr) scene->DestroyActor(actor);
}

// --- Seats and transport places ---

bool EVehicle::AddToPlaces(BLArray<int32_t>& places, EGenericObject* person) {
  // Both lists are searched whichever one is being filled, so a person can't hold a seat and a
  // transport place at once, nor two of either.
  if (person == nullptr || GetPassengerIndex(person) != -1 || GetTransportIndex(person) != -1)
    return false;
  // The first free place is taken: adding id 5 to [12, 0, 9] gives [12, 5, 9]. A full list returns
  // false and leaves the person visible and unlinked.
  for (int i = 0; i < places.GetSize(); ++i) {
    if (places[i] != 0) continue;
    places[i] = person->GetID();
    person->Hide();
    // Only an EPerson gets the link back to the vehicle; another object is just stored and hidden.
    if (EPerson* linked = vehicle_support::AsPerson(person)) linked->SetVehicle(this);
    return true;
  }
  return false;
}

// The place is zeroed without moving the others up, so remaining persons keep their index:
// removing 5 from [12, 5, 9] gives [12, 0, 9]. The person is shown again but not positioned here.
bool EVehicle::RemoveFromPlaces(BLArray<int32_t>& places, EGenericObject* person) {
  if (person == nullptr) return false;
  for (int i = 0; i < places.GetSize(); ++i) {
    if (places[i] != person->GetID()) continue;
    places[i] = 0;
    person->Show();
    if (EPerson* linked = vehicle_support::AsPerson(person)) linked->SetVehicle(nullptr);
    return true;
  }
  return false;
}

bool EVehicle::AddPassenger(EGenericObject* person) {
  if (!AddToPlaces(m_passengers, person)) return false;
  const EPerson* boarding = vehicle_support::AsPerson(person);
  // A gangster taking a seat in a VT_POLICE_GETAWAY vehicle turns its type into VT_NOSQUAD. This
  // goes straight to the role, so SetVehicleRole's changes to lights, parking and commandability
  // don't run.
  if (boarding != nullptr && boarding->GetRole() == ROLE_GANGSTER &&
      m_role->GetType() == VT_POLICE_GETAWAY) {
    m_role->SetType(VT_NOSQUAD);
  }
  return true;
}

bool EVehicle::RemovePassenger(EGenericObject* person) {
  return RemoveFromPlaces(m_passengers, person);
}

bool EVehicle::AddTransport(EGenericObject* person) {
  return AddToPlaces(m_transports, person);
}

bool EVehicle::RemoveTransport(EGenericObject* person) {
  return RemoveFromPlaces(m_transports, person);
}

namespace {

int IndexOfPerson(const BLArray<int32_t>& places, const EGenericObject* person) {
  if (person == nullptr) return -1;
  for (int i = 0; i < places.GetSize(); ++i) {
    if (places[i] == person->GetID()) return i;
  }
  return -1;
}

int CountTakenPlaces(const BLArray<int32_t>& places) {
  int taken = 0;
  for (int i = 0; i < places.GetSize(); ++i) taken += places[i] != 0 ? 1 : 0;
  return taken;
}

// An index out of range gives 0, the same answer as a free place; with three places, index 3 and
// index -1 both return 0.
int PlaceIdAt(const BLArray<int32_t>& places, int index) {
  return index >= 0 && index < places.GetSize() ? places[index] : 0;
}

}  // namespace

int EVehicle::GetPassengerIndex(const EGenericObject* person) const {
  return IndexOfPerson(m_passengers, person);
}

int EVehicle::GetTransportIndex(const EGenericObject* person) const {
  return IndexOfPerson(m_transports, person);
}

int EVehicle::GetNumPassengers() const {
  return CountTakenPlaces(m_passengers);
}

// Correct only while the limit equals the array size, which Init and ResizePlaces maintain by
// setting both together.
int EVehicle::GetFreePassengers() const {
  return m_maxPassengers - GetNumPassengers();
}

int EVehicle::GetNumTransported() const {
  return CountTakenPlaces(m_transports);
}

int EVehicle::GetFreeTransports() const {
  return m_maxTransports - GetNumTransported();
}

int EVehicle::GetPassengerId(int seat) const {
  return PlaceIdAt(m_passengers, seat);
}

int EVehicle::GetTransportId(int place) const {
  return PlaceIdAt(m_transports, place);
}

// Shrinks or grows a place list, keeping the lower places unless discard is set. Going from [7, 0,
// 9] to two places keeps [7, 0] and puts 9 out, since nobody is moved into the gap; with discard,
// 7 and 9 both leave.
void EVehicle::ResizePlaces(BLArray<int32_t>& places, int32_t& max, int count, bool discard,
                            int exitKind) {
  count = std::max(0, count);
  // The copy is needed because the array is resized and zeroed next, and the ids that lose their
  // place are read from it afterwards.
  BLArray<int32_t> old(places);
  places.SetSize(count, true);
  for (int i = 0; i < count; ++i) places[i] = 0;
  max = count;
  const int kept = discard ? 0 : std::min(old.GetSize(), count);
  for (int i = 0; i < kept; ++i) places[i] = old[i];
  // The persons whose places went are taken out beside the vehicle: they
  // would stay hidden and linked to a vehicle that no longer holds them.
  for (int i = kept; i < old.GetSize(); ++i) {
    EGenericObject* person = vehicle_support::ScenePerson(old[i]);
    if (person == nullptr) continue;
    // The approach point for the given door is where the search for a free place starts. The
    // person is positioned before being shown, so they don't appear at their old spot first.
    OstVector_cl exit = GetApproachPoint(person, exitKind, 0, 0);
    EObjectRouteServices::Get()->FindFreePosition(person, exit, kExitSearchRadius,
                                                  kExitSearchMargin, 0);
    person->SetContainer(nullptr);
    person->SetPosition(exit);
    person->Show();
    if (EPerson* linked = vehicle_support::AsPerson(person)) linked->SetVehicle(nullptr);
  }
}

// Passengers put out by a smaller limit leave at the passenger door; those on transport places use
// the rear door.
void EVehicle::SetMaxPassengers(int count, bool discard) {
  ResizePlaces(m_passengers, m_maxPassengers, count, discard, TARGET_PASSENGERDOOR);
}

void EVehicle::SetMaxTransports(int count, bool discard) {
  ResizePlaces(m_transports, m_maxTransports, count, discard, TARGET_REARDOOR);
}

bool EVehicle::HasMedicAboard() const {
  for (int i = 0; i < m_passengers.GetSize(); ++i) {
    const EPerson* person =
        vehicle_support::AsPerson(vehicle_support::ScenePerson(m_passengers[i]));
    if (person != nullptr && person->GetRole() == ROLE_SQUAD && person->HasCommand("Heal"))
      return true;
  }
  return false;
}

// A dog is recognised by having a "bark" animation together with the squad role; there is no
// separate flag for it.
bool EVehicle::HasDogTransported() const {
  for (int i = 0; i < m_transports.GetSize(); ++i) {
    const EPerson* person =
        vehicle_support::AsPerson(vehicle_support::ScenePerson(m_transports[i]));
    if (person != nullptr && person->HasAnimation("bark") && person->GetRole() == ROLE_SQUAD)
      return true;
  }
  return false;
}

bool EVehicle::HasEnclosedPerson() const {
  return m_enclosedPersonName.Length() > 0 && (m_flags & OF_PERSON_ENCLOSED) != 0;
}

// Compares names across the scene's persons and returns the first match, so with duplicate names
// the map's order decides.
EGenericObject* EVehicle::FindEnclosedPerson() const {
  EScene* scene = EScene::GetInstance();
  if (!HasEnclosedPerson() || scene == nullptr) return nullptr;
  const EScene::ActorMap* persons = scene->GetActorMap(ACTOR_PERSON);
  if (persons == nullptr) return nullptr;
  for (auto* node = persons->GetFirst(); node != nullptr; node = persons->GetNext(node)) {
    EActor* person = node->GetValue();
    if (person != nullptr && person->GetName() == m_enclosedPersonName)
      return dynamic_cast<EGenericObject*>(person);
  }
  return nullptr;
}

void EVehicle::StartStandardPath() {
  if (m_standardPathName.Length() == 0) return;
  SetObjectPath(m_standardPathName.GetText(), true, 0.0f, false);
  // Classes 5 and 6 are kept and others become 15. A vehicle without a standard path returned
  // earlier, with its class unchanged.
  if (m_terrainClass != 5 && m_terrainClass != 6) m_terrainClass = 15;
}

void EVehicle::PlayDoorPartsAnimation(const char* name) {
  const BLString animation(name != nullptr ? name : "");
  for (auto* node = m_doorParts.GetFirst(); node != nullptr; node = m_doorParts.GetNext(node)) {
    SetChildAnimation(node->GetValue(), animation);
  }
}

// --- Role and state ---

int EVehicle::GetVehicleType() const {
  // The role is null once Cleanup has run, and the vehicle then reports VT_NOSQUAD.
  return m_role != nullptr ? m_role->GetType() : VT_NOSQUAD;
}

// Switches the role, doing nothing if the type is already set. Blue lights and parking are left
// alone while a save game loads, so this change doesn't override them.
void EVehicle::SetVehicleRole(int type) {
  if (m_role != nullptr && type == m_role->GetType()) return;
  EObjectGameServices* game = EObjectGameServices::Get();
  if (!game->IsLoadingSaveGame()) {
    if (vehicle_support::IsSquadType(type)) {
      EnableBlueLights(true);
      SetParking(false);
    } else {
      EnableBlueLights(false);
    }
  }
  // If the registry builds a role for the type, it replaces the old one and is started only in a
  // running game, after m_role points to it. Otherwise the current role object stays and just
  // changes type.
  if (EVehicleRole* created = EVehicleRoleRegistry::Create(*this, type)) {
    m_role.reset(created);
    if (game->IsGameRunning()) m_role->Start();
  } else if (m_role != nullptr) {
    m_role->SetType(type);
  } else {
    m_role = std::make_unique<EVehicleRole>(*this, type);
  }
  SetCommandable(vehicle_support::IsSquadType(m_role->GetType()));
}

void EVehicle::ApplyParkingLights() {
  for (int i = 0; i < m_lights.GetSize(); ++i) {
    ELight* light = m_lights[i];
    // Parking switches off every light in the list, while driving restores each to its stored
    // state. With light 2 stored as false, leaving parking turns the others on but not 2.
    light->SetEnabled(!m_parking && IsVehicleLightStateOn(m_lightStates, light->GetId()));
  }
  EnableHeadLights(!m_parking);
}

bool EVehicle::SetParking(bool parking) {
  // Returns the previous value in both paths: when nothing changes, the requested value is also
  // the old one.
  if (parking == m_parking) return parking;
  const bool previous = m_parking;
  // The flag must change before the lights are applied, because ApplyParkingLights reads it.
  m_parking = parking;
  ApplyParkingLights();
  return previous;
}

void EVehicle::EnableAutoTarget(bool enable) {
  // Only the turntable ladder's and the cannons' roles have the switch.
  if (m_role != nullptr) m_role->EnableAutoTarget(enable);
}

void EVehicle::ReviveAfterEdit() {
  // Only an energy of exactly 0 is raised, to 1; other values stay. Commandability can be switched
  // on here but not off.
  if (m_energy == 0.0f) m_energy = 1.0f;
  if (GetVehicleType() != VT_NOSQUAD) SetCommandable(true);
}

void EVehicle::SetWreck(bool wreck) {
  // Compared before the flag is overwritten, so only the change from intact to wreck lays a burn
  // mark. A second SetWreck(true) adds none, but one after SetWreck(false) does.
  const bool becomes = wreck && !m_destroyed;
  m_destroyed = wreck;
  if (becomes) LayBurnMark();
}

void EVehicle::SetLegacyState(int state) {
  // Only entering state 3 counts: 2 to 3 lays a mark, 3 to 3 does not.
  const bool becomesThree = state == 3 && m_legacyState != 3;
  m_legacyState = state;
  if (becomesThree) LayBurnMark();
}

float EVehicle::GetSpeed() const {
  return m_role != nullptr ? m_role->GetSpeed() : EGenericObject::GetSpeed();
}

// --- Teardown, hiding and showing ---

void EVehicle::Cleanup() {
  // The vehicle's own parts go first and the base class cleanup runs last. Pointers are nulled and
  // quad handles set to -1 as they are released, so a repeated call skips them.
  RemoveOwnFireObject();
  m_role.reset();
  StopSmoke();
  // A record may bring an effect without its flag; none outlives the
  // vehicle.
  for (ParticleEffect** effect : {&m_smokeEffect, &m_explosionEffect}) {
    if (*effect == nullptr) continue;
    ParticleManager::GetInstance()->DestroyEffect(*effect);
    *effect = nullptr;
  }
  EPersonServices* quads = EPersonServices::Get();
  for (int* quad : {&m_energyBar, &m_energyBarFrame}) {
    if (*quad == -1) continue;
    quads->HideScreenQuad(*quad);
    quads->ReleaseScreenQuad(*quad);
    *quad = -1;
  }
  EGenericObject::Cleanup();
}

void EVehicle::SetPartsVisible(BLMapTree<int, ChildRecord>& parts, bool visible) {
  for (auto* node = parts.GetFirst(); node != nullptr; node = parts.GetNext(node)) {
    OstBaseEntity_cl* entity = node->GetValue().entity;
    // A child record can exist without an entity, and such parts are skipped.
    if (entity == nullptr) continue;
    entity->SetInvisibleInWorld(!visible);
    entity->SetInvisibleInMirror(!visible);
    entity->SetTraceAccuracy(visible ? 7 : 0);
  }
}

void EVehicle::SetPartsVisible(bool visible) {
  SetPartsVisible(m_doorParts, visible);
  SetPartsVisible(m_wheelParts, visible);
  // Superstructure parts are switched only when the editor flag is set, so outside the editor this
  // call leaves their visibility alone.
  if (tx_ineditor.m_boolValue) SetPartsVisible(m_superstructureParts, visible);
}

void EVehicle::Hide() {
  EGenericObject::Hide();
  SetPartsVisible(false);
  if (!EObjectGameServices::Get()->IsGameRunning()) return;
  EPersonServices* quads = EPersonServices::Get();
  // The quads are only hidden and their handles stay valid; Cleanup is what releases them.
  for (int quad : {m_energyBar, m_energyBarFrame}) {
    if (quad != -1) quads->HideScreenQuad(quad);
  }
}

// Unlike Hide, this doesn't touch the energy bar quads itself.
void EVehicle::HideInPlace() {
  EGenericObject::HideInPlace();
  SetPartsVisible(false);
}

void EVehicle::Show() {
  // A vehicle that isn't hidden is left alone, so its parts are not switched again. The energy bar
  // quads that Hide took away are not brought back here.
  if (!IsHidden()) return;
  EGenericObject::Show();
  SetPartsVisible(true);
}
