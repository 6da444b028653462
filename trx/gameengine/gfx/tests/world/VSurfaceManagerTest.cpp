/*
 * Checks how the surface manager builds its map from the engine's surface list and the XML files
 * that describe them, and how one such file is parsed. The Surfaces fixture loads small test
 * worlds and lets a test write files into a temporary program folder; a test then calls Rebuild()
 * or Parse() and compares the values and the console lines. FakeEngineSurfaces replaces the two
 * engine calls the manager uses with functions that answer from static fields, for lists that no
 * world file gives. For each surface the candidate files are tried in a fixed order, and the first
 * one found serves alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "baselib/xml/XmlFileAccess.h"
#include "draw/DrawFixture.h"
#include "gfx/world/VSurfaceManager.h"
#include "gfx_test/BaseDataFolder.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/ModelFixture.h"
#include "world/SurfaceEngineCalls.h"

namespace {

// The engine's surfaces of house.o3d, in file order (ids 0, 1, 2) and its
// primitives: 1 the walls, 2 the roof, 3 the window.
constexpr const char* kRoofUserData = "Specs/Surfaces/roof.xml";

// Leaves out id and name, so it fits any surface. The shipped template must hold the same values,
// which a test below verifies.
void ExpectDefaults(const VSurfaceData& s) {
  EXPECT_STREQ(s.physicsName.GetText(), "");
  EXPECT_EQ(s.collisionMode, 0);
  EXPECT_FLOAT_EQ(s.friction, 300.0f);
  EXPECT_FLOAT_EQ(s.bounce, 0.2f);
  EXPECT_FLOAT_EQ(s.bounceVelocity, 0.1f);
  EXPECT_STREQ(s.footstepSound.GetText(), "default");
  EXPECT_STREQ(s.impactSound.GetText(), "default");
}

// A headless engine with the test worlds as "mod:Maps/<file>", a program
// folder whose "base:" device holds the files a test writes, XML read
// through the game's file system, and every console line kept.
class Surfaces : public draw_test::DrawTest {
 protected:
  void SetUp() override {
    for (const char* file : {"house.o3d", "bare.o3d"}) {
      draw_test::Bytes bytes = ostra_test::ReadBuiltModel(file);
      ASSERT_FALSE(bytes.empty()) << file;
      files->files[std::string("mod:Maps/") + file] = bytes;
    }
    folder.Make("surfaces");
    // The setter returns the access that was in place, which TearDown() needs to put it back.
    previousAccess = XmlSetFileAccess(&XmlFileSystemAccess());
    DrawTest::SetUp();
  }
  void TearDown() override {
    // The engine goes down first, while the XML access and the folder it may read from still
    // exist.
    DrawTest::TearDown();
    XmlSetFileAccess(previousAccess);
    folder.Remove();
  }

  // Writes text into the program folder at relative path.
  void Write(const std::string& path, const std::string& text) {
    // The path starts at the program folder, one level above the device: "base/t.xml" is read back
    // as "base:t.xml", while a plain "outside.xml" lies beyond "base:".
    const std::filesystem::path full = folder.Root() + "/" + path;
    std::filesystem::create_directories(full.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the test reads it.
    std::ofstream(full, std::ios::binary) << text;
  }
  void LoadHouse() {
    Ostra::LoadWorld("mod:Maps/house");
    ASSERT_NE(Ostra::Game.GetContainerEntity(), nullptr);
    // Null arrays ask only for the number of surfaces; here brick, roof and glass.
    ASSERT_EQ(Ostra::Game.GetWorldSurfaceNameList(nullptr, nullptr, -1), 3);
  }
  // The lines printed that begin with prefix.
  std::vector<std::string> Lines(const std::string& prefix) const {
    // Errors begin with "?" and warnings with "!", so a single character picks one kind.
    std::vector<std::string> out;
    for (const std::string& l : console.lines)
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
  }

  gfx_test::BaseDataFolder folder;
  XmlFileAccess* previousAccess = nullptr;
  VSurfaceManager manager;
};

TEST_F(Surfaces, NoWorldAndAWorldWithoutSurfacesGiveAnEmptyMap) {
  // Nothing is loaded yet: an empty list counts as success, not as failure.
  EXPECT_TRUE(manager.Rebuild());
  EXPECT_EQ(manager.GetCount(), 0);

  Ostra::LoadWorld("mod:Maps/bare");
  ASSERT_NE(Ostra::Game.GetContainerEntity(), nullptr);
  EXPECT_TRUE(manager.Rebuild());
  EXPECT_EQ(manager.GetCount(), 0);
  EXPECT_EQ(manager.GetSurfaceByPrimitive(1), nullptr);  // its floor has no surface
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(Surfaces, SurfacesWithoutFilesKeepTheDefaultsUnderTheEnginesIdsAndNames) {
  LoadHouse();
  ASSERT_TRUE(manager.Rebuild());
  ASSERT_EQ(manager.GetCount(), 3);
  const char* names[] = {"brick", "roof", "glass"};
  for (int id = 0; id < 3; ++id) {
    SCOPED_TRACE(id);
    const VSurfaceData* s = manager.GetSurface(id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->id, id);
    EXPECT_STREQ(s->name.GetText(), names[id]);
    ExpectDefaults(*s);
  }
  EXPECT_EQ(manager.GetSurface(3), nullptr);
  EXPECT_EQ(manager.GetSurface(-1), nullptr);
  // Only the roof has a user-data string, whose two files are both missing.
  EXPECT_EQ(Lines("!").size(), 1u);
}

TEST_F(Surfaces, VersionTwoIsRefusedAndTheSurfaceKeepsTheDefaults) {
  // The values differ from the defaults on purpose: had any been taken over before the version was
  // refused, ExpectDefaults() would show it.
  Write("base/Surfaces/brick.xml",
        "<surface version=\"2\"><physics friction=\"1\" bounce=\"0.9\"/></surface>");
  LoadHouse();
  ASSERT_TRUE(manager.Rebuild());
  const std::vector<std::string> errors = Lines("?");
  ASSERT_EQ(errors.size(), 1u);
  // The manager joins folder and name with a backslash, and the file written with a slash is still
  // found.
  EXPECT_EQ(errors[0],
            "?VSurfaceData::Parse(): wrong version 2 should be <= 1 in 'base:Surfaces\\brick.xml'");
  ASSERT_NE(manager.GetSurface(0), nullptr);
  ExpectDefaults(*manager.GetSurface(0));
}

TEST_F(Surfaces, APhysicsElementWithOnlyFrictionChangesOnlyTheFriction) {
  Write("base/Surfaces/glass.xml", "<surface version=\"1\"><physics friction=\"12.5\"/></surface>");
  LoadHouse();
  ASSERT_TRUE(manager.Rebuild());
  const VSurfaceData* s = manager.GetSurface(2);
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->friction, 12.5f);
  // A copy with the friction set back lets the one helper check all the other values.
  VSurfaceData withDefaultFriction = *s;
  withDefaultFriction.friction = 300.0f;
  ExpectDefaults(withDefaultFriction);
  EXPECT_TRUE(Lines("?").empty());
}

TEST_F(Surfaces, AMissingUserDataFileWarnsAndTheSurfacesOwnFileServes) {
  Write("base/Surfaces/roof.xml",
        "<surface version=\"0\"><sound footstep=\"tiles\" impact=\"clank\"/></surface>");
  LoadHouse();
  ASSERT_TRUE(manager.Rebuild());
  const std::vector<std::string> warnings = Lines("!");
  ASSERT_EQ(warnings.size(), 1u);
  // The user-data string already ends in ".xml" and the manager adds its own, so the name looked
  // for ends in "roof.xml.xml". That file is missing, and the surface's own roof.xml is read
  // instead.
  EXPECT_EQ(warnings[0], std::string("!VSurfaceManager::Rebuild(): surface 'roof'(1) has missing "
                                     "surface xml 'base:Surfaces\\") +
                             kRoofUserData + ".xml'");
  const VSurfaceData* roof = manager.GetSurface(1);
  ASSERT_NE(roof, nullptr);
  EXPECT_STREQ(roof->footstepSound.GetText(), "tiles");
  EXPECT_STREQ(roof->impactSound.GetText(), "clank");
}

TEST_F(Surfaces, TheTemplateServesEverySurfaceWithoutAFileOfItsOwn) {
  Write("base/Templates/Surface.xml",
        "<surface version=\"1\"><physics bounce=\"0.5\" collision_mode=\"3\"/></surface>");
  Write("base/Surfaces/glass.xml", "<surface version=\"1\"><physics bounce=\"0.7\"/></surface>");
  LoadHouse();
  ASSERT_TRUE(manager.Rebuild());
  // Brick and roof have no file and take 0.5 and 3 from the template. Glass has one, and its
  // collision mode is 0, not 3: the template is not laid underneath a surface's own file.
  EXPECT_FLOAT_EQ(manager.GetSurface(0)->bounce, 0.5f);
  EXPECT_EQ(manager.GetSurface(0)->collisionMode, 3);
  EXPECT_FLOAT_EQ(manager.GetSurface(1)->bounce, 0.5f);
  EXPECT_FLOAT_EQ(manager.GetSurface(2)->bounce, 0.7f);
  EXPECT_EQ(manager.GetSurface(2)->collisionMode, 0);
}

TEST_F(Surfaces, GetSurfaceByPrimitiveAnswersForThePrimitivesSurface) {
  Write("base/Surfaces/roof.xml", "<surface version=\"1\"><physics friction=\"7\"/></surface>");
  LoadHouse();
  ASSERT_TRUE(manager.Rebuild());
  struct Case {
    int primitive;
    int surfaceId;  // -1: none
  };
  // Primitives count from 1 while surface ids count from 0, so primitive 2 belongs to surface 1.
  // Numbers outside 1 to 3, negative or far too large, must give null.
  constexpr Case kCases[] = {{1, 0}, {2, 1}, {3, 2}, {0, -1}, {4, -1}, {-7, -1}, {100000, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.primitive);
    const VSurfaceData* s = manager.GetSurfaceByPrimitive(c.primitive);
    if (c.surfaceId < 0) {
      EXPECT_EQ(s, nullptr);
    } else {
      ASSERT_NE(s, nullptr);
      // The same pointer, so both ways lead to one entry and not to a copy.
      EXPECT_EQ(s, manager.GetSurface(c.surfaceId));
    }
  }
  EXPECT_FLOAT_EQ(manager.GetSurfaceByPrimitive(2)->friction, 7.0f);
}

TEST_F(Surfaces, TheShippedTemplateHoldsTheDefaults) {
  const std::string shipped = std::string(TARVEX_BASE_DATA_DIR) + "/Templates/Surface.xml";
  std::ifstream in(shipped, std::ios::binary);
  ASSERT_TRUE(in) << shipped;
  Write("base/Templates/Surface.xml", std::string(std::istreambuf_iterator<char>(in), {}));
  VSurfaceData data(4, "stone");
  // Each value starts away from its default, so the check below passes only if the template names
  // every one of them.
  data.friction = 1.0f;
  data.bounce = 1.0f;
  data.bounceVelocity = 1.0f;
  data.collisionMode = 9;
  data.physicsName = "x";
  data.footstepSound = "x";
  data.impactSound = "x";
  EXPECT_TRUE(data.Parse("base:Templates\\Surface.xml"));
  ExpectDefaults(data);
  EXPECT_TRUE(console.lines.empty());
}

// ---- the file reader

TEST_F(Surfaces, ParseChecksTheFileStepByStep) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    bool result;
    const char* line;  // the one line printed, "" for none
  };
  // The rows follow the order of the checks: file, XML, root, version, elements. A missing file
  // prints nothing, as the manager tries several names in turn; an empty or damaged one does. An
  // unknown element only warns, and the sound element after it does not turn the result into a
  // failure.
  const Case kCases[] = {
      {"missing", nullptr, false, ""},
      {"empty", "", false, "?VSurfaceData::Parse(): failed to open 'base:t.xml'"},
      {"damaged", "<surface version=\"1\"><physics", false,
       "?VSurfaceData::Parse(): failed to open 'base:t.xml'"},
      {"other root", "<material version=\"1\"/>", false,
       "?VSurfaceData::Parse(): missing or corrupt \"surface\" tag in \"base:t.xml\""},
      {"no version", "<surface/>", false,
       "?VSurfaceData::Parse(): missing or corrupt \"version\" attribute in \"base:t.xml\""},
      {"version not a number", "<surface version=\"one\"/>", false,
       "?VSurfaceData::Parse(): missing or corrupt \"version\" attribute in \"base:t.xml\""},
      {"negative version", "<surface version=\"-1\"/>", false,
       "?VSurfaceData::Parse(): wrong version -1 should be <= 1 in 'base:t.xml'"},
      {"version 0", "<surface version=\"0\"/>", true, ""},
      {"root name without case", "<SURFACE Version=\"1\"/>", true, ""},
      {"unknown element", "<surface version=\"1\"><light/><sound impact=\"thud\"/></surface>", true,
       "!VSurfaceData::Parse(): unknown tag \"light\" in \"base:t.xml\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    console.lines.clear();
    // Takes away the file of the row before, for the row that wants none.
    std::filesystem::remove(folder.Root() + "/base/t.xml");
    if (c.text != nullptr) Write("base/t.xml", c.text);
    VSurfaceData data(0, "t");
    EXPECT_EQ(data.Parse("base:t.xml"), c.result);
    if (*c.line == '\0') {
      EXPECT_TRUE(console.lines.empty());
    } else {
      ASSERT_EQ(console.lines.size(), 1u);
      EXPECT_EQ(console.lines[0], c.line);
    }
  }
}

TEST_F(Surfaces, ParseReadsEveryValueOfEveryElementInOrder) {
  // Element and attribute names are written in mixed case, which must not matter. The second
  // physics element carries only a friction, so 1.5 becomes 9 and the other values of the first
  // one stay.
  Write("base/t.xml",
        "<surface version=\"1\">"
        "<Physics friction=\"1.5\" BOUNCE=\"0.25\" bounce_velocity=\"2\" collision_mode=\"4\" "
        "name=\"mud\"/>"
        "<SOUND footstep=\"squelch\" impact=\"splat\"/>"
        "<physics friction=\"9\"/>"
        "</surface>");
  VSurfaceData data(0, "t");
  ASSERT_TRUE(data.Parse("base:t.xml"));
  EXPECT_FLOAT_EQ(data.friction, 9.0f);  // the later element wins
  EXPECT_FLOAT_EQ(data.bounce, 0.25f);
  EXPECT_FLOAT_EQ(data.bounceVelocity, 2.0f);
  EXPECT_EQ(data.collisionMode, 4);
  EXPECT_STREQ(data.physicsName.GetText(), "mud");
  EXPECT_STREQ(data.footstepSound.GetText(), "squelch");
  EXPECT_STREQ(data.impactSound.GetText(), "splat");
  EXPECT_TRUE(console.lines.empty());
}

// ---- the engine's answers that no world file gives

struct FakeSurfaces {
  // All static, because the engine calls are plain function pointers without an object. The values
  // outlive a test, so each test sets the ones it depends on.
  static inline int firstCount = 0;
  static inline int secondCount = 0;
  static inline std::vector<int> ids;
  static inline int limitSeen = 0;

  static int NameList(const char** names, int* ids_, int limit) {
    // The first of the two calls: with no arrays it only asks for the count.
    if (names == nullptr && ids_ == nullptr) return firstCount;
    // Recorded for the filling call alone, so a test can see what limit the manager passed.
    limitSeen = limit;
    static const char* const kNames[] = {"a", "b", "c", "d"};
    // Fills no more than the limit: of 1500 ids with a limit of 1024, the first 1024.
    const int n = std::min<int>(static_cast<int>(ids.size()), limit);
    for (int i = 0; i < n; ++i) {
      // Four names serve in turn, so the fifth entry is "a" again; tests with many surfaces tell
      // them apart by id.
      names[i] = kNames[i % 4];
      ids_[i] = ids[static_cast<size_t>(i)];
    }
    // Independent of the number filled in, so that a test can make the two counts disagree.
    return secondCount;
  }
  // The user-data string of every surface; null: no surface handle.
  static inline const char* userData = nullptr;
  static const char* UserData(const char*) { return userData; }
};

class FakeEngineSurfaces : public Surfaces {
 protected:
  void SetUp() override {
    Surfaces::SetUp();
    GetSurfaceEngineCalls().surfaceNameList = &FakeSurfaces::NameList;
    GetSurfaceEngineCalls().surfaceUserData = &FakeSurfaces::UserData;
    // An earlier test may have left it pointing into a string that no longer exists.
    FakeSurfaces::userData = nullptr;
  }
  void TearDown() override {
    // The call table is shared, so the real calls come back before the engine is taken down.
    GetSurfaceEngineCalls() = DefaultSurfaceEngineCalls();
    Surfaces::TearDown();
  }
};

TEST_F(FakeEngineSurfaces, ASecondCountThatDiffersFails) {
  // The list seems to grow from 2 to 3 between the two calls. The rebuild fails and keeps none of
  // the entries, not even the first two.
  FakeSurfaces::firstCount = 2;
  FakeSurfaces::secondCount = 3;
  FakeSurfaces::ids = {0, 1, 2};
  EXPECT_FALSE(manager.Rebuild());
  EXPECT_EQ(FakeSurfaces::limitSeen, 1024);
  EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(FakeEngineSurfaces, MoreSurfacesThanTheLimitFail) {
  FakeSurfaces::ids.assign(1500, 0);
  for (size_t i = 0; i < 1500; ++i) FakeSurfaces::ids[i] = static_cast<int>(i);
  FakeSurfaces::firstCount = 1500;
  // As many as the limit let the engine fill, or (never from the engine) the
  // whole count again: nothing is read past the limit either way.
  for (int second : {1024, 1500}) {
    SCOPED_TRACE(second);
    FakeSurfaces::secondCount = second;
    // With 1024 the second count differs from the first. With 1500 both agree, so comparing the
    // counts is not enough and the limit itself must refuse the list.
    EXPECT_FALSE(manager.Rebuild());
    EXPECT_EQ(FakeSurfaces::limitSeen, 1024);
  }
}

TEST_F(FakeEngineSurfaces, AnIdTwiceKeepsItsFirstEntry) {
  // Belongs to the second surface with id 7: a friction of 5 or the name "b" under that id would
  // mean that the later entry had replaced the first.
  Write("base/Surfaces/b.xml", "<surface version=\"1\"><physics friction=\"5\"/></surface>");
  FakeSurfaces::firstCount = FakeSurfaces::secondCount = 3;
  FakeSurfaces::ids = {7, 7, 8};  // "a" and "b" share id 7
  ASSERT_TRUE(manager.Rebuild());
  EXPECT_EQ(manager.GetCount(), 2);
  ASSERT_NE(manager.GetSurface(7), nullptr);
  EXPECT_STREQ(manager.GetSurface(7)->name.GetText(), "a");
  EXPECT_FLOAT_EQ(manager.GetSurface(7)->friction, 300.0f);
  EXPECT_STREQ(manager.GetSurface(8)->name.GetText(), "c");
}

TEST_F(FakeEngineSurfaces, RebuildEmptiesTheMapFirst) {
  FakeSurfaces::firstCount = FakeSurfaces::secondCount = 2;
  FakeSurfaces::ids = {1, 2};
  ASSERT_TRUE(manager.Rebuild());
  ASSERT_EQ(manager.GetCount(), 2);
  // secondCount is still 2. Success therefore also shows that a first count of 0 ends the rebuild
  // before the counts are compared.
  FakeSurfaces::firstCount = 0;
  EXPECT_TRUE(manager.Rebuild());
  EXPECT_EQ(manager.GetCount(), 0);
  EXPECT_EQ(manager.GetSurface(1), nullptr);
}

TEST_F(FakeEngineSurfaces, TheUserDataFileComesFirstThenItsCopyUnderSurfaces) {
  // Every candidate file of surface "a" exists; each step takes the first
  // away. A user-data string with a device names its own file; one without
  // (a host path, not in the test's folder) has its copy under "Surfaces".
  FakeSurfaces::firstCount = FakeSurfaces::secondCount = 1;
  FakeSurfaces::ids = {3};
  struct Step {
    const char* userData;
    const char* file;  // the file read, removed after the step
    const char* expected;
    size_t warnings;
  };
  // The steps go from the first choice to the last: the user-data file, its copy under Surfaces,
  // the file named after the surface, the template, and at the end no file, which leaves the empty
  // default. From the third step on, neither user-data file exists, hence one warning each.
  const Step kSteps[] = {
      {"base:Specs/a", "base/Specs/a.xml", "userdata", 0},
      {"Specs/a", "base/Surfaces/Specs/a.xml", "surfaces userdata", 0},
      {"Specs/a", "base/Surfaces/a.xml", "named", 1},
      {"Specs/a", "base/Templates/Surface.xml", "template", 1},
      {"Specs/a", nullptr, "", 1},
  };
  // All the files are written before the first step, so each result shows which one comes first
  // and not merely which one is there.
  for (const Step& step : kSteps) {
    if (step.file != nullptr)
      Write(step.file, std::string("<surface version=\"1\"><physics name=\"") + step.expected +
                           "\"/></surface>");
  }
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.expected);
    console.lines.clear();
    FakeSurfaces::userData = step.userData;
    ASSERT_TRUE(manager.Rebuild());
    ASSERT_NE(manager.GetSurface(3), nullptr);
    EXPECT_STREQ(manager.GetSurface(3)->physicsName.GetText(), step.expected);
    EXPECT_EQ(Lines("!").size(), step.warnings);
    // Clears the way for the next candidate in the order.
    if (step.file != nullptr) std::filesystem::remove(folder.Root() + "/" + step.file);
  }
  EXPECT_EQ(console.lines.back(),
            "!VSurfaceManager::Rebuild(): surface 'a'(3) has missing surface xml "
            "'base:Surfaces\\Specs/a.xml'");
}

TEST_F(FakeEngineSurfaces, AUserDataPathLeadingOutOfTheDataIsNotRead) {
  // The world's text must not name a host file: an absolute path, a ".."
  // and a name that is no device are passed over as missing.
  Write("outside.xml", "<surface version=\"1\"><physics name=\"outside\"/></surface>");
  // The surface's own file is the one that must serve in all three rounds; "outside" in its place
  // would mean that the string had been followed.
  Write("base/Surfaces/a.xml", "<surface version=\"1\"><physics name=\"named\"/></surface>");
  // The three strings point at the file written above and leave out ".xml", because the manager
  // adds it.
  const std::string absolute = folder.Root() + "/outside";
  const std::string climbing = folder.Root() + "/base/../outside";
  const std::string unknownDevice = "nodevice:" + folder.Root() + "/outside";
  FakeSurfaces::firstCount = FakeSurfaces::secondCount = 1;
  FakeSurfaces::ids = {0};
  for (const std::string& userData : {absolute, climbing, unknownDevice}) {
    SCOPED_TRACE(userData);
    console.lines.clear();
    // The pointer stays valid during Rebuild(), since the list holds its own copies of the strings
    // until the loop ends.
    FakeSurfaces::userData = userData.c_str();
    ASSERT_TRUE(manager.Rebuild());
    EXPECT_STREQ(manager.GetSurface(0)->physicsName.GetText(), "named");
    EXPECT_EQ(Lines("!").size(), 1u);
  }
}

}  // namespace
