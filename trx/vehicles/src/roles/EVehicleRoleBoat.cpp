/*
 * Gives two vehicle types their roles: one clears flagged passengers out when its vehicle is
 * destroyed, the other swaps a boat between an attachment on the vehicle and a vehicle of its own
 * in the scene. Start makes the attachment and m_boatId from the prototype, and loading, unloading
 * and reading a save then work on that same attachment. Unloading only hides it, so that a later
 * load can show it again without another Start. m_loaded decides whether Update places it.
 */
#include "roles/EVehicleRoleBoat.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "ostra71/math/OstMath.h"
#include "roles/RoleCreators.h"
#include "vehicles/base/EVehicleGameServices.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <vector>

void RegisterBoatRoles() {
  EVehicleRoleRegistry::Register(VT_FIREFIGHTERS_FMB, [](EVehicle& vehicle, int32_t type) {
    return new EVehicleRoleFMB(vehicle, type);
  });
  EVehicleRoleRegistry::Register(VT_FIREFIGHTERS_TFMB, [](EVehicle& vehicle, int32_t type) {
    return new EVehicleRoleTFMB(vehicle, type);
  });
}

// --- The boat ---

bool EVehicleRoleFMB::SerializeTo(ESerializer& serializer) {
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_installed);
  return !serializer.Failed();
}

bool EVehicleRoleFMB::SerializeFrom(ESerializer& serializer) {
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  // Read into a local first, so a failed read leaves m_installed as it was.
  bool installed = false;
  serializer.ReadBool(&installed);
  if (serializer.Failed()) return false;
  m_installed = installed;
  return true;
}

void EVehicleRoleFMB::OnDestroyed() {
  EVehicle& boat = GetVehicle();
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  // The ids first: each removal changes the places walked.
  std::vector<int> ids;
  // An id of 0 marks an empty place.
  for (int place = 0; place < boat.GetMaxTransports(); ++place) {
    if (const int id = boat.GetTransportId(place); id != 0) ids.push_back(id);
  }
  for (const int id : ids) {
    auto* person = dynamic_cast<EPerson*>(scene->GetPerson(id));
    if (person == nullptr || !person->IsTemporary()) continue;
    // The place is freed while the person still exists, since RemoveTransport and Deselect both
    // need the pointer that DeleteActor ends.
    boat.RemoveTransport(person);
    scene->Deselect(person);
    scene->DeleteActor(person);
  }
}

// --- The boat transporter ---

EVehicleRoleTFMB::~EVehicleRoleTFMB() {
  ReleaseAttachment(m_boat);
}

bool EVehicleRoleTFMB::SerializeTo(ESerializer& serializer) {
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_loaded);
  return !serializer.Failed();
}

bool EVehicleRoleTFMB::SerializeFrom(ESerializer& serializer) {
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  bool loaded = false;
  serializer.ReadBool(&loaded);
  if (serializer.Failed()) return false;
  m_loaded = loaded;
  // Start leaves the attachment visible when it makes one, so a saved false has to hide it here. A
  // saved true needs no change.
  if (!m_loaded && m_boat.object != nullptr) m_boat.object->SetFlag(OF_HIDDEN);
  return true;
}

bool EVehicleRoleTFMB::Start() {
  if (!EVehicleRole::Start()) return false;
  // A repeated Start drops the earlier attachment before making a new one. m_loaded stays false on
  // both early returns below, which count as success: the role then simply has no boat.
  ReleaseAttachment(m_boat);
  m_loaded = false;
  const EPrototype* prototype = GetVehicle().GetPrototype();
  const EPrototypeChild* first = prototype != nullptr && !prototype->children.empty()
                                     ? prototype->children.front().get()
                                     : nullptr;
  if (first == nullptr) return true;
  m_boatId = first->name;
  if (m_boatId.Length() == 0) return true;
  MakeAttachment(*first, true, m_boat);
  m_loaded = true;
  return true;
}

bool EVehicleRoleTFMB::Update() {
  // OnDestroyed releases the attachment but leaves m_loaded set, so the destroyed test is what
  // stops placing here.
  if (!GetVehicle().IsDestroyed() && m_loaded) PlaceAttachment(m_boat, false);
  return true;
}

bool EVehicleRoleTFMB::UpdateAttachments(const OstVector_cl& movement) {
  (void)movement;
  PlaceAttachment(m_boat, true);
  return true;
}

void EVehicleRoleTFMB::OnDestroyed() {
  ReleaseAttachment(m_boat);
}

EWaitingPoint* EVehicleRoleTFMB::FindOwnLandingStage() const {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* points =
      scene != nullptr ? scene->GetActorMap(ACTOR_WAITINGPOINT) : nullptr;
  if (points == nullptr) return nullptr;
  const OstVector_cl position = GetVehicle().GetPosition();
  // The walk ends at the first match, so where two stages overlap the nearer one is not preferred.
  for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
    auto* point = dynamic_cast<EWaitingPoint*>(node->GetValue());
    if (point != nullptr && point->GetKind() == WPK_TFMB_LANDING_STAGE &&
        (point->GetPosition() - position).GetLength() <= point->GetCircleRadius()) {
      return point;
    }
  }
  return nullptr;
}

bool EVehicleRoleTFMB::CanLoadBoat(const EGenericObject* boat) const {
  if (boat == nullptr || m_loaded) return false;
  const EWaitingPoint* stage = FindOwnLandingStage();
  // Both distances are measured from the same stage: with a radius of 300, transporter and boat
  // may be up to 600 apart and loading is still possible.
  return stage != nullptr &&
         (boat->GetPosition() - stage->GetPosition()).GetLength() <= stage->GetCircleRadius();
}

bool EVehicleRoleTFMB::CanUnloadBoat() const {
  if (!m_loaded) {
    BLGetConsole()->PrintLog("!TFMB: cant realease boat, no transport.");
    return false;
  }
  if (FindOwnLandingStage() == nullptr) {
    BLGetConsole()->PrintLog("!TFMB: cant realease boat, not in landing stage.");
    return false;
  }
  return true;
}

bool EVehicleRoleTFMB::SetBoatLoaded(bool load, EGenericObject* boat) {
  if (load) {
    // The boat is only tested for null; it is neither kept nor removed here. Its place in the
    // stage is checked by CanLoadBoat, not by this call.
    if (boat == nullptr || m_loaded) return false;
    if (m_boat.object != nullptr) m_boat.object->ClearFlag(OF_HIDDEN);
    m_loaded = true;
    // Update places the attachment only while m_loaded is true, so the flag must be set before
    // this.
    Update();
    return true;
  }
  // UnloadBoat runs before the state changes, so a refusal leaves the attachment shown and the
  // boat loaded.
  if (!m_loaded || !UnloadBoat()) return false;
  if (m_boat.object != nullptr) m_boat.object->SetFlag(OF_HIDDEN);
  m_loaded = false;
  return true;
}

bool EVehicleRoleTFMB::UnloadBoat() {
  const EWaitingPoint* stage = FindOwnLandingStage();
  EScene* scene = EScene::GetInstance();
  if (stage == nullptr || scene == nullptr) return false;
  EVehicleGameServices::SquadVehicleEntry entry;
  // The checks down to the prototype come before the vehicle is created, so their returns have
  // nothing to clean up.
  if (!EVehicleGameServices::Get()->FindSquadVehicleEntry(m_boatId.GetText(), entry)) {
    BLGetConsole()->PrintLog("?TFMB: Cannot unload boat, wrong ID: %s", m_boatId.GetText());
    return false;
  }
  EPrototype* prototype =
      EPrototypeManager::GetInstance()->FindPrototype(entry.prototypeFile.GetText());
  if (prototype == nullptr) return false;
  // The counts come from the catalogue file: a vehicle never gets more
  // places than a save record may give it.
  const int seats = std::clamp(entry.space, 0, EVehicle::kMaxPlaces);
  // A count of -2 becomes 0, and one above kMaxPlaces becomes kMaxPlaces.
  const int transports = std::clamp(entry.loadSpace, 0, EVehicle::kMaxPlaces);
  auto* boat = new EVehicle(prototype, seats, transports);
  // From here on the boat belongs to the scene, so a failure has to take it out again.
  scene->AddActor(boat, false);

  const OstVector_cl centre = stage->GetPosition();
  OstVector_cl point =
      centre + stage->GetDirection() * (kBoatStageShare * stage->GetCircleRadius());
  OstMatrix3x3_cl rotation;
  // The heading runs from the stage's centre to the first chosen point, 140 out for a radius of
  // 200 and a direction of length 1. It is fixed before the search is given the point.
  Ostra::Math.MatrixLookAt(centre, point, rotation);
  boat->SetRotation(rotation);
  if (!EObjectRouteServices::Get()->FindAvailablePosition(boat, point, kBoatSearchRadius)) {
    BLGetConsole()->PrintLog("?TFMB: No free position for boat found");
    // The boat removes itself; a queue that refuses the removal must not
    // leave it behind either.
    if (boat->PushActionDeleteOwner(ACTION_NEWLIST) == nullptr) scene->DeleteActor(boat);
    return false;
  }
  boat->SetPosition(point);
  boat->Show();
  return true;
}
