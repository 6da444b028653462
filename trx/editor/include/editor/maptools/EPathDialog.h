// EPathDialog: the editor's tool for the map's paths (the dialog of the
// paths mode and, while that mode is on, the 3D view's tool). It lists the
// paths by name, creates and deletes them, sets a path's name, type and
// speed, hands the current path's points to the polygon editor and lets
// the user drag the forward lane to change the points' widths. Creating,
// deleting and width drags are undo steps (EPathUndo).
//
// Layout "base:/UI/Dialogs/path.xml": "New", "Delete", "PathList" (one
// entry per path, its data the path's id), "PathName", the radio group
// "Type" (the constructor adds "Forward", "Backward", "Loop", "PingPong"),
// "S-" and "S+" (with auto-repeat) and "Speed". A missing control is
// tolerated.
//
// The dialog keeps the current path by id and finds it in the scene when it
// is used, so a path the scene let go of is never touched. Main thread
// only.
#pragma once

#include <cstdint>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPath;
class EPolygonEditor;
class XButton;
class XEditbox;
class XListbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;

class EPathDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/path.xml";
  static constexpr float kMinSpeed = 0.1f;
  static constexpr float kMaxSpeed = 100.0f;
  // A click of "S-"/"S+" steps by the first, the held button's repeat by
  // the second.
  static constexpr float kClickStep = 0.1f;
  static constexpr float kRepeatStep = 0.5f;
  // How far from the cursor ray a path point or a lane point is picked.
  static constexpr float kPickDistance = 50.0f;

  // The dialog, hidden, at (2, 20) with a hide button. The polygon editor
  // (not owned) edits the points.
  explicit EPathDialog(EPolygonEditor* polygonEditor);
  ~EPathDialog() override;
  EPathDialog(const EPathDialog&) = delete;
  EPathDialog& operator=(const EPathDialog&) = delete;

  // Entering the paths mode: the window shown, the current path shown
  // again. Leaving it: the window hidden, the polygon editor without the
  // path.
  void Activate();
  void Deactivate();
  // Before a map is made or read: no current path (the polygon editor lets
  // go of its points), the name emptied, the list emptied.
  void Reset();
  // Lists the path, selects it and makes it current; while the window
  // shows, the polygon editor gets its points. The entry's id. Map readers,
  // the undo steps and NewPath call it.
  int AddPath(EPath* path);
  // Takes the path's entry out of the list (the current path becomes none
  // when it was the one or the list is empty) and the path out of the
  // scene, which keeps it while the editor runs.
  void RemovePath(EPath* path);
  // "New": a path in the scene, listed, and the step "Create Path".
  void NewPath();
  // "Delete": the step "Delete Path", then the current path removed.
  void DeletePath();
  // The current path's type, speed, name and points in the controls and
  // the polygon editor; without one "Forward", an empty speed and the
  // polygon editor hidden.
  void ShowCurrentPath();
  // Every frame: each listed path's widths completed, lanes rebuilt and
  // drawn, the current one highlighted.
  void DrawPaths();

  bool OnEvent(const XEvent& event) override;

  // The current path, null when none (or when it left the scene).
  EPath* GetCurrent() const;
  int GetCurrentEntry() const { return m_currentEntry; }
  // The index of the point whose width is being dragged; -1 when none.
  int32_t GetSelectedPoint() const { return m_selectedPoint; }
  // The "Type" button of a path type; null outside 0 .. 3.
  XRadiobutton* GetTypeButton(int type) const {
    return type >= 0 && type < 4 ? m_typeButtons[type] : nullptr;
  }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  bool OnDesktop(const XEvent& event);
  bool OnControl(const XEvent& event);
  void PickPath(float x, float y);
  bool GrabBorder(float x, float y);
  void DragBorder(float x, float y);
  void SetSpeed(EPath& path, float speed, const char* format);
  // The entry whose data is the path's id; -1 when none.
  int FindEntry(int pathId) const;
  void SelectEntry(int entry);
  void ReleasePolygon();
  bool IsPolygonEditorShown() const;

  EPolygonEditor* m_polygonEditor;
  XDialog m_dialog;
  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XListbox* m_list = nullptr;
  XEditbox* m_name = nullptr;
  XRadioGroup* m_type = nullptr;
  XRadiobutton* m_typeButtons[4] = {nullptr, nullptr, nullptr, nullptr};
  XButton* m_slower = nullptr;
  XButton* m_faster = nullptr;
  XEditbox* m_speed = nullptr;

  int m_currentId = -1;
  int m_currentEntry = -1;
  int32_t m_selectedPoint = -1;
  float m_lastMouse[3] = {0.0f, 0.0f, 0.0f};
};
