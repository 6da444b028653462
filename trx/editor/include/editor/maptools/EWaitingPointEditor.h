// EWaitingPointEditor: the editor's window for one waiting point: its
// function, activity, probability and durations, and, in the 3D view, its
// place (left drag; up and down with the left Alt key), its direction
// (right drag with the left Ctrl key) and its radius (right drag; the
// catchment radius with Shift for the gazer places and landing stages).
// Each drag is one undo group of the point's own steps; function, activity,
// probability and durations are changed without steps.
//
// Layout "base:/UI/Dialogs/WaitingPointEditor.xml": "MoveToFloor",
// "MoveCenterToFloor", the labels "CenterLabel", "RadiusLabel",
// "CatchmentRadiusLabel", "Probability", "ProbabilityLabel",
// "DurationLabel" and "DuraVarianceLabel", the check box "Active", the drop
// list "Types" (the constructor adds the functions, data their ids 0 .. 7),
// the repeating buttons "ProbM" and "ProbP", and the edit boxes "Duration"
// and "DuraVariance". A missing control is tolerated.
//
// The editor keeps its point by id. Main thread only.
#pragma once

#include <memory>

#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class DragUndoGroup;
class EUndoHistoryDialog;
class EWaitingPoint;
class XButton;
class XCheckbox;
class XDropList;
class XEditbox;
class XLabel;
class XWindow;

class EWaitingPointEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/WaitingPointEditor.xml";
  static constexpr int kTypeCount = 8;
  // Radii of this size or less are not taken.
  static constexpr float kMinRadius = 1.0f;

  // The window, hidden and centred. The history (not owned; null: no
  // groups) records the drags' groups.
  explicit EWaitingPointEditor(EUndoHistoryDialog* history);
  ~EWaitingPointEditor() override;
  EWaitingPointEditor(const EWaitingPointEditor&) = delete;
  EWaitingPointEditor& operator=(const EWaitingPointEditor&) = delete;

  // The point edited (null: none); the controls show it.
  void SetWaitingPoint(EWaitingPoint* point);
  void Show();
  void Hide();
  bool IsShown() const;
  // The controls from the point's values.
  void UpdateControls();

  // Its window's events and the 3D view's, which the list hands on.
  bool OnEvent(const XEvent& event) override;

  // The point edited, null when none (or when it left the scene).
  EWaitingPoint* GetWaitingPoint() const;
  // The function names of the ids 0 .. 7.
  static const char* TypeName(int type);
  // Whether the type has a catchment radius of its own.
  static bool HasCatchmentRadius(int type);
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  bool OnDesktop(const XEvent& event);
  bool OnClicked(XControl* sender);
  bool OnRepeat(XControl* sender);
  bool OnChanged(const XEvent& event);
  void StepProbability(float step);
  void MoveHorizontally(float x, float y);
  void MoveVertically(float x, float y);
  void Turn(float x, float y);
  void Resize(float x, float y, bool catchment);

  std::unique_ptr<DragUndoGroup> m_group;
  XDialog m_dialog;
  XButton* m_toFloor = nullptr;
  XButton* m_centreToFloor = nullptr;
  XLabel* m_centre = nullptr;
  XLabel* m_radius = nullptr;
  XLabel* m_catchment = nullptr;
  XCheckbox* m_active = nullptr;
  XDropList* m_types = nullptr;
  XLabel* m_probability = nullptr;
  XButton* m_probMinus = nullptr;
  XButton* m_probPlus = nullptr;
  XEditbox* m_duration = nullptr;
  XEditbox* m_variance = nullptr;

  int m_pointId = -1;
  OstVector_cl m_reference{0.0f, 0.0f, 0.0f};
  bool m_referenceValid = false;
};
