// The particle editor on the headless engine: its window and tools item, the
// layer list and its commands, the preview in a loaded world in front of a
// camera, saving and loading effects through the file requester, and the
// parameter panel's fields, choices and switches.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleEffectTemplate.h"
#include "gfx/particles/ParticleLayer.h"
#include "gfx/particles/ParticleManager.h"
#include "gfx/world/VCameraManager.h"
#include "gfx/world/VWorld.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/ModelFixture.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui_test/RecordingRequester.h"
#include "xgui/dialogs/XMessageBox.h"
#include "xgui/tools/XParticleEditor.h"
#include "xgui_test/DialogFixture.h"

namespace {

using Desc = ParticleLayerDesc;

// A camera without an engine entity, whose heading the test chooses.
class HeadingCamera : public VCamera {
 public:
  void ReInit() override {}
  OstMatrix3x3_cl GetEntityRotationMatrix() const override { return rotation; }
  // Column 0 serves as the heading. LoadWorld sets it to (0, 1, 0), and the Repos check then finds
  // the preview moved 1000 along y.
  OstMatrix3x3_cl rotation;
};

// The requester, remembering what each request asked for.
using xgui_test::RecordingRequester;

// Fixture for the editor tests. Each helper hands an event straight to the editor's OnEvent and
// returns its answer, so a test can tell a command that was taken from one that was refused. The
// editor is not made in SetUp: a test may first write its own layout or load a world, then call
// MakeEditor.
class ParticleEditorTest : public xgui_test::DialogTest {
 protected:
  // Used both to create the camera and to remove it in TearDown, so both calls have to name the
  // same key.
  static constexpr const char* kCameraKey = "particle editor test";

  void SetUp() override {
    DialogTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function. Without this check the
    // lines below would go on with a half-built fixture.
    ASSERT_FALSE(HasFatalFailure());
    // The message box and the requester are registered as the global ones before an editor exists,
    // so the editor's requests reach the recording one.
    box = new XMessageBox;
    XSetMessageBox(box);
    requester = new RecordingRequester;
    XSetFileRequester(requester);
    menu = new XMenu("&Tools");
  }
  // The editor goes first because it was built on the menu and takes its item off it when deleted.
  // The two globals are cleared before the objects behind them are deleted, so that neither is
  // left pointing at freed memory. Deleting a null editor is harmless, which the tests that drop
  // it themselves rely on.
  void TearDown() override {
    delete editor;
    delete menu;
    XSetFileRequester(nullptr);
    delete requester;
    XSetMessageBox(nullptr);
    delete box;
    // The camera was created by the manager and is removed by key, never deleted here. It is null
    // in tests that did not call LoadWorld.
    if (camera != nullptr) VCameraManager::GetInstance()->RemoveCamera(kCameraKey);
    VWorld::Destroy();
    ParticleManager::DestroyInstance();
    DialogTest::TearDown();
  }

  void MakeEditor() { editor = new XParticleEditor(menu); }
  // A loaded world and an active camera at (100, 200, 300) heading along y.
  void LoadWorld() {
    // The file table is keyed by the full name with its extension, while LoadWorld below takes the
    // same path without it.
    files->files["mod:Maps/bare.o3d"] = ostra_test::ReadBuiltModel("bare.o3d");
    ASSERT_FALSE(files->files["mod:Maps/bare.o3d"].empty());
    VWorld::GetInstance();
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/bare"));
    ASSERT_TRUE(VWorld::GetInstance()->IsLoaded());
    camera = VCameraManager::GetInstance()->CreateCamera<HeadingCamera>(kCameraKey);
    // The positions expected in the tests follow from this point. Showing the window adds (1000,
    // 0, -1000), giving (1100, 200, -700); Repos adds 1000 times the heading, giving (100, 1200,
    // 300).
    camera->SetPosition(100.0f, 200.0f, 300.0f);
    camera->rotation.SetColumn(0, OstVector_cl(0.0f, 1.0f, 0.0f));
    VCameraManager::GetInstance()->SetActiveCamera(camera);
  }
  // The editor shown in a world: a preview with one layer.
  void OpenInWorld() {
    // An ASSERT inside LoadWorld leaves only LoadWorld, so the macro is needed to stop here as
    // well. The tests wrap OpenInWorld in it for the same reason.
    ASSERT_NO_FATAL_FAILURE(LoadWorld());
    MakeEditor();
    ToggleWindow();
    ASSERT_NE(editor->GetPreview(), nullptr);
  }

  template <class T>
  T* Get(const char* name) const {
    // The lookup is by name and kind: a control of another kind under that name gives null too.
    // The check is an EXPECT because the fatal form needs a function returning void, so after a
    // failure the caller receives the null pointer.
    T* control = editor->GetDialog()->GetControlOf<T>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  XEditbox* Box(const char* name) const { return Get<XEditbox>(name); }
  XButton* Button(const char* name) const { return Get<XButton>(name); }
  XListbox* List() const { return Get<XListbox>("LayerList"); }
  std::string Text(const char* box) const { return Box(box)->GetCaptionText().GetText(); }

  // This is the same click for opening and for closing. On a shown window it does not hide at once
  // when the layout has a Save button, but opens the save prompt, which Accept or Cancel has to
  // answer.
  bool ToggleWindow() { return editor->OnEvent(XEvent(XN_CLICKED, editor->GetMenuItem())); }
  bool Click(const char* button) { return editor->OnEvent(XEvent(XN_CLICKED, Button(button))); }
  // The event carries how long the button has been held, in milliseconds. The field table uses
  // this: RX+ held for 1000 ms takes the radius from 0 to 0.6.
  bool Hold(const char* button, int ms) {
    return editor->OnEvent(XEvent(XN_REPEAT, Button(button), ms));
  }
  // What the edit box reports after its text changed.
  bool Enter(const char* box, const char* text) {
    // Setting the caption goes past the box's character filter, so a test can enter text such as
    // "12abc" that could not be typed into the birthrate box. The change event is then sent by
    // hand.
    Box(box)->SetCaption(text);
    return editor->OnEvent(XEvent(XN_CHANGED, Box(box)));
  }
  bool Return(const char* box, const char* text) {
    Box(box)->SetCaption(text);
    // 13 is the key code of Return. The name boxes are taken on this key, unlike the number boxes,
    // which are taken on each change.
    return editor->OnEvent(XEvent(XN_KEYDOWN, Box(box), 13));
  }
  bool Choose(const char* group, XParticleEditor::Choice choice) {
    XRadioGroup* g = Get<XRadioGroup>(group);
    // The event names only the group and not the item, so the selection has to be made before the
    // event is sent.
    g->Select(editor->GetChoice(choice));
    return editor->OnEvent(XEvent(XN_CLICKED, g));
  }
  bool Switch(const char* name, bool on) {
    XCheckbox* c = Get<XCheckbox>(name);
    // The box is set first because the event carries no on or off value of its own.
    c->SetChecked(on);
    return editor->OnEvent(XEvent(XN_CLICKED, c));
  }
  // The requester's answer to the last request.
  void Accept(const char* path) {
    // The path must be in place before Finish, which delivers the answer to the editor.
    requester->SetPath(path);
    requester->Finish(true, true);
  }
  void Cancel() { requester->Finish(false, false); }
  bool RequesterOpen() const { return requester->GetDialog()->GetWindow()->GetVisibleFlag(); }
  bool WindowShown() const { return editor->GetDialog()->GetWindow()->GetVisibleFlag(); }

  // Needs an editor that already has a template, which comes with the first showing in a world.
  // Before that the description pointer is null and must not be dereferenced.
  Desc& Current() const { return *editor->GetCurrentDescription(); }
  // The current layer back to a new layer's values, shown.
  void ResetLayerForCase() {
    // Replaces the whole description, then refreshes the panel so that the boxes no longer show
    // the previous case's text. A case that types nothing depends on this, since its button starts
    // from what the box holds.
    Current() = ParticleLayerDesc(0);
    editor->RefreshPanel();
  }
  static void ExpectAt(const OstVector_cl& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
  }
  // The preview layer's description is separate from the template's. Comparing the two shows
  // whether a change was applied to the running preview or only stored, and they can differ:
  // birthrate 0 minus one step is stored as 0 while the preview gets -4.
  const Desc& Shown(int layer) const {
    return editor->GetPreview()->GetLayer(layer)->GetDescription();
  }
  // Marks the preview: one made again afterwards is not marked.
  void Mark() const { editor->GetPreview()->StopEmitting(); }
  // Means something only after Mark, since an unmarked preview also reads as rebuilt. It also
  // needs a preview to exist.
  bool Rebuilt() const { return !editor->GetPreview()->IsStopped(); }
  int LiveEffects() const { return ParticleManager::GetInstance()->GetEffectCount(); }
  int Count(const std::string& line) const { return console.Count(line); }

  // TearDown deletes the box, requester, menu and editor. The camera belongs to the camera
  // manager.
  XMessageBox* box = nullptr;
  RecordingRequester* requester = nullptr;
  XMenu* menu = nullptr;
  XParticleEditor* editor = nullptr;
  HeadingCamera* camera = nullptr;
};

TEST_F(ParticleEditorTest, TheWindowTheItemAndTheFirstListItem) {
  MakeEditor();
  XWindow* window = editor->GetDialog()->GetWindow();
  EXPECT_STREQ(window->GetCaption().GetText(), "Particle Editor");
  EXPECT_EQ(window->GetFlags(), SDT_TITLE | SDT_MOVE | SDT_HIDEBUTTON);
  EXPECT_FALSE(window->GetVisibleFlag());
  const XRect r = window->GetRect();
  // Centred on a 640 by 480 screen, with the size cut to a whole number before halving. A width of
  // 301 would give 320 - 150 = 170.
  EXPECT_EQ(r.x, static_cast<float>(320 - static_cast<int>(r.w) / 2));
  EXPECT_EQ(r.y, static_cast<float>(240 - static_cast<int>(r.h) / 2));
  EXPECT_EQ(menu->GetItem(0), editor->GetMenuItem());
  EXPECT_STREQ(editor->GetMenuItem()->GetCaption().GetText(), "Show Particle Editor");
  // The list already has its one item before there is any template: a layer to edit appears only
  // when the editor is shown in a world.
  ASSERT_EQ(List()->GetItemCount(), 1);
  EXPECT_STREQ(List()->GetItemAt(0)->text.GetText(), "Layer 0");
  EXPECT_EQ(List()->GetItemDataAt(0), 0);
  EXPECT_EQ(List()->GetSelectedRow(), 0);
  EXPECT_EQ(editor->GetTemplate(), nullptr);
  EXPECT_EQ(editor->GetCurrentDescription(), nullptr);
  // The items of the groups, in order.
  const char* groups[] = {"BM", "Shape", "Collision", "Type", "Enabled"};
  // Group g owns the choices from firsts[g] up to, but not including, firsts[g + 1], and
  // kNumChoices closes the last group. The captions are indexed by the choice value itself, so
  // they must stay in the order of the enum. Shape, for example, covers indices 2 to 4: "Sphere",
  // "Cube" and "Hollow Sphere".
  const int firsts[] = {XParticleEditor::kAdditive,    XParticleEditor::kSphere,
                        XParticleEditor::kCollideNone, XParticleEditor::kLoop,
                        XParticleEditor::kEnabled,     XParticleEditor::kNumChoices};
  const char* captions[] = {"Additive", "Alphablend", "Sphere",  "Cube", "Hollow Sphere",
                            "None",     "Entities",   "World",   "Both", "Loop",
                            "Single",   "Enabled",    "Disabled"};
  for (int g = 0; g < 5; ++g) {
    for (int i = firsts[g]; i < firsts[g + 1]; ++i) {
      SCOPED_TRACE(captions[i]);
      XRadiobutton* item = editor->GetChoice(static_cast<XParticleEditor::Choice>(i));
      ASSERT_NE(item, nullptr);
      EXPECT_STREQ(item->GetCaption().GetText(), captions[i]);
      EXPECT_EQ(item->GetParent(), Get<XRadioGroup>(groups[g]));
    }
  }
  // Signs and points go only into the boxes of values that may be negative.
  for (const char* name : {"DirX", "BR"}) {
    XEditbox* box = Box(name);
    // Emptied first, so that the result holds just the typed characters. They are sent as
    // character events to pass through the box's filter: DirX keeps "-0.5", while BR drops the
    // sign and the point and is left with "05".
    box->SetCaption("");
    for (char c : std::string("-0.5")) box->HandleEvent(XEvent(XE_CHAR, desktop, int32_t{c}));
  }
  EXPECT_EQ(Text("DirX"), "-0.5");
  EXPECT_EQ(Text("BR"), "05");
  // Deleting the editor must take its item out of the menu, which outlives it. The pointer is then
  // cleared so that TearDown does not delete the editor again.
  delete editor;
  editor = nullptr;
  EXPECT_EQ(menu->GetItem(0), nullptr);
}

// Every control both parts of the editor look up is in the shipped layout,
// of its kind.
TEST_F(ParticleEditorTest, TheLayoutHoldsEveryControlOfItsKind) {
  MakeEditor();
  // The results of the lookups are dropped on purpose, because Get itself reports a missing
  // control or one of the wrong kind.
  const char* boxes[] = {
      "BR",        "MP",       "RX",           "RY",         "RZ",         "LT",         "LV",
      "SizeStart", "SizeEnd",  "SizeStartVar", "SizeEndVar", "SpeedStart", "SpeedEnd",   "SpeedVar",
      "DirX",      "DirY",     "DirZ",         "DirVarX",    "DirVarY",    "DirVarZ",    "Delay",
      "RotSt",     "RotStVar", "RotEnd",       "RotEndVar",  "rede",       "redev",      "DSX",
      "DSY",       "DSZ",      "DEX",          "DEY",        "DEZ",        "GX",         "GY",
      "GZ",        "CSR",      "CSG",          "CSB",        "CSA",        "CER",        "CEG",
      "CEB",       "CEA",      "offx",         "offy",       "offz",       "invisdelay", "TexName",
      "ShaderName"};
  for (const char* name : boxes) Box(name);
  // Button names are a stem followed by "+" or "-", and the stem is not always the name of the
  // box. SpeedStart has SS+ and SS-, DirVarX has DVX+ and DVX-, and Delay has DL+ and DL-. The
  // texture, the shader and invisdelay have no such buttons.
  const char* stems[] = {
      "BR",        "MP",           "RX",         "RY",  "RZ",   "LT",    "LV",       "SizeStart",
      "SizeEnd",   "SizeStartVar", "SizeEndVar", "SS",  "SE",   "SV",    "DirX",     "DirY",
      "DirZ",      "DVX",          "DVY",        "DVZ", "DL",   "RotSt", "RotStVar", "RotEnd",
      "RotEndVar", "rede",         "redev",      "DSX", "DSY",  "DSZ",   "DEX",      "DEY",
      "DEZ",       "GX",           "GY",         "GZ",  "CSR",  "CSG",   "CSB",      "CSA",
      "CER",       "CEG",          "CEB",        "CEA", "offx", "offy",  "offz"};
  for (const char* stem : stems) {
    Button((std::string(stem) + "+").c_str());
    Button((std::string(stem) + "-").c_str());
  }
  for (const char* name : {"NewLayer", "DelLayer", "moveup", "movedown", "Reset", "Restart",
                           "Repos", "Save", "Load", "SelectTexture"})
    Button(name);
  for (const char* name : {"BM", "Shape", "Collision", "Type", "Enabled"}) Get<XRadioGroup>(name);
  for (const char* name : {"Rotate", "Distort", "UseShader", "delayrestart", "DirWorldSpace",
                           "compalways", "fullinit"})
    Get<XCheckbox>(name);
  for (const char* name : {"numparticles", "DelayLabel", "DelayVarianceLabel"}) Get<XLabel>(name);
  List();
}

TEST_F(ParticleEditorTest, TheItemTwiceWithoutAWorldPromptsAndCancelHides) {
  MakeEditor();
  // Without a world the window still opens, but neither a template nor a preview is made.
  EXPECT_TRUE(ToggleWindow());
  EXPECT_TRUE(WindowShown());
  EXPECT_STREQ(editor->GetMenuItem()->GetCaption().GetText(), "Hide Particle Editor");
  EXPECT_EQ(editor->GetTemplate(), nullptr);
  EXPECT_EQ(editor->GetPreview(), nullptr);
  EXPECT_TRUE(requester->requests.empty());

  EXPECT_TRUE(ToggleWindow());
  ASSERT_EQ(requester->requests.size(), 1u);
  const RecordingRequester::Request& r = requester->requests[0];
  EXPECT_EQ(r.title, "Save effect before exit");
  EXPECT_EQ(r.extension, ".xml");
  EXPECT_EQ(r.filter, "*.xml");
  EXPECT_EQ(r.flags, 2);
  // The tag is the Save button, the same as for a plain save, so the tag alone does not tell the
  // two requests apart. The closing state is set as well, and the title and flags differ.
  EXPECT_EQ(r.tag, Button("Save"));
  EXPECT_TRUE(editor->IsClosing());
  EXPECT_TRUE(WindowShown());  // until the prompt is answered

  // Cancelling gives up the save but not the closing, so the window hides.
  Cancel();
  EXPECT_FALSE(WindowShown());
  EXPECT_STREQ(editor->GetMenuItem()->GetCaption().GetText(), "Show Particle Editor");
  // The hide button asks the same.
  ToggleWindow();
  // Opening again clears the closing state. If it stayed set, a later plain save would look like
  // one made on closing.
  EXPECT_FALSE(editor->IsClosing());
  XWindow* window = editor->GetDialog()->GetWindow();
  EXPECT_TRUE(editor->OnEvent(XEvent(XN_HIDE, window)));
  EXPECT_EQ(requester->requests.size(), 2u);
  EXPECT_EQ(requester->requests[1].title, "Save effect before exit");
}

TEST_F(ParticleEditorTest, ShowingInAWorldPlacesAPreviewBesideTheCamera) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  ParticleEffect* preview = editor->GetPreview();
  // The offset from the camera at (100, 200, 300) is a fixed (1000, 0, -1000). The heading along y
  // plays no part here, unlike with Repos below.
  ExpectAt(preview->GetPosition(), 1100.0f, 200.0f, -700.0f);
  EXPECT_EQ(preview->GetLayerCount(), 1);
  ASSERT_NE(editor->GetTemplate(), nullptr);
  EXPECT_EQ(editor->GetTemplate()->GetLayerCount(), 1);
  EXPECT_EQ(editor->GetCurrentDescription(), editor->GetTemplate()->GetLayerDescription(0));
  // The number of decimals depends on the field: one for the birthrate, none for the particle
  // limit and two for the direction.
  EXPECT_EQ(Text("BR"), "100.0");
  EXPECT_EQ(Text("MP"), "50");
  EXPECT_EQ(Text("DirZ"), "1.00");
  EXPECT_EQ(Text("TexName"), ParticleLayerDesc::kDefaultTexture);
  EXPECT_STREQ(Get<XLabel>("numparticles")->GetCaption().GetText(), "Particle count: 0");
  // "Repos" puts it 1000 along the camera's heading.
  EXPECT_TRUE(Click("Repos"));
  ExpectAt(preview->GetPosition(), 100.0f, 1200.0f, 300.0f);
}

TEST_F(ParticleEditorTest, NewLayerAddsASecondLayerAndRebuilds) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  Mark();
  EXPECT_TRUE(Click("NewLayer"));
  ASSERT_EQ(List()->GetItemCount(), 2);
  EXPECT_STREQ(List()->GetItemAt(0)->text.GetText(), "Layer 0");
  EXPECT_STREQ(List()->GetItemAt(1)->text.GetText(), "Layer 1");
  EXPECT_EQ(List()->GetItemDataAt(1), 1);
  EXPECT_EQ(List()->GetSelectedRow(), 1);
  EXPECT_EQ(editor->GetCurrentLayer(), 1);
  EXPECT_TRUE(Rebuilt());
  EXPECT_EQ(editor->GetPreview()->GetLayerCount(), 2);
  // The priority follows the position in the list: 0 for layer 0 and -1 for layer 1.
  EXPECT_EQ(editor->GetTemplate()->GetLayerDescription(1)->priority, -1);
  // The rebuild must destroy the old preview. A count of 2 would mean that it was left running
  // beside the new one.
  EXPECT_EQ(LiveEffects(), 1);
  // The list picks the layer the panel edits.
  List()->SetSelected(List()->GetKeyAt(0));
  EXPECT_TRUE(editor->OnEvent(XEvent(XN_CHANGED, List())));
  EXPECT_EQ(editor->GetCurrentLayer(), 0);
  EXPECT_EQ(editor->GetCurrentDescription(), editor->GetTemplate()->GetLayerDescription(0));
}

TEST_F(ParticleEditorTest, MovingALayerExchangesTheDescriptions) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  Click("NewLayer");
  Enter("BR", "7");  // layer 1
  ParticleEffectTemplate* effect = editor->GetTemplate();
  // The selection follows the moved layer, so the panel goes on editing the same values under a
  // new index.
  EXPECT_TRUE(Click("moveup"));
  EXPECT_EQ(editor->GetCurrentLayer(), 0);
  EXPECT_EQ(List()->GetSelectedRow(), 0);
  EXPECT_EQ(effect->GetLayerDescription(0)->birthrate, 7.0f);
  EXPECT_EQ(effect->GetLayerDescription(1)->birthrate, 100.0f);
  // Priorities belong to the position and do not travel with the values. After the move layer 0
  // still has 0 and layer 1 still has -1, though their birthrates have changed places.
  EXPECT_EQ(effect->GetLayerDescription(0)->priority, 0);
  EXPECT_EQ(effect->GetLayerDescription(1)->priority, -1);
  // The box still holds the text as it was typed. A refresh from the description would have
  // written "7.0".
  EXPECT_EQ(Text("BR"), "7");
  EXPECT_TRUE(Click("movedown"));
  EXPECT_EQ(editor->GetCurrentLayer(), 1);
  EXPECT_EQ(effect->GetLayerDescription(1)->birthrate, 7.0f);
}

TEST_F(ParticleEditorTest, RefusedLayerCommandsAreNotTaken) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  Mark();
  // With a single layer there is nothing to move past, and the last layer cannot be deleted, so
  // the editor always keeps one to edit. A refused command returns false and leaves the preview as
  // it was.
  EXPECT_FALSE(Click("DelLayer"));
  EXPECT_FALSE(Click("moveup"));
  EXPECT_FALSE(Click("movedown"));
  EXPECT_EQ(editor->GetTemplate()->GetLayerCount(), 1);
  EXPECT_FALSE(Rebuilt());
  Click("NewLayer");
  EXPECT_FALSE(Click("movedown"));  // on the last
  EXPECT_TRUE(Click("DelLayer"));
  EXPECT_EQ(editor->GetTemplate()->GetLayerCount(), 1);
  // Deleting the last row moves the current layer back to one that exists, and the list selection
  // goes with it.
  EXPECT_EQ(editor->GetCurrentLayer(), 0);
  EXPECT_EQ(List()->GetItemCount(), 1);
  EXPECT_EQ(List()->GetSelectedRow(), 0);
  EXPECT_EQ(editor->GetPreview()->GetLayerCount(), 1);
}

TEST_F(ParticleEditorTest, HidingAndShowingKeepTheLayers) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  Click("NewLayer");
  Click("NewLayer");
  ParticleEffectTemplate* effect = editor->GetTemplate();
  // Hide is called directly, which goes past the save prompt. It destroys the preview but keeps
  // the template, so the layers are still there on the next showing.
  editor->Hide();
  EXPECT_EQ(editor->GetPreview(), nullptr);
  EXPECT_EQ(LiveEffects(), 0);
  EXPECT_EQ(editor->GetTemplate(), effect);
  camera->SetPosition(0.0f, 0.0f, 0.0f);
  ToggleWindow();
  ASSERT_NE(editor->GetPreview(), nullptr);
  EXPECT_EQ(editor->GetTemplate(), effect);
  EXPECT_EQ(effect->GetLayerCount(), 3);
  EXPECT_EQ(editor->GetPreview()->GetLayerCount(), 3);
  // Each showing places the preview from the camera's present position. With the camera now at the
  // origin that is just the offset (1000, 0, -1000).
  ExpectAt(editor->GetPreview()->GetPosition(), 1000.0f, 0.0f, -1000.0f);
  // Layer 2 was current before hiding, but showing again starts from the first layer.
  EXPECT_EQ(editor->GetCurrentLayer(), 0);
  EXPECT_EQ(LiveEffects(), 1);
}

// The manager keeps every effect until its owner destroys it: a preview
// left when the world went must not run on beside the next one.
TEST_F(ParticleEditorTest, APreviewNeverOutlivesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  EXPECT_EQ(LiveEffects(), 1);
  // The engine is restarted with the window still open, so Hide then runs with no world loaded and
  // must destroy the effect all the same.
  Ostra::DeInit();
  ASSERT_TRUE(Ostra::Init(nullptr));
  ASSERT_FALSE(VWorld::GetInstance()->IsLoaded());
  editor->Hide();
  EXPECT_EQ(LiveEffects(), 0);
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/bare"));
  ToggleWindow();
  EXPECT_EQ(LiveEffects(), 1);
  // A preview the manager let go of is never used again.
  ParticleManager::GetInstance()->DestroyAll();
  // The effects were destroyed without the editor being told. It must answer null rather than hand
  // out a pointer to a destroyed effect, and editing goes on in the template alone.
  EXPECT_EQ(editor->GetPreview(), nullptr);
  EXPECT_TRUE(Enter("BR", "5"));
  EXPECT_EQ(Current().birthrate, 5.0f);
  // Without a preview the list still picks the layer the panel shows and
  // edits.
  EXPECT_TRUE(Click("NewLayer"));
  EXPECT_EQ(Text("BR"), "100.0");
  List()->SetSelected(List()->GetKeyAt(0));
  EXPECT_TRUE(editor->OnEvent(XEvent(XN_CHANGED, List())));
  EXPECT_EQ(editor->GetCurrentDescription(), editor->GetTemplate()->GetLayerDescription(0));
  // "5.0" and not the typed "5" shows that the panel was filled again from the description of the
  // chosen layer.
  EXPECT_EQ(Text("BR"), "5.0");
  editor->Hide();
}

TEST_F(ParticleEditorTest, TheCommandsOpenTheRequesterWithTheirTags) {
  MakeEditor();
  struct RequestCase {
    const char* button;
    const char* title;
    const char* extension;
    int flags;
  };
  const RequestCase kRequests[] = {
      {"SelectTexture", "Select particle texture", ".dds", 0x21},
      {"Save", "Save effect", ".xml", 0x22},
      {"Load", "Load effect", ".xml", 0x21},
  };
  for (const RequestCase& c : kRequests) {
    SCOPED_TRACE(c.button);
    // Cleared for every case, so that a size of 1 proves that this click made exactly one request.
    requester->requests.clear();
    // These three commands return false although each of them opens the requester, so the return
    // value does not say that nothing happened.
    EXPECT_FALSE(Click(c.button));
    ASSERT_EQ(requester->requests.size(), 1u);
    EXPECT_EQ(requester->requests[0].title, c.title);
    EXPECT_EQ(requester->requests[0].extension, c.extension);
    EXPECT_EQ(requester->requests[0].filter, std::string("*") + c.extension);
    EXPECT_EQ(requester->requests[0].flags, c.flags);
    EXPECT_EQ(requester->requests[0].tag, Button(c.button));
    Cancel();
  }
  requester->requests.clear();
  // Return on the focused texture button opens a request of its own: the title is different and
  // the flags are 1 instead of 0x21.
  EXPECT_FALSE(editor->OnEvent(XEvent(XN_KEYDOWN, Button("SelectTexture"), 13)));
  ASSERT_EQ(requester->requests.size(), 1u);
  EXPECT_EQ(requester->requests[0].title, "Load Texture");
  EXPECT_EQ(requester->requests[0].flags, 1);
  Cancel();
}

TEST_F(ParticleEditorTest, TheChosenTextureReachesTheLayerAndThePreview) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  Write("mods/demo/textures/spark.dds", "dds");
  Click("SelectTexture");
  Accept("mod:textures/spark.dds");
  EXPECT_EQ(Current().textureName, "mod:textures/spark.dds");
  EXPECT_EQ(Shown(0).textureName, "mod:textures/spark.dds");
  EXPECT_EQ(Text("TexName"), "mod:textures/spark.dds");
  // Typed, it is taken with Return.
  Mark();
  EXPECT_TRUE(Return("TexName", "base:/textures/particles/default.dds"));
  EXPECT_EQ(Shown(0).textureName, ParticleLayerDesc::kDefaultTexture);
  // A new texture is applied to the running preview. A new shader name, just below, makes the
  // preview again.
  EXPECT_FALSE(Rebuilt());
  EXPECT_TRUE(Return("ShaderName", "glow"));
  EXPECT_EQ(Current().shaderName, "glow");
  EXPECT_TRUE(Rebuilt());
  // 65 is not Return, so the key is left to others and the name is not taken.
  EXPECT_FALSE(editor->OnEvent(XEvent(XN_KEYDOWN, Box("ShaderName"), 65)));
}

// Every key of the effect file comes back, for two layers with every
// switch both ways.
TEST_F(ParticleEditorTest, SavingAndLoadingRoundTripsTwoLayers) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  Click("NewLayer");
  ParticleEffectTemplate* effect = editor->GetTemplate();
  for (int layer = 0; layer < 2; ++layer) {
    Desc& d = *effect->GetLayerDescription(layer);
    // k is 1 for the first layer and 2 for the second, so the scaled numbers differ between the
    // layers and a mix-up of the two would show.
    const float k = static_cast<float>(layer + 1);
    d.birthrate = 10 * k;
    for (int i = 0; i < 3; ++i) {
      d.radius[i] = k + i;
      d.direction[i] = 0.1f * (k + i);
      d.directionVariation[i] = 0.05f * (k + i);
      d.gravity[i] = -k - i;
      d.distortionStart[i] = 2 * k + i;
      d.distortionEnd[i] = 3 * k + i;
      d.centre[i] = 4 * k + i;
    }
    d.enabled = layer == 0 ? 1 : 0;
    d.speedStart = -5 * k;
    d.speedEnd = 6 * k;
    d.speedVariation = 0.5f * k;
    d.worldSpace = layer == 0 ? 1 : 0;
    d.rotation = layer == 0 ? 1 : 0;
    d.rotationStartSpeed = 0.25f * k;
    d.rotationStartVariation = 0.5f * k;
    d.rotationEndSpeed = -0.75f * k;
    d.rotationEndVariation = 1.5f * k;
    d.distort = layer == 0 ? 1 : 0;
    d.sizeStart = 11 * k;
    d.sizeStartVariation = 0.5f * k;
    d.sizeEnd = 12 * k;
    d.sizeEndVariation = 1.5f * k;
    d.lifetime = 2.5f * k;
    d.lifetimeVariation = 0.25f * k;
    d.delay = 0.125f * k;
    for (int i = 0; i < 4; ++i) {
      // The bytes stay in range and differ for every component: 200 to 203 and 210 to 213 for the
      // start colour, 1 to 4 and 11 to 14 for the end colour.
      d.startColor[i] = static_cast<uint8_t>(10 * layer + i + 200);
      d.endColor[i] = static_cast<uint8_t>(10 * layer + i + 1);
    }
    d.type = layer;
    d.blendingMode = layer;
    d.textureName = layer == 0 ? "mod:textures/a.dds" : "mod:textures/b.dds";
    d.maxParticles = 20 + layer;
    // Shape becomes 1 and 2, collision 2 and 3. None of them is the default 0, so a value missing
    // from the file cannot pass by chance.
    d.shape = layer + 1;
    d.collision = layer + 2;
    d.hasShader = layer == 0 ? 1 : 0;
    d.shaderName = layer == 0 ? "glow" : "";
    d.restart = layer == 0 ? 0 : 1;
    d.restartDelay = 0.5f * k;
    d.restartDelayVariation = 0.25f * k;
    d.fullInit = layer == 0 ? 1 : 0;
    d.computeAlways = layer == 0 ? 1 : 0;
    // A stay-alive time is given only to the layer that is not always computed.
    d.stayAlive = layer == 0 ? 0.0f : 3.5f;
  }
  // Copies, not pointers: the load replaces the layers being compared. They also allow the
  // expected values to be adjusted below.
  std::vector<Desc> before = {*effect->GetLayerDescription(0), *effect->GetLayerDescription(1)};
  Click("Save");
  Accept("mod:Emitters/round.xml");
  Click("Load");
  Accept("mod:Emitters/round.xml");
  ASSERT_NE(editor->GetTemplate(), nullptr);
  ASSERT_EQ(editor->GetTemplate()->GetLayerCount(), 2);
  EXPECT_EQ(editor->GetCurrentLayer(), 0);
  EXPECT_EQ(List()->GetSelectedRow(), 0);
  // The shader and rotation of layer 1 are off, so those values do not come back.
  before[1].rotationStartSpeed = before[1].rotationStartVariation = 0.0f;
  before[1].rotationEndSpeed = before[1].rotationEndVariation = 0.0f;
  for (int layer = 0; layer < 2; ++layer) {
    SCOPED_TRACE(layer);
    const Desc& a = before[layer];
    const Desc& b = *editor->GetTemplate()->GetLayerDescription(layer);
    // The numbers pass through text in the file, so floats are compared within 0.0001. Whole
    // numbers, colours and names must match exactly.
    const auto near = [](float x, float y) { return std::fabs(x - y) < 1e-4f; };
    EXPECT_PRED2(near, a.birthrate, b.birthrate);
    for (int i = 0; i < 3; ++i) {
      EXPECT_PRED2(near, a.radius[i], b.radius[i]);
      EXPECT_PRED2(near, a.direction[i], b.direction[i]);
      EXPECT_PRED2(near, a.directionVariation[i], b.directionVariation[i]);
      EXPECT_PRED2(near, a.gravity[i], b.gravity[i]);
      EXPECT_PRED2(near, a.distortionStart[i], b.distortionStart[i]);
      EXPECT_PRED2(near, a.distortionEnd[i], b.distortionEnd[i]);
      EXPECT_PRED2(near, a.centre[i], b.centre[i]);
    }
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(a.startColor[i], b.startColor[i]);
      EXPECT_EQ(a.endColor[i], b.endColor[i]);
    }
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.worldSpace, b.worldSpace);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.distort, b.distort);
    EXPECT_EQ(a.hasShader, b.hasShader);
    EXPECT_EQ(a.restart, b.restart);
    EXPECT_EQ(a.fullInit, b.fullInit);
    EXPECT_EQ(a.computeAlways, b.computeAlways);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.blendingMode, b.blendingMode);
    EXPECT_EQ(a.maxParticles, b.maxParticles);
    EXPECT_EQ(a.shape, b.shape);
    EXPECT_EQ(a.collision, b.collision);
    EXPECT_EQ(a.textureName, b.textureName);
    EXPECT_EQ(a.shaderName, b.shaderName);
    // Pointers to members let one loop check all the plain float fields. A field added to the
    // description has to be listed here and given a value above to be covered.
    for (float Desc::*f :
         {&Desc::speedStart, &Desc::speedEnd, &Desc::speedVariation, &Desc::rotationStartSpeed,
          &Desc::rotationStartVariation, &Desc::rotationEndSpeed, &Desc::rotationEndVariation,
          &Desc::sizeStart, &Desc::sizeStartVariation, &Desc::sizeEnd, &Desc::sizeEndVariation,
          &Desc::lifetime, &Desc::lifetimeVariation, &Desc::delay, &Desc::stayAlive})
      EXPECT_PRED2(near, a.*f, b.*f);
    // The restart delays were set on both layers, but they are compared only where restart is
    // switched on.
    if (a.restart != 0) {
      EXPECT_PRED2(near, a.restartDelay, b.restartDelay);
      EXPECT_PRED2(near, a.restartDelayVariation, b.restartDelayVariation);
    }
  }
  EXPECT_EQ(editor->GetPreview()->GetLayerCount(), 2);
}

TEST_F(ParticleEditorTest, LoadingSelectsTheFirstLayerAndRebuildsInPlace) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  Click("NewLayer");
  Click("Repos");
  // Copied, because the preview it comes from is replaced by the load. Repos has moved it to (100,
  // 1200, 300), so keeping the place can be told from placing it afresh at (1100, 200, -700).
  const OstVector_cl place = editor->GetPreview()->GetPosition();
  ParticleEffectTemplate three;
  for (int i = 0; i < 3; ++i) three.AddLayer();
  // A value other than the default 100 shows that the panel was filled from the file.
  three.GetLayerDescription(0)->birthrate = 33.0f;
  dir.MakeDirs("mods/demo/Emitters");
  ASSERT_TRUE(three.Save("mod:Emitters/three.xml"));
  Mark();
  Click("Load");
  Accept("mod:Emitters/three.xml");
  EXPECT_EQ(editor->GetTemplate()->GetLayerCount(), 3);
  EXPECT_EQ(List()->GetItemCount(), 3);
  EXPECT_EQ(List()->GetSelectedRow(), 0);
  EXPECT_STREQ(List()->GetItemAt(List()->GetSelectedRow())->text.GetText(), "Layer 0");
  EXPECT_EQ(Current().birthrate, 33.0f);
  EXPECT_EQ(Text("BR"), "33.0");
  EXPECT_TRUE(Rebuilt());
  EXPECT_EQ(editor->GetPreview()->GetLayerCount(), 3);
  ExpectAt(editor->GetPreview()->GetPosition(), place.x, place.y, place.z);
  EXPECT_EQ(LiveEffects(), 1);
}

// A file that gives no layer to edit changes nothing.
TEST_F(ParticleEditorTest, AFileWithoutLayersKeepsTheEffect) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  Click("NewLayer");
  Enter("BR", "7");
  ParticleEffectTemplate* effect = editor->GetTemplate();
  struct BadCase {
    const char* file;
    const char* text;
  };
  // Three ways of giving no layer: a well-formed effect that is empty, a file that breaks off
  // inside a layer, and a layer under a root element that is not an effect.
  const BadCase kBad[] = {
      {"empty.xml", "<?xml version=\"1.0\" ?>\n<effect version=\"0.1\" />\n"},
      {"broken.xml", "<effect version=\"0.1\"><layer>"},
      {"other.xml", "<?xml version=\"1.0\" ?>\n<dialog w=\"1\" h=\"1\"><layer /></dialog>\n"},
  };
  for (const BadCase& c : kBad) {
    SCOPED_TRACE(c.file);
    Write(std::string("mods/demo/Emitters/") + c.file, c.text);
    // Cleared for each case, so that the count of 1 belongs to this load.
    console.lines.clear();
    Click("Load");
    const std::string path = std::string("mod:Emitters/") + c.file;
    Accept(path.c_str());
    EXPECT_EQ(Count("?Particle editor: could not load '" + path + "'"), 1);
    // The same pointer, the same current layer and the edited birthrate show that a failed load
    // does not touch the effect being edited.
    EXPECT_EQ(editor->GetTemplate(), effect);
    ASSERT_EQ(effect->GetLayerCount(), 2);
    EXPECT_EQ(editor->GetCurrentLayer(), 1);
    EXPECT_EQ(Current().birthrate, 7.0f);
    EXPECT_EQ(List()->GetItemCount(), 2);
  }
}

TEST_F(ParticleEditorTest, AFailedSaveSaysSoAndClosingStillHides) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  // The path climbs out of the mod's folder, and the save is expected to fail and print the path
  // it was given.
  const char* outside = "mod:../../../outside/fx.xml";
  Click("Save");
  Accept(outside);
  EXPECT_EQ(Count(std::string("?Particle editor: could not save '") + outside + "'"), 1);
  EXPECT_TRUE(WindowShown());
  // The window is still open, so this click brings up the save prompt. Its save fails as well,
  // which brings the message count to 2, but the window hides all the same and the template is
  // kept.
  ToggleWindow();
  Accept(outside);
  EXPECT_EQ(Count(std::string("?Particle editor: could not save '") + outside + "'"), 2);
  EXPECT_FALSE(WindowShown());
  ASSERT_NE(editor->GetTemplate(), nullptr);
  EXPECT_EQ(editor->GetTemplate()->GetLayerCount(), 1);
  // A save that works closes the same way and writes the file.
  ToggleWindow();
  // The first click opens the window and this second one asks to save before closing.
  ToggleWindow();
  Accept("mod:fx.xml");
  EXPECT_FALSE(WindowShown());
  EXPECT_TRUE(std::filesystem::exists(dir.Host("mods/demo/fx.xml")));
}

// A new layer's description holds the values the panel's tables give a new
// layer.
TEST(ParticleEditorNewLayer, TheDescriptionDefaultsAreTheNewLayerValues) {
  ParticleEffectTemplate effect;
  effect.AddLayer();
  effect.AddLayer();
  // The second layer is looked at, which is why the table expects a priority of -1.
  const Desc& d = *effect.GetLayerDescription(1);
  struct DefaultCase {
    const char* name;
    float value;
    float expected;
  };
  // All values are held as floats so that whole numbers, colour bytes and switches fit in one
  // table. The names are the panel's control names, printed when a row fails; they are not looked
  // up.
  const DefaultCase kDefaults[] = {
      {"BR", d.birthrate, 100},
      {"RX", d.radius[0], 0},
      {"RY", d.radius[1], 0},
      {"RZ", d.radius[2], 0},
      {"LT", d.lifetime, 2},
      {"LV", d.lifetimeVariation, 1},
      {"SizeStart", d.sizeStart, 100},
      {"SizeEnd", d.sizeEnd, 100},
      {"SizeStartVar", d.sizeStartVariation, 1},
      {"SizeEndVar", d.sizeEndVariation, 1},
      {"SpeedStart", d.speedStart, 100},
      {"SpeedEnd", d.speedEnd, 100},
      {"SpeedVar", d.speedVariation, 0},
      {"DirX", d.direction[0], 0},
      {"DirY", d.direction[1], 0},
      {"DirZ", d.direction[2], 1},
      {"DirVarX", d.directionVariation[0], 0.2f},
      {"DirVarY", d.directionVariation[1], 0.2f},
      {"DirVarZ", d.directionVariation[2], 0.2f},
      {"Delay", d.delay, 0},
      {"RotSt", d.rotationStartSpeed, 0},
      {"RotStVar", d.rotationStartVariation, 0},
      {"RotEnd", d.rotationEndSpeed, 0},
      {"RotEndVar", d.rotationEndVariation, 0},
      {"rede", d.restartDelay, 0},
      {"redev", d.restartDelayVariation, 0},
      {"DSX", d.distortionStart[0], 0},
      {"DSY", d.distortionStart[1], 0},
      {"DSZ", d.distortionStart[2], 0},
      {"DEX", d.distortionEnd[0], 0},
      {"DEY", d.distortionEnd[1], 0},
      {"DEZ", d.distortionEnd[2], 0},
      {"GX", d.gravity[0], 0},
      {"GY", d.gravity[1], 0},
      {"GZ", d.gravity[2], 0},
      {"offx", d.centre[0], 0},
      {"offy", d.centre[1], 0},
      {"offz", d.centre[2], 0},
      {"invisdelay", d.stayAlive, 0},
      {"MP", float(d.maxParticles), 50},
      {"CSR", float(d.startColor[0]), 255},
      {"CSG", float(d.startColor[1]), 255},
      {"CSB", float(d.startColor[2]), 255},
      {"CSA", float(d.startColor[3]), 255},
      {"CER", float(d.endColor[0]), 0},
      {"CEG", float(d.endColor[1]), 0},
      {"CEB", float(d.endColor[2]), 0},
      {"CEA", float(d.endColor[3]), 0},
      {"BM", float(d.blendingMode), 0},
      {"Shape", float(d.shape), 0},
      {"Collision", float(d.collision), 0},
      {"Type", float(d.type), 1},
      {"Enabled", float(d.enabled), 1},
      {"Rotate", float(d.rotation), 0},
      {"Distort", float(d.distort), 0},
      {"UseShader", float(d.hasShader), 0},
      {"delayrestart", float(d.restart), 0},
      {"DirWorldSpace", float(d.worldSpace), 0},
      {"compalways", float(d.computeAlways), 1},
      {"fullinit", float(d.fullInit), 0},
      {"priority", float(d.priority), -1},
  };
  for (const DefaultCase& c : kDefaults) EXPECT_FLOAT_EQ(c.value, c.expected) << c.name;
  EXPECT_EQ(d.textureName, "base:/textures/particles/default.dds");
  EXPECT_EQ(d.shaderName.Length(), 0);
}

// The fields of the panel: typed text, a click or a held button, what is
// stored, what the preview was given, and what the box shows afterwards.
TEST_F(ParticleEditorTest, TheNumericFields) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  // One row runs as typing, then a button, then the checks. Stored is read from the template and
  // previewed from the running preview, since a limit may hold in the first before it reaches the
  // second.
  struct FieldCase {
    const char* box;
    const char* typed;   // null: the box keeps its text
    const char* button;  // null: typing only
    int heldMs;          // -1: a click
    std::function<float(const Desc&)> value;
    float stored;
    float previewed;  // NAN: rebuilt from the template
    const char* shown;
  };
  const auto birthrate = [](const Desc& d) { return d.birthrate; };
  // A click on BR moves it by 4, so 100 becomes 104 and 7 becomes 3. Values with limits are held
  // in the template: 0 - 4 is stored as 0, lifetime 0 as 0.1, MP 5 minus a step as 1, and DirZ
  // 1.01 as 1. At 2147483647, MP+ must not overflow. Colours wrap as bytes instead: 255 + 1 gives
  // 0, 0 - 1 gives 255, and a typed 300 is stored as 300 - 256 = 44.
  const FieldCase kFields[] = {
      {"BR", nullptr, "BR+", -1, birthrate, 104, 104, "104.0"},
      {"BR", "7", nullptr, -1, birthrate, 7, 7, "7"},
      {"BR", "7", "BR-", -1, birthrate, 3, 3, "3.0"},
      // The preview keeps the value below the limit until the next change.
      {"BR", "0", "BR-", -1, birthrate, 0, -4, "0"},
      {"BR", "12abc", nullptr, -1, birthrate, 12, 12, "12abc"},
      {"BR", "abc", nullptr, -1, birthrate, 0, 0, "abc"},
      {"LT", "0", nullptr, -1, [](const Desc& d) { return d.lifetime; }, 0.1f, 0, "0.1"},
      {"MP", "5", "MP-", -1, [](const Desc& d) { return float(d.maxParticles); }, 1, NAN, "1"},
      {"MP", "2147483647", "MP+", -1, [](const Desc& d) { return float(d.maxParticles); },
       2147483647.0f, NAN, "2147483647"},
      {"CSA", "255", "CSA+", -1, [](const Desc& d) { return float(d.startColor[3]); }, 0, 0, "0"},
      {"CER", "0", "CER-", -1, [](const Desc& d) { return float(d.endColor[0]); }, 255, 255, "255"},
      {"CSR", "300", nullptr, -1, [](const Desc& d) { return float(d.startColor[0]); }, 44, 44,
       "300"},
      {"DirZ", "1.00", "DirZ+", -1, [](const Desc& d) { return d.direction[2]; }, 1, 1.01f, "1.00"},
      {"DirX", "-0.5", "DirX-", -1, [](const Desc& d) { return d.direction[0]; }, -0.51f, -0.51f,
       "-0.51"},
      {"RX", nullptr, "RX+", 1000, [](const Desc& d) { return d.radius[0]; }, 0.6f, 0.6f, "0.6"},
      {"Delay", "1", "DL+", -1, [](const Desc& d) { return d.delay; }, 1.04f, 1.04f, "1.04"},
      {"RotSt", "0", "RotSt+", -1, [](const Desc& d) { return d.rotationStartSpeed; }, 0.02f, 0.02f,
       "0.02"},
      {"invisdelay", "2.5", nullptr, -1, [](const Desc& d) { return d.stayAlive; }, 2.5f, 2.5f,
       "2.5"},
  };
  for (const FieldCase& c : kFields) {
    SCOPED_TRACE(std::string(c.box) + " " + (c.typed ? c.typed : "") + " " +
                 (c.button ? c.button : ""));
    ResetLayerForCase();
    // Marked after the reset, so that only the typing and the button of this case can account for
    // a rebuild.
    Mark();
    if (c.typed != nullptr) {
      EXPECT_TRUE(Enter(c.box, c.typed));
    }
    if (c.button != nullptr) {
      // Any negative time means a click; otherwise the button reports that it has been held for
      // that long.
      EXPECT_TRUE(c.heldMs < 0 ? Click(c.button) : Hold(c.button, c.heldMs));
    }
    // Near 2147483647 a float cannot tell neighbouring whole numbers apart, so for that row it is
    // the text comparison at the end that proves the exact value.
    EXPECT_FLOAT_EQ(c.value(Current()), c.stored);
    // NAN is not equal even to itself, so it has to be recognised with isnan. It stands for fields
    // whose change makes the preview again.
    if (std::isnan(c.previewed)) {
      EXPECT_TRUE(Rebuilt());
    } else {
      EXPECT_FLOAT_EQ(c.value(Shown(0)), c.previewed);
    }
    EXPECT_EQ(Text(c.box), c.shown);
  }
}

// What each choice stores, which of them make the preview again, and what
// the refresh selects for values no item stands for.
TEST_F(ParticleEditorTest, TheChoiceGroups) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  using E = XParticleEditor;
  struct ChoiceCase {
    const char* group;
    int choice;
    int Desc::*value;
    int before;
    int stored;
    bool rebuilt;
  };
  // Blending mode and type make the preview again, while shape and collision do not. The stored
  // numbers are the item's place within its group, except for Type, where Loop stores 1 and Single
  // 0.
  const ChoiceCase kChoices[] = {
      {"BM", E::kAlphablend, &Desc::blendingMode, 0, 1, true},
      {"BM", E::kAdditive, &Desc::blendingMode, 1, 0, true},
      {"Shape", E::kCube, &Desc::shape, 0, 1, false},
      {"Shape", E::kHollowSphere, &Desc::shape, 0, 2, false},
      {"Collision", E::kCollideBoth, &Desc::collision, 0, 3, false},
      {"Collision", E::kCollideEntities, &Desc::collision, 0, 1, false},
      {"Type", E::kSingle, &Desc::type, 1, 0, true},
      {"Type", E::kLoop, &Desc::type, 0, 1, true},
  };
  for (const ChoiceCase& c : kChoices) {
    SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.choice));
    // The starting value differs from the expected one in every row, so the stored value can only
    // come from the choice.
    Current().*c.value = c.before;
    Mark();
    EXPECT_TRUE(Choose(c.group, static_cast<E::Choice>(c.choice)));
    EXPECT_EQ(Current().*c.value, c.stored);
    EXPECT_EQ(Rebuilt(), c.rebuilt);
  }
  Mark();
  EXPECT_TRUE(Choose("Enabled", E::kDisabled));
  EXPECT_EQ(Current().enabled, 0);
  EXPECT_TRUE(Rebuilt());
  EXPECT_TRUE(Choose("Enabled", E::kEnabled));
  EXPECT_EQ(Current().enabled, 1);
  // The refresh selects what the description holds.
  Current().blendingMode = 7;
  // 7 and 9 have no item of their own. The refresh then selects Alphablend and Hollow Sphere, the
  // last item of each group.
  Current().shape = 9;
  Current().collision = 2;
  Current().type = 0;
  Current().enabled = 0;
  editor->RefreshPanel();
  for (int c : {E::kAlphablend, E::kHollowSphere, E::kCollideWorld, E::kSingle, E::kDisabled})
    EXPECT_TRUE(editor->GetChoice(static_cast<E::Choice>(c))->IsChecked()) << c;
  // Values without an item again: collision 8 is shown as World and not as Both, and type 5 as
  // Single.
  Current().collision = 8;
  Current().type = 5;
  editor->RefreshPanel();
  EXPECT_TRUE(editor->GetChoice(E::kCollideWorld)->IsChecked());
  EXPECT_TRUE(editor->GetChoice(E::kSingle)->IsChecked());
}

TEST_F(ParticleEditorTest, TheSwitchesAndWhatTheyEnable) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  // A looping layer never restarts after a delay.
  EXPECT_EQ(Current().type, 1);
  const char* restartFields[] = {"rede",   "rede+",  "rede-",      "redev",
                                 "redev+", "redev-", "DelayLabel", "DelayVarianceLabel"};
  // Counts the active ones among the eight controls of the restart delay, so 0 and 8 mean that
  // they switch together. The lookup is by name only, because the list mixes boxes, buttons and
  // labels.
  const auto restartActive = [&] {
    int active = 0;
    for (const char* name : restartFields)
      active += editor->GetDialog()->GetControl(name)->IsActive() ? 1 : 0;
    return active;
  };
  EXPECT_FALSE(Get<XCheckbox>("delayrestart")->IsActive());
  EXPECT_EQ(restartActive(), 0);
  // The fields have two conditions. A single-shot type only frees the switch, and the fields
  // follow once the switch is on as well. Going back to a loop turns them all off again.
  Choose("Type", XParticleEditor::kSingle);
  EXPECT_TRUE(Get<XCheckbox>("delayrestart")->IsActive());
  EXPECT_EQ(restartActive(), 0);
  EXPECT_TRUE(Switch("delayrestart", true));
  EXPECT_EQ(Current().restart, 1);
  EXPECT_EQ(restartActive(), 8);
  Choose("Type", XParticleEditor::kLoop);
  EXPECT_EQ(restartActive(), 0);
  // Rotation and distortion switch their fields.
  EXPECT_FALSE(Box("RotSt")->IsActive());
  EXPECT_FALSE(Button("DSZ-")->IsActive());
  EXPECT_TRUE(Switch("Rotate", true));
  EXPECT_TRUE(Switch("Distort", true));
  EXPECT_EQ(Current().rotation, 1);
  EXPECT_EQ(Shown(0).distort, 1);
  for (const char* name : {"RotSt", "RotEndVar", "DSX", "DEZ"})
    EXPECT_TRUE(Box(name)->IsActive()) << name;
  for (const char* name : {"RotSt+", "RotEndVar-", "DSZ-", "DEX+"})
    EXPECT_TRUE(Button(name)->IsActive()) << name;
  // The shader rebuilds and opens its name.
  EXPECT_FALSE(Box("ShaderName")->IsActive());
  Mark();
  // The switch both rebuilds the preview and activates the name box, which is inactive while the
  // layer has no shader.
  EXPECT_TRUE(Switch("UseShader", true));
  EXPECT_TRUE(Rebuilt());
  EXPECT_TRUE(Box("ShaderName")->IsActive());
  // Stay-alive is typed only while the layer is not always computed.
  EXPECT_FALSE(Box("invisdelay")->IsActive());
  // The two are opposites: while the layer is always computed, the stay-alive box is inactive.
  EXPECT_TRUE(Switch("compalways", false));
  EXPECT_TRUE(Box("invisdelay")->IsActive());
  EXPECT_TRUE(Switch("DirWorldSpace", true));
  EXPECT_EQ(Shown(0).worldSpace, 1);
  // Full init goes into every layer and is not applied.
  Click("NewLayer");
  Mark();
  EXPECT_FALSE(Switch("fullinit", true));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(editor->GetTemplate()->GetLayerDescription(i)->fullInit, 1);
  EXPECT_FALSE(Rebuilt());
  // The template now holds 1 for both layers, but the running preview keeps the 0 it was made
  // with.
  EXPECT_EQ(Shown(1).fullInit, 0);
}

TEST_F(ParticleEditorTest, ResetKeepsTheShapeAndTheType) {
  ASSERT_NO_FATAL_FAILURE(OpenInWorld());
  Click("NewLayer");
  // Each of these moves a setting away from its default, so that the checks below can tell what
  // Reset puts back and what it keeps.
  Choose("Shape", XParticleEditor::kCube);
  Choose("Type", XParticleEditor::kSingle);
  Choose("BM", XParticleEditor::kAlphablend);
  Switch("Rotate", true);
  Switch("compalways", false);
  Enter("LV", "3");
  Mark();
  EXPECT_TRUE(Click("Reset"));
  EXPECT_TRUE(Rebuilt());
  const Desc& d = Current();
  EXPECT_EQ(d.shape, 1);
  EXPECT_EQ(d.type, 0);
  EXPECT_TRUE(editor->GetChoice(XParticleEditor::kCube)->IsChecked());
  // Reset does not give the values of a new layer. The radius becomes 10 instead of 0, the
  // particle limit 500 instead of 50, the lifetime variation 0.5 instead of 1, and the texture
  // name is empty instead of the default.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d.radius[i], 10.0f);
  EXPECT_EQ(d.maxParticles, 500);
  EXPECT_EQ(Text("MP"), "500");
  EXPECT_EQ(d.lifetimeVariation, 0.5f);
  EXPECT_EQ(d.speedVariation, 1.0f);
  EXPECT_EQ(d.directionVariation[0], 0.0f);
  EXPECT_EQ(d.blendingMode, 0);
  EXPECT_EQ(d.rotation, 0);
  EXPECT_EQ(d.computeAlways, 1);
  EXPECT_EQ(d.textureName.Length(), 0);
  EXPECT_EQ(Text("TexName"), "");
  // This is the second layer, whose priority was -1. Reset leaves 0 there until the list is filled
  // again.
  EXPECT_EQ(d.priority, 0);
  // The next fill of the list gives the priority back.
  Click("NewLayer");
  EXPECT_EQ(editor->GetTemplate()->GetLayerDescription(1)->priority, -1);
}

// A layout that lacks the controls (or has them of another kind) leaves
// their parts out.
TEST_F(ParticleEditorTest, ALayoutWithoutTheControlsLeavesThemOut) {
  // The layout has to be written before the editor is made. BR is a label here and not an edit
  // box, its "+" button is present, and MP is an edit box without buttons, so each part is tried
  // with something lacking.
  WriteDialog("particle.xml",
              "<dialog w=\"200\" h=\"100\">"
              "<label name=\"BR\" x=\"5\" y=\"5\" w=\"40\" h=\"15\" />"
              "<button name=\"BR+\" x=\"50\" y=\"5\" w=\"15\" h=\"15\" />"
              "<button name=\"NewLayer\" x=\"70\" y=\"5\" w=\"15\" h=\"15\" />"
              "<editbox name=\"MP\" x=\"5\" y=\"25\" w=\"40\" h=\"15\" />"
              "</dialog>");
  ASSERT_NO_FATAL_FAILURE(LoadWorld());
  MakeEditor();
  for (int i = 0; i < XParticleEditor::kNumChoices; ++i)
    EXPECT_EQ(editor->GetChoice(static_cast<XParticleEditor::Choice>(i)), nullptr);
  EXPECT_TRUE(ToggleWindow());
  ASSERT_NE(editor->GetPreview(), nullptr);
  EXPECT_EQ(Text("MP"), "50");
  // The button exists, but the edit box it works on does not, so the click is refused and the
  // birthrate keeps its default.
  EXPECT_FALSE(Click("BR+"));
  EXPECT_EQ(Current().birthrate, 100.0f);
  EXPECT_TRUE(Click("NewLayer"));
  EXPECT_EQ(editor->GetTemplate()->GetLayerCount(), 2);
  EXPECT_EQ(editor->GetCurrentLayer(), 1);
  // A box works without its buttons: the typed value is still stored.
  EXPECT_TRUE(Enter("MP", "70"));
  EXPECT_EQ(Current().maxParticles, 70);
  // No "Save" to tag the prompt with: closing hides at once.
  EXPECT_TRUE(ToggleWindow());
  EXPECT_TRUE(requester->requests.empty());
  EXPECT_FALSE(WindowShown());
  EXPECT_EQ(editor->GetPreview(), nullptr);
}

}  // namespace
