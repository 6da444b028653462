// The seams whose answers are partly the route finder's. Each is installed
// here once, answering the router's calls from the one route finder and
// keeping the seam's defaults for the parts of the subsystems that come
// later:
//   ESceneStreamServices   the route finder's section of the save stream
//   EMapFileServices       the obstacle passes after a map load (blocked
//                          objects removed, static boxes merged); the
//                          vehicles' enclosed persons
//   EPersonActionServices  the area speed of a mover column; the vehicles'
//                          damage
//   EVehicleActionServices the persons whose boxes lie in a square
//   ECarryActionServices   the vehicles' rescue helicopter stretcher, the
//                          boat transporter's boat test and the crane's arm
//                          and hook
// The seams the route finder answers alone (the world model's
// ERouteFinderServices, the objects' EObjectRouteServices) it installs
// itself while it exists. Its searches and commands are registered here
// too: the local manoeuvre search answers request kind 1, the street search
// kind 2 and the helicopter search kind 3.
#include "GameSubsystems.h"
#include "actions/classes/EPersonActionServices.h"
#include "actions/classes/EVehicleActionServices.h"
#include "objects/core/EGenericObject.h"
#include "router/collision/ECollisionObject.h"
#include "router/commands/RouterCommands.h"
#include "router/heli/HeliSearchRegistration.h"
#include "router/local/LocalSearchRegistration.h"
#include "router/street/StreetSearchRegistration.h"
#include "router/service/ERouteFinder.h"
#include "vehicles/roles/VehicleCarryServices.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "world/actors/ActorType.h"
#include "world/scene/ESceneMapFile.h"
#include "world/scene/ESceneStream.h"

#include <algorithm>
#include <vector>

namespace {

class RouterStreamServices final : public ESceneStreamServices {
 public:
  bool SerializeRouteFinder(ESerializer& serializer) override {
    return TRX::Router()->SerializeTo(serializer);
  }
  bool DeserializeRouteFinder(ESerializer& serializer) override {
    return TRX::Router()->SerializeFrom(serializer);
  }
};

class RouterMapFileServices final : public EMapFileServices {
 public:
  void RebuildRouteObstacles() override { TRX::Router()->RemoveBlockedObjects(); }
  void ResolveRouteCollisionObjects() override { TRX::Router()->OptimizeBoxes(); }
  bool HasEnclosedPerson(EActor* vehicle) override {
    return VehicleSeamAnswers::HasEnclosedPerson(vehicle);
  }
  BLString GetEnclosedPersonName(EActor* vehicle) override {
    return VehicleSeamAnswers::GetEnclosedPersonName(vehicle);
  }
  EActor* FindEnclosedPerson(EActor* vehicle) override {
    return VehicleSeamAnswers::FindEnclosedPerson(vehicle);
  }
  void LinkEnclosedPerson(EActor* vehicle, EActor* person) override {
    VehicleSeamAnswers::LinkEnclosedPerson(vehicle, person);
  }
  void ClearEnclosedPerson(EActor* vehicle) override {
    VehicleSeamAnswers::ClearEnclosedPerson(vehicle);
  }
};

class RouterPersonActionServices final : public EPersonActionServices {
 public:
  float GetSpeedForColumn(const OstVector_cl& position, int column) override {
    return TRX::Router()->GetSpeedForColumn(column, position);
  }
  void DamageVehicle(EGenericObject* vehicle, float amount) override {
    VehicleSeamAnswers::DamageVehicle(vehicle, amount);
  }
};

class RouterVehicleActionServices final : public EVehicleActionServices {
 public:
  // Each person once, in the order the obstacle grid meets its boxes.
  void GetPersonsInBox(const OstVector_cl& centre, float halfSize,
                       std::vector<EGenericObject*>& persons) override {
    persons.clear();
    const OstVector_cl min(centre.x - halfSize, centre.y - halfSize, centre.z);
    const OstVector_cl max(centre.x + halfSize, centre.y + halfSize, centre.z);
    std::vector<ECollisionObject*> objects;
    TRX::Router()->GetEnvironment().GetObstacleGrid().GetObjectsInBox(min, max, 0, objects);
    for (const ECollisionObject* object : objects) {
      EActor* owner = object->GetOwner();
      if (owner == nullptr || owner->GetType() != ACTOR_PERSON) continue;
      auto* person = dynamic_cast<EGenericObject*>(owner);
      if (person != nullptr && std::find(persons.begin(), persons.end(), person) == persons.end()) {
        persons.push_back(person);
      }
    }
  }
};

}  // namespace

void ConnectRouterSeams() {
  RouterLocalSearch::Register();
  RouterStreetSearch::Register();
  RouterHeliSearch::Register();
  RouterCommands::Register();
  static RouterStreamServices stream;
  ESceneStreamServices::Set(&stream);
  static RouterMapFileServices mapFiles;
  EMapFileServices::Set(&mapFiles);
  static RouterPersonActionServices personActions;
  EPersonActionServices::Set(&personActions);
  static RouterVehicleActionServices vehicleActions;
  EVehicleActionServices::Set(&vehicleActions);
  static VehicleCarryServices carryActions;
  ECarryActionServices::Set(&carryActions);
}
