// The map editor on the demo modification, as a map maker works with it:
// the program's own start-up in editor mode (its window on the test run's
// display, its main loop frame by frame), driven only by mouse and key
// events injected into the window. The places clicked are the toolkit's
// layouts at the window's 800 x 600.
//
// The tests run in their order, on one editor.
#include "EditorDriver.h"
#include "environment/surfaces/EDetailPolygon.h"
#include "objects/core/EGenericObject.h"
#include "ostra71_test/GoldenImage.h"
#include "platform_test/ReadFile.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/mapactors/ETrigger.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XMessageBox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {

using editor_demo::Driver;
namespace keys = editor_demo::keys;

// Places in the window: the question box's two buttons, the file
// requester's Ok, the prototype browser's close box, the message box's one
// button, the toolbar's camera bounds box, the browser's "Demo" group and
// (in it) the tree's tile, the paths dialog's "New".
constexpr int kQuestionYes[] = {296, 349};
constexpr int kQuestionNo[] = {502, 349};
constexpr int kRequesterOk[] = {236, 437};
constexpr int kBrowserClose[] = {789, 29};
constexpr int kMessageOk[] = {400, 349};
constexpr int kBoundsBox[] = {359, 582};
constexpr int kBrowserDemoGroup[] = {396, 78};
constexpr int kBrowserTreeTile[] = {470, 226};
constexpr int kPathsNew[] = {58, 50};
// The triggers dialog's "New".
constexpr int kTriggersNew[] = {59, 300};
// The spawn points dialog's "New" and its interval field.
constexpr int kSpawnNew[] = {226, 463};
constexpr int kSpawnInterval[] = {548, 394};
// A spot on the ground clear of the terrain dialog, the tree and the path.
constexpr int kRaisedSpot[] = {620, 170};
// The detail polygons dialog's "New", its texture list and (the list open)
// the list's first entry.
constexpr int kDetailNew[] = {60, 231};
constexpr int kDetailTextures[] = {145, 548};
constexpr int kDetailFirstTexture[] = {140, 568};
// The prototype browser's "Edit"; in the prototype dialog, "Cast shadow"
// and "Ok".
constexpr int kBrowserEdit[] = {688, 233};
constexpr int kPrototypeCastShadow[] = {326, 308};
constexpr int kPrototypeOk[] = {524, 527};

// The ids of the map's objects (the editor's own, temporary ones left out).
std::set<int> MapObjectIds() {
  std::set<int> ids;
  const EScene::ActorMap* objects = EScene::GetInstance()->GetActorMap(ACTOR_OBJECT);
  for (auto* n = objects->GetFirst(); n != nullptr; n = objects->GetNext(n))
    if (n->GetKey() < EScene::kTemporaryIdBase) ids.insert(n->GetKey());
  return ids;
}

// Where the editor's tests leave the tree they placed, for the game's.
constexpr const char* kEditedTreeFile = "edited_tree.txt";
constexpr const char* kEditedPathFile = "edited_path.txt";
constexpr const char* kRaisedGroundFile = "raised_ground.txt";
constexpr const char* kEditedTriggerFile = "edited_trigger.txt";
constexpr const char* kEditedSpawnFile = "edited_spawn.txt";
constexpr const char* kPaintedFloorFile = "painted_floor.txt";
constexpr const char* kEditedPrototypeFile = "edited_prototype.txt";

// The world point (x, y) at the centre of heightmap sample index, on the
// heightmap's square from -16384 to 16384 (row 0 at the top, y +16384).
OstVector_cl SampleCentre(const EScene& scene, size_t index) {
  const int w = scene.GetHeightmapWidth();
  const int h = scene.GetHeightmapHeight();
  const float column = static_cast<float>(index % static_cast<size_t>(w)) + 0.5f;
  const float row = static_cast<float>(index / static_cast<size_t>(w)) + 0.5f;
  return OstVector_cl(-16384.0f + column / static_cast<float>(w) * 32768.0f,
                      -16384.0f + (1.0f - row / static_cast<float>(h)) * 32768.0f, 0.0f);
}

// The sample the terrain test raised most, as it left it for the game.
bool RaisedSample(const std::string& root, size_t* sample) {
  std::ifstream in(root + kRaisedGroundFile);
  int low = 0, high = 0;
  return static_cast<bool>(in >> *sample >> low >> high);
}

float Distance(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

testing::AssertionResult ViewMatches(const char* name) {
  int w = 0, h = 0;
  const auto rgb = Driver::Get().Picture(&w, &h);
  if (rgb.empty()) return testing::AssertionFailure() << name << ": the last frame was not drawn";
  return ostra_test::MatchesGolden(name, rgb.data(), w, h, TARVEX_EDITOR_GOLDEN_DIR);
}

// How many lines of the program's log hold text.
size_t LoggedTimes(const std::string& text) {
  size_t times = 0;
  for (const std::string& line : Driver::Get().Log())
    if (line.find(text) != std::string::npos) ++times;
  return times;
}

// The message box's text while it shows, else empty.
std::string MessageShown() {
  XMessageBox* box = XGetMessageBox();
  if (box == nullptr || box->GetWindow() == nullptr || !box->GetWindow()->IsVisible()) return "";
  return box->GetMessage() != nullptr ? box->GetMessage()->GetCaption().GetText() : "?";
}

class EditorOnTheDemoMap : public testing::Test {
 protected:
  // Once per program (the suite is set up again on a repeated run).
  static void SetUpTestSuite() {
    Driver& d = Driver::Get();
    static bool prepared = false;
    if (prepared || !d.Start("-editor")) return;
    prepared = true;
    // The frame counters change with every frame.
    d.Run("set p_showfps 0");
    d.Run("set p_showtricount 0");
    d.Frames(2);
    // The camera bounds off: they push a camera whose view reaches past the
    // map's boundary by a share per frame, and the map keeps the camera.
    d.Click(kBoundsBox[0], kBoundsBox[1]);
  }

  void SetUp() override { ASSERT_TRUE(d.Started()) << d.Why(); }

  // Ctrl+L, no saving first, the map's name typed into the requester's
  // name field (whatever folder it shows) and Ok.
  // The map's load shows the prototype browser beside the view, which is
  // closed unless keepBrowser.
  void OpenMap(const std::string& path, bool keepBrowser = false) {
    d.Chord(keys::kLeftControl, keys::kL);
    d.Click(kQuestionNo[0], kQuestionNo[1]);
    EnterName(path);
    d.Click(kRequesterOk[0], kRequesterOk[1]);
    d.Frames(3);
    if (!keepBrowser) d.Click(kBrowserClose[0], kBrowserClose[1]);
    d.Frames(2);
  }
  void OpenDemoMap() { OpenMap("mod:Maps/demo.txm"); }

  // The requester's name field emptied (the caret stands at its end) and
  // the text typed.
  void EnterName(const std::string& text) {
    d.PressTimes(keys::kBackspace, 40);
    d.Type(text);
  }

  // Ctrl+S, the name typed: name + ".txm" among the modification's maps. An
  // earlier file of the name is overwritten (the question's first answer).
  void SaveMapAs(const std::string& name) {
    d.Chord(keys::kLeftControl, keys::kS);
    EnterName("mod:Maps/" + name + ".txm");
    d.Click(kRequesterOk[0], kRequesterOk[1]);
    d.Frames(1);
    if (MessageShown() == "File already exists. Overwrite?")
      d.Click(kQuestionYes[0], kQuestionYes[1]);
    d.Frames(2);
  }

  Driver& d = Driver::Get();
};

TEST_F(EditorOnTheDemoMap, TheFileRequesterOpensTheDemoMapAndTheViewShowsTheTown) {
  OpenDemoMap();
  EXPECT_FALSE(d.Logged("Could not load map"));
  EXPECT_EQ(MessageShown(), "");
  EXPECT_TRUE(ViewMatches("editor_demo_map"));
}

TEST_F(EditorOnTheDemoMap, TheUnchangedMapSavesAsTheBytesTheBuildWrote) {
  OpenDemoMap();
  SaveMapAs("demo_same");
  EXPECT_EQ(MessageShown(), "");
  const std::string saved = test_support::ReadFile(d.ModPath("Maps/demo_same.txm"));
  ASSERT_FALSE(saved.empty()) << "no " << d.ModPath("Maps/demo_same.txm");
  EXPECT_TRUE(saved == test_support::ReadFile(d.ModPath("Maps/demo.txm")))
      << "the saved map differs from the one the build wrote";
  EXPECT_FALSE(std::filesystem::exists(d.ModPath("Maps/demo_same.txm.tmp")));
}

TEST_F(EditorOnTheDemoMap, ASaveIntoAReadOnlyFolderKeepsTheOldFileAndSaysSo) {
  OpenDemoMap();
  const std::string maps = d.ModPath("Maps");
  const std::string before = test_support::ReadFile(maps + "/demo.txm");
  // The folder is read-only, and its temporary name is taken by a folder:
  // either stops the write, also for a user whom the modes do not stop.
  std::filesystem::create_directory(maps + "/demo.txm.tmp");
  ASSERT_EQ(chmod(maps.c_str(), 0555), 0);
  SaveMapAs("demo");
  const std::string shown = MessageShown();
  d.Click(kMessageOk[0], kMessageOk[1]);
  chmod(maps.c_str(), 0755);
  std::filesystem::remove(maps + "/demo.txm.tmp");
  EXPECT_EQ(shown, "Could not save map");
  EXPECT_EQ(MessageShown(), "");
  EXPECT_TRUE(test_support::ReadFile(maps + "/demo.txm") == before) << "the old map was changed";
}

// A tree from the prototype browser's "Demo" group placed on the terrain,
// the placing ended (a right click), the tree dragged away and turned (a
// right drag around it); undo takes back the turn, then the move, redo
// brings both again.
TEST_F(EditorOnTheDemoMap, APlacedTreeMovesAndTurnsAndBothStepsUndoAndRedo) {
  OpenMap("mod:Maps/demo.txm", true);
  // The browser the load showed: the group, the tree's tile.
  d.Click(kBrowserDemoGroup[0], kBrowserDemoGroup[1]);
  d.Click(kBrowserTreeTile[0], kBrowserTreeTile[1]);
  const std::set<int> before = MapObjectIds();
  d.Click(150, 450);
  d.Click(150, 300, 3);
  std::vector<int> added;
  for (int id : MapObjectIds())
    if (before.count(id) == 0) added.push_back(id);
  ASSERT_EQ(added.size(), 1u) << "one tree placed, no preview left";
  auto* tree = dynamic_cast<EGenericObject*>(EScene::GetInstance()->GetActor(added[0]));
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->GetPrototype(), nullptr);
  EXPECT_EQ(std::string(tree->GetPrototype()->file.GetText()),
            "mod:Prototypes/Objects/Demo/tree.txp");
  const OstVector_cl placedAt = tree->GetObjectPosition();
  const OstMatrix3x3_cl placedTurn = tree->GetObjectRotation();

  d.Drag(150, 450, 220, 470);
  const OstVector_cl movedTo = tree->GetObjectPosition();
  EXPECT_GT(Distance(movedTo, placedAt), 100.0f);
  d.Drag(300, 470, 300, 390, 3);
  const OstMatrix3x3_cl turned = tree->GetObjectRotation();
  EXPECT_GT(std::fabs(turned.m[1] - placedTurn.m[1]), 0.1f);
  EXPECT_LT(Distance(tree->GetObjectPosition(), movedTo), 1.0f);

  const struct {
    int key;
    OstVector_cl at;
    OstMatrix3x3_cl turn;
  } steps[] = {{keys::kZ, movedTo, placedTurn},
               {keys::kZ, placedAt, placedTurn},
               {keys::kY, movedTo, placedTurn},
               {keys::kY, movedTo, turned}};
  for (const auto& step : steps) {
    d.Chord(keys::kLeftControl, step.key);
    SCOPED_TRACE(step.key == keys::kZ ? "undo" : "redo");
    EXPECT_LT(Distance(tree->GetObjectPosition(), step.at), 1.0f);
    EXPECT_NEAR(tree->GetObjectRotation().m[0], step.turn.m[0], 1e-3f);
    EXPECT_NEAR(tree->GetObjectRotation().m[1], step.turn.m[1], 1e-3f);
  }
  // For the game's run on the map the next test saves.
  std::ofstream(d.Root() + kEditedTreeFile)
      << movedTo.x << ' ' << movedTo.y << ' ' << turned.m[0] << ' ' << turned.m[1] << '\n';
}

// On the map the last test left: the paths tool (F7), "New", four clicks on
// the terrain make a path of four points. The map is saved under a new name
// with the tree and the path.
TEST_F(EditorOnTheDemoMap, APathOfFourPointsIsDrawnAndTheMapSavedUnderANewName) {
  std::set<int> before;
  const EScene::ActorMap* paths = EScene::GetInstance()->GetActorMap(ACTOR_PATH);
  for (auto* n = paths->GetFirst(); n != nullptr; n = paths->GetNext(n)) before.insert(n->GetKey());
  // The browser the last test used closed, the paths tool.
  d.Click(kBrowserClose[0], kBrowserClose[1]);
  d.Press(keys::kF7);
  d.Frames(2);
  d.Click(kPathsNew[0], kPathsNew[1]);
  // Clear of the paths dialog and of the polygon dialog the path opens.
  const int points[][2] = {{250, 420}, {300, 500}, {550, 520}, {620, 430}};
  for (const auto& p : points) d.Click(p[0], p[1]);
  const EPath* made = nullptr;
  for (auto* n = paths->GetFirst(); n != nullptr; n = paths->GetNext(n))
    if (before.count(n->GetKey()) == 0) made = static_cast<const EPath*>(n->GetValue());
  ASSERT_NE(made, nullptr) << "no new path";
  EXPECT_EQ(made->GetPolygon().GetNumPoints(), 4);
  const int id = made->GetID();
  SaveMapAs("demo_edited");
  EXPECT_EQ(MessageShown(), "");
  EXPECT_TRUE(std::filesystem::exists(d.ModPath("Maps/demo_edited.txm")));
  std::ofstream(d.Root() + kEditedPathFile)
      << id << ' ' << made->GetPolygon().GetNumPoints() << '\n';
}

// On the map the last test saved: the terrain tool (F2, which starts in its
// raise mode) and one click on the ground raise the heightmap around the
// clicked spot and lower nothing. The map is saved again under its name.
TEST_F(EditorOnTheDemoMap, OneClickOfTheTerrainToolRaisesTheGroundThereAndTheMapKeepsIt) {
  EScene* scene = EScene::GetInstance();
  const std::vector<uint16_t> before = scene->GetHeightmap();
  ASSERT_FALSE(before.empty());
  d.Press(keys::kF2);
  d.Frames(2);
  d.Click(kRaisedSpot[0], kRaisedSpot[1]);
  d.Frames(2);
  const std::vector<uint16_t>& after = scene->GetHeightmap();
  ASSERT_EQ(after.size(), before.size());
  size_t raised = 0, lowered = 0, most = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] > before[i]) ++raised;
    if (after[i] < before[i]) ++lowered;
    if (after[i] - before[i] > after[most] - before[most]) most = i;
  }
  EXPECT_GT(raised, 0u) << "the click raised no sample";
  EXPECT_EQ(lowered, 0u);
  // A dab of the brush, not the whole map.
  EXPECT_LT(raised, after.size() / 4);
  EXPECT_TRUE(ViewMatches("editor_demo_raised"));
  SaveMapAs("demo_edited");
  EXPECT_EQ(MessageShown(), "");
  std::ofstream(d.Root() + kRaisedGroundFile)
      << most << ' ' << before[most] << ' ' << after[most] << '\n';
}

// On the map the last test saved: the detail polygons tool (Shift+F4),
// "New", the floor texture chosen from the dialog's list (the demo data has
// one, "detail.tga"), and four clicks around the raised spot lay the
// texture on the ground there. The next test's save keeps it in the map.
TEST_F(EditorOnTheDemoMap, AFloorTextureIsPaintedOverTheRaisedSpot) {
  EScene* scene = EScene::GetInstance();
  size_t sample = 0;
  ASSERT_TRUE(RaisedSample(d.Root(), &sample)) << "the terrain test raised no ground";
  std::set<int> before;
  const EScene::ActorMap* polygons = scene->GetActorMap(ACTOR_DETAILPOLYGON);
  for (auto* n = polygons->GetFirst(); n != nullptr; n = polygons->GetNext(n))
    before.insert(n->GetKey());
  d.Chord(keys::kLeftShift, keys::kF4);
  d.Frames(2);
  d.Click(kDetailNew[0], kDetailNew[1]);
  d.Click(kDetailTextures[0], kDetailTextures[1]);
  d.Click(kDetailFirstTexture[0], kDetailFirstTexture[1]);
  const int corners[][2] = {{575, 140}, {665, 140}, {665, 200}, {575, 200}};
  for (const auto& p : corners) d.Click(p[0], p[1]);
  // The pointer off the outline's last point, whose marker would show, and
  // a frame drawn for the picture.
  d.Move(kRaisedSpot[0], kRaisedSpot[1] + 120);
  d.Frames(1);
  const EDetailPolygon* made = nullptr;
  for (auto* n = polygons->GetFirst(); n != nullptr; n = polygons->GetNext(n))
    if (before.count(n->GetKey()) == 0) made = dynamic_cast<const EDetailPolygon*>(n->GetValue());
  ASSERT_NE(made, nullptr) << "no new detail polygon";
  EXPECT_EQ(std::string(made->GetTextureName().GetText()), "detail.tga");
  EXPECT_EQ(made->GetOutline().GetNumPoints(), 4);
  const OstVector_cl raised = SampleCentre(*scene, sample);
  EXPECT_TRUE(made->GetOutline().IsPointInside(raised.x, raised.y))
      << "the texture lies beside the raised sample at " << raised.x << ", " << raised.y;
  EXPECT_TRUE(ViewMatches("editor_demo_painted"));
  std::ofstream(d.Root() + kPaintedFloorFile)
      << made->GetID() << ' ' << made->GetTextureName().GetText() << '\n';
}

// On the map the last test saved: the triggers tool (F3), "New" in its
// dialog, four clicks on the ground make the new trigger's polygon, and the
// map is saved again.
TEST_F(EditorOnTheDemoMap, ATriggerPolygonOfFourPointsIsDrawnAndSaved) {
  std::set<int> before;
  const EScene::ActorMap* triggers = EScene::GetInstance()->GetActorMap(ACTOR_TRIGGER);
  for (auto* n = triggers->GetFirst(); n != nullptr; n = triggers->GetNext(n))
    before.insert(n->GetKey());
  d.Press(keys::kF3);
  d.Frames(2);
  d.Click(kTriggersNew[0], kTriggersNew[1]);
  // On open ground, clear of the triggers dialog.
  const int points[][2] = {{450, 90}, {450, 180}, {600, 180}, {600, 90}};
  for (const auto& p : points) d.Click(p[0], p[1]);
  const ETrigger* made = nullptr;
  for (auto* n = triggers->GetFirst(); n != nullptr; n = triggers->GetNext(n))
    if (before.count(n->GetKey()) == 0) made = static_cast<const ETrigger*>(n->GetValue());
  ASSERT_NE(made, nullptr) << "no new trigger";
  ASSERT_NE(made->GetPolygon(), nullptr);
  EXPECT_EQ(made->GetPolygon()->GetNumPoints(), 4);
  SaveMapAs("demo_edited");
  EXPECT_EQ(MessageShown(), "");
  std::ofstream(d.Root() + kEditedTriggerFile)
      << made->GetID() << ' ' << made->GetPolygon()->GetNumPoints() << '\n';
}

// On the map the last test saved: the spawn points tool (F9), "New" in its
// dialog makes a spawn point, the interval typed into the dialog's field
// becomes the point's, and the map is saved again.
TEST_F(EditorOnTheDemoMap, ANewSpawnPointTakesTheIntervalTypedIntoItsDialog) {
  std::set<int> before;
  const EScene::ActorMap* points = EScene::GetInstance()->GetActorMap(ACTOR_SPAWNPOINT);
  for (auto* n = points->GetFirst(); n != nullptr; n = points->GetNext(n))
    before.insert(n->GetKey());
  d.Press(keys::kF9);
  d.Frames(2);
  d.Click(kSpawnNew[0], kSpawnNew[1]);
  ESpawnPoint* made = nullptr;
  for (auto* n = points->GetFirst(); n != nullptr; n = points->GetNext(n))
    if (before.count(n->GetKey()) == 0) made = dynamic_cast<ESpawnPoint*>(n->GetValue());
  ASSERT_NE(made, nullptr) << "no new spawn point";
  d.Click(kSpawnInterval[0], kSpawnInterval[1]);
  EnterName("45");
  d.Press(keys::kEnter);
  d.Frames(2);
  EXPECT_FLOAT_EQ(made->GetInterval(), 45.0f);
  SaveMapAs("demo_edited");
  EXPECT_EQ(MessageShown(), "");
  std::ofstream(d.Root() + kEditedSpawnFile) << made->GetID() << ' ' << made->GetInterval() << '\n';
}

// The scene tool (F1, which shows the prototype browser), the tree's tile
// in the "Demo" group, "Edit": the prototype dialog; "Cast shadow" switched
// and "Ok" save the prototype over its file in the modification, through a
// temporary name.
TEST_F(EditorOnTheDemoMap, APrototypeChangedInItsDialogIsSavedInTheModification) {
  d.Press(keys::kF1);
  d.Frames(2);
  d.Click(kBrowserDemoGroup[0], kBrowserDemoGroup[1]);
  d.Click(kBrowserTreeTile[0], kBrowserTreeTile[1]);
  const std::string file = d.ModPath("Prototypes/Objects/Demo/tree.txp");
  const std::string before = test_support::ReadFile(file);
  ASSERT_FALSE(before.empty()) << "no " << file;
  d.Click(kBrowserEdit[0], kBrowserEdit[1]);
  EPrototype* tree =
      EPrototypeManager::GetInstance()->FindPrototype("mod:Prototypes/Objects/Demo/tree.txp");
  ASSERT_NE(tree, nullptr);
  // The demo's tree casts a shadow (and no longer does on a repeated run).
  const bool casting = tree->castShadow;
  d.Click(kPrototypeCastShadow[0], kPrototypeCastShadow[1]);
  EXPECT_NE(tree->castShadow, casting) << "the box did not change the prototype at once";
  // First with the temporary name taken by a folder: the write fails, the
  // old file stays whole and the log says so; the dialog closes all the
  // same and the prototype keeps the change, which "Edit" and "Ok" then
  // save.
  const char* failed = "?ProtoObjEditor: Could not save Prototype in Ok.";
  const size_t failuresBefore = LoggedTimes(failed);
  std::filesystem::create_directory(file + ".tmp");
  d.Click(kPrototypeOk[0], kPrototypeOk[1]);
  std::filesystem::remove(file + ".tmp");
  EXPECT_EQ(LoggedTimes(failed), failuresBefore + 1);
  EXPECT_TRUE(test_support::ReadFile(file) == before) << "the failed save changed the old file";
  d.Click(kBrowserEdit[0], kBrowserEdit[1]);
  EXPECT_NE(tree->castShadow, casting);
  d.Click(kPrototypeOk[0], kPrototypeOk[1]);
  EXPECT_EQ(LoggedTimes(failed), failuresBefore + 1);
  EXPECT_FALSE(test_support::ReadFile(file) == before) << "the prototype's file was not written";
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  EXPECT_FALSE(std::filesystem::exists(d.Root() + "base/Prototypes/Objects/Demo/tree.txp"))
      << "the prototype was written into the base data";
  // The placing the tile armed ended, the browser closed.
  d.Click(150, 300, 3);
  d.Click(kBrowserClose[0], kBrowserClose[1]);
  std::ofstream(d.Root() + kEditedPrototypeFile) << tree->castShadow << '\n';
}

// The game (not the editor) started on the map the editor saved, from the
// console: the tree stands where it was moved to, turned as it was turned,
// the path and the trigger have their four points, the raised ground its
// height, the floor texture painted there its place, the spawn point its
// interval and the tree's prototype the value its dialog saved.
// The editor's tests run before, in a run of their own on the same program
// folder.
class GameOnTheEditedMap : public testing::Test {
 protected:
  static void SetUpTestSuite() { Driver::Get().Start("-game"); }
  void SetUp() override { ASSERT_TRUE(d.Started()) << d.Why(); }
  Driver& d = Driver::Get();
};

TEST_F(GameOnTheEditedMap, WhatTheEditorMadeIsWhereItLeftIt) {
  std::ifstream in(d.Root() + kEditedTreeFile);
  float x = 0.0f, y = 0.0f, m0 = 0.0f, m1 = 0.0f;
  ASSERT_TRUE(in >> x >> y >> m0 >> m1) << "the editor's tests left no tree";
  d.Run("quitgame");
  d.Run("startgame demo_edited");
  d.Frames(3);
  ASSERT_FALSE(d.Logged("?Load scene failed"));
  EScene* scene = EScene::GetInstance();
  ASSERT_NE(scene, nullptr);
  const EGenericObject* found = nullptr;
  const EScene::ActorMap* objects = scene->GetActorMap(ACTOR_OBJECT);
  for (auto* n = objects->GetFirst(); n != nullptr; n = objects->GetNext(n)) {
    const auto* object = dynamic_cast<const EGenericObject*>(n->GetValue());
    if (object == nullptr || object->GetPrototype() == nullptr) continue;
    const OstVector_cl at = object->GetObjectPosition();
    if (std::fabs(at.x - x) < 1.0f && std::fabs(at.y - y) < 1.0f) found = object;
  }
  ASSERT_NE(found, nullptr) << "no object at " << x << ", " << y;
  EXPECT_EQ(std::string(found->GetPrototype()->file.GetText()),
            "mod:Prototypes/Objects/Demo/tree.txp");
  EXPECT_NEAR(found->GetObjectRotation().m[0], m0, 1e-3f);
  EXPECT_NEAR(found->GetObjectRotation().m[1], m1, 1e-3f);

  std::ifstream pathIn(d.Root() + kEditedPathFile);
  int pathId = 0, pathPoints = 0;
  ASSERT_TRUE(pathIn >> pathId >> pathPoints) << "the editor's tests left no path";
  const auto* path = dynamic_cast<const EPath*>(scene->GetActor(pathId));
  ASSERT_NE(path, nullptr) << "no path " << pathId;
  EXPECT_EQ(path->GetPolygon().GetNumPoints(), pathPoints);

  std::ifstream groundIn(d.Root() + kRaisedGroundFile);
  size_t sample = 0;
  int low = 0, high = 0;
  ASSERT_TRUE(groundIn >> sample >> low >> high) << "the editor's tests raised no ground";
  ASSERT_LT(sample, scene->GetHeightmap().size());
  EXPECT_EQ(scene->GetHeightmap()[sample], high) << "the raised ground came back at " << low;

  std::ifstream triggerIn(d.Root() + kEditedTriggerFile);
  int triggerId = 0, triggerPoints = 0;
  ASSERT_TRUE(triggerIn >> triggerId >> triggerPoints) << "the editor's tests left no trigger";
  const auto* trigger = dynamic_cast<const ETrigger*>(scene->GetActor(triggerId));
  ASSERT_NE(trigger, nullptr) << "no trigger " << triggerId;
  ASSERT_NE(trigger->GetPolygon(), nullptr);
  EXPECT_EQ(trigger->GetPolygon()->GetNumPoints(), triggerPoints);

  std::ifstream spawnIn(d.Root() + kEditedSpawnFile);
  int spawnId = 0;
  float interval = 0.0f;
  ASSERT_TRUE(spawnIn >> spawnId >> interval) << "the editor's tests left no spawn point";
  const auto* spawn = dynamic_cast<const ESpawnPoint*>(scene->GetActor(spawnId));
  ASSERT_NE(spawn, nullptr) << "no spawn point " << spawnId;
  EXPECT_FLOAT_EQ(spawn->GetInterval(), interval);

  std::ifstream paintedIn(d.Root() + kPaintedFloorFile);
  int paintedId = 0;
  std::string texture;
  ASSERT_TRUE(paintedIn >> paintedId >> texture) << "the editor's tests painted no floor";
  const auto* painted = dynamic_cast<const EDetailPolygon*>(scene->GetActor(paintedId));
  ASSERT_NE(painted, nullptr) << "no detail polygon " << paintedId;
  EXPECT_EQ(std::string(painted->GetTextureName().GetText()), texture);
  const OstVector_cl raised = SampleCentre(*scene, sample);
  EXPECT_TRUE(painted->GetOutline().IsPointInside(raised.x, raised.y))
      << "the painted floor lies beside the raised ground";

  std::ifstream prototypeIn(d.Root() + kEditedPrototypeFile);
  int castShadow = 1;
  ASSERT_TRUE(prototypeIn >> castShadow) << "the editor's tests changed no prototype";
  EXPECT_EQ(found->GetPrototype()->castShadow, castShadow != 0)
      << "the game's tree has the prototype as it was before the editor saved it";
}

}  // namespace
