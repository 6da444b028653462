/*
 * Brings everyone ashore from a boat of one type that lies at a landing stage, all within a single
 * Update. Passengers go first, each with the person they carry and, for a dog handler, the dogs;
 * whoever is still in a transport place follows. FindPlaceAshore gives each passenger and each
 * unloaded transport a free spot near one common point, and it is asked before that person is
 * taken off the boat, so nobody is removed without a place to stand.
 */
#include "actions/classes/EActionEmptyBoat.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EVehicleActionServices.h"
#include "baselib/console/BLConsole.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "world/actors/EActorServices.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EWaitingPoint.h"

#include <vector>

using namespace vehicle_actions;

// The script log's lines carry the warning mark "!".
namespace {

const ActionClassRegistration<EActionEmptyBoat> kEmptyBoatRegistration("EActionEmptyBoat");

constexpr float kAshoreSearchRadius = 200.0f;
constexpr float kAshoreMargin = 0.5f;

// A free place for the person near the point; false, with the message, when
// none is free.
bool FindPlaceAshore(EGenericObject* person, const OstVector_cl& point, OstVector_cl& place) {
  // The search starts from the point and overwrites place with the spot it finds.
  place = point;
  if (EObjectRouteServices::Get()->FindFreePosition(person, place, kAshoreSearchRadius,
                                                    kAshoreMargin, 0))
    return true;
  BLGetConsole()->PrintLog("?no free position found to leave boat");
  return false;
}

}  // namespace

// Returns false with the person still in the boat when there is no room ashore. The callers then
// go on with the next person.
bool EActionEmptyBoat::UnloadTransport(EGenericObject* boat, EGenericObject* person,
                                       const OstVector_cl& point) {
  BLGetConsole()->PrintLog("!EmptyBoat: LeaveCar on Transport.");
  person->SetPositionOffset(0.0f);
  OstVector_cl place;
  if (!FindPlaceAshore(person, point, place)) return false;
  EObjectVehicleServices::Get()->RemoveTransport(boat, person);
  person->SetContainer(nullptr);
  person->Show();
  person->SetPosition(place);
  BLGetConsole()->PrintLog("EmptyBoat: Removed Transport.");
  EVehicleActionServices* services = EVehicleActionServices::Get();
  if (services->GetPersonState(person) == kPersonNormal) {
    BLGetConsole()->PrintLog("!EmptyBoat: Transport is idle.");
    services->SetIdleAnimation(person);
  } else {
    BLGetConsole()->PrintLog("!EmptyBoat: Transport is injured.");
    services->SetInjuredAnimation(person);
  }
  return true;
}

int EActionEmptyBoat::Update() {
  EGenericObject* boat = GetOwner();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EVehicleActionServices* services = EVehicleActionServices::Get();
  if (boat == nullptr || vehicles->GetVehicleType(boat) != VT_FIREFIGHTERS_FMB) return kFinished;
  const EWaitingPoint* stage = vehicles->FindLandingStage(boat);
  if (stage == nullptr) {
    BLGetConsole()->PrintLog("!EmptyBoat: Failed. Not in landing stage");
    return kFinished;
  }

  // The point lies 0.8 of the circle's radius from the stage's centre, against its direction: with
  // a radius of 500 that is 400 units back.
  OstVector_cl point =
      stage->GetPosition() - stage->GetDirection() * (0.8f * stage->GetCircleRadius());
  if (EScene* scene = EScene::GetInstance())
    point.z = scene->GetGrid().GetGroundHeight(point) + 2000.0f;

  std::vector<int> passengers;
  vehicles->GetPassengers(boat, passengers);
  // The ids were copied out beforehand, so removing passengers from the boat does not disturb this
  // loop.
  for (int id : passengers) {
    EGenericObject* passenger = Person(id);
    if (passenger == nullptr) continue;
    passenger->SetPositionOffset(0.0f);
    OstVector_cl place;
    // A passenger without a free place ends the whole action, and the remaining passengers and
    // transports stay on board. A transport without one is merely skipped.
    if (!FindPlaceAshore(passenger, point, place)) return kFinished;
    vehicles->RemovePassenger(boat, passenger);
    passenger->SetContainer(nullptr);
    passenger->Show();
    passenger->SetPosition(place);
    BLGetConsole()->PrintLog("EmptyBoat: Removed Passenger.");
    // An injured passenger does not set down a carried person or call a dog. Those still listed as
    // transports are left to the last loop.
    if (services->GetPersonState(passenger) != kPersonNormal) {
      BLGetConsole()->PrintLog("!EmptyBoat: Passenger is injured.");
      services->SetInjuredAnimation(passenger);
      continue;
    }

    if (EGenericObject* carried = Person(passenger->GetCarriedPersonId())) {
      vehicles->RemoveTransport(boat, carried);
      ERouteFinderServices::Get()->RemoveObject(carried);
      if (passenger->HasAnimation("paramedicput")) {
        carried->Hide();
      } else {
        // The passenger's placement is brought up to date before its rotation and position are
        // read, because the carried person is laid down relative to both.
        passenger->SetPlacementDirty(true);
        passenger->UpdatePlacement();
        const OstMatrix3x3_cl& rotation = passenger->GetObjectRotation();
        // The offset is turned with the passenger. Without rotation, a passenger at (100, 200, 0)
        // puts anyone but a child at (158, 200, 0).
        const OstVector_cl offset = services->IsChild(carried) ? OstVector_cl(43.0f, 0.0f, 35.0f)
                                                               : OstVector_cl(58.0f, 0.0f, 0.0f);
        carried->SetRotation(rotation);
        carried->SetPosition(passenger->GetObjectPosition() + rotation * offset);
        carried->SetPositionOffset(passenger->GetObjectPosition().z);
        carried->SetPlacementDirty(true);
        carried->UpdatePlacement();
        carried->SetAnimation("idleinjured02", false, false);
      }
    }

    if (passenger->HasCommand("CallDog")) {
      // The list is fetched anew for each dog handler, since earlier passengers may already have
      // taken transports off the boat.
      std::vector<int> transports;
      vehicles->GetTransports(boat, transports);
      for (int dogId : transports) {
        EGenericObject* dog = Person(dogId);
        // A dog is recognised by its "bark" animation; other transports wait for the last loop.
        if (dog == nullptr || !dog->HasAnimation("bark")) continue;
        if (!UnloadTransport(boat, dog, point)) continue;
        BLGetConsole()->PrintLog("!EmptyBoat: Dog out.");
        services->SetArrested(dog, true);
        passenger->SetLinkedPerson(dog->GetID());
      }
    }
    services->SetIdleAnimation(passenger);
  }

  // Fetched again after the passengers are done, so carried persons and dogs already brought
  // ashore are not unloaded twice. Dummy passengers stay in the boat.
  std::vector<int> transports;
  vehicles->GetTransports(boat, transports);
  for (int id : transports) {
    BLGetConsole()->PrintLog("!EmptyBoat: LeaveCar on Transport.");
    EGenericObject* person = Person(id);
    if (person != nullptr && !services->IsDummyPassenger(person))
      UnloadTransport(boat, person, point);
  }
  return kFinished;
}
