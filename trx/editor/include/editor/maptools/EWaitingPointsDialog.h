// EWaitingPointsDialog: the editor's list of the map's waiting points (the
// dialog of the waiting points mode and, while that mode is on, the 3D
// view's tool). It creates, deletes, names and picks the points; the
// waiting point editor (EWaitingPointEditor, not owned) edits the selected
// one, and the 3D view's events go on to it while it shows. Creating and
// deleting are undo steps (EWaitingPointListUndo); a rename is none.
//
// Layout "base:/UI/Dialogs/WaitingEditor.xml": "New", "Delete",
// "PointList" (one entry per point, sorted by name, its data the point's
// id) and "PointName". A missing control is tolerated.
//
// The dialog keeps the current point by id. Main thread only.
#pragma once

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EUndoHistoryDialog;
class EWaitingPoint;
class EWaitingPointEditor;
class XButton;
class XEditbox;
class XListbox;
class XWindow;

class EWaitingPointsDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/WaitingEditor.xml";

  // The dialog, hidden, at (2, 20).
  explicit EWaitingPointsDialog(EWaitingPointEditor* editor);
  ~EWaitingPointsDialog() override = default;
  EWaitingPointsDialog(const EWaitingPointsDialog&) = delete;
  EWaitingPointsDialog& operator=(const EWaitingPointsDialog&) = delete;

  // The list shown; the editor stays as it is.
  void Show();
  // Both windows hidden, the editor without a point, the list without a
  // selection.
  void Hide();
  // Before a map is read: the editor let go of the current point (and
  // hidden), the list emptied, no current point.
  void Reset();

  // The point listed (the list sorted) and made current; while the list
  // shows, the editor shows it. Map readers call it for every point read
  // while the editor runs; undo steps too.
  void AddWaitingPoint(EWaitingPoint* point);
  // The point's entry removed and its display switched off; the current
  // point is let go of (the editor hidden while the list shows); then the
  // scene takes it out and keeps it.
  void RemoveWaitingPoint(EWaitingPoint* point);
  // Current, its entry selected and its name shown.
  void SelectWaitingPoint(EWaitingPoint* point);

  bool OnEvent(const XEvent& event) override;

  // The current point, null when none (or when it left the scene).
  EWaitingPoint* GetCurrent() const;
  EWaitingPointEditor* GetEditor() const { return m_editor; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  bool IsShown() const;
  bool IsEditorShown() const;
  // The first point of the scene, by id, whose centre lies within its
  // radius of the ray under (x, y); null when none.
  EWaitingPoint* PointUnderCursor(float x, float y) const;
  void ShowInEditor(EWaitingPoint* point);
  void NewPoint();
  void DeleteCurrent();
  bool OnChanged(const XEvent& event);

  EWaitingPointEditor* m_editor;
  XDialog m_dialog;
  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XListbox* m_list = nullptr;
  XEditbox* m_name = nullptr;
  int m_currentId = -1;
};
