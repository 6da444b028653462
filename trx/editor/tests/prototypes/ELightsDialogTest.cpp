// The lights dialog headless, on the preview set fixture's prototypes: a
// street lamp with two lights and a scene object of it that plays "blink",
// the patrol car, a person and the villa. What the dialog shows, what its
// clicks, repeats and typed colours do to the lights, the clipboard between
// two prototypes, the polygon mode, "Cancel" putting the prototype back, the
// keys and model boxes, and the guide lines of each frame.
#include "editor/prototypes/ELightsDialog.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/prototypes/ELightEditView.h"
#include "objects/core/EGenericObject.h"
#include "objects/children/ELight.h"
#include "preview/PreviewSetFixture.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A scene object whose animation calls the test reads; a call plays the
// prototype's record of the name (or none), as a started animation does.
class BlinkingObject : public EGenericObject {
 public:
  explicit BlinkingObject(EPrototype* prototype) : EGenericObject(ACTOR_OBJECT, prototype) {}
  // The flags are added as words, so a one-shot "blink" is recorded as "blink once". Recording
  // comes before the lookup, so a name without a record is listed as well.
  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override {
    calls.push_back(std::string(name.GetText()) + (oneShot ? " once" : "") +
                    (forceUpdate ? " forced" : ""));
    auto it = GetPrototype()->animations.find(name);
    // The record stays with the prototype's map, so this pointer is good only as long as that
    // entry exists.
    m_currentAnimation = it != GetPrototype()->animations.end() ? it->second.get() : nullptr;
  }
  std::vector<std::string> calls;
};

// Every field the dialog or its view edits, as text, for whole-light
// comparisons.
std::string Describe(const ELightInfo& l) {
  char text[512];
  // The formats round, so differences below the printed decimals do not count. The polygon enters
  // by its number of points. The casts make the argument types match the %f formats.
  std::snprintf(text, sizeof text,
                "id %i r%i c%i b%i ff %.3f fo %.3f cs %.2f col %08x off %.1f %.1f %.1f "
                "p0 %.1f %.1f p2 %.1f %.1f lm %s ct %s cap %i il %.3f lt %i lv %i lp %i n %zu "
                "tx %i pc %08x bs %i bl %i",
                l.id, l.radiate, l.corona, l.billboard, static_cast<double>(l.flashFrequency),
                static_cast<double>(l.flashOffset), static_cast<double>(l.coronaSize), l.colour,
                static_cast<double>(l.offset.x), static_cast<double>(l.offset.y),
                static_cast<double>(l.offset.z), static_cast<double>(l.points[0].x),
                static_cast<double>(l.points[0].y), static_cast<double>(l.points[2].x),
                static_cast<double>(l.points[2].y), l.lightmap.GetText(), l.coronaTexture.GetText(),
                l.capIntensity, static_cast<double>(l.intensityLimit), l.lightType, l.lightVis,
                l.litPolygon, l.polygonPoints.size(), l.textured, l.polygonColour, l.burnStatus,
                l.brightLight);
  return text;
}

// Keeps the list's order, so comparing two results also compares the number, the order and the ids
// of the lights.
std::vector<std::string> DescribeAll(const EPrototype& p) {
  std::vector<std::string> out;
  for (const auto& light : p.lights) out.push_back(Describe(*light));
  return out;
}

class LightsDialog : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    PreviewSetTest::SetUp();
    if (HasFatalFailure()) return;
    lamp = Object("Street lamp", "mod:Models/box.o3o");
    ELightInfo* first = lamp->AddLight(nullptr);
    // Three different bytes, so that mixed-up colour channels would show in the boxes and in the
    // guide lines.
    first->colour = 0xFF102030u;
    first->flashFrequency = 1.0f;
    ELightInfo* second = lamp->AddLight(nullptr);
    // Made unlike the first light, so that a paste or restore in the wrong order is noticed. Its
    // three points also give the polygon guide three edges to count.
    second->corona = false;
    second->litPolygon = true;
    second->polygonPoints = {OstVector_cl(0, 0, 0), OstVector_cl(10, 0, 0), OstVector_cl(0, 10, 0)};
    // Cancel has to resume "blink" by name, which only works while the prototype has a record for
    // it.
    for (const char* name : {"blink", "idle"}) {
      auto info = std::make_unique<EAnimationInfo>();
      info->name = name;
      lamp->animations[name] = std::move(info);
    }
    lamp->modelSetUp = true;
    dialog = std::make_unique<ELightsDialog>();
  }
  void TearDown() override {
    // Users go before what they use: first the dialog with its view and preview, then the scene's
    // objects, which were built on the raw lamp pointer, and the prototypes last.
    dialog.reset();
    scene->Clear();
    lamp.reset();
    person.reset();
    PreviewSetTest::TearDown();
  }

  BlinkingObject* PlaceLamp() {
    auto* object = new BlinkingObject(lamp.get());
    scene->AddActor(object, false);
    object->SetAnimation(BLString("blink"), true, false);
    object->CreateLights();
    // Drops the call made just above, so a test sees only the animation calls that the dialog
    // causes.
    object->calls.clear();
    return object;
  }
  template <class T>
  T* Get(const char* name) const {
    // A missing control or one of another type fails the test but still returns null, and the test
    // carries on; callers that need the control use it without a further check.
    T* control = dynamic_cast<T*>(dialog->GetControl(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  bool ClickOn(const char* name) { return Click(*dialog, dialog->GetControl(name)); }
  // Hands the repeat event to the dialog directly, so no clock has to run and no button has to be
  // held. The button's own timing has a test of its own.
  bool Repeat(const char* name) {
    return dialog->OnEvent(XEvent(editor_event::kRepeat, dialog->GetControl(name), 250, 0));
  }
  bool Tick(const char* name, bool on) {
    // The box is set before the click is sent, since the dialog is to find the new state when the
    // event arrives. The result tells whether the dialog used the event up.
    Get<XCheckbox>(name)->SetChecked(on);
    return ClickOn(name);
  }
  // A name other than the first two means the edit mode group. An index past the last item is
  // allowed and is expected to give null.
  XRadiobutton* Item(const char* group, int i) const {
    const std::string name = group;
    if (name == "Visibility") return dialog->GetVisibilityItem(i);
    if (name == "Lighttype") return dialog->GetLightTypeItem(i);
    return dialog->GetEditModeItem(i);
  }
  // Selecting the item and telling the dialog are two steps here; the event is what makes the
  // dialog act on the choice.
  void Choose(const char* group, int item) {
    auto* radio = Get<XRadioGroup>(group);
    radio->Select(Item(group, item));
    dialog->OnEvent(XEvent(editor_event::kClicked, radio, 0, 0));
  }
  // The row is a position and not a light's number: once "Light 0" is removed, row 0 is "Light 1".
  void SelectRow(int row) {
    XListbox* list = Get<XListbox>("List");
    ASSERT_TRUE(list->SetSelectedRow(row));
    dialog->OnEvent(XEvent(editor_event::kChanged, list, list->GetSelected(), 0));
  }
  // Replaces the whole text and sends a single change, where real typing would send one for each
  // key.
  bool Type(const char* name, const char* text) {
    XEditbox* box = Get<XEditbox>(name);
    box->SetCaption(text);
    return dialog->OnEvent(XEvent(editor_event::kChanged, box, 0, 0));
  }
  std::string Text(const char* name) const {
    return dialog->GetControl(name)->GetCaption().GetText();
  }
  std::vector<std::string> ListTexts() const {
    std::vector<std::string> out;
    XListbox* list = Get<XListbox>("List");
    for (int row = 0; row < list->GetItemCount(); ++row)
      out.push_back(list->GetItemAt(row)->text.GetText());
    return out;
  }
  bool Active(const char* name) const { return dialog->GetControl(name)->IsActive(); }

  std::unique_ptr<EPrototype> lamp;
  std::unique_ptr<EPersonPrototype> person;
  std::unique_ptr<ELightsDialog> dialog;
};

TEST_F(LightsDialog, StartsWithItsItemsTheViewAndNoLight) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(std::string(window->GetCaption().GetText()), "Lights");
  EXPECT_FALSE(window->GetVisibleFlag());
  const std::vector<std::pair<const char*, std::vector<std::string>>> groups = {
      {"Visibility", {"always", "at night", "random at night"}},
      {"Lighttype",
       {"Standard", "Headlight", "Brakelight", "Blue Light", "Special Light", "Traffic L. Red",
        "Traffic L. Yellow", "Traffic L. Green"}},
      {"EditMode", {"Light", "Polygon"}}};
  for (const auto& group : groups) {
    SCOPED_TRACE(group.first);
    ASSERT_NE(Get<XRadioGroup>(group.first), nullptr);
    const int n = static_cast<int>(group.second.size());
    for (int i = 0; i < n; ++i) {
      ASSERT_NE(Item(group.first, i), nullptr);
      EXPECT_EQ(Item(group.first, i)->GetCaption().GetText(), group.second[static_cast<size_t>(i)]);
    }
    // One past the last item must be null, so an extra entry fails the test just as a missing one
    // does.
    EXPECT_EQ(Item(group.first, n), nullptr);
  }
  XDropList* model = Get<XDropList>("ShowModel");
  ASSERT_EQ(model->GetItemCount(), 3);
  EXPECT_STREQ(model->GetItemTextAt(0), "Normal");
  EXPECT_STREQ(model->GetItemTextAt(2), "Fullburned");
  EXPECT_STREQ(model->GetItemText(model->GetSelected()), "Normal");
  EXPECT_FALSE(Active("PasteLight"));
  EXPECT_FALSE(dialog->GetControl("HideCeiling")->GetVisibleFlag());
  EXPECT_FALSE(Get<XCheckbox>("HideChildren")->IsChecked());
  ELightEditView* view = dialog->GetView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetParent(), window);
  const XRect client = window->GetClientRect();
  EXPECT_EQ(view->GetX(), static_cast<int>(client.x) + 5);
  EXPECT_EQ(view->GetY(), static_cast<int>(client.y) + 5);
  EXPECT_EQ(view->GetWidth(), 420);
  EXPECT_EQ(view->GetHeight(), 315);
  EXPECT_EQ(dialog->GetLightCounter(), 0);
  EXPECT_EQ(dialog->GetEditMode(), 0);
  // The light types by their items.
  const int values[8] = {0, 3, 1, 2, 4, 7, 6, 5};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ELightsDialog::kLightTypeValues[i], values[i]);
}

TEST_F(LightsDialog, SetPrototypeListsTheLightsAndHoldsAReference) {
  const int before = lamp->GetRefCount();
  dialog->SetPrototype(lamp.get());
  // Only more references than before are asked for, since the dialog and its preview may each take
  // some. Letting the prototype go must bring back the exact count.
  EXPECT_GT(lamp->GetRefCount(), before);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Light 0", "Light 1"}));
  EXPECT_EQ(dialog->GetLightCounter(), 2);
  EXPECT_EQ(dialog->GetSelectedLight(), nullptr);
  EXPECT_EQ(dialog->GetView()->GetLight(), nullptr);
  ASSERT_NE(dialog->GetBackup(), nullptr);
  // The backup is there as soon as the prototype is set, before any edit, and it is what Cancel
  // restores from.
  EXPECT_EQ(DescribeAll(*dialog->GetBackup()), DescribeAll(*lamp));
  // Nothing selected: the light's controls are inactive, the colour 0.
  EXPECT_TRUE(Active("CopyLightAll"));
  for (const char* name : {"CopyLight", "R+", "ColorR", "Radiation", "ILimit", "ILimit+",
                           "Lighttype", "BSNormal", "S-", "LightmapList", "Visibility"})
    EXPECT_FALSE(Active(name)) << name;
  EXPECT_EQ(Text("ColorR"), "0");
  SelectRow(0);
  EXPECT_EQ(dialog->GetSelectedLight(), lamp->lights.front().get());
  EXPECT_EQ(dialog->GetView()->GetLight(), lamp->lights.front().get());
  // The boxes show the channels in decimal: 0xFF102030 is 16, 32 and 48.
  EXPECT_EQ(Text("ColorR"), "16");
  EXPECT_EQ(Text("ColorG"), "32");
  EXPECT_EQ(Text("ColorB"), "48");
  EXPECT_EQ(Text("FFreq"), "1.00");
  EXPECT_EQ(Text("CSize"), "128.0");
  for (const char* name : {"CopyLight", "R+", "ColorR", "Radiation", "Lighttype", "BSNormal", "S-",
                           "LightmapList", "Visibility", "CoronaList"})
    EXPECT_TRUE(Active(name)) << name;
  // Without the cap the limit is inactive.
  EXPECT_FALSE(Active("ILimit"));
  EXPECT_FALSE(Active("ILimit+"));
  Tick("CapIntensity", true);
  EXPECT_TRUE(lamp->lights.front()->capIntensity);
  EXPECT_TRUE(Active("ILimit"));
  EXPECT_TRUE(Active("ILimit-"));
  EXPECT_EQ(Text("ILimit"), "0.00");
  // The visibility is chosen for standard lights only.
  Choose("Visibility", 2);
  EXPECT_EQ(lamp->lights.front()->lightVis, 2);
  Choose("Lighttype", 7);
  // Item 7, "Traffic L. Green", is stored as 5. It is no standard light, so the visibility group
  // below goes inactive though its value was set a moment ago.
  EXPECT_EQ(lamp->lights.front()->lightType, 5);
  EXPECT_FALSE(Active("Visibility"));
  EXPECT_FALSE(Active("VisibleLabel"));
  // Without a corona its size and list are inactive, without radiation and
  // billboard the lightmap list.
  Tick("Corona", false);
  Tick("Radiation", false);
  Tick("Billboarded", false);
  for (const char* name : {"S-", "S+", "CSize", "CoronaSize", "CoronaList", "LightmapList"})
    EXPECT_FALSE(Active(name)) << name;
  // Another prototype lets the first go.
  dialog->SetPrototype(nullptr);
  EXPECT_EQ(lamp->GetRefCount(), before);
  EXPECT_TRUE(ListTexts().empty());
}

TEST_F(LightsDialog, CancelGivesThePrototypeBackAndTheObjectBlinksOn) {
  BlinkingObject* object = PlaceLamp();
  const std::vector<std::string> before = DescribeAll(*lamp);
  // Adding a light uses up an id, so the counter has to be restored along with the lights;
  // otherwise the next light would get another id than without the cancelled edit.
  const int nextId = lamp->nextLightId;
  dialog->SetPrototype(lamp.get());
  dialog->Show(true);
  EXPECT_TRUE(dialog->IsShown());
  // Add one, remove the first, change the second.
  ASSERT_TRUE(ClickOn("Add"));
  // Each channel of a new light is 0x64, which is 100, for the light and for its lit polygon
  // alike.
  EXPECT_EQ(lamp->lights.back()->colour, 0xFF646464u);
  EXPECT_EQ(lamp->lights.back()->polygonColour, 0xFF646464u);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Light 0", "Light 1", "Light 2"}));
  SelectRow(0);
  ASSERT_TRUE(ClickOn("Remove"));
  EXPECT_EQ(lamp->lights.size(), 2u);
  EXPECT_EQ(dialog->GetSelectedLight(), nullptr);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Light 1", "Light 2"}));
  // Removing cleared the selection, so a light has to be chosen again before the edits. Row 0 is
  // now the lamp's former second light.
  SelectRow(0);
  ClickOn("R+");
  Tick("Radiation", false);
  Choose("Lighttype", 1);
  EXPECT_EQ(lamp->lights.front()->lightType, 3);
  // Makes sure there is something to undo, as the comparison after Cancel would otherwise pass
  // without any restore.
  EXPECT_NE(DescribeAll(*lamp), before);
  ASSERT_TRUE(ClickOn("Cancel"));
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(DescribeAll(*lamp), before);
  EXPECT_EQ(lamp->nextLightId, nextId);
  // Nothing points at the lights the restore replaced.
  EXPECT_EQ(dialog->GetSelectedLight(), nullptr);
  EXPECT_EQ(dialog->GetView()->GetLight(), nullptr);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Light 0", "Light 1"}));
  // The list has to lead to the restored lights, not to the objects that were there before Cancel.
  SelectRow(1);
  EXPECT_EQ(dialog->GetSelectedLight(), lamp->lights.back().get());
  // The object stopped and plays "blink" again, with its lights anew.
  EXPECT_EQ(object->calls, (std::vector<std::string>{"none once", "blink once"}));
  EXPECT_EQ(object->GetLights().GetSize(), 2);
}

TEST_F(LightsDialog, AColourPartStaysWithinItsByte) {
  dialog->SetPrototype(lamp.get());
  SelectRow(0);
  ELightInfo& light = *lamp->lights.front();
  struct Step {
    enum { kClick, kRepeat, kType } how;
    const char* control;
    const char* text;
    // The red channel expected after the step, with the text expected in its box beside it.
    int red;
    const char* shown;
  };
  // The steps build on each other, each starting from the red the last one left. A repeat changes
  // it by 5 and a click by 1: 254 + 5 stops at 255, then 255 - 5 = 250 and 250 - 1 = 249. From 3 a
  // repeat ends at 0, not at -2. "12abc" counts as 12 and the box is rewritten, while an emptied
  // box counts as 0 but stays empty.
  const Step steps[] = {
      {Step::kType, "ColorR", "300", 255, "255"}, {Step::kClick, "R+", nullptr, 255, "255"},
      {Step::kRepeat, "R+", nullptr, 255, "255"}, {Step::kType, "ColorR", "254", 254, "254"},
      {Step::kRepeat, "R+", nullptr, 255, "255"}, {Step::kRepeat, "R-", nullptr, 250, "250"},
      {Step::kClick, "R-", nullptr, 249, "249"},  {Step::kType, "ColorR", "-7", 0, "0"},
      {Step::kClick, "R-", nullptr, 0, "0"},      {Step::kRepeat, "R-", nullptr, 0, "0"},
      {Step::kType, "ColorR", "3", 3, "3"},       {Step::kRepeat, "R-", nullptr, 0, "0"},
      {Step::kType, "ColorR", "12abc", 12, "12"}, {Step::kType, "ColorR", "", 0, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.control) + " " + (s.text ? s.text : ""));
    bool taken = false;
    if (s.how == Step::kClick) taken = ClickOn(s.control);
    if (s.how == Step::kRepeat) taken = Repeat(s.control);
    if (s.how == Step::kType) taken = Type(s.control, s.text);
    EXPECT_TRUE(taken);
    EXPECT_EQ(static_cast<int>((light.colour >> 16) & 0xFFu), s.red);
    EXPECT_EQ(Text("ColorR"), s.shown);
    // Green and blue stay.
    EXPECT_EQ(light.colour & 0xFF00FFFFu, 0xFF002030u);
  }
  // In light mode the lit polygon's colour and count stay.
  EXPECT_EQ(light.polygonColour, 0xFFFFFFFFu);
  EXPECT_EQ(light.editCount, 0);
}

TEST_F(LightsDialog, AHeldColourButtonRepeatsAndItsReleaseAddsNothing) {
  dialog->SetPrototype(lamp.get());
  dialog->Show(true);
  SelectRow(0);
  ELightInfo& light = *lamp->lights.front();
  auto* plus = Get<XButton>("R+");
  const XRect r = plus->GetRect();
  const XEvent down(XE_LBUTTONDOWN, plus, r.x + 2, r.y + 2);
  const XEvent up(XE_LBUTTONUP, plus, r.x + 2, r.y + 2);
  // A short click.
  input.buttons[0] = true;
  plus->HandleEvent(down);
  // Well under the 250 ms after which a hold starts to repeat, so this stays a plain click: 0x10
  // becomes 0x11.
  input.now += 50;
  plus->Draw();
  input.buttons[0] = false;
  plus->HandleEvent(up);
  EXPECT_EQ((light.colour >> 16) & 0xFFu, 0x11u);
  // Held: 5 after 250 ms, again every 100 ms; the release adds nothing.
  const uint32_t start = input.now;
  input.buttons[0] = true;
  plus->HandleEvent(down);
  std::vector<std::pair<uint32_t, uint32_t>> steps;
  uint32_t last = (light.colour >> 16) & 0xFFu;
  // The clock moves one millisecond per draw, so the time of each step is exact. The delays have
  // to be exceeded, not just reached: the steps come at 251, 352 and 453, and the loop ends at
  // 460, before a fourth.
  for (uint32_t t = 1; t <= 460; ++t) {
    input.now = start + t;
    plus->Draw();
    const uint32_t red = (light.colour >> 16) & 0xFFu;
    if (red != last) steps.emplace_back(t, red - last);
    last = red;
  }
  input.buttons[0] = false;
  plus->HandleEvent(up);
  // Compared with the value from the last draw, so a click's extra 1 on release would show here.
  EXPECT_EQ((light.colour >> 16) & 0xFFu, last);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].first, 251u);
  EXPECT_EQ(steps[1].first - steps[0].first, 101u);
  for (const auto& step : steps) EXPECT_EQ(step.second, 5u);
}

TEST_F(LightsDialog, FlashLimitAndCoronaStepsKeepTheirBounds) {
  dialog->SetPrototype(lamp.get());
  SelectRow(0);
  ELightInfo& light = *lamp->lights.front();
  // 0.03 is too small to be stepped down and stays as it is, while 0.049 goes to exactly 0 and not
  // below it.
  light.flashFrequency = 0.03f;
  ClickOn("FFreq-");
  EXPECT_FLOAT_EQ(light.flashFrequency, 0.03f);
  light.flashFrequency = 0.049f;
  ClickOn("FFreq-");
  EXPECT_FLOAT_EQ(light.flashFrequency, 0.0f);
  EXPECT_EQ(Text("FFreq"), "0.00");
  // The bound is checked before the step and not after it: 9.99 is still under 10, so one click
  // gives 10.04. From there neither the second click nor the repeat adds anything.
  light.flashOffset = 9.99f;
  ClickOn("FOffs+");
  ClickOn("FOffs+");
  EXPECT_NEAR(light.flashOffset, 10.04f, 1e-4f);
  Repeat("FOffs+");
  EXPECT_NEAR(light.flashOffset, 10.04f, 1e-4f);
  // The limit's clicks stop at 0.99 and 0.01, with Shift too.
  Tick("CapIntensity", true);
  light.intensityLimit = 0.95f;
  for (bool shift : {false, true}) {
    HoldKey(kModifierShift, shift);
    for (int i = 0; i < 5; ++i) {
      ClickOn("ILimit+");
      EXPECT_LE(light.intensityLimit, 0.99f);
    }
  }
  EXPECT_FLOAT_EQ(light.intensityLimit, 0.99f);
  EXPECT_EQ(Text("ILimit"), "0.99");
  // Shift is still held from the loop's last pass, so these clicks take the Shift step, and they
  // must still end on 0.01.
  for (int i = 0; i < 30; ++i) ClickOn("ILimit-");
  EXPECT_FLOAT_EQ(light.intensityLimit, 0.01f);
  // Repeats step only where the whole step fits.
  HoldKey(kModifierShift, false);
  // A repeat steps by 0.05: 0.9 becomes 0.95, but 0.96 would pass 0.99 and 0.04 would fall below
  // 0.01, so both stay. Clicks differ here, as they go on to the bound itself.
  light.intensityLimit = 0.9f;
  Repeat("ILimit+");
  EXPECT_NEAR(light.intensityLimit, 0.95f, 1e-4f);
  light.intensityLimit = 0.96f;
  Repeat("ILimit+");
  EXPECT_FLOAT_EQ(light.intensityLimit, 0.96f);
  light.intensityLimit = 0.04f;
  Repeat("ILimit-");
  EXPECT_FLOAT_EQ(light.intensityLimit, 0.04f);
  // The corona: 0.5 a click, 5 with Shift, within step .. 256 - step.
  light.coronaSize = 255.0f;
  ClickOn("S+");
  ClickOn("S+");
  EXPECT_FLOAT_EQ(light.coronaSize, 256.0f);
  ClickOn("S+");
  EXPECT_FLOAT_EQ(light.coronaSize, 256.0f);
  HoldKey(kModifierShift);
  // With Shift the last value that may still grow is 256 - 5 = 251, so 251.5 stays. In the same
  // way 4.0 is less than a step of 5 and cannot shrink.
  light.coronaSize = 251.5f;
  ClickOn("S+");
  EXPECT_FLOAT_EQ(light.coronaSize, 251.5f);
  light.coronaSize = 4.0f;
  ClickOn("S-");
  EXPECT_FLOAT_EQ(light.coronaSize, 4.0f);
  Repeat("S-");
  EXPECT_FLOAT_EQ(light.coronaSize, 4.0f);
  HoldKey(kModifierShift, false);
  // A repeat leaves 4.0 alone even without Shift, while the plain click after it still takes off
  // 0.5.
  Repeat("S-");
  EXPECT_FLOAT_EQ(light.coronaSize, 4.0f);
  ClickOn("S-");
  EXPECT_FLOAT_EQ(light.coronaSize, 3.5f);
  EXPECT_EQ(Text("CSize"), "3.5");
}

TEST_F(LightsDialog, CopiedLightsPasteIntoAnotherPrototypeWithNewIds) {
  dialog->SetPrototype(lamp.get());
  EXPECT_TRUE(ClickOn("CopyLightAll"));
  EXPECT_TRUE(Active("PasteLight"));
  ASSERT_EQ(dialog->GetClipboard().size(), 2u);
  std::unique_ptr<EPrototype>& other = plainBox;
  // The target already has a light of its own, so the test sees that pasting appends and does not
  // replace.
  other->AddLight(nullptr);
  // Read after that light was added: the pasted lights must take this id and the one after it,
  // since their source ids could clash with ids already in use here.
  const int firstNew = other->nextLightId;
  dialog->SetPrototype(other.get());
  EXPECT_EQ(dialog->GetLightCounter(), 1);
  ASSERT_TRUE(ClickOn("PasteLight"));
  ASSERT_EQ(other->lights.size(), 3u);
  auto it = other->lights.begin();
  ++it;
  EXPECT_EQ((*it)->id, firstNew);
  EXPECT_EQ((*it)->colour, 0xFF102030u);
  ++it;
  EXPECT_EQ((*it)->id, firstNew + 1);
  EXPECT_TRUE((*it)->litPolygon);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Light 0", "Light 1", "Light 2"}));
  // The iterator stands on the last pasted light, and that is the one the dialog and its view
  // select.
  EXPECT_EQ(dialog->GetSelectedLight(), it->get());
  EXPECT_EQ(dialog->GetView()->GetLight(), it->get());
  // The clipboard keeps its lights; the source's stay as they were.
  EXPECT_EQ(dialog->GetClipboard().size(), 2u);
  EXPECT_EQ(lamp->lights.size(), 2u);
  ClickOn("PasteLight");
  // Pasting does not use the clipboard up: 3 lights and 2 more make 5.
  EXPECT_EQ(other->lights.size(), 5u);
  EXPECT_EQ(ListTexts().back(), "Light 4");
  // One light alone.
  SelectRow(0);
  ClickOn("CopyLight");
  ASSERT_EQ(dialog->GetClipboard().size(), 1u);
  // The copy keeps its source's id; a new one is given only when it is pasted.
  EXPECT_EQ(dialog->GetClipboard().front()->id, other->lights.front()->id);
}

TEST_F(LightsDialog, PolygonModeEditsTheLitPolygonsColour) {
  dialog->SetPrototype(lamp.get());
  SelectRow(1);
  ELightInfo& light = *lamp->lights.back();
  Choose("EditMode", 1);
  EXPECT_EQ(dialog->GetEditMode(), 1);
  EXPECT_EQ(dialog->GetView()->GetEditMode(), 1);
  for (const char* name : {"CoronaList", "CoronaLabel", "FFreq-", "FFreq+", "FFreq", "FlashFreq",
                           "FOffs-", "FOffs+", "FOffs", "FlashOffset"})
    EXPECT_FALSE(Active(name)) << name;
  EXPECT_EQ(Text("ColorR"), "255");
  ClickOn("G-");
  Repeat("B-");
  Type("ColorR", "7");
  // All channels start at 0xFF: the click takes 1 from green (0xFE), the repeat 5 from blue
  // (0xFA), and red is typed as 7. That makes three edits, which the count below shows, and the
  // light's own colour stays white.
  EXPECT_EQ(light.polygonColour, 0xFF07FEFAu);
  EXPECT_EQ(light.colour, 0xFFFFFFFFu);
  EXPECT_EQ(light.editCount, 3);
  // The textured box counts too and is not used up.
  EXPECT_FALSE(Tick("LitPolyTextured", true));
  EXPECT_TRUE(light.textured);
  EXPECT_EQ(light.editCount, 4);
  // Without a light, polygon mode shows white.
  SelectRow(0);
  dialog->OnEvent(XEvent(editor_event::kChanged, Get<XListbox>("List"), -1, 0));
  Get<XListbox>("List")->SetSelected(-1);
  // The list's selection is cleared first and the event follows by hand, so that the dialog meets
  // a list with nothing selected.
  dialog->OnEvent(XEvent(editor_event::kChanged, Get<XListbox>("List"), -1, 0));
  EXPECT_EQ(dialog->GetSelectedLight(), nullptr);
  EXPECT_EQ(Text("ColorG"), "255");
  // Back in light mode the flash controls return.
  Choose("EditMode", 0);
  // No light is selected at this point, so these controls depend on the mode alone.
  EXPECT_TRUE(Active("FFreq-"));
  EXPECT_TRUE(Active("FlashOffset"));
}

TEST_F(LightsDialog, BurnBoxesAndTheCeilingBoxFollowTheKind) {
  person =
      std::make_unique<EPersonPrototype>("Persons", "Medic", "mod:Prototypes/Persons/medic.txp");
  person->modelName = "mod:Models/box.o3o";
  struct Case {
    EPrototype* prototype;
    // Whether the burn boxes can be used and whether the ceiling box is shown are separate
    // expectations; of these kinds only the villa has both.
    bool burnBoxes;
    bool ceiling;
  };
  const Case cases[] = {{lamp.get(), true, false},
                        {car.get(), false, false},
                        {person.get(), false, false},
                        {villa.get(), true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prototype->name.GetText());
    // The burn boxes are inactive without a selected light, so each prototype needs at least one
    // for the check to mean anything.
    if (c.prototype->lights.empty()) c.prototype->AddLight(nullptr);
    dialog->SetPrototype(c.prototype);
    EXPECT_EQ(dialog->GetControl("HideCeiling")->GetVisibleFlag(), c.ceiling);
    SelectRow(0);
    for (const char* name : {"BSNormal", "BSHalfburned", "BSFullburned"})
      EXPECT_EQ(Active(name), c.burnBoxes) << name;
    // The backup is of the prototype's kind.
    ASSERT_NE(dialog->GetBackup(), nullptr);
    // Taken as references to the base class so that typeid looks at the object itself and names
    // its real class, such as the house prototype behind the villa.
    const EPrototype& backup = *dialog->GetBackup();
    const EPrototype& original = *c.prototype;
    EXPECT_EQ(typeid(backup).name(), typeid(original).name());
  }
  // The burn boxes set their bits and are not used up.
  dialog->SetPrototype(lamp.get());
  SelectRow(0);
  EXPECT_FALSE(Tick("BSFullburned", true));
  // The other two states were on already, so ticking the last box gives all three bits, 7.
  // Clearing "BSNormal" takes off its bit 1 and leaves 6.
  EXPECT_EQ(lamp->lights.front()->burnStatus, 7);
  EXPECT_FALSE(Tick("BSNormal", false));
  EXPECT_EQ(lamp->lights.front()->burnStatus, 6);
}

TEST_F(LightsDialog, TheTextureListsAreTheModsFilesAndAnUnknownNameSelectsTheLast) {
  // The build's base data has one of each.
  XDropList* maps = Get<XDropList>("LightmapList");
  XDropList* coronas = Get<XDropList>("CoronaList");
  ASSERT_EQ(maps->GetItemCount(), 1);
  EXPECT_STREQ(maps->GetItemTextAt(0), "lightmap0_nos3tc.tga");
  ASSERT_EQ(coronas->GetItemCount(), 1);
  EXPECT_STREQ(coronas->GetItemTextAt(0), "corona0.tga");
  dialog->FillTextureLists();
  // Filling again must replace the entries; appending them would give 2.
  EXPECT_EQ(maps->GetItemCount(), 1);
  maps->AddItem("a_map.tga", 1);
  maps->AddItem("z_map.tga", 2);
  maps->Sort(1);
  coronas->AddItem("corona1.tga", 1);
  coronas->AddItem("corona2.tga", 2);
  coronas->Sort(1);
  dialog->SetPrototype(lamp.get());
  // Written in capitals to show that names are matched without regard to case. Both names are set
  // before the row is chosen, since choosing it is what fills the lists' selection from the light.
  lamp->lights.front()->lightmap = "LIGHTMAP0_NOS3TC.TGA";
  lamp->lights.front()->coronaTexture = "missing.tga";
  SelectRow(0);
  EXPECT_STREQ(maps->GetItemText(maps->GetSelected()), "lightmap0_nos3tc.tga");
  // No entry is called "missing.tga", so the last of the three sorted entries is taken.
  EXPECT_STREQ(coronas->GetItemText(coronas->GetSelected()), "corona2.tga");
  // Choosing one sets the light's name; the event is not used up.
  coronas->SetSelectedRow(1);
  EXPECT_FALSE(dialog->OnEvent(XEvent(editor_event::kChanged, coronas, coronas->GetSelected(), 0)));
  EXPECT_EQ(std::string(lamp->lights.front()->coronaTexture.GetText()), "corona1.tga");
}

TEST_F(LightsDialog, KeysGoToTheViewAndTheModelBoxesToThePreview) {
  // An arrow key pans the view.
  EXPECT_TRUE(dialog->OnEvent(XEvent(editor_event::kKeyDown, nullptr, 37, 0)));
  // Key 37 is the left arrow. The view remembers it as held until the matching key up, while key
  // 65 below is not used and is passed on.
  EXPECT_EQ(dialog->GetView()->GetArrowKeys(), EPreviewView::kKeyLeft);
  EXPECT_TRUE(dialog->OnEvent(XEvent(editor_event::kKeyUp, nullptr, 37, 0)));
  EXPECT_EQ(dialog->GetView()->GetArrowKeys(), 0);
  EXPECT_FALSE(dialog->OnEvent(XEvent(editor_event::kKeyDown, nullptr, 65, 0)));
  // "ShowModel" picks the burn state the preview shows.
  dialog->SetPrototype(box.get());
  XDropList* model = Get<XDropList>("ShowModel");
  model->SetSelectedRow(2);
  EXPECT_TRUE(dialog->OnEvent(XEvent(editor_event::kChanged, model, model->GetSelected(), 0)));
  // "Fullburned" is row 2 of the list but state 4 in the preview, so the row number cannot be used
  // as the state.
  EXPECT_EQ(dialog->GetPreviewSet().GetBurnState(), 4);
  // "Ok" keeps the changes and puts the first entry back.
  dialog->Show(true);
  EXPECT_TRUE(ClickOn("Ok"));
  EXPECT_FALSE(dialog->IsShown());
  // The list stood on "Fullburned", so closing has to set it back for the next time the dialog is
  // shown.
  EXPECT_STREQ(model->GetItemText(model->GetSelected()), "Normal");
  // The villa's ceiling and children hide in the preview; neither box is
  // used up.
  dialog->SetPrototype(villa.get());
  EXPECT_TRUE(dialog->GetControl("HideCeiling")->GetVisibleFlag());
  // Looked up once and read after both ticks, so the box has to switch this entity's visibility;
  // building the preview anew would leave the pointer dangling.
  const EPreviewChildEntity* ceiling = dialog->GetPreviewSet().FindChild(villa->ceiling.get());
  ASSERT_NE(ceiling, nullptr);
  EXPECT_FALSE(Tick("HideCeiling", true));
  EXPECT_FALSE(ceiling->IsVisible());
  EXPECT_FALSE(Tick("HideCeiling", false));
  EXPECT_TRUE(ceiling->IsVisible());
}

TEST_F(LightsDialog, EachFrameDrawsTheSelectedLightsGuidesAroundTheRender) {
  dialog->SetPrototype(lamp.get());
  SelectRow(0);
  ELightInfo& light = *lamp->lights.front();
  light.offset = OstVector_cl(0.0f, 0.0f, 50.0f);
  // Hidden, nothing happens.
  const int before = Ostra::Game.GetNumQueuedLines();
  dialog->Update();
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), before);
  dialog->Show(true);
  dialog->Update();
  // The corner quad (4 lines, width 3) and the corona cross (3, width 2).
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), before + 7);
  OstVector_cl start, end;
  uint8_t rgb[3] = {};
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before, start, end, rgb, width));
  // The quad's first corner lies at -100 from the preview origin. Its z is the origin's own, so
  // the light's offset of 50 does not lift the quad, though it does lift the cross.
  EXPECT_FLOAT_EQ(start.x, 30000.0f - 100.0f);
  EXPECT_FLOAT_EQ(start.z, -30000.0f);
  EXPECT_EQ(rgb[0], 0x10);
  EXPECT_EQ(rgb[2], 0x30);
  EXPECT_EQ(width, 3.0f);
  // The last of the seven lines is the cross's upright one: around the light at -29950 it runs
  // from -29990 to -29910. Its blue of 220 shows that the cross does not take the light's colour,
  // whose blue is 0x30.
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before + 6, start, end, rgb, width));
  EXPECT_FLOAT_EQ(start.z, -30000.0f + 50.0f - 40.0f);
  EXPECT_FLOAT_EQ(end.z, -30000.0f + 50.0f + 40.0f);
  EXPECT_EQ(rgb[2], 220);
  EXPECT_EQ(width, 2.0f);
  // The view aims at the set there.
  EXPECT_NEAR(dialog->GetView()->GetTarget().x, 30000.0f, 100.0f);
  // In polygon mode the lit polygon, closed.
  SelectRow(1);
  Choose("EditMode", 1);
  // Counted anew, because the seven lines from before are still queued. Three points give three
  // lines, the closing one included.
  const int polygon = Ostra::Game.GetNumQueuedLines();
  dialog->Update();
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), polygon + 3);
}

TEST_F(LightsDialog, AfterCancelThePreviewShowsTheRestoredChildren) {
  // The restore replaces the child records the preview's entities stood on.
  villa->AddLight(nullptr);
  dialog->SetPrototype(villa.get());
  ClickOn("Add");
  ClickOn("Cancel");
  ASSERT_NE(villa->ceiling, nullptr);
  // The ceiling is read from the villa again after Cancel, as a pointer taken earlier would name
  // the record that was replaced.
  EXPECT_NE(dialog->GetPreviewSet().FindChild(villa->ceiling.get()), nullptr);
  dialog->Show(true);
  // Draws a frame after the restore, which would run into any preview entity still standing on a
  // replaced record.
  dialog->Update();
  EXPECT_EQ(villa->lights.size(), 1u);
}

}  // namespace
