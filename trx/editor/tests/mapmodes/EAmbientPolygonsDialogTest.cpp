// The ambient polygons tool in a running editor over the flat test world
// under a camera looking straight down, with a mod of ambient sounds: the
// list, the limit of 32 distinct sound names, the Shift picks, the preview
// through OpenAL's loopback device, deletion and a map load.
#include "editor/mapmodes/EAmbientPolygonsDialog.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScratchMod.h"
#include "audio/helper/Audio.h"
#include "audio/mixer/AMixer.h"
#include "audio_test/AudioFixtures.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/mapmodes/EMapModeTools.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "platform/Sound.h"
#include "world/actors/EAmbientPolygon.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

// Drives the ambient polygons tool through its OnEvent, with button clicks, list changes and
// desktop clicks, and checks the scene, the list, the warning and the preview afterwards.
// BeforeStart prepares the world, the camera and a mod with sound files before the editor runs;
// SetUp then fetches the tool's controls and enters its mode. Polygon creates actors in the scene
// directly and reports them to the tool, so it gets past the limit that New obeys. Tests that play
// sounds call StartAudio first, and TearDown shuts the audio down only for those.
class AmbientPolygonsDialogTest : public editor_test::RunningEditorTest {
 protected:
  void BeforeStart() override {
    RegisterMapActorCreators();
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>();
    mod = std::make_unique<mapmode_test::ScratchMod>(folder);
    audio_test::WavSpec spec;
    spec.data = audio_test::SinePcm16(1, 22050, 2205, 300.0);
    mod->Write("Audio/Ambient/wind.wav", audio_test::MakeWav(spec));
    mod->Write("Audio/Ambient/Sea.wav", audio_test::MakeWav(spec));
    // This file has the right extension but no wave data, so it is listed and fails only when
    // played. The text file next to it must not be listed at all.
    mod->Write("Audio/Ambient/broken.wav", "no wave");
    mod->Write("Audio/Ambient/notes.txt", "not a sound");
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is checked here
    // before main is used.
    if (HasFatalFailure()) return;
    dialog = main->GetMapModeTools()->GetAmbientPolygons();
    ASSERT_NE(dialog, nullptr);
    list = Control<XListbox>("AmbientPolylist");
    sound = Control<XDropList>("AmbientSound");
    warning = Control<XLabel>("Warning");
    ASSERT_TRUE(list != nullptr && sound != nullptr && warning != nullptr);
    main->SetMode(EDITOR_MODE_AMBIENTPOLYGONS);
  }
  void TearDown() override {
    // The editor goes first, while the audio its preview may be using still exists.
    main.reset();
    if (audio) {
      Audio::Destroy();
      // A default output replaces the loopback one, so that later tests do not inherit it.
      AMixer::SetOutput(platform::SoundOutput());
    }
    RunningEditorTest::TearDown();
    mod.reset();
  }
  // The mixer on OpenAL's loopback device instead of a sound card.
  void StartAudio() {
    platform::SoundOutput output;
    output.loopback = true;
    output.samplesPerSecond = 22050;
    output.channels = 2;
    // The output has to be set before Initialize.
    AMixer::SetOutput(output);
    // Set before the assertion, so that TearDown cleans up after a failed Initialize too.
    audio = true;
    ASSERT_TRUE(Audio::Initialize());
  }
  template <class T>
  T* Control(const char* name) const {
    return dialog->GetDialog().GetControlOf<T>(name);
  }
  bool Click(const char* name) {
    return dialog->OnEvent(XEvent(XN_CLICKED, dialog->GetDialog().GetControl(name), 0, 0));
  }
  bool ChooseSound(const char* text) {
    const int key = sound->FindItem(text);
    EXPECT_NE(key, -1) << text;
    sound->SetSelected(key);
    // The change notice is sent by hand with the item's key, as the tool would get it from the
    // drop list. The result tells whether the tool consumed it, not whether it accepted the sound.
    return dialog->OnEvent(XEvent(XN_CHANGED, sound, key, 0));
  }
  // An ambient polygon of the scene with the sound and a square outline of
  // half size h round (x, y), as a map gives it.
  EAmbientPolygon* Polygon(const std::string& soundName, float x = 0, float y = 0, float h = 100,
                           const char* name = "Unnamed") {
    auto* polygon = dynamic_cast<EAmbientPolygon*>(scene->CreateAmbientPolygon());
    if (polygon == nullptr) return nullptr;
    polygon->SetName(name);
    EPolygon outline;
    // The corners run round the square in order; a different order would make the sides cross, and
    // the inside test of the Shift picks depends on the shape.
    for (const auto& c : {std::pair<float, float>{-h, -h}, {h, -h}, {h, h}, {-h, h}})
      outline.AddPoint(x + c.first, y + c.second, kFlatGround);
    outline.SetClosed(true);
    polygon->SetPolygon(outline);
    polygon->GetSound() = soundName.c_str();
    dialog->AddAmbientPolygon(polygon);
    return polygon;
  }
  // Polygons with the sounds "s0.wav" .. of count distinct names.
  void DistinctSounds(int count) {
    // Squares 200 wide at steps of 300 leave gaps of 100: the first spans x 4900 to 5100, the
    // second 5200 to 5400.
    for (int i = 0; i < count; ++i) Polygon("s" + std::to_string(i) + ".wav", 5000.0f + 300 * i);
  }
  std::string Warning() const { return warning->GetCaption().GetText(); }
  std::vector<std::string> Sounds() const {
    std::vector<std::string> texts;
    for (int row = 0; row < sound->GetItemCount(); ++row)
      texts.push_back(sound->GetItemTextAt(row));
    return texts;
  }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  std::unique_ptr<mapmode_test::ScratchMod> mod;
  EAmbientPolygonsDialog* dialog = nullptr;
  XListbox* list = nullptr;
  XDropList* sound = nullptr;
  XLabel* warning = nullptr;
  bool audio = false;
};

TEST_F(AmbientPolygonsDialogTest, TheModeListsTheSoundsAndNewSelectsTheNewPolygon) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "AmbientPolygons");
  // The window ends 2 above the lower edge of a desktop 480 high.
  EXPECT_EQ(window->GetRect().y, 480.0f - (window->GetRect().h + 2.0f));
  // The mod's sounds, and beneath them the base data's generated ones when
  // the build made them; sorted without case.
  std::vector<std::string> expected = {"broken.wav", "Sea.wav", "wind.wav"};
  for (const char* base : {"fire01.wav", "fire02.wav", "fire03.wav"}) {
    if (std::filesystem::exists(std::string(TARVEX_EDITOR_DATA_DIR) + "base/Audio/Ambient/" + base))
      expected.emplace_back(base);
  }
  // A plain comparison would put "Sea.wav" before "broken.wav", because capitals sort before small
  // letters.
  std::sort(expected.begin(), expected.end(), [](const std::string& x, const std::string& y) {
    return strcasecmp(x.c_str(), y.c_str()) < 0;
  });
  EXPECT_EQ(Sounds(), expected);
  EXPECT_EQ(Warning(), "");

  ASSERT_TRUE(Click("New"));
  EAmbientPolygon* polygon = dialog->GetSelected();
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(list->GetItemCount(), 1);
  // The same pointer, not an equal outline: the polygon editor works on the actor's own polygon.
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), polygon->GetPolygon());
  EXPECT_TRUE(main->GetPolygonEditor()->IsShown());
  // Its empty sound matches no entry: the last is shown.
  EXPECT_STREQ(sound->GetItemText(sound->GetSelected()), "wind.wav");
  EXPECT_TRUE(ChooseSound("Sea.wav"));
  EXPECT_STREQ(polygon->GetSound().GetText(), "Sea.wav");
  // Written past the tool, so Select is needed to bring the drop list up to date. The entry is
  // found without regard to case and shown in the file's spelling.
  polygon->GetSound() = "SEA.WAV";
  dialog->Select(polygon);
  EXPECT_STREQ(sound->GetItemText(sound->GetSelected()), "Sea.wav");
}

TEST_F(AmbientPolygonsDialogTest, At32DistinctSoundsNewOnlyWarns) {
  DistinctSounds(32);
  EXPECT_FALSE(EAmbientPolygonsDialog::CanAddSound());
  // The polygons came in without New, so the mode is left and entered again before the warning is
  // read.
  main->SetMode(EDITOR_MODE_SCENE);
  main->SetMode(EDITOR_MODE_AMBIENTPOLYGONS);
  EXPECT_EQ(Warning(), EAmbientPolygonsDialog::kLimitWarning);
  const int count = list->GetItemCount();
  // The click counts as consumed even though no polygon is made.
  EXPECT_TRUE(Click("New"));
  EXPECT_EQ(list->GetItemCount(), count);
  EXPECT_EQ(Warning(), EAmbientPolygonsDialog::kLimitWarning);

  // Deleting one of them makes room again.
  dialog->Select(dynamic_cast<EAmbientPolygon*>(scene->GetActor(list->GetItemDataAt(0))));
  EXPECT_TRUE(Click("Delete"));
  // 31 names are left, one below the limit.
  EXPECT_EQ(Warning(), "");
  EXPECT_TRUE(EAmbientPolygonsDialog::CanAddSound());
}

TEST_F(AmbientPolygonsDialogTest, A32ndNameIsRefusedWhileANameInUseIsAlwaysTaken) {
  DistinctSounds(30);
  Polygon("Rain.wav", -3000);
  // "Rain" and "rain" count once: 31 names.
  Polygon("rain.WAV", -2500);
  EXPECT_TRUE(EAmbientPolygonsDialog::CanAddSound());
  ASSERT_TRUE(Click("New"));
  EAmbientPolygon* polygon = dialog->GetSelected();
  ASSERT_NE(polygon, nullptr);
  EXPECT_TRUE(ChooseSound("wind.wav"));
  // At 31 names New still works, but a further name for the new polygon is refused and its sound
  // stays empty.
  EXPECT_STREQ(polygon->GetSound().GetText(), "");
  EXPECT_EQ(Warning(), EAmbientPolygonsDialog::kLimitWarning);
  // The drop list keeps showing the refused choice, so what it shows is not proof of the polygon's
  // sound.
  EXPECT_STREQ(sound->GetItemText(sound->GetSelected()), "wind.wav");

  // A sound another polygon uses fits.
  polygon->GetSound() = "s3.wav";
  // The file must exist and FillSounds must run before ChooseSound can find the entry. Its content
  // does not matter, as nothing plays it.
  mod->Write("Audio/Ambient/s3.wav", "x");
  dialog->FillSounds();
  EXPECT_TRUE(ChooseSound("s3.wav"));
  EXPECT_STREQ(polygon->GetSound().GetText(), "s3.wav");
  EXPECT_EQ(Warning(), "");
}

TEST_F(AmbientPolygonsDialogTest, AShiftClickPicksByTheInsideAndIsAlwaysConsumed) {
  EAmbientPolygon* west = Polygon("wind.wav", -1000, 0, 200);
  EAmbientPolygon* east = Polygon("Sea.wav", 1000, 0, 200);
  ASSERT_TRUE(west != nullptr && east != nullptr);
  dialog->Select(east);
  float sx = 0, sy = 0;
  // West covers x from -1200 to -800 and y from -200 to 200, so this point is well inside it and
  // far from its corners.
  camera->ScreenOf(OstVector_cl(-1000, 50, kFlatGround), sx, sy);
  HoldKey(kModifierShift);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CLICKED, desktop, sx, sy)));
  EXPECT_EQ(dialog->GetSelected(), west);
  // The origin lies between west's edge at -800 and east's at 800. The click hits neither, is
  // consumed all the same and leaves the selection alone.
  camera->ScreenOf(OstVector_cl(0, 0, kFlatGround), sx, sy);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CLICKED, desktop, sx, sy)));
  HoldKey(kModifierShift, false);
  EXPECT_EQ(dialog->GetSelected(), west);
  // The outline tool's notices change nothing.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, nullptr, west->GetPolygon(), 0)));
}

TEST_F(AmbientPolygonsDialogTest, PlayOfAMissingFileLogsTheLine) {
  StartAudio();
  const int key = sound->FindItem("broken.wav");
  ASSERT_NE(key, -1);
  // No change notice is sent and no polygon is selected: Play takes the sound from the drop list
  // itself.
  sound->SetSelected(key);
  EXPECT_TRUE(Click("Play"));
  EXPECT_FALSE(dialog->IsPreviewPlaying());
  EXPECT_EQ(console.Count("Couldnt reference sound mod:/Audio/Ambient/broken.wav"), 1);
}

TEST_F(AmbientPolygonsDialogTest, PlayLoopsThePreviewUntilStopOrLeavingTheMode) {
  StartAudio();
  sound->SetSelected(sound->FindItem("wind.wav"));
  EXPECT_TRUE(Click("Play"));
  EXPECT_TRUE(dialog->IsPreviewPlaying());
  EXPECT_TRUE(Click("Stop"));
  EXPECT_FALSE(dialog->IsPreviewPlaying());
  EXPECT_TRUE(Click("Play"));
  // A second Play does not act as a toggle; the preview goes on.
  EXPECT_TRUE(Click("Play"));
  EXPECT_TRUE(dialog->IsPreviewPlaying());
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(dialog->IsPreviewPlaying());
}

TEST_F(AmbientPolygonsDialogTest, DeleteAndAMapLoadKeepTheListTrue) {
  ASSERT_NE(Polygon("wind.wav", -1000, 0, 200, "kept"), nullptr);
  ASSERT_NE(Polygon("Sea.wav", 1000, 0, 200, "gone"), nullptr);
  // Row 0 is "gone", although "kept" was added before it; the assertion below makes sure the right
  // one is deleted.
  dialog->Select(dynamic_cast<EAmbientPolygon*>(scene->GetActor(list->GetItemDataAt(0))));
  ASSERT_STREQ(dialog->GetSelected()->GetName().GetText(), "gone");
  // The ID is read now because the deletion clears the selection.
  const int id = dialog->GetSelected()->GetID();
  EXPECT_TRUE(Click("Delete"));
  EXPECT_EQ(dialog->GetSelected(), nullptr);
  EXPECT_FALSE(main->GetPolygonEditor()->IsShown());
  EXPECT_NE(scene->FindRemovedActor(id), nullptr);
  // Recalc is consumed with nothing selected too.
  EXPECT_TRUE(Click("Recalc"));

  const std::string path = "local:" + folder + "/ambient.txm";
  ASSERT_TRUE(main->SaveMap(path.c_str()));
  ASSERT_TRUE(main->LoadMap(path.c_str()));
  // The load also drops the removed actors that the scene was still holding.
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_STREQ(list->GetItemAt(0)->text.GetText(), "kept");
  // The load made new actors, so the polygon is looked up again through the ID in its list row;
  // pointers from before the load must not be used.
  auto* read = dynamic_cast<EAmbientPolygon*>(scene->GetActor(list->GetItemDataAt(0)));
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetSound().GetText(), "wind.wav");
}

}  // namespace
