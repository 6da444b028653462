// EMapWaypointEditor: the map's data for the game's overview map screen —
// the player's base, the mission target with its name and the three
// waypoint lines ("Land", "Sea", "Air") — in the pixel coordinates of the
// overview picture. It edits working copies on a 2D view of that picture
// and writes them to the scene with "Ok"; "Cancel" and the hide button drop
// them. The map properties dialog owns it and opens and closes it with its
// "MapWaypoints" button.
//
// While open it is the editor's active handler; what it does not handle
// (the 3D view's events among them) goes on to the map properties dialog,
// whose answer it returns.
//
// Layout "base:/UI/Dialogs/MapWaypointEditor.xml": "PathType" (a list box
// the editor fills), the toggle buttons "ModeBase", "ModeTarget" and
// "ModeWaypoint", the edit box "TargetName", "Ok" and "Cancel". The map
// view is made here. A missing control is tolerated. Main thread only.
#pragma once

#include <vector>

#include "baselib/math/Vec2.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EEditor;
class XButton;
class XEditbox;
class XImage;
class XListbox;
class XWindow;

class EMapWaypointEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/MapWaypointEditor.xml";
  static constexpr const char* kCaption = "Map Waypoint Editor";
  static constexpr const char* kPicture = "mod:UI/Game/Map/map_editor_nos3tc.bmp";
  // The map view's place in the window and its size.
  static constexpr float kViewX = 5.0f;
  static constexpr float kViewY = 5.0f;
  static constexpr float kViewWidth = 496.0f;
  static constexpr float kViewHeight = 396.0f;
  // The picture's pixel (0, 0) lies this far above and left of the view.
  static constexpr float kMapOffset = 20.0f;
  static constexpr float kPickRange = 10.0f;
  enum Mode : int { kModeBase = 0, kModeTarget = 1, kModeWaypoint = 2 };
  static constexpr int kPathTypes = 3;

  // Hidden; editor and map properties are not owned (either may be null
  // in tests).
  EMapWaypointEditor(EEditor* editor, XEventHandler* mapProperties);
  ~EMapWaypointEditor() override;
  EMapWaypointEditor(const EMapWaypointEditor&) = delete;
  EMapWaypointEditor& operator=(const EMapWaypointEditor&) = delete;

  // Shown, the editor's active handler, the target mode, the working
  // copies from the scene.
  void Open();
  // Hidden; the map properties dialog is the active handler again.
  void Close();
  bool IsShown() const;
  // The mode's button pressed, the others released; nothing picked.
  void SetMode(int mode);
  // In map coordinates: the point of the mode within the pick range (in
  // the waypoint mode the nearest of the current line, which becomes the
  // selected point); false when there is none.
  bool PickPoint(const Vec2& position);
  // The base or the target there, or a waypoint put into the current line
  // at its nearest part (before the first point, between two points or
  // after the last).
  void PlacePoint(const Vec2& position);
  // Over the map view: the current line, the base and the target.
  void DrawOverlay();
  // A screen position over the map view in map coordinates, and back.
  Vec2 ToMap(float x, float y) const;
  Vec2 ToScreen(const Vec2& point) const;

  bool OnEvent(const XEvent& event) override;

  int GetMode() const { return m_mode; }
  // The path type of the "PathType" entry chosen (entry 0 when none is).
  int GetPathType() const;
  const Vec2& GetBase() const { return m_base; }
  const Vec2& GetTarget() const { return m_target; }
  const std::vector<Vec2>& GetLine(int type) const { return m_lines[type]; }
  bool IsDragging() const { return m_dragging; }
  int GetSelectedPoint() const { return m_selected; }
  XImage* GetMapView() const { return m_view; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  std::vector<Vec2>& CurrentLine();
  void Apply();
  void OnViewPress(const Vec2& position);
  void OnViewRightPress(const Vec2& position);
  void OnViewDrag(const Vec2& position);
  bool Forward(const XEvent& event);

  EEditor* m_editor;
  XEventHandler* m_mapProperties;
  XDialog m_dialog;
  XImage* m_view = nullptr;
  XListbox* m_pathType = nullptr;
  XButton* m_modeButtons[3] = {};
  XEditbox* m_targetName = nullptr;
  XControl* m_ok = nullptr;
  XControl* m_cancel = nullptr;

  Vec2 m_base;
  Vec2 m_target;
  std::vector<Vec2> m_lines[kPathTypes];
  int m_mode = kModeTarget;
  // The index in the current line of the waypoint being dragged; -1 none.
  int m_selected = -1;
  bool m_dragging = false;
  Vec2 m_last;
};
