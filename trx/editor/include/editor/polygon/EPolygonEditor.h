// EPolygonEditor: the editor's tool for drawing and reshaping point
// polygons (EPolygon) in the 3D view. It is no mode of its own: a dialog
// that owns a map object with an outline or a line hands it the polygon,
// shows it, forwards the 3D view's events it does not use itself and, when
// it wants to hear of changes, sets itself as the listener.
//
// Four point modes (add, insert, move, delete), selection by click and by
// rectangle, horizontal and vertical moves of the selected points, turning
// with the right button and five whole-polygon operations. Every change
// goes through the polygon's own operations, which record their undo steps
// into the open group of the history.
//
// The change notice to the listener: type 10, no sender, a = the polygon,
// b = 1 while a mouse button is held in the 3D view and 0 otherwise; sent
// after every change and at the end of every drag.
//
// The selection is a list of point indices (a point's index is unique in
// its polygon and an undo step's copy keeps it), resolved against the
// polygon whenever it is used: a point that is gone (removed, optimised
// away, replaced by an undo) leaves it, so it never names a freed point.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPolygon;
struct EPolygonPoint;
class EUndoHistoryDialog;
class XButton;
class XCheckbox;
class XLabel;
class XWindow;

class EPolygonEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/polygon.xml";
  enum Mode : int { kAdd = 0, kInsert = 1, kMove = 2, kDelete = 3 };
  // The two instances the editor makes.
  enum Kind : int { kPolygon = 0, kPolyline = 1 };
  // How far from the cursor ray a point is picked.
  static constexpr float kPickDistance = 40.0f;
  // Points this far outside the rectangle's side planes still count as in.
  static constexpr float kRectangleMargin = 20.0f;
  // Turns smaller than this (radians) make no step.
  static constexpr float kMinTurn = 0.001f;

  // "Polygon": the "Closed" box hidden, insert mode. "Polyline": the box
  // shown and ticked, add mode. The window is hidden and centred. The
  // history takes the groups of drags, turns and removals (none: no
  // groups); not owned.
  EPolygonEditor(Kind kind, EUndoHistoryDialog* history);
  ~EPolygonEditor() override;
  EPolygonEditor(const EPolygonEditor&) = delete;
  EPolygonEditor& operator=(const EPolygonEditor&) = delete;

  // The polygon to edit (not owned; null: none). With a polygon the
  // listener is told, "Closed" shows its flag and every point is
  // deselected; the selection is emptied and "Status" updated in any case.
  void SetPolygon(EPolygon* polygon);
  EPolygon* GetPolygon() const { return m_polygon; }
  void Show();
  void Hide();
  // Whether the window shows: owners ask it to know whether the editor is
  // in use.
  bool IsShown() const;

  // The dialog's control events and the 3D view's events its owners
  // forward (the desktop as sender); true when consumed. The draw event
  // (19) draws the polygon and is never consumed.
  bool OnEvent(const XEvent& event) override;

  // Told about every change; not owned; owners set and clear it.
  void SetListener(XEventHandler* listener) { m_listener = listener; }
  XEventHandler* GetListener() const { return m_listener; }
  // New points go on the floor (raised by 1).
  void SetFloorPlacement(bool on) { m_floorPlacement = on; }
  bool GetFloorPlacement() const { return m_floorPlacement; }
  // A vertical drag moves the whole polygon instead of the selection.
  void SetVerticalMovesAll(bool on) { m_verticalMovesAll = on; }
  bool GetVerticalMovesAll() const { return m_verticalMovesAll; }

  Mode GetMode() const { return m_mode; }
  void SetMode(Mode mode);
  // The indices of the selected points that still exist, in the order they
  // were selected.
  const std::vector<int32_t>& GetSelection();
  bool IsMoving() const { return m_moving; }
  bool IsIdle() const { return m_idle; }
  const OstVector_cl& GetReference() const { return m_reference; }

  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  bool OnControl(const XEvent& event);
  bool OnLeftPress(float x, float y);
  bool OnLeftDrag(float x, float y);
  bool OnLeftRelease();
  bool OnRightPress(float x, float y);
  bool OnRightDrag(float x, float y);
  bool OnRightRelease();

  // The point whose distance from the ray under (x, y) is at most 40.
  EPolygonPoint* PointUnderCursor(float x, float y) const;
  EPolygonPoint* FindPoint(int32_t index) const;
  // Drops the indices of points that are gone and makes the points'
  // selected flags match the selection.
  void SyncSelection();
  bool IsSelected(int32_t index) const;
  void Select(EPolygonPoint* point);
  void Deselect(EPolygonPoint* point);
  void ClearSelection();
  void AddNewPoint(float x, float y);
  void DeleteUnderCursor(float x, float y);
  void DeleteSelected();
  void MoveHorizontally(float x, float y);
  void MoveVertically(float x, float y);
  void Turn(float x, float y);
  // c: 0 replaces, 1 adds, -1 removes.
  void SelectRectangle(float x, float y, int combination);
  void BeginGroup(const char* name);
  void EndGroup();
  void UpdateStatus();
  void Notify();

  XDialog m_dialog;
  XButton* m_modeButtons[4] = {nullptr, nullptr, nullptr, nullptr};
  XButton* m_subdivide = nullptr;
  XButton* m_subdivideSmooth = nullptr;
  XButton* m_optimize = nullptr;
  XButton* m_toFloor = nullptr;
  XButton* m_flatten = nullptr;
  XLabel* m_status = nullptr;
  XCheckbox* m_closed = nullptr;

  EUndoHistoryDialog* m_history;
  EPolygon* m_polygon = nullptr;
  std::vector<int32_t> m_selection;
  XEventHandler* m_listener = nullptr;
  Mode m_mode = kInsert;
  float m_pressX = 0.0f;
  float m_pressY = 0.0f;
  OstVector_cl m_reference;
  bool m_moving = false;
  bool m_idle = true;
  bool m_floorPlacement = false;
  bool m_verticalMovesAll = false;
  // A group this editor began and has not ended yet.
  bool m_groupOpen = false;
};
