// The game's input actions: their registration with the input manager, the
// default controls, and the key handlers. The camera keys change the
// accumulators of GameCameraInput.h; the handlers that open screens, pick
// under the cursor or move the camera to a target go through
// GameKeyServices, whose layers install their answers (until then those keys
// do nothing). Main thread only.
#pragma once

#include <cstdint>

#include "Game/control/GameControl.h"

class EMission;
class Game;

class GameKeyServices {
 public:
  virtual ~GameKeyServices() = default;

  // The interface screens.
  virtual bool IsVehicleBrowserShown() const { return false; }
  virtual bool IsVehicleBrowserDisabled() const { return false; }
  virtual void ShowGameSpeed(float speed) { (void)speed; }
  // Closes the popup command menu when it is open.
  virtual void ClosePopupMenu() {}
  // The cursor takes the popup menu's default image.
  virtual void SetDefaultCursor() {}
  virtual void ToggleIngameMenu() {}
  // The free-play menu: true when it was asleep and is now open.
  virtual bool ToggleFreeplayMenu() { return false; }
  virtual void ToggleObjectives() {}
  // Organisation 0 fire department, 1 technical relief, 2 police,
  // 3 ambulance: opens its list or closes it when open, and closes the rest.
  virtual void ToggleVehicleList(int organisation) { (void)organisation; }
  virtual void ShowPauseDialog() {}
  virtual void PostInterfaceEvent(int code, float value) { (void)code, (void)value; }

  // The mouse buttons (value as the action's): by default the popup menu
  // rules, then GameOnLeftClick / GameOnRightClick at the cursor.
  virtual void LeftClick(Game& game, float value);
  virtual void RightClick(Game& game, float value);
  // The camera's jumps; JumpToSquadUnit is true when the camera moved.
  // By default CycleCameraEntryPoints.
  virtual void CycleEntryPoints(Game& game);
  // unitId -1: the next (idle) squad unit after the focused one. By default
  // JumpCameraToSquadUnit.
  virtual bool JumpToSquadUnit(Game& game, int unitId, bool idleOnly);
  // Orbits the camera around the floor point under the screen centre by
  // (horizontal, vertical) screen units. By default OrbitGameCamera.
  virtual void OrbitCamera(Game& game, float horizontal, float vertical);
  virtual bool IsCutsceneRunning() const { return false; }
  // By default CenterGameCameraHeight.
  virtual void CenterCameraHeight(Game& game);

  // The developer and cheat keys' effects. By default the mission's kept
  // state becomes the state (the tick ends the mission), and its money
  // grows by the amount.
  virtual void SetMissionState(EMission& mission, int state);
  virtual void AddMissionMoney(EMission& mission, int amount);
  virtual void UnlockCampaign() {}
  virtual void BurnObjectUnderCursor() {}
  virtual void SpawnRobot(Game& game, const char* prototypeName) {
    (void)game, (void)prototypeName;
  }

  // Never null; Set(nullptr) installs the default again.
  static GameKeyServices* Get();
  static void Set(GameKeyServices* services);
};

// Registers the actions through the installed ActionInput (none: nothing
// happens) in four steps: the 45 actions, the app's movement actions
// unbound, its hard binds of Home, End, 1, 2 and 3 taken off, the default
// controls bound in the "ui" context. A second registration replaces the
// handlers. The handlers act on the game given here until another
// registration or SetKeyGame(nullptr), which the owner of the game calls
// before deleting it.
class GameInputActions : public GameInputControl {
 public:
  void RegisterInputActions(Game& game) override;
  void HardUnbind(const char* control) override;
};

// Moves the scene camera over a squad unit keeping its height and offset,
// and makes it the focused unit. unitId -1: the next one after the focused
// unit: squad vehicles in id order (not hidden, inside the map boundary when
// the map has one), then squad persons; after the last person the focus is
// cleared, so the next call starts at the vehicles again. idleOnly: units
// without actions only. False, focus cleared, when there is none.
bool JumpCameraToSquadUnit(Game& game, int unitId, bool idleOnly);

// Moves the scene camera over the next of the map's entry points 0, 2 and 1
// (2 raised by 1000), keeping its height and offset: to 0 unless the view
// is within 200 of it, then to 2, then to 1 (0 without a 1). A missing
// target moves nothing.
void CycleCameraEntryPoints(Game& game);

// Puts the scene camera halfway between its height bounds above the floor
// point its view meets, along the line from that point through the camera.
void CenterGameCameraHeight(Game& game);

// Turns the scene camera around the floor point under the screen centre:
// by 2 x horizontal / r_xres radians about the vertical, and by
// 2 x vertical / r_yres radians away from the vertical while the view's
// angle to the vertical stays between 90 degrees less the camera's maximum
// and minimum pitch (an angle already outside goes back to the middle).
// The camera looks at the point from its new place.
void OrbitGameCamera(Game& game, float horizontal, float vertical);

// Pulls the scene camera back inside the map's boundary polygon: each of
// the floor points under the four screen points 50 pixels in from the
// corners (the plane z = -780 where no floor is met) that lies outside
// moves the camera by its distance to the nearest point of the edge the
// line from the polygon's centre crosses. True when a corner was pulled
// back. Nothing with the game's boundary check off, s_debug on, or a
// boundary without points.
bool KeepGameCameraInsideBoundary(Game& game);

void SetKeyGame(Game* game);
Game* GetKeyGame();

// The clock the key sequences read, in milliseconds (null: the platform's).
using KeyMillisecondClock = uint32_t (*)();
void SetKeyClock(KeyMillisecondClock clock);
