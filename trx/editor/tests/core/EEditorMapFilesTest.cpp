// The editor's map files: loading the fixtures of the map-file versions,
// save and load again, the "&Map" commands with their questions and file
// requesters (answered by the test), the change of mod and the raw
// heightmap files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Game/mods/EModManager.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/files/BLFSDevices.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor_test/FakeToolkitDialogs.h"
#include "editor_test/LoggedStep.h"
#include "editor_test/RunningEditor.h"
#include "world/mapactors/EMapFile.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/scene/ESceneMapFile.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XMenu.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui/dialogs/XMessageBox.h"
#include "platform_test/ReadFile.h"

namespace {

using Bytes = std::vector<char>;

// Takes a plain path as Scratch() gives it, without the "local:" of Url().
Bytes ReadBytes(const std::string& path) {
  return test_support::ReadFile<Bytes>(path);
}

// An output stream does not create folders, so the parent is made first. Binary mode keeps the
// bytes as given, and the file is closed on return, ready to be loaded.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The scene's map services with the editor's map loader as the test gives
// it (the program's loads through the editor).
class EMapFileServicesProbe : public EMapFileServices {
 public:
  // Registers itself for as long as it lives. A test declares it as a local before the clicks that
  // make a new map, and it is unregistered at the end of the test body, before TearDown destroys
  // the editor.
  explicit EMapFileServicesProbe(std::function<bool(const char*)> load) : m_load(std::move(load)) {
    Set(this);
  }
  ~EMapFileServicesProbe() override { Set(nullptr); }
  // The registered pointer is this very object, and a copy's destructor would unregister the
  // original, so copying is ruled out.
  EMapFileServicesProbe(const EMapFileServicesProbe&) = delete;
  EMapFileServicesProbe& operator=(const EMapFileServicesProbe&) = delete;
  bool LoadEditorMap(const char* path) override { return m_load(path); }

 private:
  std::function<bool(const char*)> m_load;
};

// The mod reloads of the program reduced to the editor's part.
class EditorModReloads : public EModReloads {
 public:
  void RescanPrototypes() override {}
  void LoadMaterials() override {}
  // The one reload with an effect here: it passes the change of mod on to the running editor, if
  // there is one. The empty overrides satisfy the interface.
  void LoadDefaultMap() override {
    if (EEditor* editor = EEditor::Get()) editor->OnModSwitched();
  }
  void ReloadGammaRamp() override {}
  void SwitchCommands() override {}
  void ReloadSquadCatalogue() override {}
};

using editor_test::FakeMessageBox;
using editor_test::FakeRequester;

// Replaces the global message box and file requester with fakes that record what they are shown. A
// test plays the user: ClickItem() picks a menu command, Answer() presses a button of the question
// and Choose() picks a file, and all of them end in events sent to the editor.
class EditorMapFiles : public editor_test::RunningEditorTest {
 protected:
  void BeforeStart() override {
    // The last argument of SetHeightmap is the number of samples, width times height: 3 * 3 = 9.
    const uint16_t samples[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(scene->SetHeightmap(3, 3, samples, 9));
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    // The boxes in place before the test are remembered, because the setters below replace global
    // pointers that TearDown has to put back.
    previousBox = XGetMessageBox();
    previousRequester = XGetFileRequester();
    box = std::make_unique<FakeMessageBox>();
    requester = std::make_unique<FakeRequester>();
    XSetMessageBox(box.get());
    XSetFileRequester(requester.get());
    // The version test looks up tx_shadow_object and uses it without a null check, so the
    // variables must exist. One that is registered already is left alone; those made here are held
    // in ownVars and go with the fixture.
    for (const char* name : {"tx_shadow_object", "tx_shadow_terrain"}) {
      if (BLConsoleVarRegistry::GetInstance()->Find(name) == nullptr)
        ownVars.push_back(std::make_unique<BLConsoleVar>(name, "64", 0, nullptr));
    }
  }
  // The order matters: the global pointers are put back before the fakes they point to are freed,
  // and the editor goes before the fakes and the console variables it may still use.
  void TearDown() override {
    XSetMessageBox(previousBox);
    XSetFileRequester(previousRequester);
    main.reset();
    requester.reset();
    box.reset();
    ownVars.clear();
    RunningEditorTest::TearDown();
  }

  // The fixture maps are only read; what a test writes goes to its own folder through Scratch() or
  // Url().
  static std::string Fixture(const char* name) {
    return std::string("local:") + TARVEX_TEST_MAPS_DIR + "/" + name;
  }
  std::string Scratch(const std::string& name) const { return folder + "/" + name; }
  std::string Url(const std::string& name) const { return "local:" + Scratch(name); }
  // The sum of both lists, so a count of 4 does not say how many are positive and how many
  // negative.
  static int ConditionCount() {
    EMissionConditions* conditions = EMissionConditions::GetMissionConditions();
    return conditions->GetPositive().GetCount() + conditions->GetNegative().GetCount();
  }
  // Calling back() on an empty vector is undefined, so a silent console gives an empty string.
  std::string LastLine() const { return console.lines.empty() ? "" : console.lines.back(); }
  // The event carries no sender: which question it answers follows from the editor's pending
  // state, such as IsNewPending() or IsNewAfterSave().
  bool Answer(int type) { return main->OnEvent(XEvent(type, nullptr)); }
  // The path has to be in the requester before the event is sent, since the event itself tells
  // only that a file was chosen.
  bool Choose(const std::string& path) {
    requester->chosen = path.c_str();
    return main->OnEvent(XEvent(editor_event::kFileChosen, nullptr));
  }
  bool ClickItem(XMenuItem* item) { return Click(*main, item); }
  // A step in the history, so that a reset shows.
  void AddStep() { main->AddCommand(new editor_test::LoggedStep("step", 10, &log), 1); }
  size_t HistorySize() const { return main->GetUndoManager()->GetUndoList().size(); }
  // One "title / text" string for each box since the start of the test, so that a whole sequence
  // of questions can be compared at once.
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& shown : box->shown) titles.push_back(shown.title + " / " + shown.text);
    return titles;
  }

  XMessageBox* previousBox = nullptr;
  XFileRequester* previousRequester = nullptr;
  std::unique_ptr<FakeMessageBox> box;
  std::unique_ptr<FakeRequester> requester;
  std::vector<std::unique_ptr<BLConsoleVar>> ownVars;
  std::vector<std::string> log;
};

TEST_F(EditorMapFiles, TheFixturesOfTheFileVersionsLoad) {
  BLConsoleVar* shadow = BLConsoleVarRegistry::GetInstance()->Find("tx_shadow_object");
  // 48 differs from the 32 expected after file_259.txm, so a value still at 48 shows that a load
  // left the variable alone.
  shadow->SetString("48");
  // 257: no conditions (the lists emptied) and no shadow values.
  EMissionConditions::GetMissionConditions()->AddPositive();
  ASSERT_TRUE(main->LoadMap(Fixture("file_257.txm").c_str())) << LastLine();
  EXPECT_EQ(ConditionCount(), 0);
  EXPECT_EQ(shadow->GetInt(), 48);
  // 258: the conditions only.
  ASSERT_TRUE(main->LoadMap(Fixture("file_258.txm").c_str())) << LastLine();
  EXPECT_EQ(ConditionCount(), 4);
  EXPECT_EQ(shadow->GetInt(), 48);
  // 259: the shadow values too.
  ASSERT_TRUE(main->LoadMap(Fixture("file_259.txm").c_str())) << LastLine();
  EXPECT_EQ(shadow->GetInt(), 32);
}

TEST_F(EditorMapFiles, ARefusedFileLeavesAnEmptySceneTheSceneModeAndNoHistory) {
  // Each pass first loads a good map, leaves the scene mode and records a step, so that there is a
  // state for the refused load to reset.
  for (const char* fixture : {"refused_file_260.txm", "refused_magic.txm"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(main->LoadMap(Fixture("file_259.txm").c_str()));
    main->SetMode(EDITOR_MODE_TERRAIN);
    AddStep();
    // Cleared so that the line checked below comes from the refused load and not from the good one
    // before it.
    console.lines.clear();
    EXPECT_FALSE(main->LoadMap(Fixture(fixture).c_str()));
    EXPECT_EQ(LastLine(), "?Invalid map version");
    // By the time the version is refused, the load has already reset mode and history, and the
    // earlier state is not put back. A path that does not exist is caught before that, as the next
    // test shows.
    EXPECT_EQ(main->GetEditorMode(), EDITOR_MODE_SCENE);
    EXPECT_EQ(HistorySize(), 0u);
    EXPECT_EQ(ConditionCount(), 0);
    // Cursor and devices are back.
    EXPECT_TRUE(desktop->IsCursorShown());
  }
}

TEST_F(EditorMapFiles, AMissingPathChangesNothing) {
  main->SetMode(EDITOR_MODE_TERRAIN);
  AddStep();
  int forgotten = 0;
  // The first hook of the pair is the tool's reset, which a load calls before it reads; the second
  // one, used in the mod test, may be null like here.
  main->AddToolHooks({[&forgotten] { ++forgotten; }, nullptr});
  EXPECT_FALSE(main->LoadMap(Url("none.txm").c_str()));
  EXPECT_EQ(main->GetEditorMode(), EDITOR_MODE_TERRAIN);
  EXPECT_EQ(HistorySize(), 1u);
  EXPECT_EQ(forgotten, 0);
  // A map that loads resets the tools first; the cursor is hidden while it
  // is read (up to the overview's refresh) and shown again after.
  bool cursorWhileReading = true;
  // The hook runs inside LoadMap, which makes it a probe for the cursor in the middle of the load.
  // The flag starts as true, so a hook that is not called fails the check too.
  main->GetMapHooks().refreshOverview = [this, &cursorWhileReading] {
    cursorWhileReading = desktop->IsCursorShown();
  };
  ASSERT_TRUE(main->LoadMap(Fixture("file_259.txm").c_str()));
  EXPECT_FALSE(cursorWhileReading);
  EXPECT_TRUE(desktop->IsCursorShown());
  EXPECT_EQ(forgotten, 1);
  EXPECT_EQ(HistorySize(), 0u);
}

TEST_F(EditorMapFiles, SaveLoadAndSaveAgainGiveTheSameBytes) {
  // The comparison is between two files the editor wrote itself. The fixture only supplies the
  // content and need not match them byte for byte.
  ASSERT_TRUE(main->LoadMap(Fixture("file_259.txm").c_str()));
  ASSERT_TRUE(main->SaveMap(Url("a.txm").c_str()));
  ASSERT_TRUE(main->LoadMap(Url("a.txm").c_str()));
  ASSERT_TRUE(main->SaveMap(Url("b.txm").c_str()));
  const Bytes first = ReadBytes(Scratch("a.txm"));
  // Two empty files would also be equal, so the first must have some length.
  EXPECT_GT(first.size(), 8u);
  EXPECT_EQ(ReadBytes(Scratch("b.txm")), first);
}

TEST_F(EditorMapFiles, AFailedSaveShowsItsBoxAndKeepsTheOldFile) {
  WriteBytes(Scratch("old.txm"), Bytes{'o', 'l', 'd'});
  // The writer's temporary name taken by a folder: the write fails even for
  // a user the file modes do not stop.
  std::filesystem::create_directories(Scratch("old.txm.tmp"));
  ASSERT_TRUE(ClickItem(main->GetSaveMapItem()));
  ASSERT_TRUE(Choose(Url("old.txm")));
  EXPECT_EQ(Titles(), std::vector<std::string>{"Error / Could not save map"});
  // A mere notice: type 0 and no handler, so no answer comes back to the editor. The questions
  // have type 1 and the editor as their handler.
  EXPECT_EQ(box->shown.back().type, 0);
  EXPECT_EQ(box->shown.back().handler, nullptr);
  EXPECT_EQ(ReadBytes(Scratch("old.txm")), (Bytes{'o', 'l', 'd'}));
  // The path becomes the current map only when the save succeeds.
  EXPECT_TRUE(main->GetCurrentMapPath().IsEmpty());
  // The load requester's failure has its own box.
  ASSERT_TRUE(ClickItem(main->GetLoadMapItem()));
  // The load command asks about saving first; the second button declines, and only then is the
  // load requester open for Choose().
  ASSERT_TRUE(Answer(editor_event::kSecondButton));
  ASSERT_TRUE(Choose(Fixture("refused_magic.txm")));
  EXPECT_EQ(box->shown.back().title + " / " + box->shown.back().text, "Error / Could not load map");
}

TEST_F(EditorMapFiles, NewThenFirstThenSecondMakesTheNewMapWithoutSaving) {
  int newMaps = 0;
  // Counts the requests without loading a map, so what else changes in this test is the editor's
  // own doing.
  EMapFileServicesProbe probe([&newMaps](const char*) {
    ++newMaps;
    return true;
  });
  AddStep();
  ASSERT_TRUE(ClickItem(main->GetNewMapItem()));
  // The two questions are two states: the first button moves from "new pending" to "new after
  // save", and the answer to the second question leaves that state as well.
  EXPECT_TRUE(main->IsNewPending());
  ASSERT_TRUE(Answer(editor_event::kFirstButton));
  EXPECT_FALSE(main->IsNewPending());
  EXPECT_TRUE(main->IsNewAfterSave());
  ASSERT_TRUE(Answer(editor_event::kSecondButton));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"New Map? / Do you want to create a new map?",
                                                "Save first? / Do you want to save the map "
                                                "first?"}));
  EXPECT_EQ(box->shown.front().type, 1);
  EXPECT_EQ(box->shown.front().handler, main.get());
  // Declining the save must not open a file requester on the way to the new map.
  EXPECT_TRUE(requester->opened.empty());
  EXPECT_EQ(newMaps, 1);
  // The probe loads nothing, so it is the editor that drops the step added above.
  EXPECT_EQ(HistorySize(), 0u);
  EXPECT_FALSE(main->IsNewAfterSave());
}

TEST_F(EditorMapFiles, NewThenFirstThenFirstSavesThenMakesTheNewMap) {
  std::vector<std::string> order;
  // Records the path as well as the moment, to check both the default map's name and that it is
  // asked for after the save.
  EMapFileServicesProbe probe([&order](const char* path) {
    order.push_back(std::string("new map from ") + path);
    return true;
  });
  ASSERT_TRUE(main->LoadMap(Fixture("file_259.txm").c_str()));
  ASSERT_TRUE(ClickItem(main->GetNewMapItem()));
  ASSERT_TRUE(Answer(editor_event::kFirstButton));
  // The second press of the first button answers "Save first?" and opens the save requester.
  ASSERT_TRUE(Answer(editor_event::kFirstButton));
  ASSERT_EQ(requester->opened.size(), 1u);
  const FakeRequester::Opened& save = requester->opened.front();
  EXPECT_EQ(save.title, "Save map");
  EXPECT_EQ(save.extension, ".txm");
  EXPECT_EQ(save.filters, "*.txm");
  EXPECT_EQ(save.flags, XFileRequester::kModeSave | XFileRequester::kFixMod);
  // The tag is the menu item of the command, which sets this requester apart from the load
  // command's.
  EXPECT_EQ(save.tag, main->GetSaveMapItem());
  // The new map has to wait for the file to be chosen and written; made earlier, it would replace
  // the map that is still to be saved.
  EXPECT_TRUE(order.empty());
  ASSERT_TRUE(Choose(Url("saved.txm")));
  EXPECT_TRUE(std::filesystem::exists(Scratch("saved.txm")));
  // The probe has loaded nothing over it, so the saved file is still the current map.
  EXPECT_STREQ(main->GetCurrentMapPath().GetText(), Url("saved.txm").c_str());
  EXPECT_EQ(order, std::vector<std::string>{"new map from mod:/maps/default/default.txm"});
  EXPECT_FALSE(main->IsNewAfterSave());
  // The next save requester starts at the current map.
  ASSERT_TRUE(ClickItem(main->GetSaveMapItem()));
  EXPECT_EQ(requester->preset, Url("saved.txm"));
}

TEST_F(EditorMapFiles, LoadThenSecondOpensTheLoadRequesterAtOnce) {
  ASSERT_TRUE(ClickItem(main->GetLoadMapItem()));
  EXPECT_EQ(Titles(), std::vector<std::string>{"Save first? / Do you want to save the map first?"});
  EXPECT_TRUE(main->IsLoadPending());
  ASSERT_TRUE(Answer(editor_event::kSecondButton));
  EXPECT_FALSE(main->IsLoadPending());
  ASSERT_EQ(requester->opened.size(), 1u);
  const FakeRequester::Opened& load = requester->opened.front();
  EXPECT_EQ(load.title, "Load map");
  EXPECT_EQ(load.extension, ".txm");
  EXPECT_EQ(load.filters, "*.txm");
  EXPECT_EQ(load.flags, XFileRequester::kModeOpen | XFileRequester::kFixMod);
  EXPECT_EQ(load.tag, main->GetLoadMapItem());
  int walks = 0;
  // The hook for missing objects runs once for a map loaded through the requester.
  main->GetMapHooks().replaceMissing = [&walks] { ++walks; };
  ASSERT_TRUE(Choose(Fixture("file_258.txm")));
  EXPECT_EQ(ConditionCount(), 4);
  EXPECT_STREQ(main->GetCurrentMapPath().GetText(), Fixture("file_258.txm").c_str());
  EXPECT_EQ(walks, 1);
  // Still the one question from the start: the load succeeded and showed no error box.
  EXPECT_EQ(box->shown.size(), 1u);
}

TEST_F(EditorMapFiles, LoadThenFirstSavesThenOpensTheLoadRequester) {
  ASSERT_TRUE(main->LoadMap(Fixture("file_259.txm").c_str()));
  ASSERT_TRUE(ClickItem(main->GetLoadMapItem()));
  ASSERT_TRUE(Answer(editor_event::kFirstButton));
  ASSERT_EQ(requester->opened.size(), 1u);
  EXPECT_EQ(requester->opened.back().title, "Save map");
  // One command, two requesters in turn: finishing the save opens the load requester without
  // another click.
  ASSERT_TRUE(Choose(Url("first.txm")));
  ASSERT_EQ(requester->opened.size(), 2u);
  EXPECT_EQ(requester->opened.back().title, "Load map");
  // The pending state ends when the load requester opens, not when a file is chosen in it.
  EXPECT_FALSE(main->IsLoadPending());
}

TEST_F(EditorMapFiles, SaveThenCancelDoesNothing) {
  ASSERT_TRUE(ClickItem(main->GetSaveMapItem()));
  ASSERT_EQ(requester->opened.size(), 1u);
  // The editor does not take a cancel as handled, unlike the choice of a file, for which OnEvent
  // returns true.
  EXPECT_FALSE(main->OnEvent(XEvent(XN_FILECANCEL, nullptr)));
  EXPECT_TRUE(box->shown.empty());
  EXPECT_TRUE(main->GetCurrentMapPath().IsEmpty());
  EXPECT_FALSE(main->IsLoadPending());
  EXPECT_FALSE(main->IsNewAfterSave());
}

TEST_F(EditorMapFiles, TheAutosaveAsksTheEditor) {
  // The editor registers itself as the scene's service, so the autosave reaches SaveMap without
  // knowing the editor.
  EXPECT_EQ(ESceneEditorServices::Get(), main.get());
  EXPECT_TRUE(ESceneEditorServices::Get()->IsAutosaveOn());
  ASSERT_TRUE(ESceneEditorServices::Get()->SaveMap(Url("auto.txm").c_str()));
  EXPECT_TRUE(std::filesystem::exists(Scratch("auto.txm")));
  main.reset();
  // With the editor gone the service is still not null but answers that autosave is off, so the
  // scene can ask at any time.
  EXPECT_NE(ESceneEditorServices::Get(), nullptr);
  EXPECT_FALSE(ESceneEditorServices::Get()->IsAutosaveOn());
}

TEST_F(EditorMapFiles, APlacementPrototypeIsHeldUntilTheNextMap) {
  // The prototype lives on the stack while the editor is destroyed only in TearDown. The editor's
  // reference must therefore be given up by the load, before this object goes out of scope.
  EPrototype prototype(4, "Objects", "bench", "mod:Prototypes/Objects/bench.txp");
  main->SetPlacementPrototype(&prototype);
  EXPECT_EQ(prototype.GetRefCount(), 1);
  ASSERT_TRUE(main->LoadMap(Fixture("file_259.txm").c_str()));
  EXPECT_EQ(main->GetPlacementPrototype(), nullptr);
  EXPECT_EQ(prototype.GetRefCount(), 0);
}

TEST_F(EditorMapFiles, AModSelectedWhileTheEditorRunsLoadsItsDefaultMap) {
  // A program folder of the test's own: the base data's default map without
  // conditions, the mod's with two.
  const std::string exec = Scratch("program");
  // The maps are told apart by their conditions: the base map is saved with 0 and the mod's with 1
  // + 1 = 2.
  EMissionConditions::GetMissionConditions()->Clear();
  std::filesystem::create_directories(exec + "/base/Maps/default");
  ASSERT_TRUE(main->SaveMap(Url("program/base/Maps/default/default.txm").c_str()));
  EMissionConditions::GetMissionConditions()->AddPositive();
  EMissionConditions::GetMissionConditions()->AddNegative();
  std::filesystem::create_directories(exec + "/mods/fixture/Maps/default");
  ASSERT_TRUE(main->SaveMap(Url("program/mods/fixture/Maps/default/default.txm").c_str()));
  // Emptied again, so that the 2 counted at the end can come only from the mod's map.
  EMissionConditions::GetMissionConditions()->Clear();
  // Set before the scan, so that mods/fixture below this folder is among the mods found.
  BLGetFileSettings().execDir = (exec + "/").c_str();
  BLFSDeviceMod modDevice;
  EditorModReloads reloads;
  // The reloads object is a local: it is registered for the switch and taken out again right after
  // it.
  EModReloads::Set(&reloads);
  EModManager mods;
  mods.Scan();
  std::vector<std::string> order;
  main->GetMapHooks().reloadBrowser = [&order] { order.push_back("browser reload"); };
  main->GetMapHooks().refreshOverview = [&order] { order.push_back("overview"); };
  main->GetMapHooks().selectFirstBrowserGroup = [&order] { order.push_back("first group"); };
  main->AddToolHooks({nullptr, [&order] { order.push_back("tool lists"); }});
  // The switch calls LoadDefaultMap of the reloads, which calls the editor's OnModSwitched; that
  // loads the map and runs the hooks set above.
  mods.SelectMod(u"fixture");
  EModReloads::Set(nullptr);
  EXPECT_EQ(ConditionCount(), 2);
  // The browser is reloaded before the map, the overview is refreshed while the map is read, and
  // the browser group and the tools' lists follow at the end.
  EXPECT_EQ(order,
            (std::vector<std::string>{"browser reload", "overview", "first group", "tool lists"}));
}

TEST_F(EditorMapFiles, RawHeightmapsOfTheWrongSizeAreRefused) {
  std::vector<uint16_t> samples(33 * 33);
  // The largest value is 1088 * 31 = 33728, which fits 16 bits, so all samples differ and a
  // swapped or shifted one shows.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>(i * 31);
  ASSERT_TRUE(scene->SetHeightmap(33, 33, samples.data(), samples.size()));
  std::vector<std::vector<int>> refreshed;
  main->GetMapHooks().refreshTerrain = [&refreshed](int x, int y, int w, int h) {
    refreshed.push_back({x, y, w, h});
  };
  // 33 * 33 samples of 2 bytes make 2178, so these files are one byte too short and one too long.
  for (size_t size : {2177u, 2179u}) {
    SCOPED_TRACE(size);
    WriteBytes(Scratch("wrong.raw"), Bytes(size, 7));
    console.lines.clear();
    EXPECT_FALSE(main->LoadHeightmapRaw(Url("wrong.raw").c_str()));
    ASSERT_FALSE(console.lines.empty());
    // Position 0 means that the line starts with '?', the mark of an error line; the file's name
    // must be in it too.
    EXPECT_EQ(LastLine().rfind('?', 0), 0u) << LastLine();
    EXPECT_NE(LastLine().find("wrong.raw"), std::string::npos) << LastLine();
    // The size is checked before a sample is written: a refused file leaves the whole heightmap as
    // it was.
    EXPECT_EQ(scene->GetHeightmap(), samples);
  }
  EXPECT_TRUE(refreshed.empty());
  // 2178 bytes: every sample, little-endian, row by row.
  Bytes right(2178, 0);
  // The low byte comes first: 0x34, 0x12 is the sample 0x1234. Byte 2177 is the high byte of the
  // last sample, number 1088, which gives 0xab00.
  right[0] = 0x34;
  right[1] = 0x12;
  right[2177] = static_cast<char>(0xab);
  WriteBytes(Scratch("right.raw"), right);
  ASSERT_TRUE(main->LoadHeightmapRaw(Url("right.raw").c_str()));
  EXPECT_EQ(scene->GetHeightmap()[0], 0x1234);
  EXPECT_EQ(scene->GetHeightmap()[33 * 33 - 1], 0xab00);
  // One refresh that covers the whole map, and not one for each row.
  EXPECT_EQ(refreshed, (std::vector<std::vector<int>>{{0, 0, 33, 33}}));
  // Saved and loaded again: the same samples.
  ASSERT_TRUE(scene->SetHeightmap(33, 33, samples.data(), samples.size()));
  ASSERT_TRUE(main->SaveHeightmapRaw(Url("round.raw").c_str()));
  EXPECT_EQ(ReadBytes(Scratch("round.raw")).size(), 2178u);
  // Zeroed, so that the samples compared below can come only from the file.
  scene->GetHeightmap().assign(33 * 33, 0);
  ASSERT_TRUE(main->LoadHeightmapRaw(Url("round.raw").c_str()));
  EXPECT_EQ(scene->GetHeightmap(), samples);
}

TEST_F(EditorMapFiles, AFailedRawSaveKeepsTheOldFile) {
  WriteBytes(Scratch("old.raw"), Bytes{'o', 'l', 'd'});
  // A folder under the temporary name blocks the raw writer in the same way as the map writer
  // above.
  std::filesystem::create_directories(Scratch("old.raw.tmp"));
  console.lines.clear();
  EXPECT_FALSE(main->SaveHeightmapRaw(Url("old.raw").c_str()));
  EXPECT_EQ(LastLine().rfind('?', 0), 0u) << LastLine();
  EXPECT_EQ(ReadBytes(Scratch("old.raw")), (Bytes{'o', 'l', 'd'}));
}

}  // namespace
