// The mouse buttons in the game: left clicks select (Ctrl toggles, a double
// click runs the unit's own command), right clicks give the selected squad
// units the command for the target under the cursor, or open the popup
// command menu when several apply. What lies under the cursor comes from
// GameSelectionControl (PickObject, PickFloorPoint); the popup menu and the
// mission's command hooks are GameCommandServices, installed by the
// interface and mission layers (until then no command applies).
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ostra71/math/OstVector.h"

class EActor;
class ECommandScript;
class EGenericObject;
class Game;

class GameCommandServices {
 public:
  virtual ~GameCommandServices() = default;

  // The popup menu's query: the commands that apply at the screen point to
  // the selection, the target there and its target code.
  struct Query {
    std::vector<ECommandScript*> commands;
    EActor* target = nullptr;
    int targetCode = 0;
    // The menu's further target flag: the target takes more than one
    // command of its own.
    bool furtherTarget = false;
  };
  virtual void GetCommandsAt(float x, float y, Query& query) { (void)x, (void)y, (void)query; }
  // The cursor over an interface element; the popup menu open, and its item
  // under the cursor.
  virtual bool IsCursorOverInterface() const { return false; }
  virtual bool IsPopupMenuOpen() const { return false; }
  virtual bool IsCursorOnPopupItem() const { return false; }
  virtual void ClosePopupMenu() {}
  // Hides and forgets the command-target markers.
  virtual void HideCommandMarkers() {}
  // Opens the popup menu at the point of the 1024 x 768 interface space.
  virtual void OpenPopupMenu(float uiX, float uiY) { (void)uiX, (void)uiY; }
  // The infobar shows the object (null: nothing).
  virtual void ShowInInfobar(EActor* object) { (void)object; }
  // The infobar's hint line: the text of the key, and cleared.
  virtual void ShowHint(const char* text) { (void)text; }
  virtual void ClearHint() {}
  // The popup menu's two cursor images: its default one and the one for
  // several commands (null: none).
  virtual const char* GetDefaultCursorImage() const { return nullptr; }
  virtual const char* GetSeveralCommandsCursorImage() const { return nullptr; }
  virtual bool IsCtrlHeld() const { return false; }
  // The screen size in pixels the interface space is scaled from.
  virtual void GetScreenSize(float& width, float& height) const { width = 1024, height = 768; }

  // The mission's hooks; by default the current mission's (every command
  // allowed without one). The popup's kind is the interface's, the
  // mission hears only the target.
  virtual bool OnCommandPopup(int kind, EActor* target);
  virtual bool OnCheckCommand(const char* command, EGenericObject* unit, EActor* target);
  virtual void OnPreCommand(const char* command, EGenericObject* unit, EActor* target);
  virtual void OnPostCommand(const char* command, EGenericObject* unit, EActor* target);

  // Never null; Set(nullptr) installs the default again.
  static GameCommandServices* Get();
  static void Set(GameCommandServices* services);
};

// The clicks at screen point (x, y); nowMs is the click's time on the game's
// millisecond clock.
void GameOnLeftClick(Game& game, float x, float y, uint32_t nowMs);
void GameOnRightClick(Game& game, float x, float y, uint32_t nowMs);
// Runs the command for (x, y) on every selected squad unit that accepts it
// (left: the first left-click command only). True when a unit took it or
// the popup menu opened.
bool GameRunCommandAt(Game& game, float x, float y, bool left);
void GameRunDoubleClickCommand(Game& game, float x, float y);

// The drag rectangle's frame: two nested rectangles 0.005 apart in
// normalised screen coordinates, as a strip of 10 vertices at z -0.95 in
// green (red 50, green 255, blue 50, alpha 170).
struct DragFrameVertex {
  float x, y, z;
  uint32_t argb;
};
constexpr int kDragFrameVertices = 10;
constexpr uint32_t kDragFrameColour = 0xAA32FF32u;
// From the two screen points in pixels on a width x height screen; false,
// nothing written, when they are less than 2 pixels apart both ways.
bool BuildDragFrame(float x1, float y1, float x2, float y2, int width, int height,
                    DragFrameVertex (&out)[kDragFrameVertices]);
// Redraws the rectangle between the drag points (hidden when too small);
// EndDrag hides it and selects the units inside it.
void GameUpdateDragRectangle(Game& game);
void GameEndDrag(Game& game);

// The object a trace picks: the first hit's, replaced by a later hit object
// whose occlusion counter is above 3 (seen through an occluder) and lies
// farther from the ray start. Null without hits.
EActor* GamePickObject(const std::vector<EActor*>& hits, const OstVector_cl& rayStart);

// The mouse cursor's image for what lies under the cursor, once per game
// step (nothing with the hardware cursor, while the view scrolls at an
// edge, or without an interface cursor).
void GameUpdateMouseCursor(Game& game);
// The cursor's trace through the physics world: up to 50 successive hits,
// each going on behind the one before; the object GamePickObject chooses.
EActor* GameTraceUnderCursor(float x, float y);
