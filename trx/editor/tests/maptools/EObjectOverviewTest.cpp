// The object overview on the editor's headless desktop with the build's
// layout: the tree kept only while visible, the prototype groups, choosing
// an object (camera, selection, tag marker), and the info dump against a
// golden text, written to a scratch base folder.
#include "editor/maptools/EObjectOverview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "baselib/files/BLFileHost.h"
#include "editor/core/EEditor.h"
#include "editor_test/EditorTest.h"
#include "editor_test/RunningEditor.h"
#include "objects/core/EGenericObject.h"
#include "objects/houses/EHouse.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/ESceneUpdateServices.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XTreeView.h"
#include "xgui/controls/XWindow.h"

namespace {

// The editor's tag marker as the scene's editor services give it.
class MarkerServices : public ESceneEditorServices {
 public:
  EPrototype* GetTagMarker() override { return marker; }
  // Borrowed from the fixture, which sets it before registering these services.
  EPrototype* marker = nullptr;
};

class OverviewTest : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    lid = std::make_unique<EPrototype>(0, "Objects", "lid", "mod:Prototypes/Objects/lid.txp");
    lid->modelName = "Models/Objects/lid.v3o";
    crate = std::make_unique<EPrototype>(0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp");
    crate->modelName = "Models/Objects/crate.v3o";
    crate->halfBurnedModelName = "Models/Objects/crate_half.v3o";
    // The child record points at the lid without owning it. The lid is declared before the crate
    // below, so it is destroyed after it.
    crate->children.push_back(std::make_unique<EPrototypeChild>(lid.get()));
    smoke = std::make_unique<EPrototype>(0, "Objects", "smoke", "mod:Prototypes/Objects/smoke.txp");
    // A particle prototype among the ordinary ones, used by the dump test.
    smoke->particle = true;
    smoke->modelName = "Models/Particles/smoke.v3o";
    house = std::make_unique<EHousePrototype>("Houses", "shed", "mod:Prototypes/Houses/shed.txp");
    truck = std::make_unique<EVehiclePrototype>("Vehicles", "truck",
                                                "mod:Prototypes/Vehicles/truck.txp");
    truck->modelName = "Models/Vehicles/truck.v3o";
    truck->wreck = "Models/Vehicles/truck_wreck.v3o";
    truck->explosionEmitter = "boom";
    walker = std::make_unique<EPersonPrototype>("Persons", "walker",
                                                "mod:Prototypes/Persons/walker.txp");
    walker->modelName = "Models/Persons/walker.v3o";
    marker = std::make_unique<EPrototype>(0, "Objects", "cursor", "mod:Prototypes/Objects/c.txp");
    services.marker = marker.get();
    // Set before the overview exists, so that it finds the tag marker as soon as it wants to mark
    // an object.
    ESceneEditorServices::Set(&services);
    menu = std::make_unique<XMenu>();
    overview = std::make_unique<EObjectOverview>(menu.get());
  }
  void TearDown() override {
    // The actors go first, while the overview, the services and the prototypes they refer to are
    // still there.
    scene->Clear();
    overview.reset();
    menu.reset();
    // Withdrawn once the overview, which marks objects through these services, has been destroyed.
    ESceneEditorServices::Set(nullptr);
    EditorTest::TearDown();
  }
  // Added as the scene adds, with the editor's notice passed on.
  template <class T>
  T* Add(T* actor, const char* name) {
    // The name is set before the overview hears of the actor, because the new tree node is
    // labelled with it.
    actor->SetName(name);
    scene->AddActor(actor, false);
    overview->OnActorAdded(actor);
    return actor;
  }
  // The counterpart of Add: the scene changes first and the overview is told by hand, since this
  // fixture has no running editor to pass the notice on.
  void Remove(EActor* actor) {
    scene->RemoveActor(actor);
    overview->OnActorRemoved(actor);
  }
  // Toggles the overview: one click opens it and fills the tree, the next hides it.
  bool ClickItem() { return overview->OnEvent(XEvent(XN_CLICKED, overview->GetMenuItem(), 0, 0)); }
  // Finds a top-level node by its exact name and gives null when there is none.
  XTreeNode* Root(const char* name) const {
    XTreeView* tree = overview->GetTree();
    for (int i = 0; i < tree->GetRootCount(); ++i) {
      if (tree->GetRoot(i)->GetName() == name) return tree->GetRoot(i);
    }
    return nullptr;
  }
  std::string Label(const char* name) const {
    return overview->GetDialog().GetControl(name)->GetCaption().GetText();
  }
  // The tree as text: "root: group(actor, ...) ..." for the filled roots.
  std::string Shape() const {
    std::string text;
    XTreeView* tree = overview->GetTree();
    for (int i = 0; i < tree->GetRootCount(); ++i) {
      XTreeNode* root = tree->GetRoot(i);
      // Empty roots are left out, so a tree whose fixed roots have no children gives an empty
      // text.
      if (!root->HasChildren()) continue;
      text += std::string(root->GetName().GetText()) + ":";
      for (int g = 0; g < root->GetChildCount(); ++g) {
        XTreeNode* group = root->GetChild(g);
        text += std::string(" ") + group->GetName().GetText() + "(";
        // Two crates named a and b, for instance, come out as "Objects: crate(a,b);". Comparing
        // the whole text checks the grouping, the order and the labels in one go.
        for (int a = 0; a < group->GetChildCount(); ++a)
          text += std::string(a > 0 ? "," : "") + group->GetChild(a)->GetName().GetText();
        text += ")";
      }
      text += ";";
    }
    return text;
  }

  // The prototypes are declared before the overview and outlive the actors, which the scene drops
  // in TearDown.
  std::unique_ptr<EPrototype> lid;
  std::unique_ptr<EPrototype> crate;
  std::unique_ptr<EPrototype> smoke;
  std::unique_ptr<EHousePrototype> house;
  std::unique_ptr<EVehiclePrototype> truck;
  std::unique_ptr<EPersonPrototype> walker;
  std::unique_ptr<EPrototype> marker;
  MarkerServices services;
  std::unique_ptr<XMenu> menu;
  std::unique_ptr<EObjectOverview> overview;
};

TEST_F(OverviewTest, HiddenTheTreeStaysAloneAndOpeningListsEveryObject) {
  ASSERT_NE(overview->GetMenuItem(), nullptr);
  EXPECT_STREQ(overview->GetMenuItem()->GetCaption().GetText(), "&Object overview");
  EXPECT_FALSE(overview->IsVisible());
  Add(new EGenericObject(ACTOR_OBJECT, crate.get()), "a");
  EGenericObject* gone = Add(new EGenericObject(ACTOR_OBJECT, crate.get()), "gone");
  // A removal while hidden concerns an actor the tree never held, and must pass without effect.
  Remove(gone);
  EXPECT_EQ(Shape(), "");
  // The roots are there from the start, even while the overview is hidden and the tree is
  // otherwise empty.
  EXPECT_EQ(overview->GetTree()->GetRootCount(), 5);

  Add(new EPerson(walker.get()), "Anna");
  // Opening builds the tree from what the scene holds now: "a" and Anna, but not the object
  // removed before.
  EXPECT_TRUE(ClickItem());
  EXPECT_TRUE(overview->IsVisible());
  EXPECT_EQ(Shape(), "Objects: crate(a);Persons: walker(Anna);");
  EXPECT_EQ(Label("Objects"), "1");
  EXPECT_EQ(Label("Persons"), "1");
  EXPECT_EQ(Label("Overall"), "2");
  // After a refresh the memory figures are plain numbers.
  EXPECT_EQ(Label("TexMem").find("bytes"), std::string::npos);
  EXPECT_TRUE(ClickItem());
  EXPECT_FALSE(overview->IsVisible());
}

TEST_F(OverviewTest, OneNodePerPrototypeAndAnOpenHouseCountsAsAHouse) {
  // Opened on an empty scene, so the nodes below come one by one through the notices and not from
  // a refill.
  ClickItem();
  EGenericObject* a = Add(new EGenericObject(ACTOR_OBJECT, crate.get()), "a");
  Add(new EGenericObject(ACTOR_OBJECT, crate.get()), "b");
  Add(new EHouse(house.get()), "shed");
  // An open house gets its own root, and the same prototype therefore has a group in two places.
  Add(new EOpenHouse(house.get()), "hall");
  Add(new EVehicle(truck.get(), 3, 0), "lorry");
  EXPECT_EQ(
      Shape(),
      "Objects: crate(a,b);Vehicles: truck(lorry);Houses: shed(shed);OpenHouses: shed(hall);");
  EXPECT_EQ(Label("Objects"), "2");
  // The shed and the hall together. The total of 5 adds the two crates and the vehicle.
  EXPECT_EQ(Label("Houses"), "2");
  EXPECT_EQ(Label("Vehicles"), "1");
  EXPECT_EQ(Label("Overall"), "5");
  // After an actor was added to the open overview the figure carries its unit, unlike after a full
  // refresh.
  EXPECT_NE(Label("TexMem").find(" bytes"), std::string::npos);
  // The crate group still has "b", so the group node must stay when "a" leaves it.
  Remove(a);
  EXPECT_EQ(Shape(),
            "Objects: crate(b);Vehicles: truck(lorry);Houses: shed(shed);OpenHouses: shed(hall);");
  EXPECT_EQ(Label("Objects"), "1");
}

TEST_F(OverviewTest, ChoosingAnObjectMarksItCtrlSelectsAndTheHideButtonUnmarks) {
  EPerson* anna = Add(new EPerson(walker.get()), "Anna");
  EGenericObject* crateObject = Add(new EGenericObject(ACTOR_OBJECT, crate.get()), "box");
  ClickItem();
  XTreeView* tree = overview->GetTree();
  // Actor nodes carry the actor's ID, which is how the test gets from an object to its node.
  XTreeNode* annaNode = tree->FindById(anna->GetID());
  ASSERT_NE(annaNode, nullptr);
  // The engine camera looks along +x: the scene camera goes 3000 before her.
  anna->SetPosition(OstVector_cl(4000.0f, 500.0f, 0.0f));
  ECamera camera;
  // The camera is local to this test. It is taken out of the scene right after the event, so the
  // scene is not left with a pointer to it.
  scene->SetSceneCamera(&camera);
  // An identity rotation makes +x the view direction. Backing off 3000 from x = 4000 gives 1000,
  // and y stays at Anna's 500.
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(overview->OnEvent(XEvent(XN_CHANGED, tree, static_cast<const void*>(annaNode), 0)));
  scene->SetSceneCamera(nullptr);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().x, 1000.0f);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().y, 500.0f);
  EXPECT_EQ(overview->GetMarkedId(), anna->GetID());
  EXPECT_TRUE(anna->HasMarker());
  // Choosing without Ctrl moves the camera and the marker but leaves the scene's selection alone.
  EXPECT_TRUE(scene->GetSelection().empty());

  // 17 is the virtual key code of Ctrl. It is released again after the event so that later events
  // are plain ones.
  HoldKey(17);
  XTreeNode* boxNode = tree->FindById(crateObject->GetID());
  EXPECT_TRUE(overview->OnEvent(XEvent(XN_CHANGED, tree, static_cast<const void*>(boxNode), 0)));
  HoldKey(17, false);
  // There is one marked object at a time: marking the box takes the marker off Anna.
  EXPECT_FALSE(anna->HasMarker());
  EXPECT_TRUE(crateObject->HasMarker());
  ASSERT_EQ(scene->GetSelection().size(), 1u);
  EXPECT_EQ(scene->GetSelection().front(), crateObject);

  // A group node carries no actor; a node of no tree is not looked at.
  EXPECT_TRUE(
      overview->OnEvent(XEvent(XN_CHANGED, tree, static_cast<const void*>(Root("Objects")), 0)));
  // The stray node has Anna's ID on purpose. It must be refused because it is not a node of this
  // tree, not because its ID is unknown.
  XTreeNode stray("stray", anna->GetID());
  EXPECT_FALSE(overview->OnEvent(XEvent(XN_CHANGED, tree, static_cast<const void*>(&stray), 0)));
  // Neither the group node nor the stray one may disturb the existing mark.
  EXPECT_EQ(overview->GetMarkedId(), crateObject->GetID());

  EXPECT_TRUE(overview->OnEvent(XEvent(XN_HIDE, overview->GetWindow(), 0, 0)));
  EXPECT_FALSE(overview->IsVisible());
  EXPECT_FALSE(crateObject->HasMarker());
  // An ID of 0 stands for nothing marked.
  EXPECT_EQ(overview->GetMarkedId(), 0);
}

class DumpTest : public OverviewTest {
 protected:
  void SetUp() override {
    OverviewTest::SetUp();
    std::string pattern = testing::TempDir() + "overview_dump_XXXXXX";
    // mkdtemp replaces the trailing X's in the buffer itself, so the string must be writable and
    // holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // The dump goes into the folder "base", which is created up front.
    std::filesystem::create_directories(folder + "/base");
    // The base device's root moves to the scratch folder; the dialog has
    // read its layout already.
    BLGetFileSettings().execDir = (folder + "/").c_str();
  }
  void TearDown() override {
    // The error code overloads keep a failed cleanup from throwing out of TearDown.
    std::error_code ignored;
    // The failing-write test takes away the write permission. It has to come back first, or the
    // entries inside could not be removed.
    std::filesystem::permissions(folder + "/base", std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder, ignored);
    OverviewTest::TearDown();
  }
  // Reads the bytes unchanged, without line end conversion. A missing file gives an empty string.
  std::string Dumped() const {
    std::ifstream in(folder + "/base/infodump.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string folder;
};

// Read in the same binary way as the dump, so the two are compared byte for byte. The folder name
// comes in as a macro.
std::string Golden() {
  std::ifstream in(std::string(TARVEX_EDITOR_GOLDEN_DIR) + "/infodump.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(DumpTest, TheDumpListsTheUsedPrototypesInPathOrder) {
  // The actors are added in an order that differs from the path order, where the crate comes
  // before the smoke and both before the truck.
  Add(new EVehicle(truck.get(), 3, 0), "lorry");
  Add(new EGenericObject(ACTOR_OBJECT, smoke.get()), "smoke");
  Add(new EGenericObject(ACTOR_OBJECT, crate.get()), "a");
  Add(new EGenericObject(ACTOR_OBJECT, crate.get()), "b");
  // The spawn point refers to the walker without any person standing in the scene.
  auto* point = new ESpawnPoint();
  // Added without a notice to the overview, which is still closed and reads the scene when it
  // opens.
  scene->AddActor(point, false);
  point->AddEntry(walker.get(), 1.0f);
  ClickItem();
  EXPECT_TRUE(
      overview->OnEvent(XEvent(XN_CLICKED, overview->GetDialog().GetControl("DumpInfo"), 0, 0)));
  EXPECT_EQ(Dumped(), Golden());
  // The console names the file by its path on the host, not by its path on the device.
  const std::string host = folder + "/base/infodump.txt";
  EXPECT_TRUE(console.Count("Preparing info dump of all used prototypes...") == 1);
  EXPECT_TRUE(console.Count("...Writing info to file " + host) == 1);
  EXPECT_TRUE(console.Count("Dumping info finished!") == 1);
}

TEST_F(DumpTest, AFailedWriteSaysSoAndKeepsTheOldFile) {
  { std::ofstream(folder + "/base/infodump.txt") << "old\n"; }
  // The temporary name is taken by a folder, and the folder is read-only:
  // either stops the write, also for a user who may write anywhere.
  std::filesystem::create_directory(folder + "/base/infodump.txt.tmp");
  // Without write permission no new entry can be made in the folder. The old file itself stays
  // readable for the check below.
  chmod((folder + "/base").c_str(), 0555);
  Add(new EGenericObject(ACTOR_OBJECT, crate.get()), "a");
  // Called directly instead of through the button, because the button's event result does not tell
  // whether the write worked.
  EXPECT_FALSE(overview->DumpInfo());
  // A failed write must not have truncated or replaced the earlier dump.
  EXPECT_EQ(Dumped(), "old\n");
  EXPECT_TRUE(console.Count("?Could not write " + folder + "/base/infodump.txt") == 1);
}

// The editor's own overview hears the scene through the editor.
class EditorOverviewTest : public editor_test::RunningEditorTest {};

TEST_F(EditorOverviewTest, TheScenesAdditionsAndRemovalsReachTheOpenOverview) {
  EObjectOverview* overview = main->GetObjectOverview();
  ASSERT_NE(overview, nullptr);
  EPrototype crate(0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp");
  // Opened first, because a hidden overview does not follow the scene.
  EXPECT_TRUE(overview->OnEvent(XEvent(XN_CLICKED, overview->GetMenuItem(), 0, 0)));
  auto* box = new EGenericObject(ACTOR_OBJECT, &crate);
  // No hand-made notice here, unlike in OverviewTest::Add: the node can appear only if the editor
  // passes the scene's addition on.
  scene->AddActor(box, false);
  EXPECT_NE(overview->GetTree()->FindById(box->GetID()), nullptr);
  EXPECT_EQ(overview->GetDialog().GetControl("Objects")->GetCaption(), "1");
  scene->RemoveActor(box);
  EXPECT_EQ(overview->GetTree()->FindById(box->GetID()), nullptr);
  EXPECT_EQ(overview->GetDialog().GetControl("Objects")->GetCaption(), "0");
  // The crate prototype is local to this test, so actors that use it have to be gone before it is
  // destroyed.
  scene->Clear();
}

}  // namespace
