// The editor's main object: its menus and toolbar after the start, the
// modes, the routing of the 3D view's events and the world model's steps.
#include "Scripting/commands/ScriptEditorServices.h"
#include "Scripting/game/ScriptGame.h"
#include "Game/mods/EModManager.h"
#include "baselib/app/BLScriptHost.h"
#include "editor/core/EEditor.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/LoggedStep.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A tool handler that records what it is told and takes what it is set to.
class RecordingTool : public XEventHandler {
 public:
  // The type is recorded before the answer is given, so a declined event is counted too; the
  // answer is whatever takes holds at that moment.
  bool OnEvent(const XEvent& event) override {
    types.push_back(event.type);
    return takes;
  }
  std::vector<int> types;
  bool takes = false;
};

// Adds nothing to its base, whose main, desktop, scene and folder the tests below use directly.
class EditorCore : public editor_test::RunningEditorTest {};

TEST_F(EditorCore, TheStartBuildsTheMenusAndTheToolbarInOrder) {
  EXPECT_EQ(EEditor::Get(), main.get());
  // The cast can give null and the loop below dereferences the bar, so the check after it has to
  // stop the test.
  auto* bar = dynamic_cast<XMenuBar*>(desktop->GetMenuBar());
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> menus;
  // GetMenu answers null past the last menu, and that null ends the loop.
  for (int i = 0; bar->GetMenu(i) != nullptr; ++i)
    menus.push_back(bar->GetMenu(i)->GetCaption().GetText());
  EXPECT_EQ(menus, (std::vector<std::string>{"&Game", "&Tools", "&Map", "&Edit", "&Scripts",
                                             "M&odifications", "&?"}));
  EXPECT_EQ(Captions(main->GetMapMenu()),
            (std::vector<std::string>{"&New map[Ctrl+N]", "-", "&Load map[Ctrl+L]",
                                      "&Save map[Ctrl+S]"}));
  const std::vector<std::string> edit = Captions(main->GetEditMenu());
  const std::vector<std::string> firstItems(edit.begin(), edit.begin() + 9);
  EXPECT_EQ(firstItems,
            (std::vector<std::string>{"&Undo[Ctrl+Z]", "&Redo[Ctrl+Y]",
                                      "Show undo h&istory[Ctrl+Shift+Z]", "-", "&Copy[Ctrl+C]",
                                      "&Paste[Ctrl+V]", "-", "&Scene[F1]", "&Terrain[F2]"}));
  ASSERT_GE(edit.size(), 8u);
  // Compared from the end: the entries between the first nine and these eight are not checked, so
  // a new one in the middle does not break the test.
  EXPECT_EQ(std::vector<std::string>(edit.end() - 8, edit.end()),
            (std::vector<std::string>{"M&aterials[Ctrl+Shift+A]", "&Messages[Shift+Ctrl+M]", "-",
                                      "C&enter camera", "Show &Navigator[Ctrl+Shift+N]",
                                      "Show &heightmap[Ctrl+Shift+H]", "Reset Traits[Ctrl+Shift+R]",
                                      "&Object overview[Shift+Ctrl+O]"}));
  EXPECT_FALSE(main->GetModeEntry(EDITOR_MODE_FORCES)->item->IsActive());

  EToolbar* toolbar = main->GetToolbar();
  std::vector<std::string> items;
  for (int i = 0; i < toolbar->GetItemCount(); ++i)
    items.push_back(toolbar->GetItem(i)->GetCaption().GetText());
  EXPECT_EQ(items,
            (std::vector<std::string>{" &Hide/Show  ", "Delete", "Copy", "Paste", "Properties",
                                      "Map/Cam bounds", "Snap Angles", "AutoSave", "Loop Particles",
                                      "Lights: Game", "Undo", "Redo"}));
  // The toolbar's first slot and the tool menu bar show the same menu object, hence a comparison
  // of pointers and not of captions.
  EXPECT_EQ(main->GetToolMenuBar()->GetMenu(0), main->GetHideShowMenu());
  EXPECT_EQ(desktop->GetEventHandler(), main.get());
  EXPECT_STREQ(main->GetTagMarkerName().GetText(), "mod:Prototypes/Objects/Misc/3dcursor.txp");
  EXPECT_EQ(main->GetEditorMode(), EDITOR_MODE_SCENE);
  // In the scene mode the editor is its own handler, which the first steps of the mode test below
  // rely on.
  EXPECT_EQ(main->GetActiveHandler(), main.get());
}

TEST_F(EditorCore, ModesRunTheirLeavingAndEnteringCallsFromTheTable) {
  std::vector<std::string> calls;
  RecordingTool terrain;
  // The calls of the rows are overwritten with ones that write to one list, so the test sees when
  // SetMode runs them and in which order.
  EEditorModeEntry* scene = main->GetModeEntry(EDITOR_MODE_SCENE);
  scene->enter = [&] { calls.push_back("browser show"); };
  scene->leave = [&] { calls.push_back("browser hide"); };
  scene->toggle = [&] { calls.push_back("browser toggle"); };
  EEditorModeEntry* row = main->GetModeEntry(EDITOR_MODE_TERRAIN);
  row->handler = &terrain;
  row->enter = [&] { calls.push_back("terrain activate"); };
  row->leave = [&] { calls.push_back("terrain deactivate"); };
  // Mode 4 as a row without a tool.
  EEditorModeEntry* bare = main->GetModeEntry(EDITOR_MODE_LIQUIDS);
  bare->handler = nullptr;
  bare->enter = nullptr;
  bare->leave = nullptr;

  // One SetMode call with the calls it should run, in order, then the mode read back and the
  // active handler afterwards.
  struct Step {
    uint32_t mode;
    std::vector<std::string> calls;
    uint32_t stored;
    XEventHandler* handler;
  };
  // Each step starts from the mode the step before it left, so the rows cannot be reordered.
  // Choosing the current mode 1 again runs its toggle alone; choosing 2 again records nothing.
  // From 2 to 0 the terrain's leave runs first, then the scene row's enter, and the handler
  // becomes null. From 0 to 4 no call runs, not even the scene row's leave.
  const Step steps[] = {
      {1, {"browser toggle"}, 1, main.get()},
      {1, {"browser toggle"}, 1, main.get()},
      {2, {"browser hide", "terrain activate"}, 2, &terrain},
      {2, {}, 2, &terrain},
      {0, {"terrain deactivate", "browser show"}, 0, nullptr},
      {4, {}, 4, nullptr},
      {99, {}, 99, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    // Emptied for each step, so a row lists its own calls and not those of the steps before.
    calls.clear();
    main->SetMode(s.mode);
    EXPECT_EQ(calls, s.calls);
    EXPECT_EQ(main->GetEditorMode(), s.stored);
    EXPECT_EQ(main->GetActiveHandler(), s.handler);
  }
  // A value outside the table kept the handler; the mode items choose.
  RecordingTool liquids;
  // The stored mode is still 99 here, so the click below is a real change to mode 4 and has to
  // pick up the handler just put into the row.
  main->GetModeEntry(EDITOR_MODE_LIQUIDS)->handler = &liquids;
  EXPECT_TRUE(Click(*main, main->GetModeEntry(EDITOR_MODE_LIQUIDS)->item));
  EXPECT_EQ(main->GetActiveHandler(), &liquids);
  EXPECT_EQ(main->GetEditorMode(), EDITOR_MODE_LIQUIDS);
}

TEST_F(EditorCore, SceneOnlyToolbarItemsAreInactiveInOtherModes) {
  EToolbar* toolbar = main->GetToolbar();
  // What the items should be in one mode: sceneItems for those with the scene-only mask,
  // allModeItems for the others.
  struct Case {
    uint32_t mode;
    bool sceneItems, allModeItems;
  };
  // The editor starts in mode 1, so going to 2 first switches the scene items off and the second
  // case has to switch them on again. Mode 0 leaves both kinds inactive.
  for (const Case& c : {Case{2, false, true}, Case{1, true, true}, Case{0, false, false}}) {
    SCOPED_TRACE(c.mode);
    main->SetMode(c.mode);
    // Item 0 is the menu slot, whose activity goes to its menu bar.
    for (int i = 1; i < toolbar->GetItemCount(); ++i) {
      SCOPED_TRACE(toolbar->GetItem(i)->GetCaption().GetText());
      // The mask is compared as a whole, so an item with a further bit beside the scene-only one
      // would count as an item of the other kind.
      const bool sceneOnly = toolbar->GetItemMask(i) == EEditor::kSceneOnly;
      EXPECT_EQ(toolbar->GetItem(i)->IsActive(), sceneOnly ? c.sceneItems : c.allModeItems);
    }
    EXPECT_EQ(main->GetToolMenuBar()->IsActive(), c.sceneItems);
  }
}

TEST_F(EditorCore, DesktopEventsGoToTheActiveToolFirst) {
  // The actor is built on the address of this local, so it is taken out of the scene again before
  // the test returns.
  EPrototype crate(0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp");
  auto* selected = new EGenericObject(ACTOR_OBJECT, &crate);
  scene->AddActor(selected, false);
  RecordingTool tool;
  main->SetActiveHandler(&tool);

  // A tool that takes the press keeps the editor from the selection.
  tool.takes = true;
  // Selected before the press: one actor still selected afterwards shows that the editor did not
  // get the event, since its own answer to a press is to clear the selection.
  scene->Select(selected);
  EXPECT_TRUE(main->OnEvent(FromDesktop(XD_LBUTTONDOWN)));
  EXPECT_EQ(scene->GetSelection().size(), 1u);
  // One that declines leaves it to the editor.
  tool.takes = false;
  // The result is true as in the case before, so the emptied selection is what tells that the
  // editor handled this press itself.
  EXPECT_TRUE(main->OnEvent(FromDesktop(XD_LBUTTONDOWN)));
  EXPECT_TRUE(scene->GetSelection().empty());
  EXPECT_EQ(tool.types, (std::vector<int>{XD_LBUTTONDOWN, XD_LBUTTONDOWN}));
  // Events of other senders never reach the tool.
  XButton button(XRect(0, 0, 10, 10), "x");
  // First another sender with another type, then the press type without a sender: the type alone
  // does not bring an event to the tool.
  main->OnEvent(XEvent(XN_CLICKED, &button, 0, 0));
  main->OnEvent(XEvent(XD_LBUTTONDOWN, nullptr, 0, 0));
  EXPECT_EQ(tool.types.size(), 2u);
  scene->RemoveActor(selected);
  scene->Clear();
}

TEST_F(EditorCore, TheWorldModelsStepsGoIntoTheHistoryAndTheListsResetClearsIt) {
  std::vector<std::string> log;
  EXPECT_TRUE(EEditorServices::Get()->IsEditorPresent());
  // The step is handed over with new and not deleted here. A result of 0 or more means it was
  // accepted.
  EXPECT_GE(EEditorServices::Get()->AddCommand(new editor_test::LoggedStep("a", 10, &log), 1), 0);
  EXPECT_EQ(main->GetUndoManager()->GetUndoList().size(), 1u);
  EEditorServices::Get()->ResetLists();
  EXPECT_TRUE(main->GetUndoManager()->GetUndoList().empty());
  // The entry is written when the step is deleted, so the reset frees the steps it drops and does
  // not merely forget them.
  EXPECT_EQ(log, (std::vector<std::string>{"delete a"}));
}

TEST_F(EditorCore, TheInputLockCountsAndNeverGoesBelowZero) {
  EXPECT_FALSE(main->IsInputLocked());
  // An unlock at zero has to be swallowed. The count then runs 0, 1, 2, 1 and the editor is
  // locked; if it went below zero it would run -1, 0, 1, 0 and the check after it would find the
  // input free.
  main->UnlockInput();
  main->LockInput();
  main->LockInput();
  main->UnlockInput();
  EXPECT_TRUE(main->IsInputLocked());
  main->UnlockInput();
  EXPECT_FALSE(main->IsInputLocked());
}

TEST_F(EditorCore, ReplaceCaptionWordKeepsTheRestAndTheHotkey) {
  // The bracketed part is split off as the hotkey, so the caption to be changed is "Hide Paths".
  XMenuItem* item = main->GetHideShowMenu()->AddItem("Hide Paths[Ctrl+P]");
  // The last argument is the number of characters replaced from the start, here the 4 of "Hide";
  // the new word may have another length.
  EEditor::ReplaceCaptionWord(item, "Show", 4);
  EXPECT_STREQ(item->GetCaption().GetText(), "Show Paths");
  EXPECT_STREQ(item->GetHotkeyText().GetText(), "Ctrl+P");
  // 99 is more than the 10 characters of "Show Paths", so the count is cut to the caption's length
  // and the whole caption is replaced.
  EEditor::ReplaceCaptionWord(item, "X", 99);
  EXPECT_STREQ(item->GetCaption().GetText(), "X");
}

}  // namespace

namespace {

TEST_F(EditorCore, TheEditorInstallsTheMapToolsGeometryAndTheScriptsServices) {
  // The cast succeeds only if the instance behind the base class's Get is the editor's own kind.
  EXPECT_NE(dynamic_cast<EEditorGeometryTools*>(EEditorVolumeTools::Get()), nullptr);
  ScriptEditorServices* scripts = ScriptEditorServices::Get();
  ASSERT_NE(scripts, nullptr);
  EXPECT_TRUE(scripts->IsEditorRunning());
  ASSERT_NE(ScriptEditorMaps::Get(), nullptr);
  // The terrain calls reach the terrain tool; a brush is named by its file.
  scripts->SetTerrainMode(ScriptEditorServices::kSoften);
  EXPECT_EQ(scripts->GetTerrainMode(), ScriptEditorServices::kSoften);
  EXPECT_FALSE(scripts->SetBrush("round"));

  // The heightmap is the scene's; a sample outside it reads 0 and takes
  // nothing.
  std::vector<uint16_t> samples(33 * 17, 100);
  ASSERT_TRUE(scene->SetHeightmap(33, 17, samples.data(), samples.size()));
  EXPECT_EQ(scripts->GetHeightMapWidth(), 33);
  EXPECT_EQ(scripts->GetHeightMapHeight(), 17);
  scripts->SetHeight(32, 16, 7);
  // The last sample: 16 * 33 + 32 = 560. It holds the 7 only if x is the column and a row is 33
  // samples long.
  EXPECT_EQ(scene->GetHeightmap()[16 * 33 + 32], 7);
  // One step past each of the four edges. Without a range check (33, 0) would be index 33, the
  // first sample of the second row, and (0, 17) would be index 561, one past the end.
  for (const auto& outside : {std::pair<int, int>{33, 0}, {0, 17}, {-1, 0}, {0, -1}}) {
    scripts->SetHeight(outside.first, outside.second, 9);
    EXPECT_EQ(scripts->GetHeight(outside.first, outside.second), 0);
  }
  // Finds a write that wrapped into another row, which the reads above could not show.
  EXPECT_EQ(std::count(scene->GetHeightmap().begin(), scene->GetHeightmap().end(), 9), 0);

  // A script's undo step is one group of the history.
  std::vector<std::string> log;
  // The begin and end calls have to enclose the steps: both commands added between them become one
  // entry that carries this name.
  scripts->BeginUndoStep("Raise Terrain");
  main->AddCommand(new editor_test::LoggedStep("a", 10, &log), 1);
  main->AddCommand(new editor_test::LoggedStep("b", 10, &log), 1);
  scripts->EndUndoStep();
  // Has to stop the test on a failure, because front() on an empty list is undefined.
  ASSERT_EQ(main->GetUndoManager()->GetUndoList().size(), 1u);
  EXPECT_STREQ(main->GetUndoManager()->GetUndoList().front()->GetName(), "Raise Terrain");

  // A map that is not there is not read, and the current map stays.
  EXPECT_FALSE(ScriptEditorMaps::Get()->LoadMap(("local:" + folder + "/none.txm").c_str()));
  EXPECT_TRUE(main->GetCurrentMapPath().IsEmpty());

  // Destroyed here and not in the tear-down, because the history still holds steps that write to
  // the local log when they are deleted. It also lets the checks below see that the editor takes
  // its services away with it.
  main.reset();
  EXPECT_EQ(ScriptEditorServices::Get(), nullptr);
  EXPECT_EQ(ScriptEditorMaps::Get(), nullptr);
  // The cast of a null pointer is null as well, so this holds whether no tools are left or others
  // took their place.
  EXPECT_EQ(dynamic_cast<EEditorGeometryTools*>(EEditorVolumeTools::Get()), nullptr);
}

}  // namespace

namespace {

TEST_F(EditorCore, TheHideShowItemsStartWithTheirFlagsAndSayWhatTheNextClickDoes) {
  EXPECT_EQ(Captions(main->GetHideShowMenu()),
            (std::vector<std::string>{
                "Show &FireObjects",      "Hide Pa&rticles",        "Show Em&itter",
                "Hide &DetailPolys",      "Hide Virt&ualObjects",   "Hide &Triggers",
                "Hide Waitin&gPoints",    "Hide Stoppi&ngPoints",   "Show Path&es",
                "Hide &Weather",          "Hide &Objects[Ctrl+F1]", "Hide &Vehicles[Ctrl+F2]",
                "Hide &Persons[Ctrl+F3]", "Hide &Houses[Ctrl+F4]",  "Hide &Ceilings",
                "Show Ph&ysics",          "Show Energy&Bars",       "-",
                "Pause &Animations",      "Tag Per&sons",           "Un&lock Time"}));
  // The bits of the items that start switched. 0x2 belongs to "Show &FireObjects", so a set bit
  // there means hidden; 0x4000000 belongs to "Un&lock Time". The bits of the Hide, Pause and Tag
  // items tried below start clear.
  EXPECT_EQ(main->GetViewFlags(), 0x2u | 0x1000u | 0x2000u | 0x4000u | 0x8000u | 0x4000000u);

  // Looks an item up by its whole caption, hotkey included, and reads the captions anew each time
  // because a click changes them. Null means that no item has this caption now.
  auto item = [&](const char* caption) -> XMenuItem* {
    const std::vector<std::string> captions = Captions(main->GetHideShowMenu());
    for (size_t i = 0; i < captions.size(); ++i) {
      if (captions[i] == caption) return main->GetHideShowMenu()->GetItem(static_cast<int>(i));
    }
    return nullptr;
  };
  // The caption before the click, the flag the click flips and the caption after one click.
  struct Case {
    const char* caption;
    uint32_t bit;
    const char* once;
  };
  const Case cases[] = {
      {"Hide &Triggers", 0x400, "Show &Triggers"},
      {"Show &FireObjects", 0x2, "Hide &FireObjects"},
      {"Hide &Objects[Ctrl+F1]", 0x80, "Show &Objects[Ctrl+F1]"},
      {"Tag Per&sons", 0x1000000, "Untag Per&sons"},
      {"Pause &Animations", 0x2000000, "Resume &Animations"},
      {"Un&lock Time", 0x4000000, "&Lock Time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    XMenuItem* target = item(c.caption);
    ASSERT_NE(target, nullptr);
    const uint32_t before = main->GetViewFlags();
    EXPECT_TRUE(Click(*main, target));
    // Exactly one bit changes, in either direction: for the triggers 0x400f002 becomes 0x400f402,
    // for the fire objects it becomes 0x400f000.
    EXPECT_EQ(main->GetViewFlags(), before ^ c.bit);
    // The same pointer under the new caption: the item is renamed in place, not replaced, so
    // pointers to it stay good.
    EXPECT_EQ(item(c.once), target);
    EXPECT_TRUE(Click(*main, target));
    EXPECT_EQ(main->GetViewFlags(), before);
    EXPECT_EQ(item(c.caption), target);
  }
}

TEST_F(EditorCore, TheModsMenuListsEachInstalledModOnce) {
  EXPECT_EQ(Captions(main->GetModsMenu()), (std::vector<std::string>{"Create a new mod...", "-"}));
  // BuildModMenu takes no manager and finds this one by itself, so it has to exist across both
  // calls.
  EModManager mods;
  // Puts an entry straight into the manager's list, past its const access, so no folder on disk is
  // needed.
  auto add = [&mods](const char16_t* name) {
    auto info = std::make_unique<EModInfo>();
    info->name = name;
    const_cast<EModManager::ModList&>(mods.GetMods()).push_back(std::move(info));
  };
  add(u"Alpha");
  add(u"Beta");
  main->BuildModMenu();
  // Differs from "Alpha" in case alone and has to add no item; the first spelling stays in the
  // menu.
  add(u"ALPHA");
  add(u"Gamma");
  // The second build sees all four entries, yet the two already listed are not appended again.
  main->BuildModMenu();
  EXPECT_EQ(Captions(main->GetModsMenu()),
            (std::vector<std::string>{"Create a new mod...", "-", "Alpha", "Beta", "Gamma"}));
}

// A base folder of the test's own with editor scripts.
class ScriptMenus : public editor_test::RunningEditorTest {
 protected:
  // The scripts have to exist and execDir has to point at them before the editor starts and fills
  // its menu. The files are made in an order unlike the expected one, and notes.txt and the empty
  // folder must leave no trace in the menu.
  void BeforeStart() override {
    const std::string editor = folder + "/base/scripts/editor/";
    for (const char* file : {"B/z.script", "B/a.script", "B/notes.txt", "a/one.script"}) {
      const std::filesystem::path path = editor + file;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path) << "// script\n";
    }
    std::filesystem::create_directories(editor + "empty");
    BLGetFileSettings().execDir = (folder + "/").c_str();
  }
};

// The host is made by a factory without captures, so it cannot be given a list. A static one also
// outlives the host, and the test reads it after the host is destroyed.
std::vector<std::string>& Starts() {
  static std::vector<std::string> starts;
  return starts;
}

class RecordingHost : public BLScriptHost {
 public:
  // Joins path, priority and flags with blanks, so a single string comparison covers all three
  // arguments.
  int StartProcess(const char* path, int priority, int flags) override {
    Starts().push_back(std::string(path) + " " + std::to_string(priority) + " " +
                       std::to_string(flags));
    return 1;
  }
  void ListProcesses() override {}
  bool HaltProcess(int) override { return false; }
  bool ResumeProcess(int) override { return false; }
  bool KillProcess(int) override { return false; }
  bool SetProcessPriority(int, int) override { return false; }
};

TEST_F(ScriptMenus, EachFolderWithScriptsIsASubmenuInOrderAndAClickStartsTheScript) {
  XMenu* scripts = main->GetScriptsMenu();
  std::vector<std::string> folders;
  for (int i = 0; scripts->GetItem(i) != nullptr; ++i)
    folders.push_back(scripts->GetItem(i)->GetCaption().GetText());
  // Sorted without regard to case: by character codes "B" would come before "a". The folder
  // "empty" has no script and is missing.
  EXPECT_EQ(folders, (std::vector<std::string>{"a", "B"}));
  XMenu* b = scripts->GetItem(1)->GetSubMenu();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Captions(b), (std::vector<std::string>{"a", "z"}));

  Starts().clear();
  // The factory has to be set before the host is created, and the host is destroyed before the
  // factory is taken back, so no later test meets this one.
  BLSetScriptHostFactory([]() -> BLScriptHost* { return new RecordingHost; });
  BLCreateScriptHost();
  EXPECT_TRUE(Click(*main, b->GetItem(0)));
  BLDestroyScriptHost();
  BLSetScriptHostFactory(nullptr);
  // The item shows the bare name "a", while the start gets the full path with its extension, then
  // priority 1 and flags 2.
  EXPECT_EQ(Starts(), (std::vector<std::string>{"base:/scripts/editor/B/a.script 1 2"}));
}

}  // namespace
