// The physics editor headless over the physics world on ODE: the preview
// set fixture's box given a physics object of two bodies (a 10 x 40 x 20
// box, and a sphere of radius 7), the villa given two walls and a ceiling
// with physics objects of their own. What Ok and Cancel leave, the records
// the controls write, the building's list, the view's mouse tools with
// the keys held, and the message box of a click with nothing open.
#include "editor/physicsedit/EPhysicsEditor.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/physicsedit/EPhysicsEditorView.h"
#include "editor_test/FakeToolkitDialogs.h"
#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"
#include "physics/PHSerializer.h"
#include "physics/PHWorld.h"
#include "physics/control/PHControl.h"
#include "physics/world/PHSimWorld.h"
#include "physics/xml/PHXmlSerializer.h"
#include "preview/PreviewSetFixture.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototypeChild.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using PhysRec = EPhysicsGeomRecord;

// Body 0 holds the box and body 1 the sphere, and the cases lean on these numbers: mass 2 and
// bounce 0.3 for the step buttons, the sphere's height of 30 to show that a change of type keeps
// the place. The raw pointers are handed on by AddGeom and AddBody and are not deleted here.
std::unique_ptr<EPhysicsObject> TwoBodyObject() {
  auto object = std::make_unique<EPhysicsObject>();
  auto* first = new PHRigidBody();
  auto* box = new PHGeomBox();
  box->SetSize(10, 40, 20);
  box->SetMass(2.0f);
  box->SetBounce(0.3f);
  first->AddGeom(box);
  object->AddBody(first);
  auto* second = new PHRigidBody();
  auto* sphere = new PHGeomSphere();
  sphere->SetRadius(7);
  sphere->SetLocalPosition(OstVector_cl(0, 0, 30));
  second->AddGeom(sphere);
  object->AddBody(second);
  return object;
}

// One body with one cube. The fixture gives each holder another edge length, so a test can tell by
// size whose object it has: after a Cancel the second wall must measure 20 again.
std::unique_ptr<EPhysicsObject> OneBoxObject(float size) {
  auto object = std::make_unique<EPhysicsObject>();
  auto* body = new PHRigidBody();
  auto* box = new PHGeomBox();
  box->SetSize(size, size, size);
  body->AddGeom(box);
  object->AddBody(body);
  return object;
}

// The helpers are public: the table cases reach them.
class PhysicsEditor : public preview_test::PreviewSetTest {
 public:
  // The world and the serializer are made current before the first physics object is built. The
  // villa then ends with two walls and a ceiling, each with its own object, besides the object of
  // the villa itself.
  void SetUp() override {
    PreviewSetTest::SetUp();
    // A fatal failure in the base's SetUp only leaves that function, so it has to be asked for
    // here before the set's prototypes are used.
    if (HasFatalFailure()) return;
    PHControl* control = GetPhysicsControl();
    world = control->GetWorld();
    PHWorld::SetCurrent(world);
    PHSerializer::SetCurrent(control->GetSerializer());
    box->physicsObject = TwoBodyObject();
    secondWall = Object("Villa side wall", "mod:Models/box.o3o");
    villa->AddWall(secondWall.get());
    wall->physicsObject = OneBoxObject(30);
    secondWall->physicsObject = OneBoxObject(20);
    ceiling->physicsObject = OneBoxObject(60);
    villa->physicsObject = OneBoxObject(100);
    editor = std::make_unique<EPhysicsEditor>();
  }
  // Takes things down against the order of SetUp. The editor goes first, as it works on the
  // prototypes; the villa goes before the second wall, which it was given as a plain pointer. The
  // current world and serializer are cleared before the control they came from is destroyed, so
  // neither is left dangling.
  void TearDown() override {
    editor.reset();
    villa.reset();
    secondWall.reset();
    PHSerializer::SetCurrent(nullptr);
    PHWorld::SetCurrent(nullptr);
    DestroyPhysicsControl();
    PreviewSetTest::TearDown();
  }
  template <class T>
  T* Get(const char* name) const {
    // A missing name and a control of another class both give null here. The failure is recorded
    // but not fatal, since a function that returns a value cannot use ASSERT, so callers get the
    // null.
    T* control = dynamic_cast<T*>(editor->GetControl(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // Returns the editor's answer to the click: true when it took the click, false for instance when
  // nothing is open.
  bool ClickOn(const char* name) { return Click(*editor, editor->GetControl(name)); }
  // The text typed into the edit box, which tells of its change.
  bool Type(const char* name, const char* text) {
    XEditbox* box = Get<XEditbox>(name);
    if (box == nullptr) return false;
    // The event carries the box and no text, so the caption must be in place before the event is
    // sent.
    box->SetCaption(text);
    return editor->OnEvent(XEvent(editor_event::kChanged, box, 0, 0));
  }
  std::string Text(const char* name) const {
    const XEditbox* box = Get<XEditbox>(name);
    return box != nullptr ? box->GetCaption().GetText() : "";
  }
  // Item 1 is the box and item 2 the capsule in the cases below. Selecting the item alone tells
  // the editor nothing; the click on the group does.
  void ChooseType(int item) {
    XRadioGroup* group = Get<XRadioGroup>("TypeGroup");
    ASSERT_NE(group, nullptr);
    group->Select(editor->GetTypeItem(item));
    EXPECT_TRUE(Click(*editor, group));
  }
  // Selects the row first, then sends the event with the selected index. The caller names the
  // event because the lists differ: the cases send kActivated for "BodyBox" and kChanged for the
  // building's list.
  void ChooseInList(const char* list, int row, int event) {
    XListbox* box = Get<XListbox>(list);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->SetSelectedRow(row));
    editor->OnEvent(XEvent(event, box, box->GetSelected(), 0));
  }
  // The texts from top to bottom. For a missing list the result is empty, with the failure already
  // recorded by Get.
  std::vector<std::string> Rows(const char* list) const {
    std::vector<std::string> out;
    const XListbox* box = Get<XListbox>(list);
    for (int row = 0; box != nullptr && row < box->GetItemCount(); ++row)
      out.push_back(box->GetItemAt(row)->text.GetText());
    return out;
  }
  // Looked up afresh through the record's indices at each call. A change of type puts another
  // geometry object in the old one's place, so a pointer kept across such a step must not be used
  // again.
  PHGeom* CurrentGeom() const {
    PHRigidBody* body = editor->GetPhysicsObject()->GetBody(editor->GetRecords().GetBodyIndex());
    return body->GetGeom(editor->GetRecords().GetGeomIndex());
  }
  // A reference into the editor, so its values move with the next step. A test that compares
  // before and after has to take a copy.
  const PhysRec& Current() { return *editor->GetCurrentRecord(); }
  // Reads the control's visible flag, and a name the editor does not know counts as not shown.
  bool Shown(const char* name) const {
    XControl* control = editor->GetControl(name);
    return control != nullptr && control->GetVisibleFlag();
  }

  // Borrowed from the physics control, so it is good only until TearDown destroys that control.
  PHSimWorld* world = nullptr;
  std::unique_ptr<EPrototype> secondWall;
  std::unique_ptr<EPhysicsEditor> editor;
};

// Each case opens the box, works the controls and then looks at both sides: the record and the
// geometry it is written to. The steps and checks take the fixture as a parameter because the
// table is made of plain functions without captures.
TEST_F(PhysicsEditor, RecordsAsTheControlsWriteThem) {
  struct Case {
    const char* name;
    std::function<void(PhysicsEditor&)> steps;
    std::function<void(PhysicsEditor&)> check;
  };
  const Case cases[] = {
      {"an angle of 725 becomes 5, -30 stays -30",
       [](PhysicsEditor& t) {
         // Whole turns are dropped and the sign is kept: 725 - 2 * 360 = 5, while -30 is less than
         // a turn and stays.
         t.Type("GXRE", "725");
         t.Type("GYRE", "-30");
       },
       [](PhysicsEditor& t) {
         EXPECT_FLOAT_EQ(t.Current()[PhysRec::kAngleX], 5.0f);
         EXPECT_FLOAT_EQ(t.Current()[PhysRec::kAngleY], -30.0f);
         float yaw, pitch, roll;
         // The record holds degrees and the geometry radians: 5 degrees are about 0.0873 and -30
         // about -0.5236. The X angle comes out as the yaw and the Y angle as the pitch.
         t.CurrentGeom()->GetAngles(yaw, pitch, roll);
         EXPECT_NEAR(yaw, 5.0f * 3.14159265f / 180.0f, 1e-5f);
         EXPECT_NEAR(pitch, -30.0f * 3.14159265f / 180.0f, 1e-5f);
       }},
      {"sizes below 4 become 4",
       [](PhysicsEditor& t) {
         // One value is too small and the other negative, and both end at 4. The height of 40 is
         // not typed and must come through the same write unchanged.
         t.Type("WidthE", "1");
         t.Type("LengthE", "-8");
       },
       [](PhysicsEditor& t) {
         float w, h, l;
         static_cast<PHGeomBox*>(t.CurrentGeom())->GetSize(w, h, l);
         EXPECT_FLOAT_EQ(w, 4.0f);
         EXPECT_FLOAT_EQ(h, 40.0f);
         EXPECT_FLOAT_EQ(l, 4.0f);
         EXPECT_FLOAT_EQ(t.Current()[PhysRec::kWidth], 4.0f);
         EXPECT_FLOAT_EQ(t.Current()[PhysRec::kLength], 4.0f);
       }},
      {"the buttons step and write back with two decimals",
       [](PhysicsEditor& t) {
         // One click steps the mass by 0.5, from 2 to 2.5, the bounce by 0.05, from 0.3 to 0.25,
         // and the angle by 5 degrees, from 0 to -5.
         t.ClickOn("Mass+");
         t.ClickOn("Bounce-");
         t.ClickOn("GZR-");
       },
       [](PhysicsEditor& t) {
         EXPECT_EQ(t.Text("MassE"), "2.50");
         EXPECT_EQ(t.Text("BounceE"), "0.25");
         EXPECT_FLOAT_EQ(t.CurrentGeom()->GetMass(), 2.5f);
         EXPECT_FLOAT_EQ(t.Current()[PhysRec::kAngleZ], -5.0f);
       }},
      {"a 10 x 40 x 20 box made a capsule, then a box again",
       [](PhysicsEditor& t) {
         // The checks between the two type changes stand among the steps because the capsule is
         // gone by the time the check runs.
         t.ChooseType(2);
         ASSERT_EQ(t.CurrentGeom()->GetClass(), PHGeom::kCapsule);
         float r, l;
         static_cast<PHGeomCapsule*>(t.CurrentGeom())->GetSize(r, l);
         EXPECT_FLOAT_EQ(r, 20.0f);
         EXPECT_FLOAT_EQ(l, 40.0f);
         // A capsule has two sizes, so the box's fields are used again: the width field shows the
         // radius, the height field the length, and the third is hidden. The labels change with
         // them.
         EXPECT_EQ(t.Text("WidthE"), "20.00");
         EXPECT_EQ(t.Text("HeightE"), "40.00");
         EXPECT_FALSE(t.Shown("LengthE"));
         EXPECT_STREQ(t.Get<XControl>("Label_Width")->GetCaption().GetText(), "Radius :");
         EXPECT_STREQ(t.Get<XControl>("Label_Height")->GetCaption().GetText(), "Length :");
         t.ChooseType(1);
       },
       [](PhysicsEditor& t) {
         ASSERT_EQ(t.CurrentGeom()->GetClass(), PHGeom::kBox);
         float w, h, l;
         static_cast<PHGeomBox*>(t.CurrentGeom())->GetSize(w, h, l);
         // The way back does not restore 10 x 40 x 20. Width and height both take the capsule's
         // radius of 20, and the length still has the 20 of the first box.
         EXPECT_FLOAT_EQ(w, 20.0f);
         EXPECT_FLOAT_EQ(h, 20.0f);
         EXPECT_FLOAT_EQ(l, 20.0f);
         EXPECT_TRUE(t.Shown("LengthE"));
         EXPECT_STREQ(t.Get<XControl>("Label_Width")->GetCaption().GetText(), "Width :");
       }},
      {"a sphere of radius 7 made a box",
       [](PhysicsEditor& t) {
         // Row 1 is the second body, whose only geometry is the sphere. A sphere has one size, so
         // the height and length fields are both hidden.
         t.ChooseInList("BodyBox", 1, editor_event::kActivated);
         ASSERT_EQ(t.CurrentGeom()->GetClass(), PHGeom::kSphere);
         EXPECT_FALSE(t.Shown("HeightE"));
         EXPECT_FALSE(t.Shown("LengthE"));
         t.ChooseType(1);
       },
       [](PhysicsEditor& t) {
         ASSERT_EQ(t.CurrentGeom()->GetClass(), PHGeom::kBox);
         float w, h, l;
         static_cast<PHGeomBox*>(t.CurrentGeom())->GetSize(w, h, l);
         // The radius is taken as the whole edge, 7 and not the diameter of 14, and the geometry
         // stays at its height of 30.
         EXPECT_FLOAT_EQ(w, 7.0f);
         EXPECT_FLOAT_EQ(h, 7.0f);
         EXPECT_FLOAT_EQ(l, 7.0f);
         EXPECT_FLOAT_EQ(t.CurrentGeom()->GetLocalPosition().z, 30.0f);
       }},
      {"GeomDel on a body's last geometry changes nothing",
       [](PhysicsEditor& t) { t.ClickOn("GeomDel"); },
       [](PhysicsEditor& t) {
         // A body keeps at least one geometry: the count stays at 1 and the list still has its
         // row.
         EXPECT_EQ(t.editor->GetPhysicsObject()->GetBody(0)->GetGeomCount(), 1);
         EXPECT_EQ(t.Rows("GeomBox"), (std::vector<std::string>{"Geom 0"}));
       }},
      {"a geometry added, then deleted; the joints follow the geometries",
       [](PhysicsEditor& t) {
         // The new geometry becomes the current one, so the width field shows its 50 instead of
         // the old 10. The delete then acts on it and the index falls back from 1 to 0.
         t.ClickOn("GeomAdd");
         EXPECT_EQ(t.Rows("GeomBox"), (std::vector<std::string>{"Geom 0", "Geom 1"}));
         EXPECT_EQ(t.Rows("JointBox"), (std::vector<std::string>{"Joint 0", "Joint 1"}));
         EXPECT_EQ(t.editor->GetRecords().GetGeomIndex(), 1);
         EXPECT_EQ(t.Text("WidthE"), "50.00");
         t.ClickOn("GeomDel");
       },
       [](PhysicsEditor& t) {
         EXPECT_EQ(t.editor->GetPhysicsObject()->GetBody(0)->GetGeomCount(), 1);
         EXPECT_EQ(t.editor->GetRecords().GetGeomIndex(), 0);
         EXPECT_EQ(t.Rows("GeomBox"), (std::vector<std::string>{"Geom 0"}));
         EXPECT_EQ(t.Rows("JointBox"), (std::vector<std::string>{"Joint 0"}));
         EXPECT_EQ(t.Rows("BodyBox"), (std::vector<std::string>{"Body 0", "Body 1"}));
       }},
      {"text that is no finite number stores 0",
       [](PhysicsEditor& t) {
         // The mass was 2 before, so a 0 afterwards was really stored and is not just the old
         // value left alone.
         t.Type("MassE", "nan");
         t.Type("GXPE", "inf");
       },
       [](PhysicsEditor& t) {
         EXPECT_FLOAT_EQ(t.Current()[PhysRec::kMass], 0.0f);
         EXPECT_FLOAT_EQ(t.CurrentGeom()->GetMass(), 0.0f);
         EXPECT_FLOAT_EQ(t.CurrentGeom()->GetLocalPosition().x, 0.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor->Open(box.get(), nullptr);
    editor->Show(true);
    ASSERT_NE(editor->GetPhysicsObject(), nullptr);
    // The check has to come before the Cancel, which takes the edited object away. The Cancel in
    // turn gives the saved object back, so the next case starts again from the values of
    // TwoBodyObject.
    c.steps(*this);
    c.check(*this);
    EXPECT_TRUE(ClickOn("Button_Cancel"));
  }
}

// Opening gives the prototype an object at once, not first at Ok, and binds it to the preview's
// model entity. Cancel must undo both, leaving the prototype with null as it was.
TEST_F(PhysicsEditor, APrototypeWithoutPhysicsGetsAnObjectThatCancelTakesAway) {
  ASSERT_EQ(plainBox->physicsObject, nullptr);
  // Counted before Open, so that the object made for the edit shows up as exactly one more at the
  // end.
  const int before = world->GetObjectCount();
  editor->Open(plainBox.get(), nullptr);
  ASSERT_NE(plainBox->physicsObject, nullptr);
  EPhysicsObject* made = plainBox->physicsObject.get();
  EXPECT_EQ(editor->GetPhysicsObject(), made);
  EXPECT_EQ(made->GetEntity(), editor->GetModelEntity());
  // The model's box, one body.
  ASSERT_EQ(made->GetBodyCount(), 1);
  EXPECT_EQ(made->GetBody(0)->GetGeom(0)->GetClass(), PHGeom::kBox);
  EXPECT_EQ(Rows("BodyBox"), (std::vector<std::string>{"Body 0"}));
  EXPECT_FALSE(Shown("HideCeiling"));
  EXPECT_TRUE(ClickOn("Button_Cancel"));
  EXPECT_EQ(plainBox->physicsObject, nullptr);
  EXPECT_EQ(editor->GetPhysicsObject(), nullptr);
  EXPECT_EQ(editor->GetModelEntity(), nullptr);
  // The world keeps what the prototype let go of.
  ASSERT_EQ(world->GetObjectCount(), before + 1);
  // The object left by the prototype is appended, so it stands at the old count. Since the world
  // still holds it, the pointer can be used below to see that its entity was cleared.
  EXPECT_EQ(world->GetObject(before), made);
  EXPECT_EQ(made->GetEntity(), nullptr);
}

// Open puts a copy in the prototype and saves the object it had. Ok keeps the copy and lets the
// saved one go to the world; Cancel puts the saved one back. Comparing pointers as well as values
// tells the two outcomes apart.
TEST_F(PhysicsEditor, OkKeepsTheCopiesMarkedCancelGivesTheSavedObjectsBack) {
  EPhysicsObject* original = box->physicsObject.get();
  editor->Open(box.get(), nullptr);
  EPhysicsObject* copy = box->physicsObject.get();
  ASSERT_NE(copy, original);
  EXPECT_EQ(editor->GetPhysicsObject(), copy);
  EXPECT_EQ(editor->GetEditedHolders(), (std::vector<EPrototype*>{box.get()}));
  Type("MassE", "9");
  // Counted after Open, so the one object more below comes from the Ok alone.
  const int before = world->GetObjectCount();
  EXPECT_TRUE(ClickOn("Button_Ok"));
  EXPECT_EQ(box->physicsObject.get(), copy);
  EXPECT_TRUE(copy->edited);
  EXPECT_FLOAT_EQ(copy->GetBody(0)->GetGeom(0)->GetMass(), 9.0f);
  EXPECT_FALSE(editor->IsShown());
  EXPECT_TRUE(editor->GetEditedHolders().empty());
  ASSERT_EQ(world->GetObjectCount(), before + 1);
  EXPECT_EQ(world->GetObject(before), original);

  // Cancel: the object before the edit comes back unchanged.
  editor->Open(box.get(), nullptr);
  Type("MassE", "3");
  // Reset goes back to the state at this Open: the mass is 9, as the first Ok left it, not the 2
  // of the fixture. The prototype still holds a working copy after it, and so the next typed value
  // does not reach the saved object.
  ClickOn("Button_Reset");
  EXPECT_EQ(Text("MassE"), "9.00");
  EXPECT_NE(box->physicsObject.get(), copy);
  Type("MassE", "4");
  EXPECT_TRUE(ClickOn("Button_Cancel"));
  EXPECT_EQ(box->physicsObject.get(), copy);
  // The mark of the first Ok stays: that edit still waits for the save.
  EXPECT_TRUE(copy->edited);
  EXPECT_FLOAT_EQ(copy->GetBody(0)->GetGeom(0)->GetMass(), 9.0f);
}

TEST_F(PhysicsEditor, TheBuildingListsItselfItsWallsThenItsCeiling) {
  // In the order of the list's rows, so index 2 is the second wall both here and in the list. The
  // pointers stay usable because the editor saves these objects while it is open.
  EPhysicsObject* before[4] = {villa->physicsObject.get(), wall->physicsObject.get(),
                               secondWall->physicsObject.get(), ceiling->physicsObject.get()};
  editor->Open(villa.get(), nullptr);
  EXPECT_EQ(Rows("PhysicsObjectSelectionList"),
            (std::vector<std::string>{"Villa", "Villa wall", "Villa side wall", "Villa ceiling"}));
  // The holders come in another order than the rows: the building is the first row but the last
  // holder.
  EXPECT_EQ(editor->GetEditedHolders(),
            (std::vector<EPrototype*>{wall.get(), secondWall.get(), ceiling.get(), villa.get()}));
  EXPECT_TRUE(Shown("HideCeiling"));
  EXPECT_FALSE(Get<XCheckbox>("HideCeiling")->IsChecked());
  // The ceiling hidden in the preview.
  Get<XCheckbox>("HideCeiling")->SetChecked(true);
  EXPECT_TRUE(ClickOn("HideCeiling"));
  EXPECT_FALSE(editor->GetPreviewSet().FindChild(villa->ceiling.get())->IsVisible());

  // The second wall: its own copy, placed where the house has it.
  villa->walls[1]->SetPosition(OstVector_cl(0, 70, 0));
  ChooseInList("PhysicsObjectSelectionList", 2, editor_event::kChanged);
  EXPECT_EQ(editor->GetPrototype(), secondWall.get());
  EXPECT_EQ(editor->GetChild(), villa->walls[1].get());
  EXPECT_EQ(editor->GetPhysicsObject(), secondWall->physicsObject.get());
  EXPECT_NE(editor->GetPhysicsObject(), before[2]);
  EXPECT_NEAR(editor->GetPhysicsObject()->GetPosition().y, 70.0f, 1e-3f);
  // With a wall as the current prototype the building is still what was opened, so the check box
  // stays, and stays checked.
  EXPECT_TRUE(Shown("HideCeiling"));
  EXPECT_TRUE(Get<XCheckbox>("HideCeiling")->IsChecked());
  Type("WidthE", "44");
  // Back to the house: nothing copied twice.
  ChooseInList("PhysicsObjectSelectionList", 0, editor_event::kChanged);
  EXPECT_EQ(editor->GetPrototype(), villa.get());
  // Still four holders after two choices in the list. The second wall's copy already carries the
  // edited mark, though no Ok was clicked.
  EXPECT_EQ(editor->GetEditedHolders().size(), 4u);
  EXPECT_TRUE(secondWall->physicsObject->edited);

  // Cancel gives back all four objects, not just the one that was current or changed.
  EXPECT_TRUE(ClickOn("Button_Cancel"));
  EXPECT_EQ(villa->physicsObject.get(), before[0]);
  EXPECT_EQ(wall->physicsObject.get(), before[1]);
  EXPECT_EQ(secondWall->physicsObject.get(), before[2]);
  EXPECT_EQ(ceiling->physicsObject.get(), before[3]);
  EXPECT_FALSE(secondWall->physicsObject->edited);
  float w, h, l;
  // The 44 went into the copy, so the saved cube still measures 20.
  static_cast<PHGeomBox*>(before[2]->GetBody(0)->GetGeom(0))->GetSize(w, h, l);
  EXPECT_FLOAT_EQ(w, 20.0f);
  EXPECT_TRUE(Rows("PhysicsObjectSelectionList").empty());

  // Any other prototype: no list, no "HideCeiling".
  editor->Open(box.get(), nullptr);
  EXPECT_TRUE(Rows("PhysicsObjectSelectionList").empty());
  EXPECT_FALSE(Shown("HideCeiling"));
  ClickOn("Button_Cancel");
}

// Buttons of different kinds and the type group are tried, since each must be stopped in the same
// way: the click returns false and one message is shown.
TEST_F(PhysicsEditor, AClickWithNothingOpenShowsTheMessageBox) {
  editor_test::FakeToolkitDialogs dialogs;
  for (const char* name : {"Button_Ok", "GeomAdd", "Mass+", "TypeGroup", "JointAdd"}) {
    SCOPED_TRACE(name);
    // The fake collects the messages, so it is emptied for each click; otherwise the count of 1
    // would hold for the first name only.
    dialogs.box.shown.clear();
    EXPECT_FALSE(ClickOn(name));
    ASSERT_EQ(dialogs.box.shown.size(), 1u);
    EXPECT_EQ(dialogs.box.shown[0].text, "Nomodel to edit");
    EXPECT_EQ(dialogs.box.shown[0].title, "Physics Editor");
    EXPECT_EQ(dialogs.box.shown[0].type, kMessageOneButton);
  }
  // Open, a click is the editor's own.
  editor->Open(box.get(), nullptr);
  dialogs.box.shown.clear();
  EXPECT_TRUE(ClickOn("JointAdd"));
  EXPECT_TRUE(dialogs.box.shown.empty());
  ClickOn("Button_Cancel");
}

// The view's tools: events at view points, the keys held.
class PhysicsEditorView : public PhysicsEditor {
 protected:
  // Opens the box and ends with a frame, so the camera is already placed when a test sends its
  // first mouse event.
  void SetUp() override {
    PhysicsEditor::SetUp();
    if (HasFatalFailure()) return;
    editor->Open(box.get(), nullptr);
    editor->Show(true);
    view = editor->GetView();
    ASSERT_NE(view, nullptr);
    Frame();
  }
  // The frame, and the camera placed as a render would place it (the
  // headless engine renders nothing).
  void Frame() {
    editor->Update();
    view->UpdateCamera();
  }
  // The point is an offset in pixels from the middle of the view, with y growing downwards: a
  // negative y is up the screen.
  void Send(int type, float x, float y) {
    const float cx = static_cast<float>(view->GetX() + view->GetWidth() / 2);
    const float cy = static_cast<float>(view->GetY() + view->GetHeight() / 2);
    view->HandleEvent(XEvent(type, view, cx + x, cy + y));
  }
  // The camera level with the look-at point, its rays horizontal.
  void LookLevel() {
    // The drag alone does not place the camera, so a frame follows it, and the next pick uses the
    // new rays. The camera stays level until it is reset.
    Send(XE_MBUTTONDOWN, 0, 0);
    Send(XE_MOUSEMOVE, 0, 78.539816f);
    Send(XE_MBUTTONUP, 0, 78.539816f);
    Frame();
  }
  EPhysicsEditorView* view = nullptr;
};

// Each case names the body, the keys held, the button, the camera and the drag, and compares the
// record before and after it. The slots that must not change matter as much as those that must, as
// they show that no other tool took the drag.
TEST_F(PhysicsEditorView, TheToolsByTheKeysHeld) {
  struct Case {
    const char* name;
    int body;
    std::vector<int> keys;
    bool right;
    bool level;
    float dy;
    std::function<void(const PhysRec& before, const PhysRec& after)> check;
  };
  const Case cases[] = {
      {"a right drag along the plane changes nothing",
       0,
       {},
       true,
       true,
       0.0f,
       [](const PhysRec& before, const PhysRec& after) {
         // Pose and sizes (the radius slot of a box is raised by any apply).
         for (int slot = 0; slot <= PhysRec::kLength; ++slot)
           EXPECT_FLOAT_EQ(after[slot], before[slot]) << slot;
       }},
      {"a right drag turns about z",
       0,
       {},
       true,
       false,
       0.0f,
       [](const PhysRec& before, const PhysRec& after) {
         EXPECT_NE(after[PhysRec::kAngleZ], before[PhysRec::kAngleZ]);
         EXPECT_FLOAT_EQ(after[PhysRec::kAngleX], before[PhysRec::kAngleX]);
         EXPECT_FLOAT_EQ(after[PhysRec::kAngleY], before[PhysRec::kAngleY]);
       }},
      {"Space on a sphere changes nothing",
       1,
       {EPhysicsEditorView::kSpaceKey},
       false,
       false,
       -40.0f,
       [](const PhysRec& before, const PhysRec& after) {
         // The drag of 40 up the screen would move or size the geometry with other keys, so
         // position and radius are both compared.
         for (int slot :
              {PhysRec::kPositionX, PhysRec::kPositionY, PhysRec::kPositionZ, PhysRec::kRadius})
           EXPECT_FLOAT_EQ(after[slot], before[slot]) << slot;
       }},
      {"Shift on a sphere changes its radius",
       1,
       {EPhysicsEditorView::kShiftKey},
       false,
       false,
       -10.0f,
       [](const PhysRec& before, const PhysRec& after) {
         EXPECT_NE(after[PhysRec::kRadius], before[PhysRec::kRadius]);
         EXPECT_FLOAT_EQ(after[PhysRec::kPositionZ], before[PhysRec::kPositionZ]);
       }},
      {"Alt with Shift moves vertically",
       0,
       {EPhysicsEditorView::kAltKey, EPhysicsEditorView::kShiftKey},
       false,
       false,
       -40.0f,
       [](const PhysRec& before, const PhysRec& after) {
         // With both keys down Alt decides: the height grows with the upward drag, and the
         // unchanged width shows that the sizing of Shift stayed out of it.
         EXPECT_GT(after[PhysRec::kPositionZ], before[PhysRec::kPositionZ]);
         EXPECT_FLOAT_EQ(after[PhysRec::kPositionX], before[PhysRec::kPositionX]);
         EXPECT_FLOAT_EQ(after[PhysRec::kPositionY], before[PhysRec::kPositionY]);
         EXPECT_FLOAT_EQ(after[PhysRec::kWidth], before[PhysRec::kWidth]);
       }},
      {"no key moves across",
       0,
       {},
       false,
       false,
       -40.0f,
       [](const PhysRec& before, const PhysRec& after) {
         // Without keys the geometry slides in the horizontal plane, so the same upward drag
         // changes x and leaves z.
         EXPECT_FLOAT_EQ(after[PhysRec::kPositionZ], before[PhysRec::kPositionZ]);
         EXPECT_NE(after[PhysRec::kPositionX], before[PhysRec::kPositionX]);
       }},
      {"a size dragged below 4 ends at 4",
       0,
       {EPhysicsEditorView::kShiftKey},
       false,
       false,
       -300.0f,
       [](const PhysRec&, const PhysRec& after) { EXPECT_FLOAT_EQ(after[PhysRec::kWidth], 4.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor->Open(box.get(), nullptr);
    editor->Show(true);
    Frame();
    // Level rays run along the horizontal plane instead of meeting it, which is the situation of
    // the first case.
    if (c.level) LookLevel();
    ChooseInList("BodyBox", c.body, editor_event::kActivated);
    // A copy, since the drag changes the record that Current refers to.
    const PhysRec before = Current();
    // Held from before the button goes down until after it comes up, so the whole drag sees the
    // same keys.
    for (int key : c.keys) HoldKey(key);
    const int down = c.right ? XE_RBUTTONDOWN : XE_LBUTTONDOWN;
    const int up = c.right ? XE_RBUTTONUP : XE_LBUTTONUP;
    Send(down, c.right ? 60.0f : 0.0f, 0.0f);
    // A right drag goes round the geometry, a left one up the screen.
    if (c.right) {
      // From 60 right of the middle to 60 below it, a quarter of the way round the geometry.
      Send(XE_MOUSEMOVE, 0.0f, 60.0f);
    } else {
      Send(XE_MOUSEMOVE, 0.0f, c.dy);
    }
    Send(up, 0.0f, c.dy);
    for (int key : c.keys) HoldKey(key, false);
    c.check(before, Current());
    // The controls show what the records hold.
    EXPECT_EQ(Text("WidthE"),
              BLString("%.2f", static_cast<double>(editor->GetCurrentClass() == PHGeom::kBox
                                                       ? Current()[PhysRec::kWidth]
                                                       : Current()[PhysRec::kRadius]))
                  .GetText());
    ClickOn("Button_Cancel");
    // Cancel restores the object but not the camera, so without this a level view would carry over
    // into the next case.
    view->ResetCamera();
  }
}

// The editor returns false for these keys even when the view takes them, so the view's arrow flags
// are what tells. Code 37 is the left arrow.
TEST_F(PhysicsEditorView, KeysReachTheViewFromAnythingButTheEditBoxes) {
  XControl* ok = editor->GetControl("Button_Ok");
  EXPECT_FALSE(editor->OnEvent(XEvent(editor_event::kKeyDown, ok, 37, 0)));
  EXPECT_EQ(view->GetArrowKeys(), EPreviewView::kKeyLeft);
  EXPECT_FALSE(editor->OnEvent(XEvent(editor_event::kKeyUp, ok, 37, 0)));
  // The release has to reach the view too, or the arrow would count as held on.
  EXPECT_EQ(view->GetArrowKeys(), 0);
  XControl* mass = editor->GetControl("MassE");
  EXPECT_FALSE(editor->OnEvent(XEvent(editor_event::kKeyDown, mass, 37, 0)));
  EXPECT_EQ(view->GetArrowKeys(), 0);
  ClickOn("Button_Cancel");
}

TEST_F(PhysicsEditorView, TheFrameDrawsTheGeometriesRedTheCurrentOneYellow) {
  struct Counts {
    int red = 0, yellow = 0, blue = 0, other = 0;
  };
  // One frame's lines; hidden, the view renders nothing, so they stay
  // queued.
  auto frame = [this](Counts& counts) {
    editor->Show(false);
    // Lines from earlier frames are still in the queue, so counting starts at its present length.
    const int before = Ostra::Game.GetNumQueuedLines();
    editor->Update();
    for (int i = before; i < Ostra::Game.GetNumQueuedLines(); ++i) {
      OstVector_cl start, end;
      uint8_t rgb[3];
      float width = 0;
      ASSERT_TRUE(Ostra::Game.GetQueuedLine(i, start, end, rgb, width));
      // Colour and width together name the kind of line, and whatever fits none of the three goes
      // to "other", which must stay at 0.
      if (rgb[0] == 255 && rgb[1] == 0 && rgb[2] == 0 && width == 1.0f) {
        ++counts.red;
      } else if (rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 0 && width == 3.0f) {
        ++counts.yellow;
        // The current box stands at the preview position.
        EXPECT_NEAR(start.x, 50000.0f, 60.0f);
        // The largest current box is the villa's cube of 100, whose corners lie 50 from its middle
        // along each axis, within the 60 allowed.
        EXPECT_NEAR(start.y, 50000.0f, 60.0f);
      } else if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 255 && width == 2.0f) {
        ++counts.blue;
      } else {
        ++counts.other;
      }
    }
  };
  Counts box;
  frame(box);
  // A box has 12 edges. Red has more than 12 because the sphere of the second body is drawn as
  // well.
  EXPECT_EQ(box.yellow, 12);
  EXPECT_GT(box.red, 12);
  EXPECT_EQ(box.blue, 0);
  EXPECT_EQ(box.other, 0);
  ClickOn("Button_Cancel");
  // Nothing open, nothing drawn.
  Counts closed;
  frame(closed);
  EXPECT_EQ(closed.red + closed.yellow + closed.blue + closed.other, 0);

  // A building: every edited object blue besides, one box each.
  editor->Open(villa.get(), nullptr);
  Counts house;
  frame(house);
  // The villa's own object has a single box, yet there are 12 red and 12 yellow lines: the current
  // geometry is drawn in both colours. The four holders, each with one box, add 48 in blue.
  EXPECT_EQ(house.red, 12);
  EXPECT_EQ(house.yellow, 12);
  EXPECT_EQ(house.blue, 4 * 12);
  EXPECT_EQ(house.other, 0);
  ClickOn("Button_Cancel");
}

}  // namespace
