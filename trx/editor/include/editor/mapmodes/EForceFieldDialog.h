// EForceFieldDialog: the editor's property dialog of one force field
// ("Force-Field", centred). Its edit boxes show and set the radius, the
// direction and force variations, the force, the force factor and the
// duration (each clamped to its lower limit when Enter is pressed), its
// radio groups the field and force types, its drop list the force volume
// the field acts through. In the 3D view a left drag moves the field (with
// left Alt vertically, with left Ctrl it turns the direction), a right drag
// resizes it; each drag is one undo group. The field is held by its actor
// id and found in the scene when used. Main thread only.
#pragma once

#include <cstdint>

#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EForceField;
class EUndoHistoryDialog;
class XDropList;
class XEditbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;

class EForceFieldDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/forcefield.xml";
  // The turn of a Ctrl drag: one radian per this many pixels.
  static constexpr float kPixelsPerRadian = 90.0f;

  // The dialog made hidden; the history records the drags' groups (null
  // records none).
  explicit EForceFieldDialog(EUndoHistoryDialog* history);
  ~EForceFieldDialog() override;
  EForceFieldDialog(const EForceFieldDialog&) = delete;
  EForceFieldDialog& operator=(const EForceFieldDialog&) = delete;

  // The field edited (null for none): the volume list filled, the controls
  // updated; no drag goes on.
  void SetForceField(EForceField* field);
  EForceField* GetForceField() const;
  // "none", then every force volume of the scene in the scene's order; the
  // field's volume selected when listed, otherwise "none" and the field's
  // binding cleared (an undo step).
  void FillVolumeList();
  // The field's values in the controls; without a field the boxes empty,
  // the groups on "Directed" and "Constant".
  void UpdateControls();

  void Show();
  void Hide();
  bool IsShown() const;

  bool OnEvent(const XEvent& event) override;

  // The drags, at the screen position.
  void BeginMove(float x, float y);
  void Move(float x, float y);
  void MoveVertical(float x, float y);
  void TurnDirection(float x, float y);
  void BeginResize(float x, float y);
  void Resize(float x, float y);

  bool IsDragging() const { return m_dragging; }
  bool IsResizing() const { return m_resizing; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  bool OnKeyDown(const XEvent& event);
  void OnTypeClicked(XControl* sender);

  EUndoHistoryDialog* m_history;
  XDialog m_dialog;
  XEditbox* m_radius = nullptr;
  XEditbox* m_directionVariation = nullptr;
  XEditbox* m_force = nullptr;
  XEditbox* m_forceVariation = nullptr;
  XEditbox* m_forceFactor = nullptr;
  XEditbox* m_duration = nullptr;
  XRadioGroup* m_fieldType = nullptr;
  XRadioGroup* m_forceType = nullptr;
  XRadiobutton* m_fieldTypes[2] = {};
  XRadiobutton* m_forceTypes[3] = {};
  XDropList* m_volumes = nullptr;

  int m_fieldId = -1;
  bool m_dragging = false;
  bool m_resizing = false;
  float m_lastX = 0.0f;
  float m_lastY = 0.0f;
  OstVector_cl m_anchor;
};
