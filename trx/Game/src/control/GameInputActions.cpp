/*
 * Connects keys and mouse buttons to what they do in the game. RegisterInputActions stores the
 * game, registers the named handlers, drops the start-up's bindings and then binds the default
 * controls. A handler gets the control's value, above zero for a press; most find the game through
 * KeyGame and check locks, mission or cheat variables before they act through the game or the
 * replaceable GameKeyServices. Camera keys feed the shared CameraInputState, and mouse buttons
 * pass through GameKeyServices to the click functions of the selection code.
 */
#include "Game/control/GameInputActions.h"

#include "Game/control/GameCameraInput.h"
#include "Game/control/GameInputState.h"
#include "Game/control/GameMouseSelection.h"
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "Game/squad/ESquadArrivals.h"
#include "actions/base/ActionTypes.h"
#include "baselib/console/BLConsoleVar.h"
#include "framework/actions/ActionInput.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "platform/Timer.h"
#include "world/actors/ActorType.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneGameServices.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace game_key_actions {

Game* g_keyGame = nullptr;
KeyMillisecondClock g_keyClock = nullptr;
GameKeyServices g_defaultKeyServices;
GameKeyServices* g_keyServices = nullptr;
GameInputActions g_inputActions;
GameCameraInputControl g_cameraInputControl;

// The game links this library whole: its controls are installed with it.
struct GameControlInstaller {
  // Runs during static initialisation. Objects of one source file are constructed in the order
  // they are declared, so both controls above exist before their addresses are handed out; keep
  // this object below them.
  GameControlInstaller() {
    GameInputControl::Set(&g_inputActions);
    GameCameraControl::Set(&g_cameraInputControl);
  }
} g_gameControlInstaller;

constexpr int kMissionSucceeded = 1;
constexpr int kMissionFailed = 2;
constexpr int kScrollUpEvent = 1000;
constexpr int kScrollDownEvent = 1001;
constexpr int kCheatMoney = 100000;

// The game the handlers act on, only while a game runs: a game deleted
// without SetKeyGame(nullptr) is never reached.
Game* KeyGame() {
  return g_keyGame != nullptr && ESceneGameServices::Get()->IsGameRunning() ? g_keyGame : nullptr;
}

// A clock set through SetKeyClock replaces the platform timer, which lets a caller drive the key
// sequences and double clicks with its own time.
uint32_t KeyNowMs() {
  return g_keyClock != nullptr ? g_keyClock() : platform::TickCountMilliseconds();
}

GameKeyServices& Keys() {
  return *GameKeyServices::Get();
}

// Without an ActionInput no modifier counts as held, so the Shift and Ctrl cheats stay off.
bool Held(ActionInput::Modifier modifier) {
  const ActionInput* input = GetActionInput();
  return input != nullptr && input->IsModifierHeld(modifier);
}

bool ShiftCtrl() {
  return Held(ActionInput::Modifier::Shift) && Held(ActionInput::Modifier::Ctrl);
}

bool Pressed(float value) {
  return value > 0.0f;
}

// The game when its interaction is not locked.
Game* UnlockedGame() {
  Game* game = KeyGame();
  return game != nullptr && !game->IsInteractionLocked() ? game : nullptr;
}

// The game, not locked, with a mission.
Game* UnlockedMissionGame() {
  Game* game = UnlockedGame();
  return game != nullptr && game->GetMission() != nullptr ? game : nullptr;
}

bool IsTutorial(const Game& game) {
  return game.GetMission() != nullptr && game.GetMission()->IsTutorial();
}

// Looser than UnlockedGame: a locked game still allows the camera when it is free while paused.
bool CanControlCamera(const Game& game) {
  return !game.IsInteractionLocked() || game.IsCameraFreeWhilePaused();
}

// The selected actors' ids: the handlers below explode, kill or push
// actions, which deselect, so they walk this copy and look each id up.
std::vector<int> SelectedIds(const EScene& scene) {
  std::vector<int> ids;
  ids.reserve(scene.GetSelection().size());
  for (const EActor* actor : scene.GetSelection())
    if (actor != nullptr) ids.push_back(actor->GetID());
  return ids;
}

template <class Visit>
void ForEachSelected(Visit visit) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  for (const int id : SelectedIds(*scene)) {
    EActor* actor = scene->GetActor(id);
    // A lookup that gives null and an actor of another class both end as a null cast and are
    // skipped, so a visit may remove units that come later in the list.
    if (auto* object = dynamic_cast<EGenericObject*>(actor)) visit(*object);
  }
}

// Needs a full press of 1.0, where the other handlers take any value above 0. The new speed goes
// into the console variable first and is then shown to the player.
void SetSpeed(float value, float speed) {
  Game* game = UnlockedMissionGame();
  if (game == nullptr || IsTutorial(*game) || Keys().IsVehicleBrowserShown() || value < 1.0f)
    return;
  tx_gamespeed.SetFloat(speed);
  Keys().ShowGameSpeed(speed);
}

void ClosePopupUnlessForced() {
  if (!Game::IsContextMenuForced()) Keys().ClosePopupMenu();
}

// In free play the pause follows the menu: when the toggle reports true the cursor is shown and
// the game paused, otherwise the game resumes. Outside free play only the menu is toggled here.
void SwitchMenu(float value) {
  Game* game = UnlockedMissionGame();
  if (game == nullptr || !Pressed(value)) return;
  ClosePopupUnlessForced();
  Keys().SetDefaultCursor();
  if (!game->IsFreePlay()) {
    Keys().ToggleIngameMenu();
  } else if (Keys().ToggleFreeplayMenu()) {
    GameInterfaceServices::Get()->ShowCursor();
    game->Pause(false);
  } else {
    game->Resume();
  }
}

void SwitchObjectives(float value) {
  if (UnlockedMissionGame() == nullptr || !Pressed(value)) return;
  Keys().ToggleObjectives();
  ClosePopupUnlessForced();
}

void SwitchBase(float value, int organisation) {
  Game* game = KeyGame();
  if (game == nullptr || Keys().IsVehicleBrowserDisabled()) return;
  // The lock is ignored while the vehicle browser is shown, so the same key can still reach the
  // toggle when the interaction is locked with the browser open.
  if (game->IsInteractionLocked() && !Keys().IsVehicleBrowserShown()) return;
  if (game->GetMission() == nullptr || IsTutorial(*game) || !Pressed(value)) return;
  Keys().ToggleVehicleList(organisation);
}

void SwitchPause(float value) {
  Game* game = UnlockedMissionGame();
  if (game == nullptr || Keys().IsVehicleBrowserShown() || !Pressed(value)) return;
  game->Pause(true);
  Keys().ShowPauseDialog();
  Keys().SetDefaultCursor();
}

// Sets one state for the whole selection instead of flipping each unit: the plain key switches the
// lights on and Shift with the key switches them off, so a mixed selection ends up alike.
void ToggleBlueLights(float value) {
  if (!Pressed(value) || UnlockedGame() == nullptr || !tx_blkey.m_boolValue) return;
  const bool on = !Held(ActionInput::Modifier::Shift);
  ForEachSelected([on](EGenericObject& object) { object.EnableBlueLights(on); });
}

// Needs cheat_mastermode as well as Shift and Ctrl, so F7 or F8 alone cannot end a mission.
void EndMission(float value, int state) {
  Game* game = UnlockedMissionGame();
  if (game == nullptr || !cheat_mastermode.m_boolValue || !Pressed(value) || !ShiftCtrl()) return;
  Keys().SetMissionState(*game->GetMission(), state);
}

// With Shift, selected objects get an action that deletes them. Without it the type decides:
// persons are killed, objects and vehicles explode, and other types are left as they are.
void KillSelection(float value) {
  if (UnlockedGame() == nullptr || !Pressed(value) || !cheat_developerkeys.m_boolValue) return;
  const bool remove = Held(ActionInput::Modifier::Shift);
  ForEachSelected([remove](EGenericObject& object) {
    if (remove) {
      object.PushActionDeleteOwner(ACTION_NEWLIST);
    } else if (object.GetType() == ACTOR_PERSON) {
      // The static cast relies on the type test just before it: an object that reports
      // ACTOR_PERSON has to be an EPerson.
      static_cast<EPerson&>(object).Kill(INJUREREASON_SHOT, nullptr);
    } else if (object.GetType() == ACTOR_OBJECT || object.GetType() == ACTOR_VEHICLE) {
      object.Explode();
    }
  });
}

void Burn(float value) {
  if (UnlockedGame() == nullptr || !Pressed(value) || !cheat_developerkeys.m_boolValue) return;
  Keys().BurnObjectUnderCursor();
}

// Asks KeyGame and not UnlockedMissionGame, so the money can be added while the interaction is
// locked.
void CheatMoney(float value) {
  Game* game = KeyGame();
  if (!Pressed(value) || !cheat_mastermode.m_boolValue || !ShiftCtrl()) return;
  if (game == nullptr || game->GetMission() == nullptr) return;
  Keys().AddMissionMoney(*game->GetMission(), kCheatMoney);
}

void CheatCampaign(float value) {
  if (!Pressed(value) || !cheat_mastermode.m_boolValue || !ShiftCtrl()) return;
  Keys().UnlockCampaign();
}

// Feeds one key of the five-key master sequence, where key is its place in the order, from 0 to 4.
// Once the mode is on, further presses return before they reach the sequence.
void CheatKey(float value, int key) {
  if (cheat_mastermode.m_boolValue || !Pressed(value)) return;
  if (!GetMasterSequence().Press(key, KeyNowMs())) return;
  cheat_mastermode.SetBool(true);
  if (KeyGame() != nullptr) KeyGame()->ShowHelpText("Cheat activated", 2.0f);
}

void RobotKey(float value, int key) {
  if (!cheat_mastermode.m_boolValue || !Pressed(value)) return;
  // Press stands first in the condition, so the sequence moves on even when no game is running;
  // only the spawning needs the game.
  if (GetDeveloperSequence().Press(key, KeyNowMs()) && KeyGame() != nullptr)
    Keys().SpawnRobot(*KeyGame(), "robot");
}

// The camera keys: the accumulators follow every press and release.
template <void (CameraInputState::*Handler)(float)>
void CameraKey(float value) {
  (GetCameraInputState().*Handler)(value);
}

// Follows CanControlCamera, so it also works in a locked game whose camera is free while paused,
// as long as vertical movement is enabled.
void CenterCamZ(float value) {
  Game* game = KeyGame();
  if (game == nullptr || !Pressed(value) || !CanControlCamera(*game)) return;
  if (GetCameraInputState().moveZEnabled) Keys().CenterCameraHeight(*game);
}

// Stricter than CanControlCamera: a locked interaction refuses the jump even if the camera is free
// while paused, and a lockCount above 0 refuses it too.
bool CanJumpCamera(const Game& game) {
  const CameraInputState& state = GetCameraInputState();
  return state.lockCount <= 0 && !game.IsInteractionLocked() && state.moveXYEnabled;
}

void Entry(float value) {
  Game* game = KeyGame();
  if (game != nullptr && Pressed(value) && CanJumpCamera(*game)) Keys().CycleEntryPoints(*game);
}

// The two jump keys exclude each other. While one is marked as held, the other's press is dropped,
// and so is its release, which has nothing to clear because the dropped press set no flag.
void JumpKey(float value, bool idleOnly) {
  CameraInputState& state = GetCameraInputState();
  bool& held = idleOnly ? state.jumpToIdleSquadHeld : state.jumpToSquadHeld;
  const bool otherHeld = idleOnly ? state.jumpToSquadHeld : state.jumpToIdleSquadHeld;
  if (otherHeld) return;
  // Handled before the game is looked up, so a release clears the flag even if the game has ended
  // since the press.
  if (!Pressed(value)) {
    held = false;
    return;
  }
  Game* game = KeyGame();
  // The flag takes the result of the jump, so a jump that reports false does not block the other
  // key.
  if (game != nullptr && CanJumpCamera(*game)) held = Keys().JumpToSquadUnit(*game, -1, idleOnly);
}

// Releases are passed on as well as presses, because the release of the left button is what ends a
// selection drag.
void MouseButton(float value, bool left) {
  Game* game = KeyGame();
  if (game == nullptr) return;
  if (left)
    Keys().LeftClick(*game, value);
  else
    Keys().RightClick(*game, value);
}

// The raw value goes to the game without a press test here, so SaveGameAction also receives
// releases; QuickLoad does the same with LoadGameAction.
void QuickSave(float value) {
  if (KeyGame() != nullptr) KeyGame()->SaveGameAction(value);
}

void QuickLoad(float value) {
  if (KeyGame() != nullptr) KeyGame()->LoadGameAction(value);
}

struct ActionEntry {
  const char* name;
  ActionHandler handler;
};

// The names must match what follows "ui." in kDefaultBindings, or a bound control finds no
// handler. The small lambdas fix a handler's second argument, so that SpeedOne to SpeedThree, for
// example, share SetSpeed.
std::vector<ActionEntry> MakeActionTable() {
  std::vector<ActionEntry> table = {
      {"LeftClick", [](float v) { MouseButton(v, true); }},
      {"RightClick", [](float v) { MouseButton(v, false); }},
      {"TiltCamDown", CameraKey<&CameraInputState::TiltCamDown>},
      {"TiltCamUp", CameraKey<&CameraInputState::TiltCamUp>},
      {"Right", CameraKey<&CameraInputState::Right>},
      {"Left", CameraKey<&CameraInputState::Left>},
      {"Up", CameraKey<&CameraInputState::Up>},
      {"Down", CameraKey<&CameraInputState::Down>},
      {"Entry", Entry},
      {"ZoomIn", CameraKey<&CameraInputState::ZoomIn>},
      {"ZoomOut", CameraKey<&CameraInputState::ZoomOut>},
      {"JumpToSquad", [](float v) { JumpKey(v, false); }},
      {"CenterCamZ", CenterCamZ},
      {"ToggleRotate", CameraKey<&CameraInputState::ToggleRotate>},
      {"SpeedOne", [](float v) { SetSpeed(v, 1.0f); }},
      {"SpeedTwo", [](float v) { SetSpeed(v, 2.0f); }},
      {"SpeedThree", [](float v) { SetSpeed(v, 3.0f); }},
      {"JumpToIdleSquad", [](float v) { JumpKey(v, true); }},
      {"SwitchMenu", SwitchMenu},
      {"SwitchObjectives", SwitchObjectives},
      {"SwitchBaseFireDept", [](float v) { SwitchBase(v, 0); }},
      {"SwitchBaseTHW", [](float v) { SwitchBase(v, 1); }},
      {"SwitchBasePolice", [](float v) { SwitchBase(v, 2); }},
      {"SwitchBaseAmbulance", [](float v) { SwitchBase(v, 3); }},
      {"InstantWin", [](float v) { EndMission(v, kMissionSucceeded); }},
      {"InstantLose", [](float v) { EndMission(v, kMissionFailed); }},
      {"Kill", KillSelection},
      {"Burn", Burn},
      {"SaveGame", QuickSave},
      {"LoadGame", QuickLoad},
      {"ScrollUp", [](float v) { Keys().PostInterfaceEvent(kScrollUpEvent, v); }},
      {"ScrollDown", [](float v) { Keys().PostInterfaceEvent(kScrollDownEvent, v); }},
      {"RobotKey0", [](float v) { RobotKey(v, 0); }},
      {"RobotKey1", [](float v) { RobotKey(v, 1); }},
      {"RobotKey2", [](float v) { RobotKey(v, 2); }},
      {"RobotKey3", [](float v) { RobotKey(v, 3); }},
      {"SwitchPause", SwitchPause},
      {"ToggleBL", ToggleBlueLights},
      {"Cheat0", [](float v) { CheatKey(v, 0); }},
      {"Cheat1", [](float v) { CheatKey(v, 1); }},
      {"Cheat2", [](float v) { CheatKey(v, 2); }},
      {"Cheat3", [](float v) { CheatKey(v, 3); }},
      {"Cheat4", [](float v) { CheatKey(v, 4); }},
      {"CheatCAM", CheatCampaign},
      {"CheatMoney", CheatMoney},
  };
  return table;
}

// Controls and actions in binding order.
struct DefaultBinding {
  const char* control;
  const char* action;
};

// Several controls may share an action, as Enter and Return or the two Ctrl keys do. Ctrl
// therefore also switches the arrow keys to rotation while it is held for a Shift and Ctrl cheat.
constexpr DefaultBinding kDefaultBindings[] = {
    {"Mouse0.Button0", "ui.LeftClick"},
    {"Mouse0.Button1", "ui.RightClick"},
    {"Keyboard0.PgUp", "ui.TiltCamDown"},
    {"Keyboard0.PgDown", "ui.TiltCamUp"},
    {"Keyboard0.Right", "ui.Right"},
    {"Keyboard0.Left", "ui.Left"},
    {"Keyboard0.Up", "ui.Up"},
    {"Keyboard0.Down", "ui.Down"},
    {"Keyboard0.Home", "ui.Entry"},
    {"Keyboard0.NP+", "ui.ZoomIn"},
    {"Keyboard0.NP-", "ui.ZoomOut"},
    {"Keyboard0.N", "ui.JumpToSquad"},
    {"Keyboard0.Enter", "ui.CenterCamZ"},
    {"Keyboard0.Return", "ui.CenterCamZ"},
    {"Keyboard0.LCtrl", "ui.ToggleRotate"},
    {"Keyboard0.RCtrl", "ui.ToggleRotate"},
    {"Keyboard0.1", "ui.SpeedOne"},
    {"Keyboard0.2", "ui.SpeedTwo"},
    {"Keyboard0.3", "ui.SpeedThree"},
    {"Keyboard0.Space", "ui.JumpToIdleSquad"},
    {"Keyboard0.Escape", "ui.SwitchMenu"},
    {"Keyboard0.Tab", "ui.SwitchObjectives"},
    {"Keyboard0.F1", "ui.SwitchBaseFireDept"},
    {"Keyboard0.F2", "ui.SwitchBaseTHW"},
    {"Keyboard0.F3", "ui.SwitchBasePolice"},
    {"Keyboard0.F4", "ui.SwitchBaseAmbulance"},
    {"Keyboard0.F7", "ui.InstantWin"},
    {"Keyboard0.F8", "ui.InstantLose"},
    {"Keyboard0.K", "ui.Kill"},
    {"Keyboard0.L", "ui.Burn"},
    {"Keyboard0.B", "ui.ToggleBL"},
    {"Keyboard0.R", "ui.RobotKey0"},
    {"Keyboard0.O", "ui.RobotKey1"},
    {"Keyboard0.T", "ui.RobotKey2"},
    {"Keyboard0.X", "ui.RobotKey3"},
    {"Keyboard0.G", "ui.Cheat0"},
    {"Keyboard0.H", "ui.Cheat1"},
    {"Keyboard0.J", "ui.Cheat2"},
    {"Keyboard0.U", "ui.Cheat3"},
    {"Keyboard0.I", "ui.Cheat4"},
    {"Keyboard0.F10", "ui.CheatCAM"},
    {"Keyboard0.F11", "ui.CheatMoney"},
    {"Keyboard0.P", "ui.SwitchPause"},
    {"Mouse0.Z0+", "ui.ScrollUp"},
    {"Mouse0.Z0-", "ui.ScrollDown"},
    {"Keyboard0.F5", "ui.SaveGame"},
    {"Keyboard0.F9", "ui.LoadGame"},
};

// What the start-up bound for its free camera, and hard bound for the
// editor's keys and the game speed.
constexpr const char* kAppMovementActions[] = {"Right", "Left", "Forward", "Backward"};
// Home and 1 to 3 receive game actions from kDefaultBindings afterwards; End gets none there.
constexpr const char* kAppHardControls[] = {"Keyboard0.Home", "Keyboard0.End", "Keyboard0.1",
                                            "Keyboard0.2", "Keyboard0.3"};

}  // namespace game_key_actions

// The game is stored before the input is looked up, so KeyGame knows it even when there is no
// ActionInput and nothing can be bound. Handlers are registered before any control is bound to
// them.
void GameInputActions::RegisterInputActions(Game& game) {
  game_key_actions::g_keyGame = &game;
  ActionInput* input = GetActionInput();
  if (input == nullptr) return;
  for (const game_key_actions::ActionEntry& entry : game_key_actions::MakeActionTable())
    input->RegisterAction(entry.name, entry.handler);
  // The old bindings must go before the new ones are made. In the opposite order the hard
  // unbinding of Home and the number keys would hit controls that had just been given their game
  // actions.
  for (const char* action : game_key_actions::kAppMovementActions) input->UnBind(action);
  for (const char* control : game_key_actions::kAppHardControls) input->HardUnbind(control);
  for (const game_key_actions::DefaultBinding& binding : game_key_actions::kDefaultBindings)
    input->Bind(binding.control, binding.action);
}

void GameInputActions::HardUnbind(const char* control) {
  ActionInput* input = GetActionInput();
  if (input != nullptr && control != nullptr) input->HardUnbind(control);
}

// Passing nullptr detaches the handlers: KeyGame then returns null and those that need a game do
// nothing.
void SetKeyGame(Game* game) {
  game_key_actions::g_keyGame = game;
}

// Goes through KeyGame, so the result is null while no game is running, even if one has been set.
Game* GetKeyGame() {
  return game_key_actions::KeyGame();
}

// Passing nullptr brings back the platform timer.
void SetKeyClock(KeyMillisecondClock clock) {
  game_key_actions::g_keyClock = clock;
}

// Order matters here. A press first cancels aircraft targeting, even over the interface; the
// interface then swallows the click; a release over the scene ends the drag; and only a press over
// the scene reaches GameOnLeftClick.
void GameKeyServices::LeftClick(Game& game, float value) {
  if (game.GetMission() == nullptr) return;
  GameCommandServices* commands = GameCommandServices::Get();
  const bool forced = Game::IsContextMenuForced();
  // Cancelling does not use up the press: it goes on and can still select or command. Placing the
  // aircraft is the job of the right button.
  if (value > 0.0f && game.IsAircraftTargeting()) {
    game.SetAircraftTargeting(false);
    game.GetSquadArrivals().CancelHeldAircraft();
  }
  if (commands->IsCursorOverInterface()) {
    // A click on the interface beside the menu's items closes the menu, unless the menu is forced.
    if (commands->IsPopupMenuOpen() && !commands->IsCursorOnPopupItem() && !forced)
      commands->ClosePopupMenu();
    return;
  }
  if (value <= 0.0f) {
    GameEndDrag(game);
    return;
  }
  // A forced menu has to survive the click, so neither it nor the command markers are touched.
  if (!forced) {
    commands->ClosePopupMenu();
    commands->HideCommandMarkers();
  }
  int x = 0, y = 0;
  GameCameraPointer::Get()->GetCursor(x, y);
  GameOnLeftClick(game, static_cast<float>(x), static_cast<float>(y), game_key_actions::KeyNowMs());
}

// Acts on presses only and leaves aircraft targeting alone, because GameOnRightClick needs that
// state to place the target.
void GameKeyServices::RightClick(Game& game, float value) {
  GameCommandServices* commands = GameCommandServices::Get();
  if (game.GetMission() == nullptr || commands->IsCursorOverInterface() || value <= 0.0f) return;
  if (!Game::IsContextMenuForced()) {
    commands->HideCommandMarkers();
    commands->ClosePopupMenu();
  }
  int x = 0, y = 0;
  GameCameraPointer::Get()->GetCursor(x, y);
  GameOnRightClick(game, static_cast<float>(x), static_cast<float>(y),
                   game_key_actions::KeyNowMs());
}

// Falls back to the default services, so the result is never null and Keys can dereference it
// unchecked.
GameKeyServices* GameKeyServices::Get() {
  return game_key_actions::g_keyServices != nullptr ? game_key_actions::g_keyServices
                                                    : &game_key_actions::g_defaultKeyServices;
}

// Passing nullptr brings back the defaults. Only the pointer is kept, so the services must live as
// long as they are set.
void GameKeyServices::Set(GameKeyServices* services) {
  game_key_actions::g_keyServices = services;
}

void GameKeyServices::SetMissionState(EMission& mission, int state) {
  mission.SetMissionState(state);
}

void GameKeyServices::AddMissionMoney(EMission& mission, int amount) {
  // The sum is made in 64 bits because it can leave the int range: 2147483000 plus 100000 is
  // 2147583000, which is then clamped to 2147483647 instead of overflowing.
  const int64_t money = static_cast<int64_t>(mission.GetMoneyLeft()) + amount;
  mission.SetMoney(static_cast<int>(std::clamp<int64_t>(money, INT32_MIN, INT32_MAX)));
}
