#include "DemoPlay.h"
#include "DemoMenus.h"

#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxCampaignMenu.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/CTrxModsMenu.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/controls/UIList.h"
#include "Gui/screens/CTrxVehicleBrowser.h"
#include "Gui/screens/CTrxPopUpMenu.h"
#include "Gui/screens/CTrxMissionResult.h"
#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "baselib/text/BLWString.h"
#include "actions/commands/ECommandScript.h"
#include "Gui/widgets/UITrxModList.h"
#include "Game/game/Game.h"
#include "Game/control/GameControl.h"
#include "Game/control/GameMouseSelection.h"
#include "GameModes.h"
#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "objects/persons/EPerson.h"
#include "ostra71/game/Ostra.h"
#include "baselib/text/BLString.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectHouseServices.h"
#include "world/prototypes/EPrototype.h"
#include "world/actors/ActorType.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71_test/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>
#include <cstdlib>
#include <string>

namespace demo_play {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// One program start for the binary, kept when the tests repeat: the
// program's window stays on its display to the process's end.
class ProgramStart : public testing::Environment {
 public:
  void SetUp() override { started = PlayedGame::Get().Start(kWidth, kHeight, &reason); }
  void TearDown() override { PlayedGame::Get().Stop(); }
  static inline bool started = false;
  static inline std::string reason;
};
testing::Environment* const g_programStart = testing::AddGlobalTestEnvironment(new ProgramStart);

class DemoPlay : public testing::Test {
 protected:
  void SetUp() override {
    if (!ProgramStart::started && std::getenv("CI") == nullptr)
      GTEST_SKIP() << ProgramStart::reason;
    ASSERT_TRUE(ProgramStart::started) << ProgramStart::reason;
  }
  // A failed play shows the program's log from the start of the test.
  void TearDown() override {
    if (HasFailure() && ProgramStart::started) {
      const std::string log = Game().Log();
      std::fprintf(stderr, "--- the program's log\n%s\n", log.substr(m_logStart).c_str());
    }
  }
  static PlayedGame& Game() { return PlayedGame::Get(); }
  size_t m_logStart = ProgramStart::started ? Game().Log().size() : 0;
};

// The last frame's picture against the golden image of the name.
testing::AssertionResult Looks(const char* name) {
  const std::vector<unsigned char> rgb = PlayedGame::Get().Picture();
  if (rgb.empty()) return testing::AssertionFailure() << name << ": the last frame was not drawn";
  return ostra_test::MatchesGolden(name, rgb.data(), kWidth, kHeight, TARVEX_DEMO_GOLDEN_DIR);
}

// A vehicle of the department's browser ordered as a player orders it:
// the department's button on the bar, the vehicle's row, OK in the
// vehicle's info, after a click on each of the crew candidates listed
// (their buttons' numbers; none: the vehicle comes without a crew).
void OrderFromTheBrowser(const char* departmentButton, GuiSlot browserSlot, int row,
                         std::vector<int> crew = {}) {
  PlayedGame& game = PlayedGame::Get();
  auto* browser = GuiGetScreenAs<CTrxVehicleBrowser>(browserSlot);
  ASSERT_NE(browser, nullptr);
  if (!browser->IsUIElementShown()) {
    ASSERT_TRUE(game.ClickOn(Element(GuiSlot::kNavigator, departmentButton)));
    game.Ticks(10);
  }
  ASSERT_GT(browser->GetVehicleCount(), row);
  UIList* list = FindElement<UIList>(*browser, "listVehicles");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(game.ClickOn(Element(*list->GetRow(row), "btnSelect")));
  game.Ticks(10);
  for (int candidate : crew) {
    const std::string button = "bntPotCrewp" + std::to_string(candidate);
    ASSERT_TRUE(game.ClickOn(Element(GuiSlot::kVehicleInfo, button.c_str()))) << button;
    game.Ticks(2);
  }
  ASSERT_TRUE(game.ClickOn(Element(GuiSlot::kVehicleInfo, "btnOk")));
  game.Ticks(2);
}

// The scene's game objects, in id order.
std::vector<EGenericObject*> GameObjects() {
  std::vector<EGenericObject*> objects;
  EScene* scene = EScene::GetInstance();
  for (auto* node = scene->GetGameObjects().GetFirst(); node != nullptr;
       node = scene->GetGameObjects().GetNext(node))
    objects.push_back(static_cast<EGenericObject*>(node->GetValue()));
  return objects;
}

// The scene's game objects of a prototype, in id order.
std::vector<EGenericObject*> AllOf(const char* prototype) {
  std::vector<EGenericObject*> objects;
  for (EGenericObject* object : GameObjects()) {
    const EPrototype* p = object->GetPrototype();
    if (p != nullptr && BLStrICmp(p->file.GetText(), prototype) == 0) objects.push_back(object);
  }
  return objects;
}

int CountOf(const char* prototype) {
  return static_cast<int>(AllOf(prototype).size());
}

constexpr int kKey3 = 0x04;
constexpr const char* kEngine = "mod:Prototypes/Vehicles/Demo/demo_engine.txp";
constexpr const char* kAmbulance = "mod:Prototypes/Vehicles/Demo/demo_ambulance.txp";
constexpr const char* kDoctorCar = "mod:Prototypes/Vehicles/Demo/demo_doctorcar.txp";

// The first screen is the main menu; through it a new player starts the
// demo mission and orders its units from the vehicle browsers.
TEST_F(DemoPlay, ANewPlayerStartsTheDemoMissionThroughTheMenus) {
  if (GetGameController()->GetMission() == nullptr) {
    Game().Frames(2);
    EXPECT_TRUE(Looks("demo_play_mainmenu"));
    StartTheDemoFromTheMainMenu();
  } else {
    // Run again in the same program: the mission runs already.
    StartTheMissionAgain();
  }
  if (HasFatalFailure()) return;
  Game().Ticks(20);
  const int budget = GetGameController()->GetMission()->GetMoneyLeft();
  OrderFromTheBrowser("btnFireDept", GuiSlot::kBrowserFireDept, 0);
  OrderFromTheBrowser("btnAmbulance", GuiSlot::kBrowserAmbulance, 0);
  OrderFromTheBrowser("btnAmbulance", GuiSlot::kBrowserAmbulance, 1);
  EXPECT_LT(GetGameController()->GetMission()->GetMoneyLeft(), budget);
  // The browser closed, the game's fastest speed on its key.
  ASSERT_TRUE(Game().ClickOn(Element(*GuiGetScreen(GuiSlot::kBrowserAmbulance), "btnClose")));
  Game().Ticks(10);
  // The pointer back in the middle, away from the edges that scroll the
  // view.
  Game().MoveTo(kWidth / 2, kHeight / 2);
  Game().Tap(kKey3);
  EXPECT_EQ(tx_gamespeed.GetInt(), 3);
  // They arrive at the map's entry point, in the mission's first view.
  ASSERT_TRUE(Game().FramesUntil(1000, [] {
    return CountOf(kEngine) == 1 && CountOf(kAmbulance) == 1 && CountOf(kDoctorCar) == 1;
  }));
  EXPECT_TRUE(Looks("demo_play_arrived"));
}

// What a save must carry of the scene: every game object by name and
// prototype (the ids run on), where it stands, whether it burns and how
// many actions it has; then the game's step count.
std::vector<std::string> SceneState() {
  std::vector<std::string> lines;
  EScene* scene = EScene::GetInstance();
  for (auto* node = scene->GetGameObjects().GetFirst(); node != nullptr;
       node = scene->GetGameObjects().GetNext(node)) {
    const auto* object = static_cast<const EGenericObject*>(node->GetValue());
    const OstVector_cl at = object->GetObjectPosition();
    const EPrototype* p = object->GetPrototype();
    char line[384];
    std::snprintf(line, sizeof line, "%s %s %.2f %.2f %.2f burning %d actions %d",
                  object->GetName().GetText(), p != nullptr ? p->file.GetText() : "-", at.x, at.y,
                  at.z, object->IsBurning() ? 1 : 0, object->GetActionQueue().GetCount());
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  lines.push_back("step " + std::to_string(GetGameController()->GetGameStepCount()));
  return lines;
}

constexpr int kKeyF5 = 0x3F;
constexpr int kKeyF9 = 0x43;

// F5 tapped: the modification's quick save written anew; the state saved
// (the key's frame saves before its game steps: the state the frame
// before left), empty when no save was written.
std::vector<std::string> QuickSave() {
  const std::string quicksave = PlayedGame::Get().Root() + "mods/Demo/Save/quicksave.txs";
  std::error_code error;
  std::filesystem::remove(quicksave, error);
  std::vector<std::string> saved = SceneState();
  PlayedGame::Get().Tap(kKeyF5);
  if (!std::filesystem::exists(quicksave)) saved.clear();
  return saved;
}

// F9 tapped: the quick save loaded; the state it gave back. The key's
// frame loads, then runs one step at the loaded game's speed of 1, which
// the step count given leaves out.
std::vector<std::string> QuickLoad() {
  PlayedGame::Get().Key(kKeyF9, true);
  std::vector<std::string> loaded = SceneState();
  loaded.back() = "step " + std::to_string(GetGameController()->GetGameStepCount() - 1);
  PlayedGame::Get().Key(kKeyF9, false);
  return loaded;
}

// F5 half way saves the game; the mission started again through the menus
// is the start again, and F9 gives back exactly what was saved.
TEST_F(DemoPlay, F5SavesTheGameAndF9LoadsItBackAfterANewStart) {
  if (GetGameController()->GetMission() == nullptr) {
    StartTheDemoFromTheMainMenu();
  } else {
    StartTheMissionAgain();
  }
  if (HasFatalFailure()) return;
  OrderFromTheBrowser("btnFireDept", GuiSlot::kBrowserFireDept, 0);
  ASSERT_TRUE(Game().ClickOn(Element(*GuiGetScreen(GuiSlot::kBrowserFireDept), "btnClose")));
  Game().MoveTo(kWidth / 2, kHeight / 2);
  Game().Tap(kKey3);
  ASSERT_TRUE(Game().TicksUntil(1000, [] { return CountOf(kEngine) == 1; }));
  Game().Ticks(20);
  const std::vector<std::string> saved = QuickSave();
  ASSERT_FALSE(saved.empty());

  StartTheMissionAgain();
  ASSERT_EQ(CountOf(kEngine), 0);
  ASSERT_NE(SceneState(), saved);
  EXPECT_EQ(QuickLoad(), saved);
}

// The first game object of a prototype that is not sitting in a vehicle
// (null: none).
EGenericObject* FirstOutside(const char* prototype) {
  for (EGenericObject* object : AllOf(prototype)) {
    const auto* person = dynamic_cast<const EPerson*>(object);
    if (person == nullptr || person->GetVehicle() == nullptr) return object;
  }
  return nullptr;
}

// Where the player sees a point of the world (pixels); false when it lies
// behind the view or off the picture.
bool SeenAt(const OstVector_cl& point, int& x, int& y) {
  float fx = 0.0f, fy = 0.0f;
  if (!Ostra::Game.Project2D(point, fx, fy)) return false;
  x = static_cast<int>(fx);
  y = static_cast<int>(fy);
  return x >= 0 && y >= 0 && x < kWidth && y < kHeight;
}

// A click on the object where the player sees it, a little above its foot
// point (its body, not the ground beside it).
testing::AssertionResult ClickObject(const EGenericObject* object, int button = 1) {
  if (object == nullptr) return testing::AssertionFailure() << "no object";
  int x = 0, y = 0;
  if (!SeenAt(object->GetObjectPosition() + OstVector_cl(0.0f, 0.0f, 60.0f), x, y))
    return testing::AssertionFailure() << object->GetName().GetText() << " is not in view";
  PlayedGame::Get().Click(x, y, button);
  return testing::AssertionSuccess();
}

// The pointer moved onto the middle of the element and left there a
// frame.
bool HoverOn(const UIElement* element) {
  if (element == nullptr) return false;
  float x = element->GetWidth() / 2, y = element->GetHeight() / 2;
  element->GetScreenPlacement().TransformPoint(x, y);
  PlayedGame::Get().MoveTo(static_cast<int>(x * kWidth / 1024.0f),
                           static_cast<int>(y * kHeight / 768.0f));
  PlayedGame::Get().Ticks(1);
  return true;
}

constexpr const char* kFirefighter = "mod:Prototypes/Persons/Demo/demo_firefighter.txp";

// The engine ordered with one of its two firefighters arrives; a click on
// it where the player sees it selects it, and the infobar shows its crew,
// whose seat lets him out.
TEST_F(DemoPlay, AClickOnTheArrivedEngineAndOnItsSeatInTheInfobarLetsItsCrewOut) {
  if (GetGameController()->GetMission() == nullptr) {
    StartTheDemoFromTheMainMenu();
  } else {
    StartTheMissionAgain();
  }
  if (HasFatalFailure()) return;
  OrderFromTheBrowser("btnFireDept", GuiSlot::kBrowserFireDept, 0, {0});
  ASSERT_TRUE(Game().ClickOn(Element(*GuiGetScreen(GuiSlot::kBrowserFireDept), "btnClose")));
  Game().MoveTo(kWidth / 2, kHeight / 2);
  Game().Tap(kKey3);
  ASSERT_TRUE(Game().TicksUntil(1000, [] { return CountOf(kEngine) == 1; }));
  Game().Ticks(10);
  EScene* scene = EScene::GetInstance();
  EGenericObject* engine = FirstOutside(kEngine);
  ASSERT_TRUE(ClickObject(engine));
  ASSERT_EQ(scene->GetSelection().size(), 1u);
  EXPECT_EQ(scene->GetSelection().front(), engine);

  // The infobar shows the engine's crew: a seat for its firefighter.
  UIElement* passengers = Element(GuiSlot::kInfobar, "passengers");
  ASSERT_NE(passengers, nullptr);
  UIElement* seat = Element(*passengers, "seat0");
  ASSERT_NE(seat, nullptr);
  EXPECT_FALSE(seat->IsSleeping());
  UIElement* second = Element(*passengers, "seat1");
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->IsSleeping());
  // The seat clicked (the pointer rests on it a frame first, as the
  // interface learns what is under the pointer a frame after it moved): he
  // gets out, and the click stays the interface's: the engine is still the
  // selection.
  ASSERT_TRUE(HoverOn(seat));
  ASSERT_TRUE(Game().ClickOn(seat));
  ASSERT_TRUE(Game().TicksUntil(200, [] { return FirstOutside(kFirefighter) != nullptr; }));
  ASSERT_EQ(scene->GetSelection().size(), 1u);
  EXPECT_EQ(scene->GetSelection().front(), engine);
}

constexpr const char* kParamedic = "mod:Prototypes/Persons/Demo/demo_paramedic.txp";
constexpr const char* kDoctor = "mod:Prototypes/Persons/Demo/demo_doctor.txp";

// The game object of the map or mission by its name, null if none.
EGenericObject* Named(const char* name) {
  for (EGenericObject* object : GameObjects())
    if (object->GetName() == BLString(name)) return object;
  return nullptr;
}

// The persons sitting in the vehicle.
std::vector<EPerson*> Passengers(const EGenericObject* vehicle) {
  std::vector<EPerson*> persons;
  for (EGenericObject* object : GameObjects()) {
    auto* person = dynamic_cast<EPerson*>(object);
    if (person != nullptr && person->GetVehicle() == vehicle) persons.push_back(person);
  }
  return persons;
}

bool Selected(const EGenericObject* object) {
  const auto& selection = EScene::GetInstance()->GetSelection();
  return selection.size() == 1 && selection.front() == object;
}

CTrxPopUpMenu* CommandMenu() {
  return GuiGetScreenAs<CTrxPopUpMenu>(GuiSlot::kPopupMenu);
}

// The game object the line of sight through the pixel meets first (the
// command menu's target there), null for the ground.
const EGenericObject* FirstSeenAt(int x, int y) {
  OstVector_cl start, end;
  ScreenToWorldRay(static_cast<float>(x), static_cast<float>(y), start, end);
  OstTraceLineInfo_t hit;
  if (Ostra::CollisionToolkit.TraceLine(start, end, ~0u, ~0u, nullptr, nullptr, &hit) != 0 ||
      hit.hitEntity == nullptr)
    return nullptr;
  return dynamic_cast<const EGenericObject*>(
      EScene::GetInstance()->FindObjectByEntity(hit.hitEntity));
}

// The unit selected as a player selects it: a click where he sees it.
// Where the player sees the object and nothing in front of it: of the
// pixels its box covers on the picture (from its middle outwards), the
// first where the selection's pick finds it. The pick lets a unit seen
// through a house win over it; the command menu's target is what the line
// of sight meets first, which inFront asks for as well.
bool VisibleAt(const EGenericObject* object, int& x, int& y, bool inFront = false) {
  const OstBoundingBox_cl& box = object->GetBounds();
  int left = kWidth, right = -1, top = kHeight, bottom = -1;
  for (int corner = 0; corner < 8; ++corner) {
    const OstVector_cl point((corner & 1) ? box.maxX : box.minX, (corner & 2) ? box.maxY : box.minY,
                             (corner & 4) ? box.maxZ : box.minZ);
    int px = 0, py = 0;
    if (!SeenAt(point, px, py)) continue;
    left = std::min(left, px), right = std::max(right, px);
    top = std::min(top, py), bottom = std::max(bottom, py);
  }
  if (right < left || bottom < top) return false;
  const int midX = (left + right) / 2, midY = (top + bottom) / 2;
  for (int ring = 0; ring <= std::max(right - left, bottom - top) / 2 + 1; ++ring) {
    for (int dy = -ring; dy <= ring; ++dy) {
      for (int dx = -ring; dx <= ring; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
        x = midX + dx, y = midY + dy;
        if (x < left || x > right || y < top || y > bottom) continue;
        if (inFront && FirstSeenAt(x, y) != object) continue;
        bool entityHit = false;
        if (GameSelectionControl::Get()->PickObjectAt(static_cast<float>(x), static_cast<float>(y),
                                                      entityHit) == object)
          return true;
      }
    }
  }
  return false;
}

// The pointer on the object where the player sees it (nothing in front of
// it: inFront), resting there a frame; the pixel.
testing::AssertionResult PointAt(const EGenericObject* object, int& x, int& y,
                                 bool inFront = false) {
  if (!VisibleAt(object, x, y, inFront))
    return testing::AssertionFailure()
           << object->GetPrototype()->file.GetText() << " is not in view";
  PlayedGame::Get().MoveTo(x, y);
  PlayedGame::Get().Ticks(1);
  return testing::AssertionSuccess();
}

// A click on the object where the player sees it, the pointer resting
// there a frame first.
testing::AssertionResult ClickBody(const EGenericObject* object, int button = 1) {
  int x = 0, y = 0;
  testing::AssertionResult pointed = PointAt(object, x, y);
  if (!pointed) return pointed;
  PlayedGame::Get().Click(x, y, button);
  return testing::AssertionSuccess();
}

testing::AssertionResult Select(EGenericObject* unit) {
  testing::AssertionResult clicked = ClickBody(unit);
  if (!clicked) return clicked;
  if (!Selected(unit)) {
    const auto& selection = EScene::GetInstance()->GetSelection();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "the click on " << unit->GetPrototype()->file.GetText() << " selected";
    for (const EActor* actor : selection)
      failure << " " << static_cast<const EGenericObject*>(actor)->GetPrototype()->file.GetText();
    return failure;
  }
  return testing::AssertionSuccess();
}

// The unit's command on the target as the player gives it: the unit
// selected with a click (unless it is the selection already), the target
// clicked with the right button, and the command's button in the command
// menu the game opens there. Where the command is the only one for the
// target, the right click gives it at once, as the pointer's picture of
// it tells the player.
testing::AssertionResult GiveCommand(EGenericObject* unit, const char* command,
                                     EGenericObject* target) {
  if (!Selected(unit)) {
    testing::AssertionResult selected = Select(unit);
    if (!selected) return selected;
  }
  int x = 0, y = 0;
  testing::AssertionResult pointed = PointAt(target, x, y, true);
  if (!pointed) return pointed;
  // The pointer rests there until the game offers the command on the
  // target (the pointer's picture tells the player), for a second at most.
  GameCommandServices::Query query;
  const auto offers = [&] {
    GameCommandServices::Get()->GetCommandsAt(static_cast<float>(x), static_cast<float>(y), query);
    if (query.target != target) return false;
    for (const ECommandScript* c : query.commands)
      if (c->GetName() == BLString(command)) return true;
    return false;
  };
  if (!PlayedGame::Get().TicksUntil(20, offers)) {
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "the pointer on " << target->GetName().GetText() << " offers";
    for (const ECommandScript* c : query.commands) failure << " " << c->GetName().GetText();
    const auto* on = dynamic_cast<const EGenericObject*>(query.target);
    return failure << " on " << (on != nullptr ? on->GetName().GetText() : "the ground");
  }
  PlayedGame::Get().Click(x, y, 3);
  // The only command for the target is given at once.
  if (query.commands.size() == 1) return testing::AssertionSuccess();
  CTrxPopUpMenu* menu = CommandMenu();
  if (menu == nullptr || !menu->IsOpen())
    return testing::AssertionFailure() << "no command menu on " << target->GetName().GetText();
  const std::vector<ECommandScript*> commands = menu->GetCommands();
  std::string offered;
  for (size_t i = 0; i < commands.size(); ++i) {
    if (commands[i]->GetName() != BLString(command)) {
      offered += std::string(" ") + commands[i]->GetName().GetText();
      continue;
    }
    UIGeneralButton* button = menu->GetButton(static_cast<int>(i));
    HoverOn(button);
    PlayedGame::Get().ClickOn(button);
    if (menu->IsOpen()) return testing::AssertionFailure() << "the menu stayed open";
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "the menu on " << target->GetName().GetText() << " offers only" << offered;
}

// A point of the ground clicked with the right button where the player
// sees it.
testing::AssertionResult RightClickGround(float x, float y) {
  int sx = 0, sy = 0;
  if (!SeenAt(OstVector_cl(x, y, 0.0f), sx, sy))
    return testing::AssertionFailure() << x << " " << y << " is not in view";
  PlayedGame::Get().Click(sx, sy, 3);
  return testing::AssertionSuccess();
}

// Every passenger out of the selected vehicle: a click on the first seat
// of the infobar's crew for each.
testing::AssertionResult LetEverybodyOut(const EGenericObject* vehicle) {
  UIElement* passengers = Element(GuiSlot::kInfobar, "passengers");
  if (passengers == nullptr) return testing::AssertionFailure() << "no crew in the infobar";
  for (int i = 0; i < 4 && !Passengers(vehicle).empty(); ++i) {
    UIElement* seat = Element(*passengers, "seat0");
    if (seat == nullptr || seat->IsSleeping()) return testing::AssertionFailure() << "no seat";
    const size_t before = Passengers(vehicle).size();
    HoverOn(seat);
    PlayedGame::Get().ClickOn(seat);
    if (!PlayedGame::Get().TicksUntil(100, [&] { return Passengers(vehicle).size() < before; }))
      return testing::AssertionFailure() << "nobody got out";
  }
  return testing::AssertionSuccess();
}

constexpr int kKeyZoomIn = 0x4E;  // the number pad's +
constexpr int kKeyLeftCtrl = 0x1D;

// The units ordered with their crews drive from where the road from the
// entry ends to their places by the burning house, each sent with a right
// click on the ground there; the crews get out through their seats in the
// infobar, and the firefighters, each given "Extinguish" on the house in
// the command menu that a right click on it opens, take their hoses from
// the engine and put the fire out (the picture "demo_play_fire_out").
// Then one goes into the house. The mission is started anew for it, and
// played the same whichever tests ran before.
void PlayUntilTheFireIsOut() {
  PlayedGame& game = PlayedGame::Get();
  SeedRandomSources();
  if (GetGameController()->GetMission() == nullptr) {
    game.Ticks(2);
    StartTheDemoFromTheMainMenu();
  } else {
    StartTheMissionAgain();
  }
  if (testing::Test::HasFatalFailure()) return;
  OrderFromTheBrowser("btnFireDept", GuiSlot::kBrowserFireDept, 0, {0, 0});
  OrderFromTheBrowser("btnAmbulance", GuiSlot::kBrowserAmbulance, 0, {0, 0});
  OrderFromTheBrowser("btnAmbulance", GuiSlot::kBrowserAmbulance, 1, {0});
  ASSERT_TRUE(game.ClickOn(Element(*GuiGetScreen(GuiSlot::kBrowserAmbulance), "btnClose")));
  game.Ticks(10);
  game.MoveTo(kWidth / 2, kHeight / 2);
  game.Tap(kKey3);
  ASSERT_TRUE(game.TicksUntil(1000, [] {
    return CountOf(kEngine) == 1 && CountOf(kAmbulance) == 1 && CountOf(kDoctorCar) == 1;
  }));
  EGenericObject* engine = AllOf(kEngine).at(0);
  EGenericObject* ambulance = AllOf(kAmbulance).at(0);
  EGenericObject* doctorCar = AllOf(kDoctorCar).at(0);
  ASSERT_EQ(Passengers(engine).size(), 2u);
  ASSERT_EQ(Passengers(ambulance).size(), 2u);
  ASSERT_EQ(Passengers(doctorCar).size(), 1u);
  ASSERT_TRUE(game.TicksUntil(100, [&] { return doctorCar->GetActionQueue().IsEmpty(); }));

  // They stop where the road from the entry ends, one on another: a click
  // there selects the one seen first, which is sent on to its place.
  const struct {
    EGenericObject* vehicle;
    float x, y;
  } kPlaces[] = {
      {engine, 3900.0f, 3250.0f}, {ambulance, 3300.0f, 2850.0f}, {doctorCar, 2600.0f, 3300.0f}};
  for (int sent = 0; sent < 3; ++sent) {
    SCOPED_TRACE(sent);
    const EGenericObject* seen = nullptr;
    int x = 0, y = 0;
    for (const auto& place : kPlaces) {
      if (place.vehicle->GetActionQueue().IsEmpty() &&
          place.vehicle->GetObjectPosition().x < 1500.0f && VisibleAt(place.vehicle, x, y)) {
        seen = place.vehicle;
        break;
      }
    }
    ASSERT_NE(seen, nullptr);
    ASSERT_TRUE(ClickBody(seen));
    const auto& selection = EScene::GetInstance()->GetSelection();
    ASSERT_EQ(selection.size(), 1u);
    for (const auto& place : kPlaces) {
      if (selection.front() != place.vehicle) continue;
      ASSERT_TRUE(RightClickGround(place.x, place.y));
      ASSERT_FALSE(place.vehicle->GetActionQueue().IsEmpty());
    }
    game.Ticks(5);
  }
  // Each ends its drive at the point clicked.
  for (const auto& place : kPlaces) {
    ASSERT_TRUE(game.TicksUntil(200, [&] { return place.vehicle->GetActionQueue().IsEmpty(); }));
    const OstVector_cl at = place.vehicle->GetObjectPosition();
    EXPECT_LT(std::hypot(at.x - place.x, at.y - place.y), 100.0f)
        << place.vehicle->GetPrototype()->file.GetText() << " at " << at.x << " " << at.y;
  }
  // Closer to the house, the pointer in the middle of the view.
  game.Key(kKeyZoomIn, true);
  game.Ticks(10);
  game.Key(kKeyZoomIn, false);
  for (const auto& place : kPlaces) {
    ASSERT_TRUE(Select(place.vehicle));
    ASSERT_TRUE(LetEverybodyOut(place.vehicle));
  }

  // A click with Ctrl held adds a unit to the selection, a second one
  // takes it out again (the pointer rests on the unit first: Ctrl also
  // turns the view while the mouse moves).
  EGenericObject* first = nullptr;
  EGenericObject* second = nullptr;
  int x = 0, y = 0;
  for (EGenericObject* candidate : AllOf(kFirefighter))
    if (first == nullptr && VisibleAt(candidate, x, y)) first = candidate;
  for (EGenericObject* candidate : AllOf(kParamedic))
    if (second == nullptr && VisibleAt(candidate, x, y)) second = candidate;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(Select(first));
  for (const size_t selected : {2u, 1u}) {
    game.MoveTo(x, y);
    game.Ticks(1);
    game.Key(kKeyLeftCtrl, true);
    game.Click(x, y);
    game.Key(kKeyLeftCtrl, false);
    const auto& selection = EScene::GetInstance()->GetSelection();
    ASSERT_EQ(selection.size(), selected);
    EXPECT_EQ(selection.front(), first);
  }

  EGenericObject* house = Named("demo_house");
  ASSERT_NE(house, nullptr);
  ASSERT_TRUE(house->IsBurning());
  const std::vector<EGenericObject*> firefighters = AllOf(kFirefighter);
  ASSERT_EQ(firefighters.size(), 2u);
  for (EGenericObject* firefighter : firefighters)
    ASSERT_TRUE(GiveCommand(firefighter, "Extinguish", house));
  ASSERT_TRUE(game.TicksUntil(200, [&] { return !house->IsBurning(); }));
  // The last flames die down.
  game.Frames(10);
  EXPECT_TRUE(Looks("demo_play_fire_out"));
  for (EGenericObject* firefighter : firefighters)
    EXPECT_EQ(static_cast<EPerson*>(firefighter)->GetEquipment(), EQUIP_FIREHOSE);

  // With the fire out the menu on the house offers the way in.
  // The two stand on one spot: the click on them selects the one seen
  // first, who goes.
  ASSERT_TRUE(ClickBody(firefighters[0]));
  ASSERT_EQ(EScene::GetInstance()->GetSelection().size(), 1u);
  auto* firefighter = dynamic_cast<EPerson*>(EScene::GetInstance()->GetSelection().front());
  ASSERT_NE(firefighter, nullptr);
  ASSERT_EQ(BLStrICmp(firefighter->GetPrototype()->file.GetText(), kFirefighter), 0);
  ASSERT_TRUE(GiveCommand(firefighter, "EnterHouse", house));
  ASSERT_TRUE(game.TicksUntil(200, [&] { return firefighter->GetEnteredHouse() == house; }));
}

TEST_F(DemoPlay, TheUnitsDriveToTheHouseAndTheFirefightersPutTheFireOut) {
  PlayUntilTheFireIsOut();
}

bool SuccessShown() {
  return Shown(GuiGetStaticScreen(GuiStatic::kMissionSucceeded));
}

std::string TextOf(UIDialog& screen, const char* id) {
  const UIStaticText* text = FindElement<UIStaticText>(screen, id);
  return text != nullptr ? std::string(text->GetText().ToNarrow().GetText())
                         : "(no " + std::string(id) + ")";
}

// What the success screen says of a play: its time and its efficiency.
struct PlayResult {
  std::string time;
  std::string efficiency;
};

// The seconds of a time the screen shows ("hh:mm:ss"), -1 for another
// text.
int Seconds(const std::string& time) {
  int h = 0, m = 0, sec = 0;
  if (std::sscanf(time.c_str(), "%d:%d:%d", &h, &m, &sec) != 3) return -1;
  return (h * 60 + m) * 60 + sec;
}

// From the fire out, one firefighter in the house, to the success: he
// leads the injured resident out with "Rescue" on him and is sent away
// from the door with a right click on the ground (the two stand on one
// spot there); the doctor gives "Treat" on the injured one, a paramedic
// "Carry" on him and then "Transport" on the ambulance, which takes him
// away; the other firefighter goes in with "EnterHouse" and leads the
// second resident out. Each through the command menu of a right click on
// the person or vehicle where the player sees it (or at once, where the
// command is the only one). Each wait is bounded and ends on what the
// player waits for.
void PlayOnToTheSuccess(PlayResult* result) {
  PlayedGame& game = PlayedGame::Get();
  EGenericObject* house = Named("demo_house");
  auto* trapped = dynamic_cast<EPerson*>(Named("demo_trapped"));
  auto* injured = dynamic_cast<EPerson*>(Named("demo_injured"));
  ASSERT_NE(house, nullptr);
  ASSERT_NE(trapped, nullptr);
  ASSERT_NE(injured, nullptr);
  ASSERT_EQ(trapped->GetEnteredHouse(), house);
  ASSERT_EQ(injured->GetEnteredHouse(), house);
  EPerson* inside = nullptr;
  EPerson* outside = nullptr;
  for (EGenericObject* object : AllOf(kFirefighter)) {
    auto* firefighter = static_cast<EPerson*>(object);
    (firefighter->GetEnteredHouse() == house ? inside : outside) = firefighter;
  }
  ASSERT_NE(inside, nullptr);
  ASSERT_NE(outside, nullptr);
  const auto still = [](const EGenericObject* unit) { return unit->GetActionQueue().IsEmpty(); };
  // A unit takes a new command once it has done what it was doing (its
  // way in through the door ends the menu's offer until then).
  ASSERT_TRUE(game.TicksUntil(200, [&] { return still(inside); }));

  ASSERT_TRUE(GiveCommand(inside, "Rescue", injured));
  ASSERT_TRUE(game.TicksUntil(1000, [&] {
    return injured->GetEnteredHouse() == nullptr && still(injured) && still(inside);
  }));
  ASSERT_TRUE(Select(inside));
  ASSERT_TRUE(RightClickGround(3650.0f, 3300.0f));
  ASSERT_TRUE(game.TicksUntil(400, [&] { return still(inside); }));

  EGenericObject* doctor = AllOf(kDoctor).at(0);
  ASSERT_TRUE(GiveCommand(doctor, "Treat", injured));
  ASSERT_TRUE(game.TicksUntil(2000, [&] {
    return injured->IsBeingTreated() && injured->GetLife() == injured->GetMaxLife();
  }));
  EGenericObject* paramedic = AllOf(kParamedic).at(0);
  ASSERT_TRUE(GiveCommand(paramedic, "Carry", injured));
  ASSERT_TRUE(
      game.TicksUntil(1000, [&] { return paramedic->GetCarriedPersonId() == injured->GetID(); }));
  EGenericObject* ambulance = AllOf(kAmbulance).at(0);
  ASSERT_TRUE(GiveCommand(paramedic, "Transport", ambulance));
  ASSERT_TRUE(game.TicksUntil(1000, [&] { return injured->GetVehicle() == ambulance; }));

  ASSERT_TRUE(GiveCommand(outside, "EnterHouse", house));
  ASSERT_TRUE(
      game.TicksUntil(1000, [&] { return outside->GetEnteredHouse() == house && still(outside); }));
  ASSERT_TRUE(GiveCommand(outside, "Rescue", trapped));
  // The mission's logic sees it done: the game shows the success.
  ASSERT_TRUE(game.TicksUntil(1000, SuccessShown));
  EXPECT_EQ(trapped->GetEnteredHouse(), nullptr);
  // The screen fades in; then the player reads it.
  CTrxMissionSucceeded& screen = TheMissionSucceeded();
  ASSERT_TRUE(game.TicksUntil(100, [&] { return screen.GetContentsFade() >= 1.0f; }));
  result->time = TextOf(screen, "textTime");
  result->efficiency = TextOf(screen, "textEfficiency");
}

PlayResult s_result;
std::vector<std::string> s_halfWay;

// The success screen left as the player leaves it after the last mission:
// "Continue" (and "Continue" on the award it earned, the first time), then
// the campaign's end, back in the main menu.
void LeaveTheSuccessScreen() {
  PlayedGame& game = PlayedGame::Get();
  ASSERT_TRUE(game.ClickOn(FindElement<UIElement>(TheMissionSucceeded(), "btnContinue")));
  game.Ticks(10);
  UIDialog* award = GuiGetStaticScreen(GuiStatic::kAwardGranting);
  if (Shown(award)) {
    ASSERT_TRUE(game.ClickOn(FindElement<UIElement>(*award, "btnContinue")));
  }
  ASSERT_TRUE(game.TicksUntil(400, [] { return Shown(GuiGetScreen(GuiSlot::kMainMenu)); }));
}

constexpr int kKey1 = 0x02;

// The half-way save, once the firefighters stand still (the frame of
// the load runs a step of the loaded game, in which nothing then moves):
// the game at the speed of 1 (as a loaded game runs, so that the play on
// from the save and from its load takes the same steps), F5, and the
// fastest speed again.
void SaveHalfWay() {
  PlayedGame& game = PlayedGame::Get();
  ASSERT_TRUE(game.TicksUntil(200, [] {
    for (const EGenericObject* firefighter : AllOf(kFirefighter))
      if (!firefighter->GetActionQueue().IsEmpty()) return false;
    return true;
  }));
  game.Tap(kKey1);
  ASSERT_EQ(tx_gamespeed.GetInt(), 1);
  s_halfWay = QuickSave();
  ASSERT_FALSE(s_halfWay.empty());
  // The random sources are no part of a save: the play on from here and
  // from the load starts from the same seed.
  SeedRandomSources();
  game.Tap(kKey3);
  ASSERT_EQ(tx_gamespeed.GetInt(), 3);
}

// Where the play until the fire is out left the mission: a firefighter in
// the house, which no longer burns.
bool AFirefighterIsInTheHouse() {
  if (GetGameController()->GetMission() == nullptr || SuccessShown()) return false;
  const EGenericObject* house = Named("demo_house");
  if (house == nullptr || house->IsBurning()) return false;
  for (EGenericObject* firefighter : AllOf(kFirefighter))
    if (static_cast<EPerson*>(firefighter)->GetEnteredHouse() == house) return true;
  return false;
}

// The play on from the fire out to the mission's success, saved with F5
// half way: the success screen's time and efficiency are the seeded
// play's, and it looks as it did.
TEST_F(DemoPlay,
       TheFirefightersLeadTheResidentsOutTheInjuredIsTreatedAndTakenAwayTheMissionSucceeds) {
  if (!AFirefighterIsInTheHouse()) PlayUntilTheFireIsOut();
  if (HasFatalFailure()) return;
  SaveHalfWay();
  if (HasFatalFailure()) return;
  PlayOnToTheSuccess(&s_result);
  if (HasFatalFailure()) return;
  EXPECT_EQ(s_result.time, "00:02:07");
  EXPECT_EQ(s_result.efficiency, "91%");
  Game().Frames(1);
  EXPECT_TRUE(Looks("demo_play_result"));
  LeaveTheSuccessScreen();
}

// A game saved with F5 half way (the fire out, a firefighter in the
// house), the mission left and started again, loaded with F9: it is the
// game saved, and the same play on from it reaches the same success with
// the same time and efficiency.
TEST_F(DemoPlay, AGameSavedHalfWayAndLoadedAfterANewStartPlaysOnToTheSameResult) {
  if (s_halfWay.empty() || s_result.time.empty()) {
    PlayUntilTheFireIsOut();
    if (HasFatalFailure()) return;
    SaveHalfWay();
    if (HasFatalFailure()) return;
    PlayOnToTheSuccess(&s_result);
    if (HasFatalFailure()) return;
    LeaveTheSuccessScreen();
    if (HasFatalFailure()) return;
  }
  StartTheCampaignAgain();
  if (HasFatalFailure()) return;
  ASSERT_NE(SceneState(), s_halfWay);
  ASSERT_EQ(QuickLoad(), s_halfWay);
  SeedRandomSources();
  // The loaded game runs at the speed of 1: the player's fastest again.
  Game().Tap(kKey3);
  ASSERT_EQ(tx_gamespeed.GetInt(), 3);
  PlayResult loaded;
  PlayOnToTheSuccess(&loaded);
  if (HasFatalFailure()) return;
  EXPECT_EQ(loaded.efficiency, s_result.efficiency);
  // The same time but for a second. The route finder's obstacles still
  // differ by one at the house: the resident the mission made inside is
  // none in the started game and one in the loaded game; the play on ends
  // a step apart.
  EXPECT_LE(std::abs(Seconds(loaded.time) - Seconds(s_result.time)), 1) << loaded.time;
  LeaveTheSuccessScreen();
}

}  // namespace
}  // namespace demo_play
