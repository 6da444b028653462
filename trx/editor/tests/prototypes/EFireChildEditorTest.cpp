// The fire child editor headless, on the preview set fixture's box: a
// prototype with two fire children (effects on the first) and a scene
// object of it that plays "blink". What "Cancel" puts back, the selection
// of the list, the unlink flag's offsets, the effects added, the clipboard
// between prototypes, the ray-radius box, "Ok" and its smut patches, the
// materials and the keys passed to the view.
#include "editor/prototypes/EFireChildEditor.h"

#include "editor/prototypes/EFireChildView.h"
#include "editor/prototypes/EPrototypeEditing.h"
#include "objects/core/EGenericObject.h"
#include "preview/PreviewSetFixture.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A scene object whose animation calls play the prototype's record.
class FireChildTestLamp : public EGenericObject {
 public:
  explicit FireChildTestLamp(EPrototype* prototype) : EGenericObject(ACTOR_OBJECT, prototype) {}
  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override {
    (void)oneShot;
    (void)forceUpdate;
    // A name the prototype lacks leaves the current animation null. Otherwise the object holds a
    // plain pointer into the prototype's own map, which is good only while that record lives.
    auto it = GetPrototype()->animations.find(name);
    m_currentAnimation = it != GetPrototype()->animations.end() ? it->second.get() : nullptr;
  }
};

// Gives one bracketed group per effect, in list order. Values are rounded to two decimals, so
// comparing two results ignores differences too small to show there.
std::string DescribeFireEffects(const std::vector<EFireEffectEntry>& list) {
  std::string out;
  char text[160];
  for (const EFireEffectEntry& e : list) {
    std::snprintf(text, sizeof text, "[%s %.2f %.2f %.2f %.2f %.2f %.2f]", e.effect.GetText(),
                  static_cast<double>(e.position.x), static_cast<double>(e.position.y),
                  static_cast<double>(e.position.z), static_cast<double>(e.rotation.x),
                  static_cast<double>(e.rotation.y), static_cast<double>(e.rotation.z));
    out += text;
  }
  return out;
}

// Every field of a fire child the editor changes, as text.
std::string DescribeFireChild(const EFireChildInfo& c) {
  // snprintf cuts the text at the buffer's size instead of overrunning it. The effects are
  // appended afterwards to a string, so their number isn't bound by this buffer.
  char text[512];
  std::snprintf(text, sizeof text,
                "%s id %i pos %.2f %.2f %.2f r %.2f %.2f m %s ih %i tex %s sc %.2f %.2f %.2f "
                "st %.2f %.2f %.2f rr %.2f ul %i cells %i x %i ",
                c.name.GetText(), c.id, static_cast<double>(c.position.x),
                static_cast<double>(c.position.y), static_cast<double>(c.position.z),
                static_cast<double>(c.innerRadius), static_cast<double>(c.outerRadius),
                c.material.GetText(), c.inHouse, c.smutTexture.GetText(),
                static_cast<double>(c.smutCentre.x), static_cast<double>(c.smutCentre.y),
                static_cast<double>(c.smutCentre.z), static_cast<double>(c.smutTarget.x),
                static_cast<double>(c.smutTarget.y), static_cast<double>(c.smutTarget.z),
                static_cast<double>(c.rayRadius), c.unlink, c.smutWidth, c.smutHeight);
  // The slash keeps the two lists apart, so an effect that moved from small to large changes the
  // text.
  return text + DescribeFireEffects(c.smallFires) + " / " + DescribeFireEffects(c.largeFires);
}

// One text per slot in slot order, so comparing two of these vectors also catches children that
// were added, removed or reordered.
std::vector<std::string> DescribeFireChildren(const EPrototype& p) {
  std::vector<std::string> out;
  for (const auto& slot : p.fireChildren) out.push_back(DescribeFireChild(*slot->GetInfo()));
  return out;
}

class FireChildEditor : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    PreviewSetTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before the scene is used.
    if (HasFatalFailure()) return;
    lamp = Object("Burning lamp", "mod:Models/box.o3o");
    auto* first = new EFireChildInfo();
    first->name = "Roof";
    first->id = 7;
    // Position and offsets are chosen so that sums are easy to recognise: 10 + 1 = 11 in x for the
    // small effect, 30 + 6 = 36 in z for the large one.
    first->position = OstVector_cl(10.0f, 20.0f, 30.0f);
    first->AddSmallFire("smallfire", OstVector_cl(1.0f, 2.0f, 3.0f), OstVector_cl(0, 0, 0));
    first->AddLargeFire("largefire", OstVector_cl(4.0f, 5.0f, 6.0f), OstVector_cl(0, 0, 0));
    lamp->AddFireChild(first);
    auto* second = new EFireChildInfo();
    second->name = "Door";
    second->id = 8;
    // Set here so that the clipboard test can see a paste clear the flag while the copy on the
    // clipboard keeps it.
    second->inHouse = true;
    second->material = "Person";
    lamp->AddFireChild(second);
    // Each record is stored under its own name, which is the key SetAnimation of the test object
    // looks up.
    for (const char* name : {"blink", "idle"}) {
      auto info = std::make_unique<EAnimationInfo>();
      info->name = name;
      lamp->animations[name] = std::move(info);
    }
    lamp->modelSetUp = true;
    // The base data's fire materials: none, Car, gasexplosion, Person,
    // Standard (adding one would write the base data's table).
    scene->LoadMaterials();
    dialog = std::make_unique<EFireChildEditor>();
    // The emitters of the test: the first is what "AddEffect" takes.
    XDropList* effects = Get<XDropList>("Effects");
    // Whatever rows the dialog filled in are dropped, so the tests don't depend on which emitters
    // are installed.
    effects->Clear();
    effects->AddItem("aa_flame", 0);
    effects->AddItem("bb_smoke", 1);
  }
  void TearDown() override {
    // The order matters: the dialog and the scene's objects point at the prototypes, so both go
    // before the prototypes are freed, and the base fixture is taken down last.
    dialog.reset();
    scene->Clear();
    lamp.reset();
    other.reset();
    PreviewSetTest::TearDown();
  }

  template <class T>
  T* Get(const char* name) const {
    // The cast gives null both for a missing control and for one of another type. EXPECT is used
    // because ASSERT can't stand in a function that returns a value, so the test runs on with the
    // null after the failure is noted.
    T* control = dynamic_cast<T*>(dialog->GetControl(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  bool ClickOn(const char* name) { return Click(*dialog, dialog->GetControl(name)); }
  bool Tick(const char* name, bool on) {
    // The state is set before the click is sent, so the same state can be sent twice in a row,
    // which the unlink test relies on.
    Get<XCheckbox>(name)->SetChecked(on);
    return ClickOn(name);
  }
  void Mode(int mode) {
    auto* group = Get<XRadioGroup>("EditMode");
    // Selecting the item and telling the dialog are separate steps here: the click event is sent
    // by hand with the group as its sender.
    group->Select(dialog->GetModeItem(mode));
    dialog->OnEvent(XEvent(XN_CLICKED, group, 0, 0));
  }
  // The list's row picked, as the list reports it (by key).
  bool PickRow(int row) {
    XListbox* list = Get<XListbox>("FireChildList");
    // The event carries the row's key, not its index, so the key is looked up first. Picking the
    // row of the child that is already current deselects it.
    const int key = list->GetKeyAt(row);
    list->SetSelected(key);
    return dialog->OnEvent(XEvent(XN_CHANGED, list, key, 0));
  }
  // The index follows the slots and isn't range checked. It is looked up afresh on each call,
  // since adding, removing or cancelling can change which child stands there.
  EFireChildInfo* Child(size_t i) const { return lamp->fireChildren[i]->GetInfo(); }

  std::unique_ptr<EPrototype> lamp, other;
  std::unique_ptr<EFireChildEditor> dialog;
};

TEST_F(FireChildEditor, OpensOnTheFirstChildWithItsControls) {
  dialog->Open(lamp.get());
  ASSERT_EQ(dialog->GetCurrentChild(), lamp->fireChildren[0].get());
  EXPECT_EQ(Get<XListbox>("FireChildList")->GetItemCount(), 2);
  EXPECT_STREQ(Get<XEditbox>("FireChildName")->GetCaption().GetText(), "Roof");
  // The box shows one decimal after Open, unlike the two decimals shown when a radius is reported
  // by an event.
  EXPECT_STREQ(Get<XEditbox>("SmutRadius")->GetCaption().GetText(), "100.0");
  EXPECT_TRUE(Get<XButton>("Copy")->IsActive());
  // Nothing has been copied yet, so there is nothing to paste.
  EXPECT_FALSE(Get<XButton>("Paste")->IsActive());
  // Not an open house: no in-house fire.
  EXPECT_FALSE(Get<XCheckbox>("InhouseFire")->IsActive());
  // The dialog opens outside the effect modes, so no effect can be added until the mode is
  // changed.
  EXPECT_FALSE(Get<XButton>("AddEffect")->IsActive());
  ASSERT_NE(dialog->GetBackup(), nullptr);
  EXPECT_EQ(dialog->GetView()->GetPrototype(), lamp.get());
}

TEST_F(FireChildEditor, CancelPutsThePrototypeBackAndTheObjectKeepsItsAnimation) {
  auto* object = new FireChildTestLamp(lamp.get());
  scene->AddActor(object, false);
  object->SetAnimation(BLString("blink"), true, false);
  // Taken before Open, so a change made by opening alone would show up in the comparison too.
  const std::vector<std::string> before = DescribeFireChildren(*lamp);
  dialog->Open(lamp.get());
  dialog->Show(true);
  ClickOn("AddFireChild");
  ClickOn("Copy");
  ClickOn("Paste");
  // Paste has made the pasted child current, so this pick selects the first child. Straight after
  // Open the same pick would deselect it.
  PickRow(0);
  Mode(1);
  ClickOn("AddEffect");
  // These two edits go straight to the records without any event to the dialog, so Cancel has to
  // bring back values it was never told had changed.
  Child(0)->SetPosition(OstVector_cl(99.0f, 0.0f, 0.0f));
  Child(0)->smallFires[0].position = OstVector_cl(5.0f, 5.0f, 5.0f);
  PickRow(1);  // the second child now current
  ClickOn("RemoveFireChild");
  // Without this check the test could pass with edits that did nothing.
  ASSERT_NE(DescribeFireChildren(*lamp), before);
  ClickOn("Cancel");
  EXPECT_EQ(DescribeFireChildren(*lamp), before);
  // The object still holds its pointer from before Open, so reading the name through it shows that
  // Cancel kept or renewed the record it plays.
  ASSERT_NE(object->GetCurrentAnimation(), nullptr);
  EXPECT_STREQ(object->GetCurrentAnimation()->name.GetText(), "blink");
  EXPECT_EQ(dialog->GetPrototype(), nullptr);
  EXPECT_FALSE(dialog->IsShown());
}

TEST_F(FireChildEditor, AClickOnTheCurrentChildDeselectsIt) {
  dialog->Open(lamp.get());
  // Open has already made the first child current, so this one pick is enough to deselect it.
  ASSERT_TRUE(PickRow(0));
  EXPECT_EQ(dialog->GetCurrentChild(), nullptr);
  EXPECT_FALSE(Get<XButton>("Copy")->IsActive());
  EXPECT_FALSE(Get<XCheckbox>("InhouseFire")->IsActive());
  EXPECT_EQ(Get<XEditbox>("FireChildName")->GetCaption().Length(), 0u);
  EXPECT_EQ(Get<XListbox>("FireChildList")->GetSelected(), -1);
  EXPECT_EQ(dialog->GetView()->GetCurrentChild(), nullptr);
  // Another row makes its child current.
  ASSERT_TRUE(PickRow(1));
  EXPECT_EQ(dialog->GetCurrentChild(), lamp->fireChildren[1].get());
  EXPECT_STREQ(Get<XEditbox>("FireChildName")->GetCaption().GetText(), "Door");
}

TEST_F(FireChildEditor, UnlinkTwiceKeepsTheOffsetsAndUnlinkedEffectsStayPut) {
  dialog->Open(lamp.get());
  EFireChildInfo* child = Child(0);
  const std::string before =
      DescribeFireEffects(child->smallFires) + DescribeFireEffects(child->largeFires);
  // The effect's place while still linked, child position plus offset, kept as the reference for
  // the checks after the flag is set.
  const OstVector_cl world = EFireChildView::EffectPoint(*child, child->smallFires[0]);
  ASSERT_TRUE(Tick("Unlink", true));
  ASSERT_TRUE(child->unlink);
  // Setting the flag adds the child's position to each offset: 10 + 1 = 11 here, and 30 + 6 = 36
  // for the large effect below.
  EXPECT_NEAR(child->smallFires[0].position.x, 11.0f, 1e-4f);
  EXPECT_NEAR(child->largeFires[0].position.z, 36.0f, 1e-4f);
  // Set: the effect keeps its place, also when the child moves.
  OstVector_cl now = EFireChildView::EffectPoint(*child, child->smallFires[0]);
  EXPECT_NEAR(now.x, world.x, 1e-3f);
  EXPECT_NEAR(now.z, world.z, 1e-3f);
  // A linked effect would follow the child to x = 501; the unlinked one must stay at 11.
  child->SetPosition(OstVector_cl(500.0f, 0.0f, 0.0f));
  now = EFireChildView::EffectPoint(*child, child->smallFires[0]);
  EXPECT_NEAR(now.x, world.x, 1e-3f);
  // The child goes back first because clearing the flag subtracts its current position. From 500
  // the x offset would come out as 11 - 500 = -489 instead of 1.
  child->SetPosition(OstVector_cl(10.0f, 20.0f, 30.0f));
  // A click that changes nothing moves nothing.
  ASSERT_TRUE(Tick("Unlink", true));
  // Had the repeated tick added the position again, x would be 21 and would end at 11 here, not at
  // the 1 it started from.
  ASSERT_TRUE(Tick("Unlink", false));
  EXPECT_EQ(DescribeFireEffects(child->smallFires) + DescribeFireEffects(child->largeFires),
            before);
}

TEST_F(FireChildEditor, AddEffectTakesTheFirstEmitterInTheEffectModesOnly) {
  dialog->Open(lamp.get());
  EFireChildInfo* child = Child(0);
  // The second row is selected on purpose: the effect added further down is still the first row's
  // "aa_flame".
  Get<XDropList>("Effects")->SetSelectedRow(1);
  // In these modes the click counts as handled but leaves both lists alone.
  for (int mode : {0, 3}) {
    Mode(mode);
    ASSERT_TRUE(ClickOn("AddEffect"));
    EXPECT_EQ(child->smallFires.size(), 1u);
    EXPECT_EQ(child->largeFires.size(), 1u);
  }
  Mode(2);
  EXPECT_TRUE(Get<XButton>("AddEffect")->IsActive());
  // The list shows the effects of the current mode, so only the one large effect appears although
  // the child has a small one too.
  ASSERT_EQ(Get<XListbox>("EffectList")->GetItemCount(), 1);
  ASSERT_TRUE(ClickOn("AddEffect"));
  ASSERT_EQ(child->largeFires.size(), 2u);
  EXPECT_STREQ(child->largeFires[1].effect.GetText(), "aa_flame");
  EXPECT_EQ(child->smallFires.size(), 1u);
  // This compares addresses inside the vector. Adding an element can move the others, so the
  // view's pointer has to be set after the insertion.
  EXPECT_EQ(dialog->GetView()->GetCurrentEffect(), &child->largeFires[1]);
  XListbox* list = Get<XListbox>("EffectList");
  ASSERT_EQ(list->GetItemCount(), 2);
  // Labels count from 1, so the row at index 1 reads "2".
  EXPECT_STREQ(list->GetItemAt(1)->text.GetText(), "Large Effect 2");
  // Removing the selected one.
  ASSERT_TRUE(ClickOn("RemoveEffect"));
  // The effect just added is the selected one, so it goes and the original "largefire" remains.
  EXPECT_EQ(child->largeFires.size(), 1u);
  EXPECT_STREQ(child->largeFires[0].effect.GetText(), "largefire");
}

TEST_F(FireChildEditor, PastingOneClipboardTwiceGivesNewIdsAndClearsInHouse) {
  dialog->Open(lamp.get());
  ClickOn("CopyAll");
  ASSERT_EQ(dialog->GetClipboard().size(), 2u);
  EXPECT_TRUE(Get<XButton>("Paste")->IsActive());
  // The clipboard outlives Open: into another prototype, twice.
  other = Object("Shed", "mod:Models/box.o3o");
  dialog->Open(other.get());
  ClickOn("Paste");
  ClickOn("Paste");
  // Two children pasted twice into a prototype that had none, in the order Roof, Door, Roof, Door.
  // The checks on slots 2 and 3 below rest on that order.
  ASSERT_EQ(other->fireChildren.size(), 4u);
  std::vector<int> ids;
  for (const auto& slot : other->fireChildren) {
    EXPECT_FALSE(slot->GetInfo()->inHouse);
    ids.push_back(slot->GetInfo()->id);
  }
  // No id may match another in the prototype or the ids 7 and 8 of the copied children.
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_NE(ids[i], 7);
    EXPECT_NE(ids[i], 8);
    for (size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]);
  }
  EXPECT_STREQ(other->fireChildren[3]->GetInfo()->name.GetText(), "Door");
  EXPECT_EQ(dialog->GetCurrentChild(), other->fireChildren[3].get());
  EXPECT_EQ(other->fireChildren[2]->GetInfo()->smallFires.size(), 1u);
  // The copies stay as they were.
  EXPECT_TRUE(dialog->GetClipboard()[1]->inHouse);
  // New ids go to the pasted children, not to the clipboard, so a later paste starts from the same
  // data.
  EXPECT_EQ(dialog->GetClipboard()[1]->id, 8);
}

TEST_F(FireChildEditor, TypedRayRadiusChangesNothingAndReportsShowTwoDecimals) {
  dialog->Open(lamp.get());
  auto* box = Get<XEditbox>("SmutRadius");
  box->SetCaption("5000");
  // Typing sends an event without a value, and the caption "5000" isn't taken over as the radius.
  ASSERT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, box, 0, 0)));
  EXPECT_FLOAT_EQ(Child(0)->rayRadius, 100.0f);
  // This event carries the radius itself, which the box shows rounded: 123.456 becomes 123.46.
  ASSERT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, box, 123.456f, 0.0f)));
  EXPECT_STREQ(box->GetCaption().GetText(), "123.46");
}

TEST_F(FireChildEditor, OkBelowTheSmallestRayRadiusLeavesNoPatch) {
  Child(0)->rayRadius = 191.0f;
  Child(0)->smutCentre = OstVector_cl(0.0f, 0.0f, 500.0f);
  // An old patch of 3 x 3 = 9 cells is put in first, so the null pointer and zero width checked
  // below show that Ok removed it, not that none was there.
  Child(0)->SetSmutData(new SmutCell[9], 3, 3);
  dialog->Open(lamp.get());
  dialog->Show(true);
  ASSERT_TRUE(ClickOn("Ok"));
  EXPECT_EQ(Child(0)->smutCells, nullptr);
  EXPECT_EQ(Child(0)->smutWidth, 0);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->GetPrototype(), nullptr);
}

TEST_F(FireChildEditor, AddedChildHasItsDefaultsAndAnUnlistedMaterialIsKept) {
  // This name isn't in the loaded material table, so the list falls back to "none" while the
  // child's own value must survive Open.
  Child(0)->material = "lava";
  dialog->Open(lamp.get());
  EXPECT_STREQ(Child(0)->material.GetText(), "lava");
  XDropList* materials = Get<XDropList>("Material");
  ASSERT_EQ(materials->GetItemCount(), 5);
  EXPECT_STREQ(materials->GetItemText(materials->GetSelected()), "none");
  // The second child isn't current, so this selects it. Its material is in the table and the list
  // follows it.
  ASSERT_TRUE(PickRow(1));
  EXPECT_STREQ(materials->GetItemText(materials->GetSelected()), "Person");
  ASSERT_TRUE(ClickOn("AddFireChild"));
  ASSERT_EQ(lamp->fireChildren.size(), 3u);
  const EFireChildInfo& added = *Child(2);
  EXPECT_STREQ(added.name.GetText(), "FireObject");
  EXPECT_FLOAT_EQ(added.innerRadius, 10.0f);
  EXPECT_FLOAT_EQ(added.outerRadius, 100.0f);
  EXPECT_FLOAT_EQ(added.rayRadius, 100.0f);
  EXPECT_STREQ(added.smutTexture.GetText(), "dummysmut.tga");
  // Unlike the fixture's first child, one added through the dialog starts out unlinked.
  EXPECT_TRUE(added.unlink);
  EXPECT_EQ(dialog->GetCurrentChild(), lamp->fireChildren[2].get());
  EXPECT_EQ(dialog->GetView()->GetMarkers().size(), 3u);
  // A name typed into the box names the child and its row.
  auto* name = Get<XEditbox>("FireChildName");
  name->SetCaption("Chimney");
  // The box's new caption reaches the child only through this event, which also renames the row in
  // the list.
  dialog->OnEvent(XEvent(XN_CHANGED, name, 0, 0));
  EXPECT_STREQ(added.name.GetText(), "Chimney");
  EXPECT_STREQ(Get<XListbox>("FireChildList")->GetItemAt(2)->text.GetText(), "Chimney");
}

TEST_F(FireChildEditor, KeysGoToTheViewExceptFromTheNameBox) {
  dialog->Open(lamp.get());
  constexpr int kLeftArrow = 37;
  // A false result leaves the arrow key to the name box, where it can move the caret, and the view
  // must not register it.
  EXPECT_FALSE(dialog->OnEvent(XEvent(XN_KEYDOWN, Get<XEditbox>("FireChildName"), kLeftArrow, 0)));
  EXPECT_EQ(dialog->GetView()->GetArrowKeys(), 0);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_KEYDOWN, Get<XListbox>("FireChildList"), kLeftArrow, 0)));
  EXPECT_NE(dialog->GetView()->GetArrowKeys(), 0);
  // The release is passed on even without a sender, so that an arrow key doesn't stay held in the
  // view.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_KEYUP, nullptr, kLeftArrow, 0)));
  EXPECT_EQ(dialog->GetView()->GetArrowKeys(), 0);
}

TEST(FireChildEmitterNames, OnlyAFinalXmlIsTakenOff) {
  const struct {
    const char* file;
    const char* name;
  } cases[] = {{"fire.xml", "fire"},
               {"fire.small.xml", "fire.small"},
               {"SMOKE.XML", "SMOKE"},
               {"readme", "readme"},
               {".xml", ""}};
  // The ending is matched in either case and removed once, from the end: "fire.small.xml" keeps
  // "fire.small". A bare ".xml" gives an empty name, and a name without the ending is unchanged.
  for (const auto& c : cases) EXPECT_STREQ(StripXmlExtension(c.file).GetText(), c.name) << c.file;
}

}  // namespace
