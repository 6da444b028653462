/*
 * Runs the free-play mission and joins it to the engine. EFreeplay::Begin loads the parameters and
 * resets score, money, random seed and clock; after that Update advances the mission by one tick:
 * time and weather, score, music, the noon payment, train and traffic lights, the draw of random
 * incidents, cleanup and contaminated houses. Queries and effects in the world mostly go through
 * Services(), which can be exchanged with EFreeplayServices::Set. In the other direction
 * GameFreeplayServices passes the game's reports to the running EFreeplay through one global
 * pointer, which the constructor sets and the destructor clears. Parameters must be loaded before
 * money, seed and events are used, which is why Begin loads them before it sets up the rest.
 */
#include "Game/freeplay/EFreeplay.h"

#include "Game/freeplay/GameFreeplay.h"
#include "Game/game/Game.h"
#include "Game/game/GameVars.h"
#include "freeplay/FreeplayScene.h"
#include "Game/squad/ESquadVehicleCatalogue.h"
#include "actions/base/ActionVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/BLTimer.h"
#include "environment/weather/EWeather.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVars.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "world/actors/ActorType.h"
#include "objects/persons/EPerson.h"
#include "platform/Timer.h"
#include "router/collision/ECollisionBox.h"
#include "router/service/ERouteFinder.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace {

using freeplay_scene::FindByName;
using freeplay_scene::kDrowningPath;
using freeplay_scene::Services;
using freeplay_scene::StartsWithNoCase;

// Not an owner: it points at the EFreeplay built last, and is null when there is none.
EFreeplay* g_freeplay = nullptr;
EFreeplayServices g_defaultServices;
// An override for g_defaultServices; null means the default is used. It isn't owned, so whoever
// calls Set must keep the object alive until Set(nullptr) or another Set.
EFreeplayServices* g_services = nullptr;

// The event list's order.
const int kEventOrder[kFPEventKinds] = {
    kFPFireByDroppedCigarette,
    kFPRandomFire,
    kFPHeartAttack,
    kFPFlashStrike,
    kFPGasExplosion,
    kFPPickPocketing,
    kFPRunningAmok,
    kFPMurderer,
    kFPTrafficLightFailure,
    kFPRailwayCrossingFailure,
    kFPSuicideDrowning,
    kFPCarAccident,
    kFPShopLifting,
    kFPCarTheft,
};

constexpr char kContaminationPrefix[] = "industry_contam";
// The suicide's path (names compare without case); the answer free play
// gives for the paths it ends itself.
constexpr int kPathEndedByFreeplay = 3;
constexpr uint32_t kMissionCollectMask = 26;

// Loads the parameters again in the running free play, which also resets its events but leaves
// money, score and clock alone. Without a free play it does nothing and still answers true.
bool ReloadFreeplayParameters(const BLString&) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->LoadParameters();
  return true;
}

BLCommand g_reloadParameters("reloadfreeplayparameters", &ReloadFreeplayParameters);

}  // namespace

// --- Services ---

std::unique_ptr<EFPEvent> EFreeplayServices::MakeEvent(int kind) {
  return MakeFreeplayEvent(kind);
}

// A site is a house whose name starts with the prefix, in any case. Its particle object and its
// trigger are looked up under the house's full name, so the three belong together by name alone. A
// partner that isn't found leaves the site's default id in place, and the house is still listed.
std::vector<EFreeplayContamination> EFreeplayServices::FindContaminations() {
  std::vector<EFreeplayContamination> sites;
  const EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return sites;
  for (ActorType type : {ACTOR_HOUSE, ACTOR_OPEN_HOUSE}) {
    const EScene::ActorMap* houses = scene->GetActorMap(type);
    if (houses == nullptr) continue;
    for (auto* node = houses->GetFirst(); node != nullptr; node = houses->GetNext(node)) {
      const EActor* house = node->GetValue();
      if (house == nullptr || !StartsWithNoCase(house->GetName(), kContaminationPrefix)) continue;
      EFreeplayContamination site;
      site.house = house->GetID();
      if (const EActor* object = FindByName(*scene, ACTOR_OBJECT, house->GetName().GetText()))
        site.object = object->GetID();
      if (const EActor* trigger = FindByName(*scene, ACTOR_TRIGGER, house->GetName().GetText()))
        site.trigger = trigger->GetID();
      sites.push_back(site);
    }
  }
  return sites;
}

// Trigger and particle object are handled apart, so a site that lacks one of them still switches
// the other. The casts give null for an actor that is gone or of another class, and that half is
// then skipped.
void EFreeplayServices::SetContaminationActive(const EFreeplayContamination& site, bool active) {
  if (auto* trigger = dynamic_cast<ETrigger*>(freeplay_scene::FindActor(site.trigger)))
    trigger->SetActive(active);
  if (auto* object = dynamic_cast<EGenericObject*>(freeplay_scene::FindActor(site.object))) {
    if (active)
      object->StartParticleEffect();
    else
      object->StopParticleEffect();
  }
}

// Counts a margin of a fifth of the screen on each side as visible, so things just outside the
// edge are included. At a width of 1000, x may run from -200 to 1200. A point that Project2D
// answers with 0 is never on screen.
bool EFreeplayServices::IsOnScreen(const OstVector_cl& point) const {
  float x = 0.0f, y = 0.0f;
  if (Ostra::Game.Project2D(point, x, y) == 0) return false;
  const float width = static_cast<float>(r_xres.GetInt());
  const float height = static_cast<float>(r_yres.GetInt());
  return x >= -0.2f * width && x <= 1.2f * width && y >= -0.2f * height && y <= 1.2f * height;
}

namespace {

bool IsPersonOrVehicle(const EActor& actor) {
  return actor.GetType() == ACTOR_PERSON || actor.GetType() == ACTOR_VEHICLE;
}

// Each owner once, in the order met.
void AddOwner(EActor* owner, std::vector<EActor*>& owners) {
  if (owner != nullptr && std::find(owners.begin(), owners.end(), owner) == owners.end())
    owners.push_back(owner);
}

void AddOwners(const ECollisionObjectSet& hits, std::vector<EActor*>& owners) {
  for (const ECollisionObject* hit : hits) AddOwner(hit->GetOwner(), owners);
}

}  // namespace

// A unit here is a person or vehicle that can be commanded. The radius is half the side of a
// square, as in GetActorsNear, so with radius 100 an object 140 away on the diagonal can still
// count.
bool EFreeplayServices::IsUnitNear(const OstVector_cl& point, float radius) const {
  std::vector<EActor*> owners;
  GetActorsNear(point, radius, owners);
  for (const EActor* actor : owners) {
    const auto* object = dynamic_cast<const EGenericObject*>(actor);
    if (object != nullptr && IsPersonOrVehicle(*actor) && object->IsCommandable()) return true;
  }
  return false;
}

bool EFreeplayServices::IsAnybodyNear(const OstVector_cl& point, float radius) const {
  std::vector<EActor*> owners;
  GetActorsNear(point, radius, owners);
  return std::any_of(owners.begin(), owners.end(),
                     [](const EActor* actor) { return IsPersonOrVehicle(*actor); });
}

// Looks at objects and both kinds of house, not at persons or vehicles. With ruins set, something
// fully burned down counts as well, even though it no longer burns.
bool EFreeplayServices::IsFireNear(const OstVector_cl& point, float radius, bool ruins) const {
  std::vector<EActor*> owners;
  GetActorsNear(point, radius, owners);
  for (const EActor* actor : owners) {
    const ActorType type = actor->GetType();
    if (type != ACTOR_OBJECT && type != ACTOR_HOUSE && type != ACTOR_OPEN_HOUSE) continue;
    const auto* object = dynamic_cast<const EGenericObject*>(actor);
    if (object == nullptr) continue;
    if (actor->IsBurning() || (ruins && object->GetBurnStatus() == OBS_FULLBURNED)) return true;
  }
  return false;
}

// Fills owners with the distinct owners of collision objects that reach into the square around the
// point; what was in the list before is lost. Height plays no part in the bounds test below.
void EFreeplayServices::GetActorsNear(const OstVector_cl& point, float radius,
                                      std::vector<EActor*>& owners) const {
  owners.clear();
  const OstVector_cl min(point.x - radius, point.y - radius, point.z);
  const OstVector_cl max(point.x + radius, point.y + radius, point.z);
  std::vector<ECollisionObject*> objects;
  TRX::Router()->GetEnvironment().GetObstacleGrid().GetObjectsInBox(min, max, 0, objects);
  // The grid answers by cells: only the objects whose bounds reach into
  // the square count.
  for (const ECollisionObject* object : objects) {
    const OstVector_cl& low = object->GetBoundsMin();
    const OstVector_cl& high = object->GetBoundsMax();
    // Bounds that only touch the square still count. With point.x 500 and radius 100 the square
    // spans 400 to 600: an object from 600 to 700 stays in, one from 601 to 700 is dropped.
    if (high.x < min.x || low.x > max.x || high.y < min.y || low.y > max.y) continue;
    AddOwner(object->GetOwner(), owners);
  }
}

// Builds free-standing copies of the actor's collision boxes at a chosen place, to be tested later
// with FindCollisions, even after the actor is gone. A null actor gives an empty list, and
// collision objects that aren't boxes are left out, so an empty result doesn't prove the actor has
// no collision shape.
EFreeplayCollisionCopies EFreeplayServices::CopyCollisionObjects(
    EActor* actor, const OstVector_cl& position, const OstMatrix3x3_cl& rotation) const {
  EFreeplayCollisionCopies copies;
  ERouteFinder* router = TRX::Router();
  const int count = actor != nullptr ? router->GetNumCollisionObjects(actor) : 0;
  for (int i = 0; i < count; ++i) {
    const auto* box =
        dynamic_cast<const ECollisionBox*>(router->GetCollisionObjectByIndex(actor, i));
    if (box == nullptr) continue;
    // A copy of its own: no owner, so that nothing it meets counts as the
    // actor's (which may be gone when the copy is used).
    auto copy = std::make_unique<ECollisionBox>(
        box->GetBox().GetExtents(), box->GetBox().GetPosition(), box->GetBox().GetRotation(),
        box->GetLocalOffset(), box->GetLocalRotation(), nullptr, false);
    // The constructor took over the box's size and local offset; this call puts the copy at the
    // position asked for instead of where the actor stands.
    copy->SetTransform(position, rotation, true);
    copies.push_back(std::move(copy));
  }
  return copies;
}

// Since the list is cleared once and then shared by all copies, an actor hit by several boxes is
// still listed once.
void EFreeplayServices::FindCollisions(const EFreeplayCollisionCopies& copies,
                                       std::vector<EActor*>& owners) const {
  owners.clear();
  ERouteFinder* router = TRX::Router();
  for (const auto& copy : copies) {
    ECollisionObjectSet hits;
    router->FindCollisionsWithObject(nullptr, *copy, hits, 0);
    AddOwners(hits, owners);
  }
}

// Tests the actor itself where it stands now, while FindCollisions works with copies made earlier.
// An actor that isn't an ESceneObject has no rotation to read, so the placement keeps its default
// one.
void EFreeplayServices::FindCollisionsAt(EActor* actor, std::vector<EActor*>& owners) const {
  owners.clear();
  if (actor == nullptr) return;
  EPlacement placement;
  placement.position = actor->GetPosition();
  if (const auto* object = dynamic_cast<const ESceneObject*>(actor))
    placement.rotation = object->GetRotation();
  ECollisionObjectSet hits;
  TRX::Router()->FindCollisions(actor, placement, hits, 0, 0.0f);
  AddOwners(hits, owners);
}

void EFreeplayServices::GetGridActorsAround(float x, float y, float radius, uint32_t typeMask,
                                            std::vector<EActor*>& out) const {
  out.clear();
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  BLList<EActor*> found;
  scene->GetGrid().GetActorsAround(x, y, 0.0f, found, radius, typeMask);
  for (auto* node = found.GetHead(); node != nullptr; node = node->GetNext())
    out.push_back(node->GetValue());
}

void EFreeplayServices::GetGridActorsInBox(EActor* actor, float margin, uint32_t typeMask,
                                           std::vector<EActor*>& out) const {
  out.clear();
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || actor == nullptr) return;
  BLList<EActor*> found;
  scene->GetGrid().GetActorsInBox(actor, found, margin, typeMask);
  for (auto* node = found.GetHead(); node != nullptr; node = node->GetNext())
    out.push_back(node->GetValue());
}

float EFreeplayServices::GetObjectTopHeight(float x, float y) const {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetGrid().GetObjectTopHeight(x, y, nullptr) : 0.0f;
}

// A trigger filters by typeMask, but a virtual object collects without it, so for such an area the
// caller must check the types itself. An area of any other class, or null, gives an empty list.
void EFreeplayServices::CollectInside(EActor* area, uint32_t typeMask,
                                      std::vector<EActor*>& out) const {
  out.clear();
  const BLList<EActor*>* found = nullptr;
  if (auto* trigger = dynamic_cast<ETrigger*>(area)) {
    trigger->CollectObjects(typeMask);
    // Points into the area's own list, which is why the entries are copied to out before
    // returning.
    found = &trigger->GetFoundObjects();
  } else if (auto* virtualObject = dynamic_cast<EVirtualObject*>(area)) {
    virtualObject->CollectObjects();
    found = &virtualObject->GetFoundObjects();
  }
  if (found == nullptr) return;
  for (auto* node = found->GetHead(); node != nullptr; node = node->GetNext())
    out.push_back(node->GetValue());
}

void EFreeplayServices::FlashNow() {
  if (EWeather* weather = EWeather::GetCurrent()) weather->flash.FlashNow();
}

void EFreeplayServices::PlaySample3D(const char* file, const OstVector_cl& position) {
  EObjectSoundServices::Get()->PlaySample3D(file, position, false);
}

bool EFreeplayServices::HouseExists(int house) const {
  return freeplay_scene::FindActor(house) != nullptr;
}

// A house that no longer exists answers false, the same as one that doesn't burn; use HouseExists
// to tell them apart.
bool EFreeplayServices::IsHouseBurning(int house) const {
  const auto* object = dynamic_cast<const EGenericObject*>(freeplay_scene::FindActor(house));
  return object != nullptr && object->IsBurning();
}

// The result says whether the trigger exists, not whether anybody was exposed: an empty trigger
// still gives true.
bool EFreeplayServices::ContaminatePeopleIn(int triggerId) {
  auto* trigger = dynamic_cast<ETrigger*>(freeplay_scene::FindActor(triggerId));
  if (trigger == nullptr) return false;
  trigger->CollectObjects(kMissionCollectMask);
  const BLList<EActor*>& found = trigger->GetFoundObjects();
  for (auto* node = found.GetHead(); node != nullptr; node = node->GetNext()) {
    auto* person = dynamic_cast<EPerson*>(node->GetValue());
    // People inside a vehicle or being carried are spared. Those already contaminated are passed
    // over, so repeated calls while the house burns don't expose them again.
    if (person == nullptr || person->GetVehicle() != nullptr || person->GetCarrierId() >= 0 ||
        person->IsContaminated())
      continue;
    person->ExposeContamination(CONTAMINATION_CHEMICAL);
  }
  return true;
}

uint32_t EFreeplayServices::GetSystemTicks() const {
  return platform::TickCountMilliseconds();
}

// Finds the price through the prototype file of the vehicle. -1 means there is no price; 0 is a
// valid one, so callers must test for less than zero.
int EFreeplayServices::GetSquadPrice(EGenericObject* vehicle) const {
  const ESquadVehicleCatalogue* catalogue = ESquadVehicleCatalogue::GetInstance();
  if (catalogue == nullptr || vehicle == nullptr) return -1;
  const EPrototype* prototype = vehicle->GetPrototype();
  if (prototype == nullptr) return -1;
  const ESquadVehicle* entry = catalogue->FindVehicle(prototype->file.GetText());
  return entry != nullptr ? entry->price : -1;
}

EFreeplayServices* EFreeplayServices::Get() {
  return g_services != nullptr ? g_services : &g_defaultServices;
}

void EFreeplayServices::Set(EFreeplayServices* services) {
  g_services = services;
}

double EFreeplayServices::GetInterfaceTime() const {
  const Game* game = Game::GetCurrent();
  const BLTimer* timer = game != nullptr ? game->GetInterfaceTimer() : nullptr;
  // Guards the division below. The cast there keeps the fraction: 1500 ticks at a resolution of
  // 1000 give 1.5, where whole numbers would give 1.
  if (timer == nullptr || timer->GetResolution() <= 0) return 0.0;
  return static_cast<double>(timer->GetTickCount()) / timer->GetResolution();
}

int EFreeplayServices::GetInterfaceStepMs() const {
  const Game* game = Game::GetCurrent();
  const BLTimer* timer = game != nullptr ? game->GetInterfaceTimer() : nullptr;
  return timer != nullptr ? timer->GetDeltaTicks() : 0;
}

// The game's pause and resume, and the game objects' reports, reach the
// free play that runs.
void GameFreeplayServices::Pause() {
  // The instance is looked up anew on each call, here and in the forwarders below, so a report
  // that comes while no free play exists is simply dropped.
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->Pause();
}

void GameFreeplayServices::Resume() {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->Resume();
}

void GameFreeplayServices::OnObjectBurnedDown(EGenericObject* object) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->OnObjectBurnedDown(object);
}

void GameFreeplayServices::OnObjectMovedByPhysics(EGenericObject* object) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->OnObjectMovedByPhysics(object);
}

void GameFreeplayServices::AddCleanupForPerson(EGenericObject* person) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->AddCleanupForPerson(person);
}

void GameFreeplayServices::AddCleanupForObject(EGenericObject* object) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->AddCleanupForObject(object);
}

void GameFreeplayServices::AddCleanupForChoppedTree(EGenericObject* tree,
                                                    const OstVector_cl& position,
                                                    const OstMatrix3x3_cl& rotation) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance())
    freeplay->AddCleanupForChoppedTree(tree, position, rotation);
}

void GameFreeplayServices::OnPersonKilled(EGenericObject* person, EActor* killer, int reason) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance())
    freeplay->OnPersonKilled(person, killer, reason);
}

// Arrives in EFreeplay under another name, OnPersonHurt.
void GameFreeplayServices::OnPersonHit(EGenericObject* person, EActor* source, int type) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->OnPersonHurt(person, source, type);
}

void GameFreeplayServices::OnObjectTakenAway(EGenericObject* object) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->OnObjectTakenAway(object);
}

void GameFreeplayServices::OnObjectLifted(EGenericObject* object) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->OnObjectLifted(object);
}

void GameFreeplayServices::OnObjectMoved(EGenericObject* object) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->OnObjectMoved(object);
}

void GameFreeplayServices::AddCleanupForVehicle(EGenericObject* vehicle) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->AddCleanupForVehicle(vehicle);
}

void GameFreeplayServices::AddRestoreForVehicle(EGenericObject* vehicle) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->AddRestoreForVehicle(vehicle);
}

void GameFreeplayServices::OnGangsterEscaped(void* eventRecord, const OstVector_cl& position) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance())
    freeplay->OnGangsterEscaped(eventRecord, position);
}

void GameFreeplayServices::OnHeliFollow(EGenericObject* helicopter, EGenericObject* target) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->OnHeliFollow(helicopter, target);
}

void GameFreeplayServices::OnVehicleHit(EGenericObject* vehicle, EActor* source, int type) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance()) freeplay->OnVehicleHit(vehicle, source, type);
}

void GameFreeplayServices::OnGangsterLeaveGetawayCar(EGenericObject* gangster,
                                                     EGenericObject* car) {
  if (EFreeplay* freeplay = EFreeplay::GetInstance())
    freeplay->OnGangsterLeaveGetawayCar(gangster, car);
}

// --- The mission ---

EFreeplay::EFreeplay() {
  g_freeplay = this;
  // m_events keeps this order, and ScheduleEvents makes its chance draws in it. Reordering
  // kEventOrder therefore changes which incidents a fixed seed produces.
  for (int kind : kEventOrder) {
    std::unique_ptr<EFPEvent> event = Services().MakeEvent(kind);
    // A kind that the services don't build gets a plain EFPEvent, so the list never holds null and
    // the loops over it need no check.
    if (event == nullptr) event = std::make_unique<EFPEvent>(kind);
    m_events.push_back(std::move(event));
  }
  // The zones get a pointer into m_parameters, not a table of their own.
  m_zones.SetTable(&m_parameters.timeZones);
  LoadFreeplayBaseVehicles(m_baseVehicles);
  // Zero stands for no music change waiting.
  m_pendingMusic = 0.0f;
}

EFreeplay::~EFreeplay() {
  // A newer free play may already have taken the pointer over; it must not be cleared then.
  if (g_freeplay == this) g_freeplay = nullptr;
}

EFreeplay* EFreeplay::GetInstance() {
  return g_freeplay;
}

EFPEvent* EFreeplay::FindEvent(int kind) const {
  for (const auto& event : m_events)
    if (event->GetKind() == kind) return event.get();
  return nullptr;
}

// Sets the mission back to its start, so it can be called again on the same object. The state
// becomes running last, once everything is set up.
void EFreeplay::Begin(bool challenge) {
  // LoadParameters adds one straight away, so the count stands at 1 after the start and grows with
  // each later reload.
  m_reloads = 0;
  LoadParameters();
  m_contaminations = Services().FindContaminations();
  // Effects are switched off in the world and the flags cleared to match. UpdateContaminations
  // acts on changes of the flag, so an effect left on here would keep running while its site
  // counts as inactive.
  for (const EFreeplayContamination& site : m_contaminations) {
    Services().SetContaminationActive(site, false);
  }
  for (EFreeplayContamination& site : m_contaminations) site.active = false;
  m_challenge = challenge;
  m_eventsStarted = 0;
  m_challengeFactor = 1.0f;
  std::fill(std::begin(m_incidents), std::end(m_incidents), 0);
  m_lastCountTime = Services().GetInterfaceTime();
  m_score.Set(0);
  m_scoreFraction = 0.0f;
  m_scoreMultiplier = 1.0f;
  // A seed other than zero makes the mission's random sequence repeatable; zero takes the system's
  // tick count instead.
  if (m_parameters.seed != 0)
    m_missionRandom.Seed(static_cast<uint32_t>(m_parameters.seed));
  else
    m_missionRandom.Seed(Services().GetSystemTicks());
  // At zero, the first Update sets the time of day once more, this time with false as the last
  // argument.
  m_ticks = 0;
  if (EScene* scene = EScene::GetInstance()) m_zones.InitTimeOfDay(*scene, true);
  m_morning = true;
  SetMoney(m_parameters.startBudget);
  SetupRailway();
  InitTrafficLights();
  HideAccidentCars();
  Services().ShowScore("0");
  Services().PlayTrack("freeplay", 0);
  m_cleanRecord = true;
  SetMissionState(kRunning);
}

// Used by Begin and by the console command. Each event is reset with the new values, so settings
// derived from the old ones don't linger.
void EFreeplay::LoadParameters() {
  m_parameters.Load();
  m_zones.SetTable(&m_parameters.timeZones);
  ++m_reloads;
  for (const auto& event : m_events) event->Reset(m_parameters);
}

// -1 means that the prototype is null or not in the table, which differs from a listed count of 0.
int EFreeplay::GetBaseVehicleCount(const char* prototype) const {
  if (prototype == nullptr) return -1;
  const auto it = m_baseVehicles.find(BLString(prototype));
  return it != m_baseVehicles.end() ? it->second : -1;
}

// Without a scene the incident is shown with the time 0:00.
void EFreeplay::ReportEventStarted(EFPEvent& event, const OstVector_cl& position) {
  int hour = 0, minute = 0;
  if (EScene* scene = EScene::GetInstance()) {
    hour = scene->GetTimeOfDay().hours;
    minute = scene->GetTimeOfDay().minutes;
  }
  Services().ShowIncident(event.GetTextId(), hour, minute, position);
  // The first count also ends the opening phase in ScheduleEvents, with its frequency boost and
  // its limit on which events may come first.
  ++m_eventsStarted;
}

// The last call wins, even with a lower level: 3 followed by 2 leaves 2 waiting. If no level is
// set yet it applies at once, otherwise UpdateMusicLevel brings it in near the end of the track. A
// level of 0 cancels a change that is waiting.
void EFreeplay::RaiseMusicLevel(float level) {
  m_pendingMusic = level;
  if (tx_musiclevel.m_floatValue == 0.0f) tx_musiclevel = level;
}

void EFreeplay::UpdateMusicLevel() {
  if (m_pendingMusic == 0.0f) return;
  // Holds the change back until the current track has at most kMusicChangeSeconds left, so the
  // music doesn't switch in the middle.
  if (Services().GetTrackTimeLeft() > kMusicChangeSeconds) return;
  tx_musiclevel = m_pendingMusic;
  m_pendingMusic = 0.0f;
}

// The mission state becomes succeeded whatever the dialog's texts say.
void EFreeplay::EndFreeplay(const char* titleId, const char* textId) {
  if (m_game != nullptr) m_game->Pause(false);
  SetMissionState(kSucceeded);
  Services().ShowEndDialog(titleId, textId);
}

void EFreeplay::Pause() {
  m_zones.SetWeatherSoundsPaused(true);
}

void EFreeplay::Resume() {
  m_zones.SetWeatherSoundsPaused(false);
}

// Time and weather come first, so that the noon check and the incidents of this tick see the new
// hour.
int EFreeplay::Update() {
  EScene* scene = EScene::GetInstance();
  if (scene != nullptr)
    scene->SetTimeSpeed(
        EFreeplayTimeZones::TimeSpeed(scene->GetTimeOfDay().hours, m_parameters.timeSpeedFactor));
  if (m_ticks == 0 && scene != nullptr) m_zones.InitTimeOfDay(*scene, false);
  ++m_ticks;
  if (scene != nullptr) {
    m_zones.UpdateTimeZone(*scene, m_ticks);
    m_zones.UpdateWeather(*scene, m_ticks);
  }
  UpdateScore();
  UpdateMusicLevel();
  // Without a scene it counts as morning, so nothing is paid.
  const bool morning = scene == nullptr || scene->GetTimeOfDay().hours < 12;
  // Pays on the step from before 12 to 12 or later. After midnight the flag turns true again,
  // which makes the next noon pay once more.
  if (m_morning && !morning) PayEarning();
  m_morning = morning;
  UpdateTrain();
  CheckTrafficLightCrashes();
  ScheduleEvents();
  UpdateCleanup();
  if (m_challenge) CheckChallenge();
  UpdateContaminations();
  CheckCheats();
  return 0;
}

// Adds the earnings up to maxBudget. With 9500 in hand, earnings of 1000 and a maximum of 10000,
// 500 are paid and shown. Money already above the maximum gives a negative difference and is left
// as it is, not cut down.
void EFreeplay::PayEarning() {
  const int money = GetMoney();
  const int earned = std::min(m_parameters.maxBudget, money + m_parameters.earnings);
  if (earned - money < 1) return;
  SetMoney(earned);
  Services().RefreshBudget();
  Services().ShowEarning(earned - money);
}

// Starts at most one incident per tick: each event first gets a chance to enter the bag, then the
// bag is tried in random order until one event starts.
void EFreeplay::ScheduleEvents() {
  // Seconds per tick; the lower bound of 1 prevents a division by zero.
  const float dt = 1.0f / static_cast<float>(std::max(1, tx_tickspersecond.GetInt()));
  // No incident is drawn during the opening wait. At 10 ticks per second a wait of 60 lasts about
  // 600 ticks.
  if (static_cast<float>(m_ticks) * dt < m_parameters.initialEventWaitDuration) return;
  float rate = dt * m_parameters.globalEventFrequencyFactor;
  const bool first = m_eventsStarted <= 0;
  if (first) rate *= m_parameters.initialEventFrequencyBoost;
  if (m_challenge) {
    rate *= m_parameters.challengeInitialEventFrequencyFactor * m_challengeFactor;
    // The growth is in percentage points per minute: a value of 30 lifts the factor from 1.0 to
    // about 1.3 after a minute. It starts to grow after the opening wait and applies from the next
    // tick on.
    m_challengeFactor += m_parameters.challengeEventFrequencyGrowthPerMinute * 0.01f * dt / 60.0f;
  }
  // The bag gets a generator of its own, seeded with one draw. However many draws emptying the bag
  // takes, they use up none of the mission's sequence.
  m_bagRandom.Seed(m_missionRandom.Next());
  m_bag.clear();
  for (const auto& event : m_events) {
    if (first && !event->MayComeFirst()) continue;
    // Spreads the frequency over the period: with the other factors at 1, a frequency of 2 gives a
    // chance per tick that adds up to 2 over kEventPeriodSeconds. High factors are capped at
    // certainty.
    const double p =
        std::min(1.0, static_cast<double>(event->GetFrequency(*this)) / kEventPeriodSeconds * rate);
    if (m_missionRandom.Chance(p)) m_bag.push_back(event.get());
  }
  while (!m_bag.empty()) {
    const uint32_t index = m_bagRandom.NextInt(static_cast<uint32_t>(m_bag.size()));
    EFPEvent* event = m_bag[index];
    // Removes the drawn entry by moving the last one into its place: drawing index 0 from A, B, C
    // leaves C, B. The order is lost, which doesn't matter for a random draw.
    m_bag[index] = m_bag.back();
    m_bag.pop_back();
    OstVector_cl position(0.0f, 0.0f, 0.0f);
    // An event that can't start now is out of the bag, and the next one is tried. Whatever is left
    // after a success is dropped, not kept for the next tick; it needs a new chance draw.
    if (event->TryStart(*this, position)) {
      ReportEventStarted(*event, position);
      RaiseMusicLevel(event->GetMusicLevel());
      break;
    }
  }
  m_bag.clear();
}

// Follows the fire in each house. When it starts to burn, the site is switched on; while it burns,
// the people in its trigger are exposed on each tick, beginning with the tick after; when the fire
// is out, the site is switched off.
void EFreeplay::UpdateContaminations() {
  EFreeplayServices& services = Services();
  for (EFreeplayContamination& site : m_contaminations) {
    if (!services.HouseExists(site.house)) return;
    const bool burning = services.IsHouseBurning(site.house);
    if (!site.active) {
      if (!burning) continue;
      site.active = true;
      services.SetContaminationActive(site, true);
      continue;
    }
    if (!burning) {
      site.active = false;
      services.SetContaminationActive(site, false);
      return;
    }
    if (site.trigger < 0 || !services.ContaminatePeopleIn(site.trigger)) return;
  }
}

// Runs on each tick, so even a cheat that is on for a short while spoils the record. Switching it
// off again doesn't bring the record back; Begin does.
void EFreeplay::CheckCheats() {
  if (cheat_alwaysclassified.m_boolValue || cheat_developerkeys.m_boolValue ||
      cheat_mastermode.m_boolValue || cheat_endlessmoney.m_boolValue || cheat_dorvan.m_boolValue ||
      cheat_sharpshooterphysic.m_boolValue)
    m_cleanRecord = false;
}

// Refunds a vehicle's full catalogue price when it leaves the mission. Unlike PayEarning, this
// isn't limited by maxBudget.
void EFreeplay::OnMissionLeft(EGenericObject* object) {
  EMission::OnMissionLeft(object);
  if (object == nullptr || object->GetType() != ACTOR_VEHICLE) return;
  const int price = Services().GetSquadPrice(object);
  if (price < 0) return;
  SetMoney(GetMoney() + price);
  Services().RefreshBudget();
}

// The base class is told first in every case, but its answer is returned only for paths that free
// play doesn't handle itself.
int EFreeplay::OnPathFinished(EActor* path, EGenericObject* object) {
  const int answer = EMission::OnPathFinished(path, object);
  if (OnTrainPathFinished(path, object)) return kPathEndedByFreeplay;
  if (path == nullptr || object == nullptr || !(path->GetName() == kDrowningPath)) return answer;
  const auto* drowning = dynamic_cast<const EPath*>(path);
  const auto* last = drowning != nullptr ? drowning->GetPolygon().GetPoints().GetTail() : nullptr;
  const auto* before = last != nullptr ? last->GetPrev() : nullptr;
  // The jump's direction comes from the last two points of the path, so a path with fewer has
  // none. It still counts as ended, but without a jump or a report.
  if (before == nullptr) {
    BLGetConsole()->Print("?Freeplay: Drowning path has got only one node!");
    return kPathEndedByFreeplay;
  }
  OstVector_cl direction(last->GetValue()->x - before->GetValue()->x,
                         last->GetValue()->y - before->GetValue()->y,
                         last->GetValue()->z - before->GetValue()->z);
  const float length = direction.GetLength();
  // Two points in the same place would divide by zero; the direction then stays zero and the jump
  // goes straight down.
  if (length > 0.0f) direction *= 1.0f / length;
  const OstVector_cl position = object->GetPosition();
  // Aims 200 along the direction and 500 lower. From (1000, 2000, 300) with direction (1, 0, 0)
  // the target is (1200, 2000, -200).
  object->PushActionJump(ACTION_NEWLIST, position.x + 200.0f * direction.x,
                         position.y + 200.0f * direction.y,
                         position.z + 200.0f * direction.z - 500.0f);
  // The incident is reported here, at the jump and not in the draw, so this takes the same two
  // steps as ScheduleEvents after a successful start. The position is the one read before the
  // jump.
  if (EFPEvent* suicide = FindEvent(kFPSuicideDrowning)) {
    ReportEventStarted(*suicide, position);
    RaiseMusicLevel(suicide->GetMusicLevel());
  }
  return kPathEndedByFreeplay;
}

// Gives 0 whatever the base class answers.
int EFreeplay::OnPostAction(const char* className, ActionCallback* callback) {
  EMission::OnPostAction(className, callback);
  if (className != nullptr && std::strcmp(className, "EActionPickpocketing") == 0 &&
      callback != nullptr && callback->Owner != nullptr) {
    // Reports the theft where the action's owner stands. It counts as a started event, but the
    // music level isn't touched.
    if (EFPEvent* pickpocketing = FindEvent(kFPPickPocketing))
      ReportEventStarted(*pickpocketing, callback->Owner->GetPosition());
  }
  // The train code is given each action that has a name and a callback, pickpocketing included.
  if (className != nullptr && callback != nullptr) OnTrainPostAction(className, callback);
  return 0;
}
