// The virtual object dialog in a running editor over flat ground under a
// camera looking straight down: the list, the height with its held
// buttons, the flags, the terrain properties of the mod's table, the picks
// with Shift, and the steps of adding, altering and deleting with their
// undo.
#include "editor/maptools/EVirtualObjectDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/maptools/EMapToolSet.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/DialogEvents.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "world/mapactors/EVolumeServices.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

// Drives the virtual object dialog inside a running editor and checks the object, the list, the
// polygon editor and the undo history against each other. The fixture loads a flat world before
// the start, writes a small terrain table of its own, points the dialog at it and then enters the
// virtual object mode. Tests act through dialog events, through picks at ground points, or through
// the scene and the editor directly. Adding, deleting, height changes and flag changes are
// recorded as undo steps here, so many checks count steps from a starting size taken after the
// object is created.
class VirtualObjectDialogTest : public editor_test::RunningEditorTest {
 protected:
  void BeforeStart() override {
    RegisterVolumeActorCreators();
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>();
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    ASSERT_NE(main->GetMapTools(), nullptr);
    dialog = main->GetMapTools()->GetVirtualObjectDialog();
    ASSERT_NE(dialog, nullptr);
    events = std::make_unique<editor_test::DialogEvents>(*dialog, dialog->GetDialog());
    // The file must exist before the dialog is told to fill its terrain list. The names are chosen
    // here, so the tests do not depend on the table of a real mod.
    WriteTerrains({"Freely accessible", "Road", "Water"});
    dialog->SetTerrainFile(TerrainUrl().c_str());
    dialog->FillTerrainProperties();
    main->SetMode(EDITOR_MODE_VIRTUAL);
  }
  // Names the same file that WriteTerrains creates, but with the "local:" prefix that the dialog
  // is given. The two must be changed together.
  std::string TerrainUrl() const { return "local:" + folder + "/terrain.xml"; }
  // Replaces the whole file, and the stream closes it on return. Names go into the XML as they
  // are, so they must not hold quotes, ampersands or angle brackets. The dialog's list does not
  // follow until it is filled again.
  void WriteTerrains(const std::vector<std::string>& names) const {
    std::ofstream out(folder + "/terrain.xml");
    out << "<?xml version=\"1.0\" ?>\n<terrains>\n";
    for (const std::string& name : names) out << "  <terrain name=\"" << name << "\" />\n";
    out << "</terrains>\n";
  }
  // Adding through the button records one step and makes the object current. The name typed
  // afterwards goes to that object and records nothing.
  EVirtualObject* NewObject(const char* name = nullptr) {
    EXPECT_TRUE(events->Click("New"));
    EVirtualObject* object = dialog->GetCurrent();
    if (object != nullptr && name != nullptr) events->Type("Objectname", name);
    return object;
  }
  // A square outline of half size h round (x, y), without polygon steps.
  static void SetSquare(EVirtualObject& object, float x, float y, float h) {
    EPolygon* polygon = object.GetPolygon();
    // Recording is off while the points are added, so that the history holds only the dialog's own
    // steps, and it must be turned on again afterwards.
    polygon->SetRecordUndo(false);
    polygon->AddPoint(x - h, y - h, kFlatGround);
    polygon->AddPoint(x + h, y - h, kFlatGround);
    polygon->AddPoint(x + h, y + h, kFlatGround);
    polygon->AddPoint(x - h, y + h, kFlatGround);
    polygon->SetRecordUndo(true);
    // Brings the object up to date with the points just added; the deletion test relies on it
    // being visible after this.
    object.Refresh();
  }
  EUndoManager& History() const { return *main->GetUndoManager(); }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  EVirtualObjectDialog* dialog = nullptr;
  std::unique_ptr<editor_test::DialogEvents> events;
};

TEST_F(VirtualObjectDialogTest, ANewObjectIsListedWithItsDefaultsAndTheOutlineTool) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Virtual objects");
  EXPECT_EQ(window->GetRect().x, 2.0f);
  EXPECT_EQ(window->GetRect().y, 480.0f - (window->GetRect().h + 2.0f));
  EXPECT_TRUE(main->GetPolygonEditor()->GetVerticalMovesAll());

  EVirtualObject* object = NewObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(events->ListTexts("Objectlist"), std::vector<std::string>{"Unnamed"});
  EXPECT_EQ(events->SelectedText("Objectlist"), "Unnamed");
  EXPECT_EQ(dialog->GetCurrentItem(), events->Control<XListbox>("Objectlist")->GetSelected());
  EXPECT_FLOAT_EQ(object->GetHeight(), 512.0f);
  EXPECT_EQ(events->Text("HeightEdit"), "512");
  EXPECT_EQ(events->Chosen("TerrainProperty"), "Freely accessible");
  EXPECT_FALSE(events->Control<XCheckbox>("FootPrint")->IsChecked());
  EXPECT_FALSE(events->Control<XCheckbox>("SnowEffects")->IsChecked());
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), object->GetPolygon());
  EXPECT_TRUE(main->GetPolygonEditor()->IsShown());
  // Adding an object is already a step, so tests that count take their starting size after
  // NewObject.
  EXPECT_EQ(editor_test::StepNames(*main), std::vector<std::string>{"Add Virtual Object"});

  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_FALSE(main->GetPolygonEditor()->IsShown());
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  EXPECT_FALSE(main->GetPolygonEditor()->GetVerticalMovesAll());
}

TEST_F(VirtualObjectDialogTest, AHeldHeightButtonIsOneStepUntilTheNextLeftRelease) {
  EVirtualObject* object = NewObject();
  ASSERT_NE(object, nullptr);
  auto* plus = events->Control<XButton>("Height+");
  const size_t before = History().GetUndoList().size();
  struct Repeat {
    int ms;
    float height;
  };
  // As each repeat adds the whole quarter seconds held so far, 260, 360 and 1010 ms add 1, 1 and
  // 4: 512 becomes 513, 514 and 518.
  for (const Repeat& r : {Repeat{260, 513}, Repeat{360, 514}, Repeat{1010, 518}}) {
    SCOPED_TRACE(r.ms);
    EXPECT_TRUE(events->Send(XN_REPEAT, plus, r.ms));
    EXPECT_FLOAT_EQ(object->GetHeight(), r.height);
  }
  // Three repeats but one step: only the first repeat of a hold records, and the others join it.
  EXPECT_EQ(History().GetUndoList().size(), before + 1);
  EXPECT_STREQ(History().GetUndoList().back()->GetName().GetText(), "Alter Virtual Object");
  // The flag is static, so it is shared by the class and not tied to one button. Until a release
  // clears it, further repeats record no new step.
  EXPECT_TRUE(EVirtualObjectDialog::IsRepeatRecorded());
  // The release that reaches the dialog ends the hold and is taken; the
  // next one is not.
  EXPECT_TRUE(events->Send(editor_event::kLeftRelease, nullptr));
  EXPECT_FALSE(EVirtualObjectDialog::IsRepeatRecorded());
  EXPECT_FALSE(events->Send(editor_event::kLeftRelease, nullptr));
  EXPECT_TRUE(events->Send(XN_REPEAT, events->Control<XButton>("Height-"), 2000));
  // 2000 ms are eight quarter seconds, so 518 drops to 510. As the hold before was ended by a
  // release, this one records its own step.
  EXPECT_FLOAT_EQ(object->GetHeight(), 510.0f);
  EXPECT_EQ(History().GetUndoList().size(), before + 2);
  EXPECT_TRUE(events->Send(editor_event::kLeftRelease, nullptr));
  // A click is a step of its own.
  EXPECT_TRUE(events->Click("Height+"));
  EXPECT_FLOAT_EQ(object->GetHeight(), 511.0f);
  EXPECT_EQ(History().GetUndoList().size(), before + 3);
  // The index is the size before the height changes, so it names the first of the three steps.
  // Undoing to it takes back the click and both holds, which gives 512 again.
  History().UndoTo(History().GetUndoList()[before]);
  EXPECT_FLOAT_EQ(object->GetHeight(), 512.0f);
}

TEST_F(VirtualObjectDialogTest, TheHeightStaysAtOneOrAbove) {
  EVirtualObject* object = NewObject();
  ASSERT_NE(object, nullptr);
  struct Step {
    const char* action;  // a button clicked, or "=text" typed
    float height;
  };
  // The steps follow one another on one object. Zero, a negative number and text that is no number
  // all give 1, while 2.6 is kept as a fraction and the button makes it 3.6.
  for (const Step& s : {Step{"=0", 1}, Step{"Height-", 1}, Step{"=abc", 1}, Step{"=nan", 1},
                        Step{"=2.6", 2.6f}, Step{"Height+", 3.6f}, Step{"=-7", 1}}) {
    SCOPED_TRACE(s.action);
    if (s.action[0] == '=') {
      EXPECT_TRUE(events->Type("HeightEdit", s.action + 1));
    } else {
      EXPECT_TRUE(events->Click(s.action));
    }
    EXPECT_FLOAT_EQ(object->GetHeight(), s.height);
  }
}

TEST_F(VirtualObjectDialogTest, TheNameAndTheTerrainAreNoStepsAndTheFlagsAre) {
  EVirtualObject* object = NewObject();
  ASSERT_NE(object, nullptr);
  const size_t before = History().GetUndoList().size();
  EXPECT_TRUE(events->Click("Height+"));
  EXPECT_TRUE(events->Type("Objectname", "Lake"));
  EXPECT_TRUE(events->Pick("TerrainProperty", "Water"));
  EXPECT_STREQ(object->GetTerrain().name.GetText(), "Water");
  events->Control<XCheckbox>("FootPrint")->SetChecked(true);
  EXPECT_TRUE(events->Click("FootPrint"));
  events->Control<XCheckbox>("SnowEffects")->SetChecked(true);
  EXPECT_TRUE(events->Click("SnowEffects"));
  EXPECT_TRUE(object->GetFootprints());
  EXPECT_TRUE(object->GetSnowEffects());
  // The three steps are the height click and the two flags. The name and the terrain were changed
  // in between and added none.
  EXPECT_EQ(History().GetUndoList().size(), before + 3);
  History().UndoTo(History().GetUndoList()[before]);
  EXPECT_FLOAT_EQ(object->GetHeight(), 512.0f);
  EXPECT_FALSE(object->GetFootprints());
  EXPECT_FALSE(object->GetSnowEffects());
  // An undo restores the height and the flags only. The name and the terrain keep their later
  // values, although they were set after the height step that was taken back.
  EXPECT_STREQ(object->GetName().GetText(), "Lake");
  EXPECT_STREQ(object->GetTerrain().name.GetText(), "Water");
  // The controls are left as they were.
  EXPECT_EQ(events->Text("HeightEdit"), "513");
  // The front of the redo list is the last step to be redone, so all three come back.
  History().RedoTo(History().GetRedoList().front());
  EXPECT_FLOAT_EQ(object->GetHeight(), 513.0f);
  EXPECT_TRUE(object->GetSnowEffects());
  // Without an object nothing changes and nothing is recorded.
  dialog->SelectItem(-1);
  const size_t now = History().GetUndoList().size();
  EXPECT_TRUE(events->Click("Height+"));
  EXPECT_TRUE(events->Type("HeightEdit", "9"));
  EXPECT_EQ(History().GetUndoList().size(), now);
  // Dropping the selection leaves the old texts in the boxes. The events are still taken, but they
  // reach no object.
  EXPECT_EQ(events->Text("Objectname"), "Lake");
}

TEST_F(VirtualObjectDialogTest, UndoingADeletionListsSelectsAndShowsTheObjectWithItsId) {
  EVirtualObject* other = NewObject("Alpha");
  EVirtualObject* object = NewObject("Beta");
  ASSERT_TRUE(other != nullptr && object != nullptr);
  // The object needs an outline to be visible, or the checks that deletion hides it and undo shows
  // it would prove nothing.
  SetSquare(*object, 0, 0, 200);
  ASSERT_TRUE(object->IsVisible());
  const int id = object->GetID();
  EXPECT_TRUE(events->Click("Delete"));
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(events->ListTexts("Objectlist"), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(scene->FindRemovedActor(id), object);
  EXPECT_FALSE(object->IsVisible());
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  EXPECT_STREQ(History().GetUndoList().back()->GetName().GetText(), "Delete Virtual Object");

  History().UndoTo(History().GetUndoList().back());
  // The undo puts back the very same object and not a copy, so its id and pointers held elsewhere
  // stay good.
  EXPECT_EQ(scene->GetVirtualObject(id), object);
  EXPECT_EQ(object->GetID(), id);
  EXPECT_TRUE(object->IsVisible());
  EXPECT_EQ(events->ListTexts("Objectlist"), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(events->SelectedText("Objectlist"), "Beta");
  EXPECT_EQ(dialog->GetCurrent(), object);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), object->GetPolygon());
  // Undoing the addition takes it out again, kept once.
  History().UndoTo(History().GetUndoList().back());
  EXPECT_EQ(scene->GetVirtualObject(id), nullptr);
  // The step undone here is the adding of "Beta", as naming it and setting its outline recorded
  // nothing. The object goes back among the removed ones and is counted once, though it was
  // removed twice.
  EXPECT_EQ(scene->GetRemovedActorCount(), 1);
  EXPECT_EQ(events->ListTexts("Objectlist"), std::vector<std::string>{"Alpha"});
}

TEST_F(VirtualObjectDialogTest, ShiftPicksTheObjectWhoseOutlineHoldsTheFloorPoint) {
  EVirtualObject* west = NewObject("West");
  ASSERT_NE(west, nullptr);
  SetSquare(*west, -500, 0, 200);
  EVirtualObject* east = NewObject("East");
  ASSERT_NE(east, nullptr);
  SetSquare(*east, 500, 0, 200);
  ASSERT_EQ(dialog->GetCurrent(), east);
  HoldKey(kModifierLeftShift);
  // West covers x from -700 to -300 and y from -200 to 200, so (-450, 50) is inside it and far
  // from east, which was current.
  EXPECT_TRUE(editor_test::AtWorld(*main, *camera, editor_event::kLeftPress, -450, 50));
  EXPECT_EQ(dialog->GetCurrent(), west);
  EXPECT_EQ(events->SelectedText("Objectlist"), "West");
  // Outside every outline: nothing else is picked, the click is taken.
  EXPECT_TRUE(editor_test::AtWorld(*main, *camera, editor_event::kLeftPress, 0, 2000));
  EXPECT_EQ(dialog->GetCurrent(), west);
  HoldKey(kModifierLeftShift, false);
}

TEST_F(VirtualObjectDialogTest, ReadObjectsAreListedAndAModSwitchRefillsTheTerrains) {
  // Takes the way of an object read from a map: the scene creates it and the dialog hears of it
  // through the volume lists, without the "New" button. Name and terrain are set before it is
  // listed, and both show up in the dialog.
  auto* read = dynamic_cast<EVirtualObject*>(scene->CreateVirtualObject());
  ASSERT_NE(read, nullptr);
  read->SetName("From the map");
  read->SetTerrain("Road");
  EEditorVolumeLists::Get()->AddVirtualObject(read);
  EXPECT_EQ(events->ListTexts("Objectlist"), std::vector<std::string>{"From the map"});
  EXPECT_EQ(events->Chosen("TerrainProperty"), "Road");

  // "Swamp" is written twice on purpose: the refilled list holds it once, at its first place, and
  // otherwise keeps the order of the file.
  WriteTerrains({"Swamp", "Freely accessible", "Swamp"});
  main->OnModSwitched();
  EXPECT_EQ(events->DropTexts("TerrainProperty"),
            (std::vector<std::string>{"Swamp", "Freely accessible"}));
  // A map's reset empties the list.
  main->ResetTools();
  EXPECT_TRUE(events->ListTexts("Objectlist").empty());
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
}

}  // namespace
