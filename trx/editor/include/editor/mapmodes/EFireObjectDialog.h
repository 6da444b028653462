// EFireObjectDialog: the editor's dialog "FireObject" of one free-standing
// fire object: its position, both radii, its fire material and its two
// flame lists (the small and the large fire), whose emitters it runs as a
// preview while one of them is edited. The burning objects tool decides the
// fire object, shows the dialog and hands it the 3D view's events while it
// is visible; the fire object's own setters record their undo steps while
// the window is visible, and a press opens an undo group that its release
// closes, so that one undo reverts a whole drag.
//
// Layout "base:/UI/Dialogs/fireobject.xml": the buttons "ToFloor",
// "CenterToFloor", "DefaultSize", "AddFireEffect" and "RemoveFireEffect",
// the drop lists "Material" ("none", then the scene's fire materials) and
// "Effects" (the emitter files "mod:/Emitters/*.xml" without ".xml",
// sorted), the labels "Center", "InnerRadius" and "OuterRadius", the radio
// group "EditMode" (its buttons "FireObject", "Small Effect" and "Large
// Effect" added here: edit modes 0, 1 and 2) and the list "FireEffects" (the
// flames of the mode, "Small Effect %i" or "Large Effect %i" from 1). A
// missing control is tolerated.
//
// The fire object is held by its actor id and found in the scene when it
// is used, so one the scene let go of is simply none. Main thread only.
#pragma once

#include <cstdint>

#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EFireObject;
class EUndoHistoryDialog;
struct EFireEffect;
class XButton;
class XDropList;
class XLabel;
class XListbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;

class EFireObjectDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/fireobject.xml";
  static constexpr const char* kEmitterFolder = "mod:/Emitters/";
  // What is edited: the fire object, or the flames of the small or of the
  // large fire.
  enum EditMode : int { kModeObject = 0, kModeSmall = 1, kModeLarge = 2 };

  // The dialog, hidden and centred; no fire object, edit mode 0. The
  // history (not owned) takes the drags' groups.
  explicit EFireObjectDialog(EUndoHistoryDialog* history);
  // The preview stopped.
  ~EFireObjectDialog() override;
  EFireObjectDialog(const EFireObjectDialog&) = delete;
  EFireObjectDialog& operator=(const EFireObjectDialog&) = delete;

  // The previous fire object's preview stopped; the new one (null: none)
  // shown in the materials and labels, edit mode 0, its flame list filled.
  void SetFireObject(EFireObject* fire);
  // The emitter names read again, the flame list filled, the window shown.
  void Show();
  // The window hidden (the preview keeps running until stopped).
  void Hide();
  bool IsShown() const;

  // The preview: both flame lists stopped; the mode's list started (mode 1
  // the small flames, mode 2 the large ones, mode 0 none); both in turn.
  void StopPreview();
  void StartPreview();
  void RestartPreview();

  // The mode's flames listed (none in mode 0), the first one selected and
  // the preview started.
  void FillEffectList();
  // "Effects" shows the selected flame's emitter and is active only while
  // a flame is selected.
  void SyncEffectSelector();
  // "none" first, then the scene's fire materials in the table's order;
  // the fire object's material selected, "none" for an empty name or one
  // the table lacks (the fire object keeps its name until one is chosen).
  void FillMaterials();
  void UpdateLabels();
  // Every running flame of both lists placed at the fire object's position
  // plus its turned offset, turned by the fire object's rotation times the
  // flame's own angles.
  void PlaceEmitters();

  bool OnEvent(const XEvent& event) override;

  EFireObject* GetFireObject() const;
  int GetEditMode() const { return m_mode; }
  bool IsDragging() const { return m_dragging; }
  // The flame of the selected "FireEffects" item; null for none.
  EFireEffect* GetSelectedEffect() const;
  // The "EditMode" button of the mode; null outside 0 .. 2 or without the
  // group.
  XRadiobutton* GetModeButton(int mode) const {
    return mode >= 0 && mode < 3 ? m_modeButtons[mode] : nullptr;
  }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

  // An emitter file's name as listed: a final ".xml" (any case) stripped.
  static BLString EmitterNameOf(const char* fileName);

 private:
  bool OnDesktop(const XEvent& event);
  bool OnClicked(XControl* sender);
  bool OnChanged(XControl* sender);
  void FillEmitters();
  void SetMode(int mode);
  void BeginMove(float x, float y);
  void MoveHorizontal(float x, float y);
  void MoveVertical(float x, float y);
  void Resize(float x, float y);
  void AddEffect();
  void RemoveEffect();

  EUndoHistoryDialog* m_history;
  XDialog m_dialog;
  XButton* m_toFloor = nullptr;
  XButton* m_centerToFloor = nullptr;
  XButton* m_defaultSize = nullptr;
  XButton* m_addEffect = nullptr;
  XButton* m_removeEffect = nullptr;
  XDropList* m_material = nullptr;
  XDropList* m_effects = nullptr;
  XLabel* m_center = nullptr;
  XLabel* m_innerRadius = nullptr;
  XLabel* m_outerRadius = nullptr;
  XRadioGroup* m_editMode = nullptr;
  XRadiobutton* m_modeButtons[3] = {nullptr, nullptr, nullptr};
  XListbox* m_fireEffects = nullptr;

  int m_fireId = -1;
  int m_mode = kModeObject;
  bool m_dragging = false;
  // The world point of the last move step, or the screen position (x, y,
  // 0) of the last resize step.
  OstVector_cl m_reference{0.0f, 0.0f, 0.0f};
};
