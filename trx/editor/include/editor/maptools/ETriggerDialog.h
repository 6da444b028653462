// ETriggerDialog: the editor's tool for the map's triggers (the dialog of
// the triggers mode). It lists the triggers by name, creates, deletes and
// renames them, edits the height and the filter, and hands the selected
// trigger's outline to the polygon editor, whose point edits are the only
// undoable trigger edits.
//
// Layout "base:/UI/Dialogs/trigger.xml": "New", "Delete", "Triggerlist"
// (one entry per trigger, its data the trigger's id, sorted by text),
// "Triggername", "Height+" and "Height-" (with auto-repeat), "HeightEdit"
// ("%.f"), the filter boxes "TObjects", "TVehicles", "TPersons", "TByName"
// and the filter name "ByName". A missing control is tolerated.
//
// The dialog keeps the current trigger by id and finds it in the scene when
// it is used. Deleting a trigger takes it out of the scene, which keeps it
// while the editor runs, so that the outline steps in the history that name
// it stay harmless; the scene's next clear frees it. Main thread only.
#pragma once

#include <cstdint>

#include "editor/dialogs/EDialogHelpers.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPolygonEditor;
class ETrigger;
class XButton;
class XCheckbox;
class XEditbox;
class XListbox;
class XWindow;

class ETriggerDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/trigger.xml";
  // A held height button adds the held milliseconds divided by this.
  static constexpr int kRepeatDivisor = 250;

  // The dialog, hidden, at the lower left of the screen. The polygon editor
  // (not owned) edits the outlines.
  explicit ETriggerDialog(EPolygonEditor* polygonEditor);
  ~ETriggerDialog() override;
  ETriggerDialog(const ETriggerDialog&) = delete;
  ETriggerDialog& operator=(const ETriggerDialog&) = delete;

  // Entering the triggers mode: the window shown, the polygon editor's
  // vertical drags moving whole outlines, the current trigger selected
  // again.
  void Show();
  // Leaving it: the window hidden, the polygon editor hidden without a
  // polygon and its vertical drags back to the selected points.
  void Hide();
  // The trigger's entry (its name), the list sorted again; the id of the
  // entry that holds it. Map readers call it for every trigger read while
  // the editor runs.
  int AddListItem(ETrigger* trigger);
  // Before a map loads: no current trigger (the polygon editor lets go of
  // its outline), the list emptied.
  void Reset();
  // Makes the trigger current and shows it: its entry selected, its outline
  // in the polygon editor (shown), its name, height, filter bits and filter
  // name in the controls.
  void SelectTrigger(ETrigger* trigger);
  // By n; the height never goes below 1.
  void RaiseHeight(float n);
  void LowerHeight(float n);

  bool OnEvent(const XEvent& event) override;

  // The current trigger, null when none (or when it left the scene).
  ETrigger* GetCurrent() const;
  int GetCurrentItem() const { return m_currentItem; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  bool OnDesktop(const XEvent& event);
  bool OnClicked(XControl* sender);
  bool OnRepeat(XControl* sender, int32_t milliseconds);
  bool OnChanged(const XEvent& event);
  // Shift held at any click: the first trigger, in id order, whose outline
  // holds the floor point under (x, y).
  void PickAt(float x, float y);
  void NewTrigger();
  void DeleteCurrent();
  void ShowHeight(float height);
  // The polygon editor gets no polygon when it holds the current outline.
  void ReleaseOutline();
  // The current trigger's entry selected again after the list changed.
  void SelectCurrentItem();

  EPolygonEditor* m_polygonEditor;
  XDialog m_dialog;
  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XListbox* m_list = nullptr;
  XEditbox* m_name = nullptr;
  XButton* m_heightPlus = nullptr;
  XButton* m_heightMinus = nullptr;
  XEditbox* m_heightEdit = nullptr;
  XCheckbox* m_filterBoxes[4] = {nullptr, nullptr, nullptr, nullptr};
  XEditbox* m_byName = nullptr;
  // "HeightEdit" read and written as a numeric field from 1 up.
  ENumericField m_heightField;

  int m_currentId = -1;
  int m_currentItem = -1;
};
