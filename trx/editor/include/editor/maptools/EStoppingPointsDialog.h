// EStoppingPointsDialog: the editor's tool for the map's stopping points
// (the dialog of the stopping points mode and, while that mode is on, the
// 3D view's tool). It lists them, creates, deletes and renames them, sets
// their type and path, and moves (left drag; vertically with the left Alt
// key) and turns (right drag) the selected one in the 3D view. Its edits
// record no undo steps; a deleted point is freed at once, since no step
// refers to it.
//
// Layout "base:/UI/Dialogs/stoppoint.xml": "New", "Delete",
// "StopPointsList" (one entry per point, its data the point's id), "Name",
// the drop list "PathList" ("none", then every path, data its id or -1)
// and the radio group "Type" (the constructor adds "Bus stop", "Taxi
// stand", "Car halt"). A missing control is tolerated.
//
// The dialog keeps the current point by id. Main thread only.
#pragma once

#include <cstdint>

#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EStoppingPoint;
class XButton;
class XDropList;
class XEditbox;
class XListbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;

class EStoppingPointsDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/stoppoint.xml";
  // Turns of this size (radians) or less change nothing.
  static constexpr float kMinTurn = 0.001f;

  // The dialog, hidden, at the lower left of the screen.
  EStoppingPointsDialog();
  ~EStoppingPointsDialog() override = default;
  EStoppingPointsDialog(const EStoppingPointsDialog&) = delete;
  EStoppingPointsDialog& operator=(const EStoppingPointsDialog&) = delete;

  // Entering the mode: the window shown, "PathList" refilled. Leaving it:
  // the window hidden.
  void Show();
  void Hide();
  // The point's entry; map readers call it for every point read while the
  // editor runs.
  int AddListItem(EStoppingPoint* point);
  // Before a map is read: no current point, the list emptied.
  void Reset();
  // "none", then every path of the scene in id order.
  void FillPaths();
  // Makes the point current and shows its name, type and path; a path that
  // is not listed is cleared.
  void SelectStoppingPoint(EStoppingPoint* point);

  bool OnEvent(const XEvent& event) override;

  // The current point, null when none (or when it left the scene).
  EStoppingPoint* GetCurrent() const;
  int GetCurrentIndex() const { return m_currentIndex; }
  // The "Type" button of a point type; null outside 0 .. 2.
  XRadiobutton* GetTypeButton(int type) const {
    return type >= 0 && type < 3 ? m_typeButtons[type] : nullptr;
  }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  bool OnClicked(XControl* sender);
  bool OnChanged(const XEvent& event);
  // The press's plane hit at the point's height becomes the reference.
  void TakeReference(float x, float y);
  void MoveHorizontally(float x, float y);
  void MoveVertically(float x, float y);
  void Turn(float x, float y);
  void NewPoint();
  void DeleteCurrent();

  XDialog m_dialog;
  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XListbox* m_list = nullptr;
  XEditbox* m_name = nullptr;
  XDropList* m_paths = nullptr;
  XRadioGroup* m_type = nullptr;
  XRadiobutton* m_typeButtons[3] = {nullptr, nullptr, nullptr};

  int m_currentId = -1;
  int m_currentIndex = -1;
  OstVector_cl m_reference{0.0f, 0.0f, 0.0f};
  float m_pressX = 0.0f;
  float m_pressY = 0.0f;
};
