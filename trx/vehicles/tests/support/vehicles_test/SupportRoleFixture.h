// What the tests of the boats and the support roles share: real action
// lists (so that the pushed and the driven actions are the game's own), the
// game seam with a squad vehicle catalogue the test fills and the mission's
// drop notices, the carry actions' boat test answered by the vehicles,
// landing stages, prototype children, and a role record written and read
// through a serializer file.
#pragma once

#include "actions/base/EActionList.h"
#include "actions/classes/ECarryActionServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "router_test/RecordFile.h"
#include "vehicles/base/EVehicleGameServices.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "vehicles/vehicle/EVehicleRole.h"
#include "vehicles_test/BuiltData.h"
#include "vehicles_test/CarryServices.h"
#include "vehicles_test/VehicleFixture.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/ESceneStream.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vehicles_test {

// The catalogue's entries by name, and every drop the mission is told of.
class CatalogueGameServices : public EVehicleGameServices {
 public:
  struct Drop {
    OstVector_cl target;
    float radius;
  };
  CatalogueGameServices() { EVehicleGameServices::Set(this); }
  ~CatalogueGameServices() override { EVehicleGameServices::Set(nullptr); }
  CatalogueGameServices(const CatalogueGameServices&) = delete;
  CatalogueGameServices& operator=(const CatalogueGameServices&) = delete;

  bool FindSquadVehicleEntry(const char* name, SquadVehicleEntry& entry) const override {
    auto it = entries.find(name != nullptr ? name : "");
    if (it == entries.end()) return false;
    entry = it->second;
    return true;
  }
  void OnLFExtinguish(const OstVector_cl& target, float radius) override {
    drops.push_back({target, radius});
  }

  std::map<std::string, SquadVehicleEntry> entries;
  std::vector<Drop> drops;
};

class SupportRoleTest : public VehicleTest {
 protected:
  using Bytes = router_test::Bytes;

  void SetUp() override {
    VehicleTest::SetUp();
    EActionQueue::SetCreator([]() -> EActionQueue* { return new EActionList(); });
  }

  // A landing stage (or another waiting point) of the kind, registered with
  // the scene; ids rise in the order they are added.
  EWaitingPoint* AddStage(int kind, const OstVector_cl& centre, float radius,
                          const OstVector_cl& direction = OstVector_cl(1.0f, 0.0f, 0.0f)) {
    auto* stage = new EWaitingPoint(centre, radius);
    stage->SetKind(kind);
    stage->SetDirection(direction);
    scene->AddActor(stage, false);
    return stage;
  }
  // A child of the vehicle prototype made from a part of the model.
  EPrototypeChild& AddChild(EVehiclePrototype& vehicle, const char* name, EPrototype* part,
                            const OstVector_cl& offset = OstVector_cl(0.0f, 0.0f, 0.0f)) {
    auto child = std::make_unique<EPrototypeChild>(part);
    child->name = name;
    child->position = offset;
    vehicle.children.push_back(std::move(child));
    return *vehicle.children.back();
  }
  // The vehicle's role as the class; null when it has another.
  template <class Role>
  static Role* RoleOf(const EVehicle* vehicle) {
    return vehicle != nullptr ? dynamic_cast<Role*>(vehicle->GetRole()) : nullptr;
  }
  // One step of the object's action list. The lists share one flag that
  // says a list was cleared during a step; a clear outside a step (as
  // building the scene does) leaves it set, which would make this step
  // return at once.
  static int Step(EGenericObject* object) {
    EActionList::ResetListCleared();
    return object->GetActionQueue().Update();
  }
  static std::string FirstAction(const EGenericObject* object) {
    return object->GetActionQueue().GetFirstClassName();
  }
  // The number of vehicles the scene holds.
  int VehicleCount() const {
    const EScene::ActorMap* vehicles = scene->GetActorMap(ACTOR_VEHICLE);
    return vehicles != nullptr ? static_cast<int>(vehicles->GetCount()) : 0;
  }

  Bytes SaveRole(EVehicleRole& role) {
    return m_records.Write([&role](ESerializer& s) {
      s.SetVersion(static_cast<int>(kSceneStreamVersion));
      return role.SerializeTo(s);
    });
  }
  bool LoadRole(EVehicleRole& role, const Bytes& record) {
    return m_records.Read(record, [&role](ESerializer& s) {
      s.SetVersion(static_cast<int>(kSceneStreamVersion));
      return role.SerializeFrom(s);
    });
  }

  CatalogueGameServices vehicleGame;
  InstalledCarryServices carry;
  objects_test::FakeObjectSoundServices sounds;

 private:
  router_test::RecordFile m_records;
};

}  // namespace vehicles_test
