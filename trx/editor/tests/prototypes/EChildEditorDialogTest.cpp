// The child editor headless, on the preview set fixture's prototypes: a
// crane with two children, a light and a scene object of it that plays
// "wave", the patrol car and a person. "Cancel" putting the children back,
// the clipboard between prototypes, the burn-state boxes, and the view's
// turns and snapping moves.
#include "editor/prototypes/EChildEditorDialog.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/prototypes/EChildEditorView.h"
#include "objects/children/ELight.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "preview/PreviewSetFixture.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/core/XEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in the scene as an object of the crane and records each animation call as text, such as
// "wave once" or "idle forced", so that a test can compare the whole sequence.
class WavingObject : public EGenericObject {
 public:
  explicit WavingObject(EPrototype* prototype) : EGenericObject(ACTOR_OBJECT, prototype) {}
  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override {
    calls.push_back(std::string(name.GetText()) + (oneShot ? " once" : "") +
                    (forceUpdate ? " forced" : ""));
    auto it = GetPrototype()->animations.find(name);
    // The animation belongs to the prototype; the object only points to it. A name the prototype
    // lacks, such as "none", leaves the object without a current animation.
    m_currentAnimation = it != GetPrototype()->animations.end() ? it->second.get() : nullptr;
  }
  std::vector<std::string> calls;
};

// Every field of a child the dialog or its view edits.
std::string DescribeChild(const EPrototypeChild& c) {
  char text[400];
  const float* r = &c.rotation.m[0];
  // Positions are compared to three decimals and the nine matrix elements to four, so smaller
  // differences do not show. The prototype is compared by its address: an equal copy would count
  // as a change.
  std::snprintf(text, sizeof text,
                "id %i file %s name %s proto %p pos %.3f %.3f %.3f rot %.4f %.4f %.4f %.4f %.4f "
                "%.4f %.4f %.4f %.4f inst %i mask %i",
                c.id, c.filename.GetText(), c.name.GetText(), static_cast<void*>(c.prototype),
                static_cast<double>(c.position.x), static_cast<double>(c.position.y),
                static_cast<double>(c.position.z), static_cast<double>(r[0]),
                static_cast<double>(r[1]), static_cast<double>(r[2]), static_cast<double>(r[3]),
                static_cast<double>(r[4]), static_cast<double>(r[5]), static_cast<double>(r[6]),
                static_cast<double>(r[7]), static_cast<double>(r[8]), c.instantiate, c.burnStatus);
  return text;
}

std::vector<std::string> DescribeChildren(const EPrototype& p) {
  std::vector<std::string> out;
  for (const auto& child : p.children) out.push_back(DescribeChild(*child));
  return out;
}

// The crane's first child has a name, the instantiate flag and a burn state of its own, and its
// second child a quarter turn. Restoring must bring all of these back, and pasting must show which
// of them it carries over. The helpers below translate between view points and world points for
// the mouse tests.
class ChildEditor : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    PreviewSetTest::SetUp();
    if (HasFatalFailure()) return;
    crane = Object("Crane", "mod:Models/box.o3o");
    EPrototypeChild* first = crane->AddChild(plainBox.get());
    first->SetPosition(OstVector_cl(100, 0, 0));
    first->name = "hook";
    first->instantiate = true;
    first->burnStatus = 1;
    EPrototypeChild* second = crane->AddChild(wreck.get());
    second->SetPosition(OstVector_cl(0, 200, 10));
    second->SetRotation(OstMatrix3x3_cl(0, 1, 0, -1, 0, 0, 0, 0, 1));
    crane->AddLight(nullptr);
    for (const char* name : {"wave", "idle"}) {
      auto info = std::make_unique<EAnimationInfo>();
      info->name = name;
      crane->animations[name] = std::move(info);
    }
    crane->modelSetUp = true;
    dialog = std::make_unique<EChildEditorDialog>();
  }
  void TearDown() override {
    // The dialog goes first, then the scene's objects, which point to the crane, and only then the
    // prototypes themselves.
    dialog.reset();
    scene->Clear();
    crane.reset();
    person.reset();
    PreviewSetTest::TearDown();
  }
  template <class T>
  T* Get(const char* name) const {
    T* control = dynamic_cast<T*>(dialog->GetControl(name));
    // A control that is missing or of another type is reported by name, and the caller receives
    // null.
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  bool ClickOn(const char* name) { return Click(*dialog, dialog->GetControl(name)); }
  void SelectChildRow(int row) {
    auto* list = Get<XListbox>("ChildList");
    ASSERT_TRUE(list->SetSelectedRow(row));
    // The list is changed from code, so the event is sent by hand with the selected item, which is
    // what makes the dialog take over the child.
    dialog->OnEvent(XEvent(XN_CHANGED, list, list->GetSelected(), 0));
  }
  // A mouse event at the view point (x, y).
  bool Mouse(int type, float x, float y) {
    // Adds the view's position, because events are in window coordinates while the tests count
    // from the view's corner.
    EChildEditorView* view = dialog->GetView();
    return view->HandleEvent(XEvent(type, view, x + static_cast<float>(view->GetX()),
                                    y + static_cast<float>(view->GetY())));
  }
  // Where the ray through the view point meets the horizontal plane at z.
  OstVector_cl HitAtHeight(float x, float y, float z) const {
    EChildEditorView* view = dialog->GetView();
    const OstVector_cl ray = view->GetViewRay(x + static_cast<float>(view->GetX()),
                                              y + static_cast<float>(view->GetY()));
    const OstVector_cl camera = view->GetCameraPosition();
    // The ray is stretched until its height reaches z. With the camera at height 100, a ray z of
    // -0.5 and a plane at 0, the factor is -100 / -0.5 = 200. A level ray has no such point, as
    // the division is by ray.z.
    return camera + ray * ((z - camera.z) / ray.z);
  }
  // The view point whose ray meets the world point's horizontal plane at the
  // point, found by Newton steps from its projection.
  void ViewPoint(const OstVector_cl& world, float& x, float& y) {
    // One frame frames the prototype at the preview origin.
    dialog->GetView()->Update();
    dialog->GetView()->UpdateCamera();
    // The projection is the first guess; the steps below correct it until the view's own rays meet
    // the point.
    ASSERT_TRUE(dialog->GetView()->ProjectToView(world, x, y));
    for (int i = 0; i < 20; ++i) {
      const OstVector_cl h = HitAtHeight(x, y, world.z);
      // The hits one pixel to the right and one pixel down show how far the world point travels
      // per pixel. They form the columns of the 2 x 2 system solved below.
      const OstVector_cl hx = HitAtHeight(x + 1.0f, y, world.z) - h;
      const OstVector_cl hy = HitAtHeight(x, y + 1.0f, world.z) - h;
      const float ex = world.x - h.x, ey = world.y - h.y;
      const float det = hx.x * hy.y - hy.x * hx.y;
      // With a zero determinant both pixel steps move the hit along one line, and the division
      // below would fail.
      ASSERT_NE(det, 0.0f);
      // Solves for the pixel step by Cramer's rule. If a pixel right moves the hit by (2, 0) and a
      // pixel down by (0, -2), an error of (4, 2) gives a determinant of -4 and a step of 2 in x
      // and -1 in y.
      x += (ex * hy.y - ey * hy.x) / det;
      y += (hx.x * ey - hx.y * ex) / det;
    }
  }
  // Turns the selected child about z by degrees with a right drag in a few
  // steps on the plane through it.
  void TurnAboutZ(float degrees) {
    // A child's position is relative to its prototype, which the preview places at Origin, so the
    // two are added to get a world point.
    const OstVector_cl centre = dialog->GetSelectedChild()->position + EChildEditorView::Origin();
    auto at = [&](float d) {
      const float a = d / EChildEditorView::kDegreesPerRadian;
      // The mouse follows a circle of 60 units around the child, at the child's own height.
      return centre + OstVector_cl(60.0f * std::cos(a), 60.0f * std::sin(a), 0.0f);
    };
    float x = 0, y = 0;
    ViewPoint(at(0), x, y);
    Mouse(XE_RBUTTONDOWN, x, y);
    // A turn of 30 degrees passes through 10, 20 and 30 degrees. The view point is worked out anew
    // for each step.
    for (int i = 1; i <= 3; ++i) {
      ViewPoint(at(degrees * static_cast<float>(i) / 3.0f), x, y);
      Mouse(XE_MOUSEMOVE, x, y);
    }
    Mouse(XE_RBUTTONUP, x, y);
  }

  std::unique_ptr<EPrototype> crane;
  std::unique_ptr<EPersonPrototype> person;
  std::unique_ptr<EChildEditorDialog> dialog;
};

TEST_F(ChildEditor, CancelAfterPastingRemovingAndMovingGivesThePrototypeBack) {
  auto* object = new WavingObject(crane.get());
  scene->AddActor(object, false);
  // The object is given a running animation and its light before the dialog opens, so that there
  // is something to interrupt and something to put back.
  object->SetAnimation(BLString("wave"), true, false);
  object->CreateLights();
  // Forgets the call made by the test itself, so that only the dialog's calls remain for the
  // comparison.
  object->calls.clear();
  const std::vector<std::string> before = DescribeChildren(*crane);
  dialog->SetPrototype(crane.get());
  dialog->Show(true);
  SelectChildRow(0);
  ASSERT_NE(dialog->GetSelectedChild(), nullptr);
  // "CopyChildAll" takes both children although one row is selected, so pasting makes 2 + 2 = 4.
  // Removing then takes away the one selected child and leaves 3.
  EXPECT_TRUE(ClickOn("CopyChildAll"));
  EXPECT_TRUE(ClickOn("PasteChild"));
  EXPECT_EQ(crane->children.size(), 4u);
  EXPECT_TRUE(ClickOn("RemoveChild"));
  EXPECT_EQ(crane->children.size(), 3u);
  SelectChildRow(0);
  // A left drag in the preview moves the child.
  const OstVector_cl start = dialog->GetSelectedChild()->position;
  float x = 0, y = 0;
  ViewPoint(start + EChildEditorView::Origin(), x, y);
  // The button goes down on the child's projected centre, so the drag takes hold of the child
  // itself.
  Mouse(XE_LBUTTONDOWN, x, y);
  Mouse(XE_MOUSEMOVE, x + 30.0f, y + 10.0f);
  Mouse(XE_LBUTTONUP, x + 30.0f, y + 10.0f);
  // Makes sure that the drag changed something; otherwise the restore below would prove nothing
  // about moves.
  EXPECT_NE(dialog->GetSelectedChild()->position.x, start.x);
  // Written directly into the child, past the dialog's controls: "Cancel" has to bring back the
  // state from before the edit, whatever changed it.
  dialog->GetSelectedChild()->burnStatus = 2;
  EXPECT_TRUE(ClickOn("Cancel"));
  // The text includes ids and addresses, so the children must return with their old ids, in their
  // old order and with all fields as they were.
  EXPECT_EQ(DescribeChildren(*crane), before);
  // The dialog stopped the object's animation and later started the one it had played, each with a
  // single call and neither of them forced.
  EXPECT_EQ(object->calls, (std::vector<std::string>{"none once", "wave once"}));
  // The crane has one light, so the object must end with exactly one, neither lost nor doubled.
  EXPECT_EQ(object->GetLights().GetSize(), 1);
  EXPECT_EQ(dialog->GetPrototype(), nullptr);
  EXPECT_FALSE(dialog->IsShown());
}

TEST_F(ChildEditor, AddsTheChosenPrototypeAndRemembersTheFolder) {
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  // The registry receives bare pointers to prototypes that the fixture owns, which is why its
  // folders are emptied at the end of the test.
  manager->GetFolder(0, "Parts")["mod:Prototypes/Objects/Parts/plain.txp"] = plainBox.get();
  manager->GetFolder(0, "Wrecks")["mod:Prototypes/Objects/Wrecks/wreck.txp"] = wreck.get();
  dialog->SetPrototype(crane.get());
  auto* folders = Get<XDropList>("ProtoGroupList");
  ASSERT_EQ(folders->GetItemCount(), 2);
  EXPECT_STREQ(dialog->GetFolder().GetText(), "Parts");
  auto* list = Get<XListbox>("ProtoList");
  ASSERT_EQ(list->GetItemCount(), 1);
  ASSERT_TRUE(list->SetSelectedRow(0));
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, list, list->GetSelected(), 0)));
  EXPECT_EQ(dialog->GetChosen(), plainBox.get());
  EXPECT_TRUE(ClickOn("AddChild"));
  ASSERT_EQ(crane->children.size(), 3u);
  const EPrototypeChild& added = *crane->children.back();
  // The new child is selected at once, which also makes the copy button active.
  EXPECT_EQ(dialog->GetSelectedChild(), &added);
  EXPECT_EQ(added.prototype, plainBox.get());
  // 7 has the bits of all three burn-state boxes set, so a new child starts out shown in every
  // state.
  EXPECT_EQ(added.burnStatus, 7);
  EXPECT_FALSE(added.instantiate);
  EXPECT_EQ(added.name.Length(), 0);
  EXPECT_TRUE(Get<XControl>("CopyChild")->IsActive());
  EXPECT_EQ(Get<XListbox>("ChildList")->GetItemCount(), 3);
  // The folder chosen stays chosen for the next prototype.
  ASSERT_TRUE(folders->SetSelectedRow(1));
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, folders, folders->GetSelected(), 0)));
  // Changing the folder drops the chosen prototype, so "Add" cannot insert one that is no longer
  // listed.
  EXPECT_EQ(dialog->GetChosen(), nullptr);
  std::unique_ptr<EPrototype> other = Object("Other", "mod:Models/box.o3o");
  dialog->SetPrototype(other.get());
  EXPECT_STREQ(dialog->GetFolder().GetText(), "Wrecks");
  EXPECT_STREQ(folders->GetItemText(folders->GetSelected()), "Wrecks");
  // Releases the local prototype before it is destroyed at the end of the test.
  dialog->SetPrototype(nullptr);
  // The fixture's prototypes are the test's own: the registry lets go of
  // them without a release.
  manager->GetFolder(0, "Parts").clear();
  manager->GetFolder(0, "Wrecks").clear();
}

TEST_F(ChildEditor, KeysGoToTheViewExceptThoseOfTheNameBox) {
  dialog->SetPrototype(crane.get());
  constexpr int kLeftArrow = 37;
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_KEYDOWN, dialog->GetControl("Ok"), kLeftArrow, 0)));
  // The sender is the "Ok" button, so the arrow reaches the view wherever the focus is in the
  // dialog, apart from the name box.
  EXPECT_EQ(dialog->GetView()->GetArrowKeys(), EPreviewView::kKeyLeft);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_KEYUP, dialog->GetControl("Ok"), kLeftArrow, 0)));
  EXPECT_EQ(dialog->GetView()->GetArrowKeys(), 0);
  // For the name box the event is reported as not used, which leaves the arrow to the text cursor,
  // and the view's key state stays empty.
  EXPECT_FALSE(dialog->OnEvent(XEvent(XN_KEYDOWN, dialog->GetControl("ChildName"), kLeftArrow, 0)));
  EXPECT_EQ(dialog->GetView()->GetArrowKeys(), 0);
}

TEST_F(ChildEditor, AnAltDragMovesTheChildOnlyUpAndDown) {
  dialog->SetPrototype(crane.get());
  SelectChildRow(0);
  EPrototypeChild* child = dialog->GetSelectedChild();
  const OstVector_cl start = child->position;
  float x = 0, y = 0;
  ViewPoint(start + EChildEditorView::Origin(), x, y);
  Mouse(XE_LBUTTONDOWN, x, y);
  // Alt goes down after the button and up again before it, so it is held just for the move and the
  // mode is decided there.
  HoldKey(kModifierAlt);
  Mouse(XE_MOUSEMOVE, x, y - 40.0f);
  HoldKey(kModifierAlt, false);
  Mouse(XE_LBUTTONUP, x, y - 40.0f);
  // Compared exactly: a vertical drag must not touch x or y at all. View y grows downwards, so
  // moving 40 pixels up raises the child.
  EXPECT_EQ(child->position.x, start.x);
  EXPECT_EQ(child->position.y, start.y);
  EXPECT_GT(child->position.z, start.z);
}

TEST_F(ChildEditor, ASelectedParticleChildGetsTheBlueGizmo) {
  std::unique_ptr<EPrototype> p = Object("Chimney", "mod:Models/box.o3o");
  p->AddChild(particle.get())->SetPosition(OstVector_cl(0, 0, 50));
  dialog->SetPrototype(p.get());
  SelectChildRow(0);
  // Lines may already be queued, so the count before the update serves as the base for both the
  // number and the index below.
  const int before = Ostra::Game.GetNumQueuedLines();
  dialog->GetView()->Update();
  const int queued = Ostra::Game.GetNumQueuedLines() - before;
  // Twelve box edges and the two lines.
  ASSERT_EQ(queued, 14);
  OstVector_cl a, b;
  uint8_t rgb[3] = {};
  float width = 0;
  // The twelve box edges are queued first, so index 12 past the base is the first of the two gizmo
  // lines.
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before + 12, a, b, rgb, width));
  EXPECT_EQ(width, 2.0f);
  EXPECT_EQ(rgb[2], 255);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_FLOAT_EQ(a.z, 50.0f);
  // The line starts at the child's height of 50 and rises by 20. The child's own x is 0, so the
  // 50000 below comes from where the preview stands.
  EXPECT_FLOAT_EQ(b.z, 70.0f);
  EXPECT_FLOAT_EQ(a.x, 50000.0f);
  dialog->SetPrototype(nullptr);
}

TEST_F(ChildEditor, AddWithoutAChosenPrototypeDoesNothing) {
  dialog->SetPrototype(crane.get());
  // The click is used up even though nothing is added.
  EXPECT_TRUE(ClickOn("AddChild"));
  EXPECT_EQ(crane->children.size(), 2u);
  EXPECT_EQ(dialog->GetSelectedChild(), nullptr);
  // Pasting needs a filled clipboard and the name box a selected child; here there is neither.
  EXPECT_FALSE(Get<XControl>("PasteChild")->IsActive());
  EXPECT_FALSE(Get<XControl>("ChildName")->IsActive());
}

TEST_F(ChildEditor, BurnBoxesOnlyForObjectsWithASelectedChild) {
  person =
      std::make_unique<EPersonPrototype>("Persons", "Medic", "mod:Prototypes/Persons/medic.txp");
  person->AddChild(plainBox.get());
  car->AddChild(plainBox.get());
  // One prototype of each sort, each with at least one child, so that the inactive boxes come from
  // the sort of prototype and not from an empty list.
  struct Case {
    EPrototype* prototype;
    bool active;
  } cases[] = {{crane.get(), true}, {car.get(), false}, {person.get(), false}};
  for (const Case& c : cases) {
    dialog->SetPrototype(c.prototype);
    // With no child selected yet the boxes are inactive for all three, the crane included.
    EXPECT_FALSE(Get<XControl>("BSNormal")->IsActive()) << c.prototype->name.GetText();
    SelectChildRow(0);
    ASSERT_NE(dialog->GetSelectedChild(), nullptr);
    for (const char* name : {"BSNormal", "BSHalfburned", "BSFullburned"})
      EXPECT_EQ(Get<XControl>(name)->IsActive(), c.active) << c.prototype->name.GetText() << name;
    EXPECT_TRUE(Get<XControl>("ChildName")->IsActive());
  }
  dialog->SetPrototype(crane.get());
  SelectChildRow(0);
  auto* half = Get<XCheckbox>("BSHalfburned");
  // The tick is set before the click event, because the dialog reads the boxes' state when it
  // handles the event. The child had 1, and the half-burned box adds 2, which gives 3.
  half->SetChecked(true);
  EXPECT_TRUE(ClickOn("BSHalfburned"));
  EXPECT_EQ(dialog->GetSelectedChild()->burnStatus, 3);
}

TEST_F(ChildEditor, CopiedChildrenPasteIntoAnotherPrototypeWithNewIds) {
  dialog->SetPrototype(crane.get());
  EXPECT_TRUE(ClickOn("CopyChildAll"));
  ASSERT_EQ(dialog->GetClipboard().size(), 2u);
  EXPECT_TRUE(Get<XControl>("PasteChild")->IsActive());
  std::unique_ptr<EPrototype> other = Object("Other", "mod:Models/box.o3o");
  dialog->SetPrototype(other.get());
  // The clipboard survives the change of prototype, and the check after the paste shows that
  // pasting does not use it up.
  EXPECT_EQ(dialog->GetClipboard().size(), 2u);
  EXPECT_TRUE(ClickOn("PasteChild"));
  ASSERT_EQ(other->children.size(), 2u);
  EXPECT_EQ(dialog->GetClipboard().size(), 2u);
  std::vector<int> ids;
  for (const auto& c : crane->children) ids.push_back(c->id);
  for (size_t i = 0; i < 2; ++i) {
    const EPrototypeChild& pasted = *other->children[i];
    // In list order: "Plain box" sorts before "Wreck".
    const EPrototypeChild& from = *crane->children[i];
    EXPECT_EQ(pasted.prototype, from.prototype);
    EXPECT_EQ(pasted.position.x, from.position.x);
    EXPECT_EQ(pasted.position.y, from.position.y);
    // Element 1 tells the two children apart: it is 1 in the quarter turn of the second one.
    EXPECT_EQ(pasted.rotation.m[1], from.rotation.m[1]);
    // Prototype and pose are carried over, but name, instantiate flag and burn state start afresh:
    // the first source child has "hook", true and 1.
    EXPECT_EQ(pasted.name.Length(), 0);
    EXPECT_FALSE(pasted.instantiate);
    EXPECT_EQ(pasted.burnStatus, 7);
    // Ids must differ from those of both source children, and below from each other, even across
    // prototypes.
    EXPECT_NE(pasted.id, ids[0]);
    EXPECT_NE(pasted.id, ids[1]);
  }
  EXPECT_NE(other->children[0]->id, other->children[1]->id);
  // After a paste of several children the last one is selected.
  EXPECT_EQ(dialog->GetSelectedChild(), other->children.back().get());
  dialog->SetPrototype(nullptr);
}

TEST_F(ChildEditor, AngleSnapRoundsTheTurnToEighths) {
  struct Case {
    // The turn goes to the nearest multiple of 45 degrees: 30 / 45 is about 0.67 and rounds to one
    // step, 20 / 45 is about 0.44 and rounds to none.
    float degrees;
    float expectedYaw;
  } cases[] = {{30.0f, 45.0f}, {20.0f, 0.0f}};
  for (const Case& c : cases) {
    // Each case gets a new prototype, so that the turn starts from an unturned child and does not
    // add to the one before.
    std::unique_ptr<EPrototype> p = Object("Turned", "mod:Models/box.o3o");
    p->AddChild(plainBox.get());
    dialog->SetPrototype(p.get());
    dialog->GetView()->SetAngleSnap(true);
    SelectChildRow(0);
    TurnAboutZ(c.degrees);
    float yaw = 0, pitch = 0, roll = 0;
    Ostra::Math.MatrixToEuler(p->children[0]->rotation, yaw, pitch, roll);
    // Brings the angle into the range around zero, so that a result such as 359.999 counts as
    // close to 0.
    if (yaw > 180.0f) yaw -= 360.0f;
    EXPECT_NEAR(yaw, c.expectedYaw, 0.01f) << c.degrees;
    EXPECT_NEAR(pitch, 0.0f, 0.01f);
    dialog->SetPrototype(nullptr);
  }
}

TEST_F(ChildEditor, ATurnWithoutSnapFollowsTheMouseAndAParallelRayDoesNothing) {
  dialog->SetPrototype(crane.get());
  SelectChildRow(0);
  TurnAboutZ(30.0f);
  float yaw = 0, pitch = 0, roll = 0;
  Ostra::Math.MatrixToEuler(dialog->GetSelectedChild()->rotation, yaw, pitch, roll);
  // The angle comes from mouse points and is not rounded to a step, so the tolerance is wider than
  // in the snapping test.
  EXPECT_NEAR(yaw, 30.0f, 0.5f);
  // About y (Ctrl), a view point whose ray runs along the plane y = const.
  EChildEditorView* view = dialog->GetView();
  // Orbited to yaw 0: the camera looks along x.
  Mouse(XE_MBUTTONDOWN, 100.0f, 100.0f);
  Mouse(XE_MOUSEMOVE, 100.0f + 78.539816f, 100.0f);
  Mouse(XE_MBUTTONUP, 100.0f + 78.539816f, 100.0f);
  view->UpdateCamera();
  // Ctrl stays held from here through press, move and release, so that the whole attempted turn is
  // about y.
  HoldKey(kModifierCtrl);
  // Tries every second pixel each way and keeps the view point whose ray has the smallest y part,
  // that is, the one most nearly parallel to the plane.
  float px = -1.0f, py = -1.0f, best = 1.0f;
  for (int y = 0; y < view->GetHeight(); y += 2) {
    for (int x = 0; x < view->GetWidth(); x += 2) {
      const float along = std::fabs(view->GetViewRay(static_cast<float>(x + view->GetX()),
                                                     static_cast<float>(y + view->GetY()))
                                        .y);
      if (along < best) {
        best = along;
        px = static_cast<float>(x);
        py = static_cast<float>(y);
      }
    }
  }
  // If no ray came below the limit, the press would start an ordinary turn and the rest of the
  // test would check the wrong case.
  ASSERT_LT(best, EChildEditorView::kParallel) << "no view point looks along the plane";
  const float horizon = py;
  (void)px;
  // A copy, taken after the turn by 30 degrees above, so the comparison is with that turned state.
  const OstMatrix3x3_cl before = dialog->GetSelectedChild()->rotation;
  Mouse(XE_RBUTTONDOWN, px, horizon);
  // The press on a parallel ray must not begin a turn, since there is no point on the plane to
  // measure from; the move after it then has nothing to act on.
  EXPECT_FALSE(view->IsTurning());
  Mouse(XE_MOUSEMOVE, px + 40.0f, horizon + 40.0f);
  Mouse(XE_RBUTTONUP, px + 40.0f, horizon + 40.0f);
  HoldKey(kModifierCtrl, false);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(dialog->GetSelectedChild()->rotation.m[i], before.m[i]);
}

TEST_F(ChildEditor, ASnappingMoveShowsTheChildOnTheSnapPointAndLeavesItThere) {
  std::unique_ptr<EPrototype> p = Object("Snapping", "mod:Models/box.o3o");
  EPrototypeChild* child = p->AddChild(plainBox.get());
  dialog->SetPrototype(p.get());
  dialog->GetView()->SetObjectSnap(true);
  SelectChildRow(0);
  // The child beside the main box, a few units off its faces.
  child->SetPosition(OstVector_cl(5.0f, 3.0f, 0.0f));
  const OstVector_cl point = child->position + EChildEditorView::Origin();
  float x = 0, y = 0;
  ViewPoint(point, x, y);
  Mouse(XE_LBUTTONDOWN, x, y);
  ASSERT_TRUE(dialog->GetView()->IsMoving());
  // One pixel is enough to make the view look for a snap, while the child stays within reach of
  // the box's vertices.
  Mouse(XE_MOUSEMOVE, x + 1.0f, y);
  // During the drag the snap is kept apart from the child's position, so position plus offset is
  // where the child is shown.
  const OstVector_cl offset = dialog->GetView()->GetSnapOffset();
  const float length = std::sqrt(offset.Dot(offset));
  EXPECT_GT(length, 0.0f);
  EXPECT_LT(length, EChildEditorView::kSnapReach);
  // The position as dragged, before the snap is added; the release is measured against it.
  const OstVector_cl held = child->position;
  // Snapped onto the main box standing at the origin: the box's own
  // vertices and the child's coincide after the offset.
  EXPECT_NEAR(std::fmod(std::fabs(held.x + offset.x), 1.0f), 0.0f, 0.01f);
  // Letting go adds the offset to the child's position, so it stays where it was shown.
  Mouse(XE_LBUTTONUP, x + 1.0f, y);
  EXPECT_NEAR(child->position.x, held.x + offset.x, 1e-4f);
  EXPECT_NEAR(child->position.y, held.y + offset.y, 1e-4f);
  EXPECT_NEAR(child->position.z, held.z + offset.z, 1e-4f);
  // The offset is cleared on release; were it kept, the child would be shown shifted by it a
  // second time.
  EXPECT_EQ(dialog->GetView()->GetSnapOffset().Dot(dialog->GetView()->GetSnapOffset()), 0.0f);
  dialog->SetPrototype(nullptr);
}

}  // namespace
