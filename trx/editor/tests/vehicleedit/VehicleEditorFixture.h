// What the vehicle editor tests share, over the preview set fixture's
// engine and models: a truck with a box body, one wheel, one door and one
// superstructure, made of part prototypes the prototype manager holds in
// its category 4 folders "Wheels", "Doors" and "Superstructures", with a
// light and two animations; the part models are the ones the tools write.
#pragma once

#include "preview/PreviewSetFixture.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vehicle_test {

// Gives each test a freshly built truck and, with the two describe functions below, a way to turn
// its parts into text that can be compared before and after an edit. SetUp registers the part
// prototypes with the manager first, because the truck's wheel, door and superstructure are added
// from those pointers. The truck belongs to the fixture and the parts to the manager, so teardown
// runs in the opposite order to setup.
class VehicleEditorTest : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    PreviewSetTest::SetUp();
    // A fatal assertion in the base SetUp leaves just that function, so without this check the
    // truck would be built on a half-prepared engine.
    if (HasFatalFailure()) return;
    wheelPart = RegisterPart("Wheels", "Truck wheel", "mod:Models/vehicle_wheel.o3o");
    doorPart = RegisterPart("Doors", "Truck door", "mod:Models/vehicle_door.o3o");
    superPart = RegisterPart("Superstructures", "Crane arm", "mod:Models/box.o3o");
    truck = std::make_unique<EVehiclePrototype>("Vehicles", "Truck",
                                                "mod:Prototypes/Vehicles/Fire/truck.txp");
    truck->modelName = "mod:Models/box.o3o";
    EPrototypeVehicleWheel* wheel = truck->AddWheel(wheelPart);
    wheel->SetPosition(OstVector_cl(60, 80, 20));
    wheel->name = "front left";
    EPrototypeDoor* door = truck->AddDoor(doorPart);
    door->SetPosition(OstVector_cl(-60, 0, 60));
    door->name = "cab";
    door->openSound = "open.wav";
    door->groupId = 2;
    truck->AddSuperstructure(superPart)->SetPosition(OstVector_cl(0, 0, 150));
    truck->AddLight(nullptr);
    // The map key and the info's own name are kept equal, so a lookup by either finds the same
    // animation.
    for (const char* name : {"drive", "idle"}) {
      auto info = std::make_unique<EAnimationInfo>();
      info->name = name;
      truck->animations[name] = std::move(info);
    }
    truck->modelSetUp = true;
  }
  void TearDown() override {
    // The truck goes before the manager is cleared, since its children refer to prototypes the
    // manager holds. After an early return from SetUp it is still null, and reset does nothing.
    truck.reset();
    EPrototypeManager::GetInstance()->Clear();
    PreviewSetTest::TearDown();
  }
  // A part prototype the manager owns.
  static EPrototype* RegisterPart(const char* folder, const char* name, const char* model) {
    // "Wheels" and "Truck wheel" give "mod:Prototypes/Vehicles/Wheels/Truck wheel.txp".
    const std::string path = std::string("mod:Prototypes/Vehicles/") + folder + "/" + name + ".txp";
    auto* p = new EPrototype(0, folder, name, path.c_str());
    p->modelName = model;
    EPrototypeManager::GetInstance()->GetFolder(4, folder)[p->file] = p;
    return p;
  }

  EPrototype* wheelPart = nullptr;
  EPrototype* doorPart = nullptr;
  EPrototype* superPart = nullptr;
  std::unique_ptr<EVehiclePrototype> truck;
};

// Every field of a part the editor or its view edits.
inline std::string DescribeVehiclePart(const EPrototypeChild& c) {
  // Longer text is cut at 599 characters but stays terminated.
  char text[600];
  // The rotation is read as nine consecutive floats from its first element.
  const float* r = &c.rotation.m[0];
  // The prototype is printed as an address, so descriptions compare within one run, not against
  // stored text. Position and rotation are rounded to four decimals: a move of 0.00001 can leave
  // the text unchanged.
  std::snprintf(text, sizeof text,
                "id %d t %d file %s proto %p name '%s' p %.4f %.4f %.4f r %.4f %.4f %.4f %.4f %.4f "
                "%.4f %.4f %.4f %.4f b %d",
                c.id, c.type, c.filename.GetText(), static_cast<void*>(c.prototype),
                c.name.GetText(), static_cast<double>(c.position.x),
                static_cast<double>(c.position.y), static_cast<double>(c.position.z),
                static_cast<double>(r[0]), static_cast<double>(r[1]), static_cast<double>(r[2]),
                static_cast<double>(r[3]), static_cast<double>(r[4]), static_cast<double>(r[5]),
                static_cast<double>(r[6]), static_cast<double>(r[7]), static_cast<double>(r[8]),
                c.burnStatus);
  // Copied out here because the door branch writes into the same buffer again.
  std::string out = text;
  // The casts pick the extra fields by the part's real type; a superstructure matches neither and
  // keeps the common text.
  if (const auto* w = dynamic_cast<const EPrototypeVehicleWheel*>(&c))
    out += w->steering ? " steers" : " fixed";
  if (const auto* d = dynamic_cast<const EPrototypeDoor*>(&c)) {
    std::snprintf(text, sizeof text, " ax %.2f %.2f %.2f a %.1f dt %d at %d '%s' '%s' g %d",
                  static_cast<double>(d->axis.x), static_cast<double>(d->axis.y),
                  static_cast<double>(d->axis.z), static_cast<double>(d->openAngle), d->doorType,
                  d->actionType, d->openSound.GetText(), d->closeSound.GetText(), d->groupId);
    out += text;
  }
  return out;
}

// One line per part, wheels first, then doors, then superstructures, each in list order. For the
// truck as set up, index 0 is the wheel, 1 the door and 2 the crane arm; with the wheel removed,
// the door moves to 0. Lights and animations are left out, so a change to them doesn't show here.
inline std::vector<std::string> DescribeVehicle(const EVehiclePrototype& v) {
  std::vector<std::string> out;
  for (const auto& w : v.wheels) out.push_back("wheel " + DescribeVehiclePart(*w));
  for (const auto& d : v.doors) out.push_back("door " + DescribeVehiclePart(*d));
  for (const auto& s : v.superstructures) out.push_back("super " + DescribeVehiclePart(*s));
  return out;
}

}  // namespace vehicle_test
