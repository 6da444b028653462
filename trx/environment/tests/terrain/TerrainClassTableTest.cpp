// The terrain classes read from their XML file, and a factor reaching a
// mover through the game objects.
#include "baselib/console/BLBaseVars.h"
#include "baselib_test/ConsoleVarScope.h"
#include "environment/terrain/ETerrainClassTable.h"
#include "objects/core/EObject.h"
#include "terrain/TerrainFiles.h"
#include "world/prototypes/EPrototype.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test writes a small XML text into the scratch folder, loads it into one table through the
// "local:" path and reads the classes back with FindSpec. The last two tests go further: one loads
// the game's own data file, the other hands a loaded class to a prototype and asks a game object
// for the factor. Mover classes are plain column indices, so most checks compare GetValue(index)
// with the number in the XML.
class TerrainClasses : public testing::Test {
 protected:
  // Writes over the same scratch file on each call, so a second call within a test reloads the
  // same table. Load's result is passed on, which lets a test expect malformed text to fail.
  bool LoadText(const std::string& xml) {
    files.scratch.Write("terrain.xml", xml);
    return table.Load(files.Url("terrain.xml").c_str());
  }

  // Declared before the table because members are destroyed in reverse order: the table goes
  // first, while the file system and console that this object tears down still exist.
  terrain_test::TerrainFiles files;
  ETerrainClassTable table;
};

// Every factor element and the mover class it fills.
struct TerrainFactorCase {
  const char* element;
  int mover;
};
// Index 11 is left out because no element fills it; the first test expects it to read as zero.
constexpr TerrainFactorCase kTerrainFactorCases[] = {
    {"car", 1},          {"truck", 2},   {"offroad", 3},       {"track", 4},    {"boat", 5},
    {"ship", 6},         {"diver", 7},   {"airplane", 8},      {"civilian", 9}, {"squad", 10},
    {"helilanding", 12}, {"animal", 13}, {"virtualfloor", 14}, {"traffic", 15},
};

TEST_F(TerrainClasses, EachFactorElementFillsItsMoverClass) {
  std::string xml = "<terrains><terrain name=\"Meadow\">";
  for (const TerrainFactorCase& c : kTerrainFactorCases) {
    // The value is the mover's own index plus a half, so "car" gets 1.5 and "track" 4.5. No two
    // factors are equal, and a factor landing in the wrong column shows up.
    xml += "<" + std::string(c.element) + " value=\"" + std::to_string(c.mover) + ".5\"/>";
  }
  xml += "</terrain></terrains>";
  ASSERT_TRUE(LoadText(xml));
  const ETerrainSpec* meadow = table.FindSpec("Meadow");
  ASSERT_NE(meadow, nullptr);
  for (const TerrainFactorCase& c : kTerrainFactorCases) {
    SCOPED_TRACE(c.element);
    EXPECT_FLOAT_EQ(meadow->GetValue(c.mover), static_cast<float>(c.mover) + 0.5f);
  }
  // No mover, the unused class and classes outside the table.
  for (int mover : {0, 11, 16, -1}) EXPECT_FLOAT_EQ(meadow->GetValue(mover), 0.0f) << mover;
  // The grid's nine columns come from the same factors.
  const EGridTerrain values = meadow->GetValues();
  EXPECT_FLOAT_EQ(values.value, 1.5f);
  EXPECT_FLOAT_EQ(values.squad, 10.5f);
  EXPECT_FLOAT_EQ(values.virtualFloor, 14.5f);
}

// A missing value, text that is no number and a number too large for a float must all end as 0,
// not as an error that fails the load.
TEST_F(TerrainClasses, AClassWithoutFactorsHasEveryFactorZero) {
  ASSERT_TRUE(
      LoadText("<terrains><terrain name=\"Void\"><car/><truck value=\"x\"/>"
               "<boat value=\"1e999\"/></terrain><road name=\"Other\"/></terrains>"));
  const ETerrainSpec* empty = table.FindSpec("Void");
  ASSERT_NE(empty, nullptr);
  for (int mover = 0; mover < 16; ++mover) EXPECT_FLOAT_EQ(empty->GetValue(mover), 0.0f) << mover;
  EXPECT_EQ(table.GetCount(), 1);  // other elements are ignored
}

TEST_F(TerrainClasses, OfTwoClassesOfOneNameInAnyCaseTheFirstIsKept) {
  ASSERT_TRUE(
      LoadText("<terrains><terrain name=\"Street\"><car value=\"1\"/></terrain>"
               "<terrain name=\"street\"><car value=\"2\"/></terrain>"
               "<terrain><car value=\"3\"/></terrain></terrains>"));
  EXPECT_EQ(table.GetCount(), 2);
  for (const char* name : {"Street", "street", "STREET"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(table.FindSpec(name), nullptr);
    EXPECT_EQ(table.FindSpec(name)->GetName(), "Street");
    // The first class carries 1 and the later one 2, so a 2 here would mean that the duplicate had
    // overwritten it.
    EXPECT_FLOAT_EQ(table.FindSpec(name)->GetValue(1), 1.0f);
  }
  // A class without a name is called "Unnamed".
  ASSERT_NE(table.FindSpec("Unnamed"), nullptr);
  // Empty and null names find nothing, although the table does hold a class that had no name in
  // the file.
  EXPECT_EQ(table.FindSpec(""), nullptr);
  EXPECT_EQ(table.FindSpec(nullptr), nullptr);
  EXPECT_EQ(table.FindSpec("Lawn"), nullptr);
}

// Lake has no car factor, so it is 0 there while boats have 0.5. Ford's car factor of 0.2 is
// enough to make it no water.
TEST_F(TerrainClasses, WaterIsGroundClosedToCarsThatBoatsUse) {
  ASSERT_TRUE(
      LoadText("<terrains><terrain name=\"Lake\"><boat value=\"0.5\"/></terrain>"
               "<terrain name=\"Ford\"><car value=\"0.2\"/><boat value=\"0.5\"/></terrain>"
               "</terrains>"));
  EXPECT_TRUE(table.FindSpec("Lake")->IsWater());
  EXPECT_FALSE(table.FindSpec("Ford")->IsWater());
}

TEST_F(TerrainClasses, ALoadReplacesTheTableAndAnUnreadableFileLeavesItEmpty) {
  ASSERT_TRUE(LoadText("<terrains><terrain name=\"Sand\"/></terrains>"));
  EXPECT_FALSE(table.Load(files.Url("none.xml").c_str()));
  EXPECT_EQ(table.GetCount(), 0);
  // The tags are never closed, so the parse fails after Sand has been opened; the half-read class
  // must not stay in the table.
  EXPECT_FALSE(LoadText("<terrains><terrain name=\"Sand\">"));
  EXPECT_EQ(table.FindSpec("Sand"), nullptr);
}

TEST_F(TerrainClasses, EachClassIsLoggedWhileDebugIsOn) {
  {
    // The inner block limits the debug setting to the first load. The later load of Sand runs
    // without it, so the count of its line stays at 1.
    const baselib_test::ConsoleVarScope debug(s_debug, 1.0f);
    ASSERT_TRUE(LoadText("<terrains><terrain name=\"Sand\"/><terrain name=\"Mud\"/></terrains>"));
  }
  EXPECT_EQ(files.console.Count("Terrain loaded: Sand"), 1);
  EXPECT_EQ(files.console.Count("Terrain loaded: Mud"), 1);
  ASSERT_TRUE(LoadText("<terrains><terrain name=\"Sand\"/></terrains>"));
  EXPECT_EQ(files.console.Count("Terrain loaded: Sand"), 1);
}

TEST_F(TerrainClasses, TheGamesDataHasTheClassesItsPrototypesAndObjectsName) {
  ASSERT_TRUE(table.Load((std::string("local:") + TARVEX_TERRAIN_DATA_FILE).c_str()));
  // Prototypes and a bridge's gap default to Barricade; traffic lights
  // switch their stop area between Road and TLRed.
  const ETerrainSpec* barricade = table.FindSpec("Barricade");
  ASSERT_NE(barricade, nullptr);
  for (int mover = 0; mover < 16; ++mover) EXPECT_FLOAT_EQ(barricade->GetValue(mover), 0.0f);
  ASSERT_NE(table.FindSpec("Road"), nullptr);
  ASSERT_NE(table.FindSpec("TLRed"), nullptr);
  // Column 15 is traffic and column 1 is cars: TLRed stops the traffic but leaves the ground open
  // to other cars.
  EXPECT_GT(table.FindSpec("Road")->GetValue(15), 0.0f);
  EXPECT_FLOAT_EQ(table.FindSpec("TLRed")->GetValue(15), 0.0f);
  EXPECT_GT(table.FindSpec("TLRed")->GetValue(1), 0.0f);
}

TEST_F(TerrainClasses, ATrackFactorReachesATrackedObjectThroughTheObjects) {
  ASSERT_TRUE(
      LoadText("<terrains><terrain name=\"Mud\"><car value=\"0.1\"/>"
               "<track value=\"0.7\"/></terrain></terrains>"));
  EPrototype ground{0, "Objects", "mud", "mod:Prototypes/Objects/mud.txp"};
  ground.terrain[0] = table.FindSpec("Mud");
  EPrototype tank{0, "Vehicles", "tank", "mod:Prototypes/Vehicles/tank.txp"};
  // Column 4 is the track factor. The ground's object must look up the mover's class and answer
  // 0.7, not the car's 0.1.
  tank.terrainClass = 4;
  EObject field(&ground);
  EObject tracked(&tank);
  EXPECT_FLOAT_EQ(field.GetTerrainSpeed(tracked), 0.7f);
  EXPECT_FLOAT_EQ(EGenericObject::GetTerrainColumnValue(ground.terrain[0], 4), 0.7f);
  EXPECT_FLOAT_EQ(EGenericObject::GetTerrainColumnValue(ground.terrain[0], 1), 0.1f);
}

}  // namespace
