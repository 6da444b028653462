// What the water cannon roles' tests share: vehicles of a cannon type whose
// prototype has a "cannon" child on the test box model (or a model of the
// build's base data), burning objects on
// fake fire objects, an action queue that keeps what the roles push, the
// fake sounds, and a role record written and read through a serializer
// file.
#pragma once

#include "actions/base/EAction.h"
#include "objects/core/EObject.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "router_test/RecordFile.h"
#include "vehicles/vehicle/EVehicleRole.h"
#include "vehicles_test/BuiltData.h"
#include "vehicles_test/VehicleFixture.h"
#include "world/prototypes/EPrototypeChild.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vehicles_test {

constexpr const char* kCannonModel = "mod:Models/box.o3o";

// A fake queue that takes every action pushed and keeps it (owned), in
// order; its count is the number kept, so the owner is idle only while it
// holds none.
class RecordingActionQueue : public objects_test::FakeActionQueue {
 public:
  bool PushAction(int mode, EAction* action) override {
    if (action == nullptr) return false;
    modes.push_back(mode);
    actions.emplace_back(action);
    count = static_cast<int>(actions.size());
    return true;
  }
  void Clear() override {
    FakeActionQueue::Clear();
    actions.clear();
  }
  EAction* GetFirstAction() const override {
    return actions.empty() ? nullptr : actions.front().get();
  }
  static RecordingActionQueue& Of(EGenericObject& object) {
    return static_cast<RecordingActionQueue&>(object.GetActionQueue());
  }

  std::vector<int> modes;
  std::vector<std::unique_ptr<EAction>> actions;
};

class CannonVehicleTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    EActionQueue::SetCreator([]() -> EActionQueue* { return new RecordingActionQueue(); });
  }

  // A model make_role_models wrote into the build's base data (beside the
  // test models), under its "mod:" name; call before SetUp. False when the
  // file is missing.
  bool LoadBuiltDataModel(const std::string& modPath) {
    std::vector<unsigned char> bytes = ReadBuiltData(modPath);
    if (bytes.empty()) return false;
    files_->files[modPath] = bytes;
    return true;
  }

  // A vehicle prototype of the type with a child named childName (none for
  // null) on the box model at the offset.
  EVehiclePrototype& CannonPrototype(int type, const char* childName = "cannon",
                                     const OstVector_cl& offset = OstVector_cl(0, 0, 150),
                                     const char* model = kCannonModel) {
    EVehiclePrototype& prototype = VehiclePrototype(type);
    if (childName != nullptr) {
      // As the data's cannons: no collision, so that moving it every step
      // leaves the grid alone.
      EPrototype* cannon = PartPrototype(model);
      cannon->collision = false;
      auto child = std::make_unique<EPrototypeChild>(cannon);
      child->name = childName;
      child->position = offset;
      prototype.children.push_back(std::move(child));
    }
    return prototype;
  }
  TestVehicle* AddCannonVehicle(int type, const OstVector_cl& at = OstVector_cl(),
                                const char* childName = "cannon") {
    return AddVehicle(&CannonPrototype(type, childName), 3, 2, at);
  }
  // An object of the scene at the point whose one fire object burns (or
  // not), in the grid (without collision, so that moving it leaves the
  // grid alone: PutInGrid again after a move).
  EObject* AddBurningObject(const OstVector_cl& at, bool burning = true) {
    EPrototype* prototype = PartPrototype(kCannonModel);
    prototype->collision = false;
    auto* object = new EObject(prototype);
    scene->AddActor(object, false);
    object->SetPosition(at);
    EFireObject* own = fire.Add(1.0f, burning);
    object->GetFireObjects().SetSize(1);
    object->GetFireObjects()[0] = own;
    PutInGrid(*object);
    return object;
  }

  // Where the roles look for what is around them (the test scene enters
  // nothing by itself); again after a move.
  void PutInGrid(EActor& actor) { scene->GetGrid().AddActor(&actor); }

  // The role's record alone; empty when writing failed.
  router_test::Bytes SaveRole(EVehicleRole& role) {
    return records.Write([&role](ESerializer& s) { return role.SerializeTo(s); });
  }
  bool LoadRole(EVehicleRole& role, const router_test::Bytes& record) {
    return records.Read(record, [&role](ESerializer& s) { return role.SerializeFrom(s); });
  }

  objects_test::FakeObjectSoundServices sounds;
  router_test::RecordFile records;
};

}  // namespace vehicles_test
