/*
 * Runs the prototype manager's two tools on small trees of real files: the check of the prototype
 * files and the making of prototypes for models that none uses. Files are written first and then
 * registered with Rescan, after which a tool is started by its console command or by a direct
 * call. The results are judged by the recorded console lines, by the files left on disk and by
 * which prototypes are still loaded. The command registry and the input devices are fakes that
 * install themselves for their lifetime, so a test without them also covers the case that no such
 * service exists.
 */
#include "PrototypeTreeFixture.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsoleVar.h"
#include "gfx/engine/RendererVars.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EPrototypeManagerServices.h"
#include "world/prototypes/EVehiclePrototype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using world_test::PrototypeTree;

// The player commands that are loaded.
class FakeCommands : public EPrototypeCommandRegistry {
 public:
  FakeCommands() { Set(this); }
  // Takes the registry away again, which KeepsCommandsWithoutARegistry relies on.
  ~FakeCommands() override { Set(nullptr); }
  const void* FindCommand(const char* name) const override {
    // There is no command object to return, so the fake's own address serves as the non-null
    // answer. The comparison of names is case sensitive here.
    return known.count(name) ? this : nullptr;
  }
  std::set<std::string> known;
};

// Records the device calls and the value of s_ostralog at each.
class RecordingDevices : public EPrototypeInputDevices {
 public:
  RecordingDevices() { Set(this); }
  ~RecordingDevices() override { Set(nullptr); }
  void AcquireDevices() override { calls.push_back("acquire"); }
  void UnacquireDevices() override {
    // The switch has to be read during the call, because it has its old value back by the time the
    // test can look.
    calls.push_back(std::string("unacquire, s_ostralog ") + (s_ostralog.m_boolValue ? "1" : "0"));
  }
  std::vector<std::string> calls;
};

// A line that is not found gives the size of the list, which is behind every real index. The
// caller checks first that both lines were printed, so a missing one cannot pass as an order.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

class CheckPrototypes : public PrototypeTree {
 protected:
  void SetUp() override {
    PrototypeTree::SetUp();
    // The tree has one file for each outcome: car.txp with a child that exists, gone.txp with a
    // child that does not, a text file to be passed over, and stray.txp outside any type folder.
    WriteMod("Prototypes/Objects/Misc/car.txp", Prototype("Car", {"Objects/Misc/wheel.txp"}));
    WriteMod("Prototypes/Objects/Misc/wheel.txp", Prototype("Wheel"));
    WriteMod("Prototypes/Objects/Misc/Old/gone.txp", Prototype("Gone", {"Objects/Misc/none.txp"}));
    WriteMod("Prototypes/Objects/Misc/notes.txt", "not a prototype");
    WriteMod("Prototypes/stray.txp", Prototype("Stray"));
    // With "Move" and "Extinguish" known, "Fly" is the one command the check should remove.
    const std::string withCommands =
        "<Prototype Name=\"Truck\"><Children/><commands><command name=\"Move\"/>"
        "<command name=\"Fly\"/><command name=\"Extinguish\"/></commands></Prototype>";
    WriteMod("Prototypes/Objects/Misc/truck.txp", withCommands);
    // The files must be on disk before this, since the registry is filled from what the scan
    // finds.
    Manager().Rescan();
  }
};

TEST_F(CheckPrototypes, ChecksEverySubdirAndFileInItsSteps) {
  FakeCommands commands;
  commands.known = {"Move", "Extinguish"};
  RecordingDevices devices;
  // Starts from true, so that the recorded 0 proves the switching off and the final true proves
  // the restoring.
  ASSERT_TRUE(s_ostralog.SetBool(true));
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("checkprototypes"));

  const std::vector<std::string>& lines = console.lines;
  for (const char* line : {
           "Checking subdir mod:Prototypes/Objects",
           "Checking subdir mod:Prototypes/Objects/Misc",
           "Checking subdir mod:Prototypes/Objects/Misc/Old",
           "Checking prototype mod:Prototypes/Objects/Misc/car.txp",
           "Checking prototype mod:Prototypes/Objects/Misc/Old/gone.txp",
           "Checking prototype stray.txp",
           "?Prototype not found: stray.txp",
           "?Failed: stray.txp",
           "Removing non-existent command Fly from mod:Prototypes/Objects/Misc/truck.txp",
       }) {
    // Exactly one of each, so a folder or file that is visited twice fails too.
    EXPECT_EQ(console.Count(line), 1) << line;
  }
  // gone.txp is in a folder the registry never held.
  EXPECT_EQ(console.Count("?Failed: mod:Prototypes/Objects/Misc/Old/gone.txp"), 1);
  EXPECT_EQ(console.Count("Checking prototype mod:Prototypes/Objects/Misc/notes.txt"), 0);
  // A folder is announced before the files in it.
  EXPECT_LT(IndexOf(lines, "Checking subdir mod:Prototypes/Objects/Misc"),
            IndexOf(lines, "Checking prototype mod:Prototypes/Objects/Misc/car.txp"));
  EXPECT_EQ(lines.back(), "!QUIT PROGRAM NOW!");

  // The devices were released with the engine log off, and acquired again;
  // the log switch has its value back.
  EXPECT_EQ(devices.calls, (std::vector<std::string>{"unacquire, s_ostralog 0", "acquire"}));
  EXPECT_TRUE(s_ostralog.m_boolValue);

  // Read from disk, not from the manager, so this shows that the cleaned command list was saved.
  const std::string truck = ReadMod("Prototypes/Objects/Misc/truck.txp");
  EXPECT_EQ(truck.find("Fly"), std::string::npos);
  EXPECT_NE(truck.find("Extinguish"), std::string::npos);
  // Every checked prototype was unloaded again.
  EXPECT_EQ(Manager().FindLoaded("mod:Prototypes/Objects/Misc/truck.txp"), nullptr);
  EXPECT_EQ(Manager().FindLoaded("mod:Prototypes/Objects/Misc/car.txp"), nullptr);
}

// No FakeCommands here. Without a registry the check cannot tell which commands exist and must
// keep them all; treating each as unknown would empty the lists in the files.
TEST_F(CheckPrototypes, KeepsCommandsWithoutARegistry) {
  Manager().CheckPrototypes();
  EXPECT_NE(ReadMod("Prototypes/Objects/Misc/truck.txp").find("Fly"), std::string::npos);
}

TEST_F(CheckPrototypes, AReferencedPrototypeStaysLoadedAndItsChildrenLive) {
  // An object of the map holds the car.
  EPrototype* car = Manager().FindPrototype("mod:Prototypes/Objects/Misc/car.txp");
  ASSERT_NE(car, nullptr);
  // Stands for the reference a map object holds. The check unloads what it has looked at, and this
  // count is what keeps the car from being freed.
  car->AddRef();
  Manager().CheckPrototypes();
  // The same address is expected: a car freed and loaded anew would leave the map object with a
  // dangling pointer.
  EXPECT_EQ(Manager().FindLoaded("mod:Prototypes/Objects/Misc/car.txp"), car);
  ASSERT_EQ(car->children.size(), 1u);
  EPrototype* wheel = car->children[0]->prototype;
  ASSERT_NE(wheel, nullptr);
  // The wheel prototype, referenced by the car's record, stayed loaded.
  EXPECT_EQ(Manager().FindLoaded("mod:Prototypes/Objects/Misc/wheel.txp"), wheel);
  EXPECT_STREQ(wheel->name.GetText(), "Wheel");
  // Gives back the reference taken above, before TearDown destroys the manager.
  car->Release();
}

TEST_F(CheckPrototypes, AVehiclesWheelRecordStillPointsToALivePrototype) {
  // Builds a chain of records: the vehicle's wheel record names tlf_wheel.txp, whose child is
  // car.txp, whose child is wheel.txp. Holding just the vehicle must keep the chain alive.
  WriteMod("Prototypes/Vehicles/Fire/tlf.txp",
           "<Prototype Name=\"TLF\"><Children/><Wheels><Child Type=\"2\" "
           "Filename=\"mod:Prototypes/Vehicles/Fire/tlf_wheel.txp\"><VehicleWheel "
           "Steering=\"1\"/></Child></Wheels></Prototype>");
  WriteMod("Prototypes/Vehicles/Fire/tlf_wheel.txp", Prototype("Wheel", {"Objects/Misc/car.txp"}));
  // The scan in SetUp ran before these two files were written.
  Manager().Rescan();
  // A vehicle of the map is made from the prototype and holds it.
  auto* tlf = dynamic_cast<EVehiclePrototype*>(
      Manager().FindPrototype("mod:Prototypes/Vehicles/Fire/tlf.txp"));
  // Fails both when nothing was found and when the prototype is not a vehicle, since the cast
  // gives null for either.
  ASSERT_NE(tlf, nullptr);
  tlf->AddRef();
  Manager().CheckPrototypes();
  ASSERT_EQ(tlf->wheels.size(), 1u);
  EPrototype* wheel = tlf->wheels[0]->prototype;
  ASSERT_NE(wheel, nullptr);
  EXPECT_STREQ(wheel->name.GetText(), "Wheel");
  EXPECT_EQ(Manager().FindLoaded("mod:Prototypes/Vehicles/Fire/tlf_wheel.txp"), wheel);
  // And the wheel's own child, a level further down.
  ASSERT_EQ(wheel->children.size(), 1u);
  ASSERT_NE(wheel->children[0]->prototype, nullptr);
  EXPECT_STREQ(wheel->children[0]->prototype->name.GetText(), "Car");
  // Nothing but the vehicle's record refers to the wheel now, and that must be enough to keep it.
  Manager().UnloadUnused();
  EXPECT_EQ(Manager().FindLoaded("mod:Prototypes/Vehicles/Fire/tlf_wheel.txp"), wheel);
  // With the last reference gone, a single UnloadUnused removes the vehicle and also the wheel,
  // which becomes unused when the vehicle's record goes.
  tlf->Release();
  Manager().UnloadUnused();
  EXPECT_EQ(Manager().FindLoaded("mod:Prototypes/Vehicles/Fire/tlf.txp"), nullptr);
  EXPECT_EQ(Manager().FindLoaded("mod:Prototypes/Vehicles/Fire/tlf_wheel.txp"), nullptr);
}

TEST_F(CheckPrototypes, ASaveThatFailsIsReported) {
  // A folder in the place of the file's temporary copy makes the save fail.
  std::filesystem::create_directories(Host("mods/testmod/Prototypes/Objects/Misc/wheel.txp.tmp"));
  Manager().CheckPrototypes();
  EXPECT_EQ(console.Count("?Saving failed: mod:Prototypes/Objects/Misc/wheel.txp"), 1);
  // The car lies in the same folder, so the failure stays with the one file and the run goes on.
  EXPECT_EQ(console.Count("?Saving failed: mod:Prototypes/Objects/Misc/car.txp"), 0);
}

class GeneratePrototypes : public PrototypeTree {
 protected:
  void SetUp() override {
    PrototypeTree::SetUp();
    // Covers an intact model, its two burned variants, one of them in capitals to test that suffix
    // and extension are matched without case, a model already in use and a file that is no model.
    for (const char* model :
         {"Models/Vehicles/Police/car_01.o3o", "Models/Vehicles/Police/car_01_hbrnd.o3o",
          "Models/Vehicles/Police/car_01_FBRND.O3O", "Models/Objects/Trees/tree.o3o",
          "Models/Objects/Trees/readme.txt"}) {
      WriteMod(model, "model");
    }
    // This model is in the base data and not in the modification.
    WriteBase("Models/Houses/Town/hut_big.o3o", "model");
    const std::string tree = " ModelName=\"mod:Models/Objects/Trees/tree.o3o\"";
    WriteMod("Prototypes/Objects/Trees/tree1.txp", Prototype("Tree1", {}, tree));
    WriteMod("Prototypes/Objects/Trees/tree2.txp", Prototype("Tree2", {}, tree));
    Manager().Rescan();
  }
};

TEST_F(GeneratePrototypes, CollectsModelsRecursively) {
  std::vector<BLString> files;
  // Asking for "mod:" also brings up hut_big.o3o from the base folder, and its path still begins
  // with "mod:".
  Manager().CollectModelFiles("mod:Models/", &files);
  std::vector<std::string> names;
  for (const BLString& f : files) names.emplace_back(f.GetText());
  // The order of a folder listing is not fixed, so both sides are compared sorted. Capitals sort
  // before small letters, which puts "_FBRND" ahead of "_hbrnd".
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{
                       "mod:Models/Houses/Town/hut_big.o3o",
                       "mod:Models/Objects/Trees/tree.o3o",
                       "mod:Models/Vehicles/Police/car_01.o3o",
                       "mod:Models/Vehicles/Police/car_01_FBRND.O3O",
                       "mod:Models/Vehicles/Police/car_01_hbrnd.o3o",
                   }));
}

TEST_F(GeneratePrototypes, MakesAPrototypeForEveryUnusedModel) {
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("genprototypes"));
  // Two prototypes share one model: the second finds it gone.
  EXPECT_EQ(console.Count("Scan for new models: Model mod:Models/Objects/Trees/tree.o3o used by "
                          "prototype Tree2 not found."),
            1);
  EXPECT_EQ(console.Count("Scan for new models: Model mod:Models/Objects/Trees/tree.o3o used by "
                          "prototype Tree1 not found."),
            0);
  EXPECT_EQ(console.Count("Created prototype for model mod:Models/Vehicles/Police/car_01.o3o"), 1);
  EXPECT_EQ(console.Count("Created prototype for model mod:Models/Houses/Town/hut_big.o3o"), 1);

  EPrototype* car = Manager().FindPrototype("mod:Prototypes/Vehicles/Police/car_01.txp");
  ASSERT_NE(car, nullptr);
  // Type and folder come from the model's path: "Models/Vehicles/Police/car_01.o3o" gives type 3
  // and folder "Police". The name is the bare file name with spaces for underscores, behind the
  // mark "_new_".
  EXPECT_EQ(car->type, 3);
  EXPECT_STREQ(car->folder.GetText(), "Police");
  EXPECT_STREQ(car->name.GetText(), "_new_ car 01");
  EXPECT_STREQ(car->modelName.GetText(), "mod:Models/Vehicles/Police/car_01.o3o");
  EXPECT_EQ(car->placement, 1);
  // The file is checked as well, because the object found above could exist in memory alone.
  const std::string saved = ReadMod("Prototypes/Vehicles/Police/car_01.txp");
  EXPECT_NE(saved.find("Name=\"_new_ car 01\""), std::string::npos);
  EXPECT_NE(saved.find("Placement=\"1\""), std::string::npos);
  // Half- and full-burned models get none.
  EXPECT_FALSE(ModFileExists("Prototypes/Vehicles/Police/car_01_hbrnd.txp"));
  EXPECT_FALSE(ModFileExists("Prototypes/Vehicles/Police/car_01_FBRND.txp"));
  // A model of the base data gets its prototype in the modification.
  EXPECT_TRUE(ModFileExists("Prototypes/Houses/Town/hut_big.txp"));
  // The new prototype is already counted under type 2 and "Town" without another Rescan.
  EXPECT_EQ(Manager().GetPrototypeCount(2, "Town"), 1);
}

TEST_F(GeneratePrototypes, APathInUseIsReported) {
  // Registered, but its file is missing: the path is taken.
  Manager().AddEntry(3, "Police", "mod:Prototypes/Vehicles/Police/car_01.txp");
  Manager().GeneratePrototypes();
  EXPECT_EQ(console.Count("!Unable to create prototype mod:Prototypes/Vehicles/Police/car_01.txp"),
            1);
}

// A plain test without a fixture: it sets up neither files nor a manager, and still expects the
// variable and both commands to be registered.
TEST(PrototypeVariables, LoadBinaryIsAnIntegerDefaultZero) {
  BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find("tx_loadbinary");
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(var->GetInt(), 0);
  EXPECT_STREQ(var->GetType().GetText(), "i");
  EXPECT_EQ(var->GetFlags(), 0);
  EXPECT_NE(BLCommandRegistry::GetInstance()->FindActive("checkprototypes"), nullptr);
  EXPECT_NE(BLCommandRegistry::GetInstance()->FindActive("genprototypes"), nullptr);
}

}  // namespace
