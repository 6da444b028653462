// The GUI manager over fake screens from a test factory: the order in which
// the in-game screens are made and set up, empty slots skipped, the hidden
// and restored sets, the map, the browsers' refresh and the lines it logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Gui/screens/GuiManager.h"
#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/services/UIToolkitServices.h"
#include "Gui/widgets/UISlidingDialog.h"
#include "baselib/console/BLConsoleVar.h"
#include "gui_test/GuiFixture.h"

// Checks the manager by what it asks of its screens: fakes write their calls as text lines into
// one log, and the tests compare those lines, in order or by presence, with what they expect. The
// fixture installs the fake factory and a recording toolkit, empties the manager's static slots
// and puts the saved ones back afterwards. A test calls a manager function, then Take(), which
// also empties the log, so a Take() before the step of interest drops the noise of the set-up.
// Messages that the manager itself logs are read separately with TakeLines().
extern BLConsoleVar tx_highlightnewvehicles;

namespace {

using Log = std::vector<std::string>;
// Points at the running test's log between SetUp and TearDown and is null otherwise. The fixture's
// static fakes are members and die after TearDown, so their "delete" lines are dropped instead of
// being written to a log on its way out.
Log* g_log = nullptr;

void Note(const std::string& line) {
  if (g_log != nullptr) g_log->push_back(line);
}

// A sliding dialog in every role, recording what is asked of it by name; its
// layout is "base:UI/fake.xml" unless it is made to fail.
class FakeScreen : public UISlidingDialog,
                   public GuiVehicleBrowserRole,
                   public GuiNavigatorRole,
                   public GuiInfobarRole,
                   public GuiTipsRole,
                   public GuiObjectivesRole,
                   public GuiVehicleInfoRole {
 public:
  // With loads false, LoadLayout() fails without touching the file, which is how a layout that
  // does not load is played.
  FakeScreen(std::string name, bool loads) : m_name(std::move(name)), m_loads(loads) {}
  ~FakeScreen() override { Note("delete " + m_name); }
  bool LoadLayout() override { return m_loads && LoadFile("base:UI/fake.xml"); }
  void Open() override {
    // Written before the base call, so whatever the base calls in turn comes after it in the log:
    // "Open tips" and then "WakeUp tips". The expected sequences depend on this order in the other
    // overrides too.
    Note("Open " + m_name);
    UISlidingDialog::Open();
  }
  void Close() override {
    Note("Close " + m_name);
    UISlidingDialog::Close();
  }
  void HideNow() override {
    Note("HideNow " + m_name);
    UISlidingDialog::HideNow();
  }
  void Sleep() override {
    Note("Sleep " + m_name);
    UISlidingDialog::Sleep();
  }
  void WakeUp() override {
    Note("WakeUp " + m_name);
    UISlidingDialog::WakeUp();
  }
  void SetDepartment(const char* d) override { Note("SetDepartment " + m_name + " " + d); }
  void RefreshList(bool highlight) override {
    Note("RefreshList " + m_name + (highlight ? " new" : " plain"));
  }
  void RefreshPrices() override { Note("RefreshPrices " + m_name); }
  const void* FindEntry(const char* prototype) override {
    // The count comes first because operator[] would insert a missing prototype and so find it.
    // The result is the address of the map's own value, which stays put when other entries are
    // added, so a test can compare pointers.
    return entries.count(prototype) != 0 ? &entries[prototype] : nullptr;
  }
  void OnVehicleGone(const char* prototype) override {
    Note("OnVehicleGone " + m_name + " " + prototype);
  }
  // Kept as state and not noted, so it adds no line to the compared logs; tests read mapButton
  // directly.
  void SetMapButtonEnabled(bool on) override { mapButton = on; }
  void SetFreeplayButtons() override { Note("SetFreeplayButtons " + m_name); }
  void SetCampaignButtons() override { Note("SetCampaignButtons " + m_name); }
  void RefreshDepartmentButtons() override { Note("RefreshDepartmentButtons " + m_name); }
  // Only noted: the selected pointer stays as the test set it, so IsSelected() goes on answering
  // true for that object after a clear.
  void ClearSelection() override { Note("ClearSelection " + m_name); }
  bool IsSelected(const void* object) const override { return object == selected; }
  void SetCountdownText(const char16_t*) override {}
  void SetCountdownColor(float, float, float) override {}
  void SetTip(const char16_t*) override { Note("SetTip " + m_name); }
  void EnterLogMode() override { Note("EnterLogMode " + m_name); }
  void LeaveLogMode() override { Note("LeaveLogMode " + m_name); }
  void SetFreeplayMode(bool on) override { Note("SetFreeplayMode " + m_name + (on ? " 1" : " 0")); }
  void ShowVehicle() override { Note("ShowVehicle " + m_name); }
  void BuyOne() override { Note("BuyOne " + m_name); }
  void SetVehicle(VehicleInfoRecord&) override { Note("SetVehicle " + m_name); }
  void ResetCrew() override { Note("ResetCrew " + m_name); }
  void WakeParts() override { Note("WakeParts " + m_name); }
  void SellOne() override { Note("SellOne " + m_name); }

  std::map<std::string, int> entries;
  bool mapButton = false;
  const void* selected = nullptr;

 private:
  std::string m_name;
  bool m_loads;
};

// The two pages of the in-game set.
class FakePage : public UIGamePage {
 public:
  // Notes no Close, unlike FakeScreen, so a page leaves only its "delete" line when the set is
  // destroyed.
  explicit FakePage(std::string name) : m_name(std::move(name)) {}
  ~FakePage() override { Note("delete " + m_name); }
  bool LoadLayout() override { return LoadFile("base:UI/fakepage.xml"); }
  void Open() override {
    Note("Open " + m_name);
    UIGamePage::Open();
  }
  void Sleep() override {
    Note("Sleep " + m_name);
    UIGamePage::Sleep();
  }
  void WakeUp() override {
    Note("WakeUp " + m_name);
    UIGamePage::WakeUp();
  }

 private:
  std::string m_name;
};

const char* SlotName(GuiSlot slot) {
  // Indexed by the enumerator's number, so the names must stay in the order of GuiSlot, with one
  // for each slot passed in: value 4 gives "navigator". The names are also the keys of the
  // factory's missing and failing sets and the words in the expected logs.
  static const char* const kNames[] = {"page",  "mainmenu",   "options",   "loading", "navigator",
                                       "popup", "ticker",     "ambulance", "fire",    "police",
                                       "thw",   "info",       "infobar",   "tips",    "radar",
                                       "pause", "objectives", "map"};
  return kNames[static_cast<int>(slot)];
}

// Fakes for every slot; some are not made and some do not load.
class FakeFactory : public GuiScreenFactory {
 public:
  UIWindow* Create(GuiSlot slot) override {
    const std::string name = SlotName(slot);
    // Noted before the missing check, so a slot whose screen is not made still leaves its "Create"
    // line.
    Note("Create " + name);
    if (missing.count(name) != 0) return nullptr;
    // Pages ignore the failing set; a page can be left out only through missing.
    if (slot == GuiSlot::kIngamePage || slot == GuiSlot::kPausePage) return new FakePage(name);
    return new FakeScreen(name, failing.count(name) == 0);
  }
  // A name in missing gives no object at all; a name in failing gives a screen whose LoadLayout()
  // returns false and which the manager then has to get rid of.
  std::set<std::string> missing, failing;
};

// Writes to the same log as the screens, so the toolkit call is checked together with theirs.
class RecordingToolkit : public UIToolkitServices {
 public:
  void XGUIMainMenuSetActive(bool active) override {
    Note(std::string("XGUIMainMenuSetActive ") + (active ? "1" : "0"));
  }
};

class GuiManagers : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    g_log = &log;
    for (int i = 0; i < static_cast<int>(GuiStatic::kCount); ++i) {
      // The slots are emptied so that only static screens a test puts in itself appear in its log.
      saved[i] = GuiGetStaticScreen(static_cast<GuiStatic>(i));
      GuiSetStaticScreen(static_cast<GuiStatic>(i), nullptr);
    }
    GuiScreenFactory::Set(&factory);
    UIToolkitServices::Set(&toolkit);
    // The inner box gives a loaded dialog a child, which lets a test tell a loaded layout from one
    // let go.
    WriteBase("UI/fake.xml", "<dialog version='1' id='fake'><Box id='inner'/></dialog>");
    WriteBase("UI/fakepage.xml", "<page version='1' id='fakepage'/>");
  }
  void TearDown() override {
    // Both sets go first, while the log and the factory are still installed. The factory, toolkit
    // and static pointers are then taken back because they point into this fixture, which is about
    // to be destroyed.
    DestroyIngameGui();
    DestroyMainMenu();
    GuiScreenFactory::Set(nullptr);
    UIToolkitServices::Set(nullptr);
    for (int i = 0; i < static_cast<int>(GuiStatic::kCount); ++i)
      GuiSetStaticScreen(static_cast<GuiStatic>(i), saved[i]);
    g_log = nullptr;
    GuiManagerTest::TearDown();
  }
  // For the slots that hold a FakeScreen; the in-game and pause slots hold a FakePage and are read
  // with GuiGetScreen().
  FakeScreen* Fake(GuiSlot slot) { return GuiGetScreenAs<FakeScreen>(slot); }
  Log Take() {
    Log out;
    out.swap(log);
    return out;
  }

  Log log;
  // Owned by the fixture, not by the manager, which may close them but must not delete them.
  FakeScreen earning{"earning", true}, freeplayQuit{"freeplayquit", true},
      missionFailed{"failed", true};
  FakeFactory factory;
  RecordingToolkit toolkit;
  UIDialog* saved[static_cast<int>(GuiStatic::kCount)] = {};
};

// Made, opened (which wakes it) and snapped to its hidden position, which
// without a slide puts it to sleep.
Log Hidden(const std::string& name) {
  return {"Create " + name, "Open " + name, "WakeUp " + name, "HideNow " + name, "Sleep " + name};
}

TEST_F(GuiManagers, DestroyingWithNothingMadeIsHarmless) {
  DestroyInterface();
  EXPECT_EQ(Take(), (Log{"XGUIMainMenuSetActive 1"}));
  EXPECT_TRUE(TakeLines().empty());
  // The manager is gone; the fixture's tear-down finds a new one.
  manager = UIManager::GetInstance();
  manager->Init();
}

TEST_F(GuiManagers, AStaticScreenShownAtShutDownLetsItsLayoutGo) {
  // The manager's shut-down takes every shown screen from the screen first;
  // a static screen outlives the engine, so its layout must go here too.
  GuiSetStaticScreen(GuiStatic::kMissionFailed, &missionFailed);
  missionFailed.Open();
  // Shows that the layout was there, so the empty check after the shut-down means something.
  ASSERT_FALSE(missionFailed.GetChildren().empty());
  DestroyInterface();
  EXPECT_TRUE(missionFailed.GetChildren().empty());
  manager = UIManager::GetInstance();
  manager->Init();
}

TEST_F(GuiManagers, TheInGameScreensAreMadeInOrderAndLeftHidden) {
  // Put in before InitIngameGui(), since SetUp() left these slots null and their lines are
  // expected among those of the set-up.
  GuiSetStaticScreen(GuiStatic::kEarning, &earning);
  GuiSetStaticScreen(GuiStatic::kFreeplayQuit, &freeplayQuit);
  GuiSetStaticScreen(GuiStatic::kMissionFailed, &missionFailed);
  ASSERT_TRUE(InitIngameGui());
  Log expected = {"Create page", "Open page", "WakeUp page"};
  auto add = [&expected](const Log& lines) {
    expected.insert(expected.end(), lines.begin(), lines.end());
  };
  add(Hidden("navigator"));
  // The popup is only created, and the ticker is opened and left awake, so neither follows the
  // Hidden() pattern.
  add({"Create popup", "Create ticker", "Open ticker", "WakeUp ticker"});
  // The log name of each browser, then the department text the manager hands to it once it has
  // been hidden.
  const char* const kBrowsers[4][2] = {
      {"ambulance", "Ambulance"}, {"fire", "Fire Dept"}, {"police", "Police"}, {"thw", "THW"}};
  for (const auto& b : kBrowsers) {
    add(Hidden(b[0]));
    add({std::string("SetDepartment ") + b[0] + " " + b[1]});
  }
  for (const char* name : {"tips", "radar", "map", "infobar", "info", "objectives"})
    add(Hidden(name));
  // The free-play quit box and the result screens open as plain dialogs
  // (without waking).
  add({"Open earning", "WakeUp earning", "Sleep earning", "Sleep freeplayquit", "Create pause",
       "Open pause", "WakeUp pause", "Sleep pause", "Sleep failed"});
  EXPECT_EQ(Take(), expected);
  EXPECT_TRUE(TakeLines().empty());
  EXPECT_TRUE(Fake(GuiSlot::kRadar)->IsSleeping());
  EXPECT_NE(Fake(GuiSlot::kRadar)->GetParent(), nullptr);  // loaded and shown
  EXPECT_TRUE(GuiGetScreen(GuiSlot::kPausePage)->IsSleeping());
  EXPECT_EQ(GuiGetScreen(GuiSlot::kPopupMenu)->GetParent(), nullptr);  // not opened

  // Destroyed in the shut-down's order, the static screens closed, not deleted.
  DestroyIngameGui();
  Log got = Take();
  Log deletes;
  // rfind with position 0 matches only at the start of the line, so this keeps the "delete" and
  // "Close" lines and drops the rest, such as "Sleep".
  for (const std::string& line : got)
    if (line.rfind("delete ", 0) == 0 || line.rfind("Close ", 0) == 0) deletes.push_back(line);
  // The static screens have a "Close" line and no "delete" line. The popup, never opened, and the
  // two pages have only a "delete" line. The in-game page, made first, goes last.
  EXPECT_EQ(deletes,
            (Log{"Close infobar",    "delete infobar",    "Close ticker",       "delete ticker",
                 "delete popup",     "Close info",        "delete info",        "Close ambulance",
                 "delete ambulance", "Close fire",        "delete fire",        "Close police",
                 "delete police",    "Close thw",         "delete thw",         "Close tips",
                 "delete tips",      "Close radar",       "delete radar",       "delete pause",
                 "Close objectives", "delete objectives", "Close map",          "delete map",
                 "Close failed",     "Close earning",     "Close freeplayquit", "Close navigator",
                 "delete navigator", "delete page"}));
}

TEST_F(GuiManagers, AScreenThatIsNotMadeOrDoesNotLoadLeavesItsSlotEmpty) {
  factory.missing = {"tips"};
  factory.failing = {"radar", "police"};
  ASSERT_TRUE(InitIngameGui());
  EXPECT_EQ(GuiGetScreen(GuiSlot::kTips), nullptr);
  EXPECT_EQ(GuiGetScreen(GuiSlot::kRadar), nullptr);
  EXPECT_EQ(GuiGetScreen(GuiSlot::kBrowserPolice), nullptr);
  Log got = Take();
  // The screens after them are made all the same.
  EXPECT_NE(std::find(got.begin(), got.end(), "delete radar"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "HideNow map"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "SetDepartment thw THW"), got.end());
  EXPECT_EQ(std::find(got.begin(), got.end(), "SetDepartment police Police"), got.end());
  // And every set-up skips them.
  HideInterfaceScreens();
  RestoreInterfaceScreens();
  SetupFreeplayInterface();
  SetupMissionInterface();
  SetupTutorialInterface();
  UpdateVehicleBrowsers(true);
  ShowMap();
  HideMap();
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(GuiManagers, WithoutAnInGamePageNothingElseIsMade) {
  // The page is the first screen made; without it InitIngameGui() reports failure and leaves the
  // navigator's slot empty.
  factory.missing = {"page"};
  EXPECT_FALSE(InitIngameGui());
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Unable to initialize IngameGui"}));
  EXPECT_EQ(GuiGetScreen(GuiSlot::kNavigator), nullptr);
  // Replaces the whole set, so the page could be made again and only the main menu is left out.
  factory.missing = {"mainmenu"};
  EXPECT_FALSE(InitMainMenu());
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Unable to initialize Main Menu"}));
}

TEST_F(GuiManagers, ASecondMainMenuRunReplacesTheFirstSet) {
  ASSERT_TRUE(InitMainMenu());
  UIWindow* first = GuiGetScreen(GuiSlot::kMainMenu);
  Take();
  ASSERT_TRUE(InitMainMenu());
  // The old set is deleted in full before the first new screen is created, so the two never exist
  // side by side.
  EXPECT_EQ(Take(), (Log{"delete loading", "delete mainmenu", "delete options", "Create loading",
                         "Create mainmenu", "Create options"}));
  EXPECT_NE(GuiGetScreen(GuiSlot::kMainMenu), nullptr);
  (void)first;
}

TEST_F(GuiManagers, HidingTwiceThenRestoringWakesOnlyTheBrowsers) {
  ASSERT_TRUE(InitIngameGui());
  Fake(GuiSlot::kObjectives)->Sleep();  // asleep before
  HideInterfaceScreens();
  EXPECT_FALSE(cursor->IsVisible());
  // This second call finds the screens already asleep, and the restore then leaves the page
  // asleep. The browsers are woken in any case.
  HideInterfaceScreens();
  Take();
  RestoreInterfaceScreens();
  EXPECT_EQ(Take(), (Log{"WakeUp ambulance", "WakeUp fire", "WakeUp police", "WakeUp thw"}));
  EXPECT_TRUE(cursor->IsVisible());
  EXPECT_TRUE(GuiGetScreen(GuiSlot::kIngamePage)->IsSleeping());

  // Once: what was awake wakes again, what slept before stays asleep.
  for (GuiSlot slot : {GuiSlot::kIngamePage, GuiSlot::kNavigator, GuiSlot::kRadar})
    GuiGetScreen(slot)->WakeUp();
  // Hidden only once now, so the page, navigator and radar, woken just before, must come back
  // awake.
  HideInterfaceScreens();
  EXPECT_TRUE(GuiGetScreen(GuiSlot::kRadar)->IsSleeping());
  RestoreInterfaceScreens();
  for (GuiSlot slot :
       {GuiSlot::kIngamePage, GuiSlot::kNavigator, GuiSlot::kRadar, GuiSlot::kBrowserThw})
    EXPECT_FALSE(GuiGetScreen(slot)->IsSleeping()) << SlotName(slot);
  EXPECT_TRUE(GuiGetScreen(GuiSlot::kObjectives)->IsSleeping());
}

TEST_F(GuiManagers, TheBrowsersHighlightNewVehiclesOnlyWhileTheVariableIsOn) {
  ASSERT_TRUE(InitIngameGui());
  struct Case {
    bool variable, asked;
    const char* result;
  };
  // Both must be true for " new": the variable off or a plain request each give " plain".
  for (const Case& c :
       {Case{true, true, " new"}, Case{false, true, " plain"}, Case{true, false, " plain"}}) {
    baselib_test::ConsoleVarScope scope(tx_highlightnewvehicles, c.variable);
    Take();
    UpdateVehicleBrowsers(c.asked);
    const std::string r = c.result;
    EXPECT_EQ(Take(),
              (Log{"RefreshList ambulance" + r, "RefreshList fire" + r, "RefreshList police" + r,
                   "RefreshList thw" + r, "RefreshDepartmentButtons navigator"}));
  }
  // The same prototype in two browsers, so the lookup must choose: the police entry is returned,
  // not the one of thw.
  Fake(GuiSlot::kBrowserPolice)->entries["rw"] = 1;
  Fake(GuiSlot::kBrowserThw)->entries["rw"] = 2;
  EXPECT_EQ(FindVehicleBrowserEntry("rw"), &Fake(GuiSlot::kBrowserPolice)->entries["rw"]);
  EXPECT_EQ(FindVehicleBrowserEntry("none"), nullptr);
}

TEST_F(GuiManagers, DisablingTheMapAndEnablingItAgainShowsItWithItsButton) {
  ASSERT_TRUE(InitIngameGui());
  HideMap();  // DisableMap(true)
  EXPECT_TRUE(Fake(GuiSlot::kMap)->IsSleeping());
  EXPECT_FALSE(Fake(GuiSlot::kNavigator)->mapButton);
  ShowMap();  // DisableMap(false)
  EXPECT_FALSE(Fake(GuiSlot::kMap)->IsSleeping());
  EXPECT_TRUE(Fake(GuiSlot::kNavigator)->mapButton);
  SetVehicleBrowserDisabled(true);
  EXPECT_TRUE(IsVehicleBrowserDisabled());
  SetVehicleBrowserDisabled(false);
}

TEST_F(GuiManagers, TheSetUpsPutTheScreensInTheirStartingState) {
  ASSERT_TRUE(InitIngameGui());
  Take();
  SetupFreeplayInterface();
  Log got = Take();
  // Checks presence only; the order of these lines is not fixed here.
  for (const char* line :
       {"ClearSelection infobar", "Sleep ticker", "SetTip tips", "EnterLogMode objectives",
        "SetFreeplayButtons navigator", "SetFreeplayMode info 1", "RefreshPrices thw"})
    EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << line;
  EXPECT_TRUE(Fake(GuiSlot::kMap)->IsSleeping());
  EXPECT_FALSE(Fake(GuiSlot::kBrowserFireDept)->IsSleeping());

  SetupMissionInterface();
  got = Take();
  for (const char* line : {"LeaveLogMode objectives", "SetCampaignButtons navigator",
                           "SetFreeplayMode info 0", "HideNow radar"})
    EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << line;
  // The map woken, then at its hidden position (asleep here: a fake has no
  // slide).
  auto wake = std::find(got.begin(), got.end(), "WakeUp map");
  // Searching from the "WakeUp map" line proves the order. Were that line absent, wake would be
  // the end and this check would fail as well.
  EXPECT_NE(std::find(wake, got.end(), "HideNow map"), got.end());

  SetupTutorialInterface();
  EXPECT_TRUE(Fake(GuiSlot::kRadar)->IsSleeping());
  EXPECT_TRUE(Fake(GuiSlot::kMap)->IsSleeping());

  // A deleted vehicle reaches the browsers unless it was wrecked; the
  // infobar forgets its selection.
  int object = 0;
  // The object's address serves only as an identity; nothing looks inside it.
  Fake(GuiSlot::kInfobar)->selected = &object;
  Take();
  OnInterfaceObjectDeleted({&object, true, false, "rw"});
  EXPECT_EQ(Take(),
            (Log{"ClearSelection infobar", "OnVehicleGone ambulance rw", "OnVehicleGone fire rw",
                 "OnVehicleGone police rw", "OnVehicleGone thw rw"}));
  // The third value marks the vehicle as wrecked: the browsers hear nothing, yet the infobar is
  // still cleared, as the fake still reports the object as selected.
  OnInterfaceObjectDeleted({&object, true, true, "rw"});
  EXPECT_EQ(Take(), (Log{"ClearSelection infobar"}));
}

}  // namespace
