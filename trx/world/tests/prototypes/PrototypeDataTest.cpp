// The base data's prototype tree and precache list, as the build copies
// them into its data folder.
#include "FakeTerrainSpecs.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/LogCapture.h"
#include "baselib_test/RecordingConsole.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Works on the real data folder instead of a temporary one, so a failure can come from the data as
// well as from the code.
class PrototypeData : public testing::Test {
 protected:
  void SetUp() override {
    BLResetFileSettings();
    // The slash is joined to the macro by the compiler, which requires the macro to be a string
    // literal.
    BLGetFileSettings().execDir = TARVEX_BUILD_DATA_DIR "/";
    local_ = std::make_unique<FSDeviceLocal>();
    base_ = std::make_unique<BLFSDeviceBase>();
    mod_ = std::make_unique<BLFSDeviceMod>();
    previousAccess_ = XmlSetFileAccess(&XmlFileSystemAccess());
    BLSetConsole(&console);
    // Drops a manager left by an earlier test, so that GetInstance makes a new one with an empty
    // registry.
    EPrototypeManager::DestroyInstance();
  }
  void TearDown() override {
    // The manager goes first, while the devices and the console are still there; the devices
    // follow in reverse order of their making, and then the file system.
    EPrototypeManager::DestroyInstance();
    mod_.reset();
    base_.reset();
    local_.reset();
    BLFileSystem::DestroyInstance();
    XmlSetFileAccess(previousAccess_);
    BLSetConsole(nullptr);
  }

  test_support::LogCapture log;
  test_support::RecordingConsole console;
  world_test::FakeTerrainSpecs terrain;

 private:
  std::unique_ptr<FSDeviceLocal> local_;
  std::unique_ptr<BLFSDeviceBase> base_;
  std::unique_ptr<BLFSDeviceMod> mod_;
  XmlFileAccess* previousAccess_ = nullptr;
};

TEST_F(PrototypeData, TheBaseTreeRegistersAndItsPrecacheListLoads) {
  EPrototypeManager& m = *EPrototypeManager::GetInstance();
  // Nothing is registered before this scan, and the lookups and counts below depend on it.
  m.Rescan();
  for (const char* path : {
           "mod:Prototypes/Objects/Dummy/missing.txp",
           "mod:Prototypes/Objects/Dummy/bridgelight.txp",
           "mod:Prototypes/Persons/Dummy/missing.txp",
           "mod:Prototypes/Houses/Dummy/missing.txp",
           "mod:Prototypes/Vehicles/Dummy/missing_body.txp",
           "mod:Prototypes/OpenHouses/Dummy/missing_floor.txp",
           "mod:Prototypes/Vehicles/Police/patrol_car.txp",
       }) {
    SCOPED_TRACE(path);
    // An expectation and not an assertion, so one run names all the paths that fail.
    EXPECT_NE(m.FindPrototype(path), nullptr);
  }
  EXPECT_EQ(m.GetPrototypeCount(4, "Doors"), 1);
  EXPECT_EQ(m.GetPrototypeCount(4, "Wheels"), 1);
  // The patrol car's light bar and the bridge layer's pontoon.
  EXPECT_EQ(m.GetPrototypeCount(4, "Superstructures"), 2);
  EXPECT_EQ(m.GetPrototypeCount(6, "Ceilings"), 1);
  EXPECT_EQ(m.GetPrototypeCount(6, "Walls"), 1);
  // The shop's entrance door.
  EXPECT_EQ(m.GetPrototypeCount(6, "Doors"), 1);
  // The open houses: the villa, the shop and the placeholder.
  EXPECT_EQ(m.GetPrototypeCount(5, ""), 3);

  // The bin's smut patch comes from its ".smu".
  EPrototype* bin = m.FindPrototype("mod:Prototypes/Objects/Misc/bin.txp");
  ASSERT_NE(bin, nullptr);
  // The count is asserted first because the next lines index the list.
  ASSERT_EQ(bin->fireChildren.size(), 1u);
  EXPECT_NE(bin->fireChildren[0]->GetInfo()->smutCells, nullptr);
  EXPECT_EQ(bin->fireChildren[0]->GetInfo()->smutWidth, 1);

  ASSERT_TRUE(m.LoadPrecacheList("mod:Specs/protoprecache.xml"));
  // Without this, an empty list would pass the loop below with nothing checked.
  EXPECT_FALSE(m.GetKeepSet().empty());
  // The second value of an entry tells whether the path named in the list was found.
  for (const auto& [path, found] : m.GetKeepSet()) EXPECT_TRUE(found) << path.GetText();
  // Complaints on the console begin with '?', so none may have been printed during the scan, the
  // lookups or the precaching. For an empty line, line[0] is the terminating zero and does no
  // harm.
  for (const std::string& line : console.lines) EXPECT_NE(line[0], '?') << line;
}

}  // namespace
