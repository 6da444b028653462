// EMissionConditionsDialog: the map's mission conditions, the positive and
// the negative list of the world model's conditions object that is saved
// with the map. One list shows at a time; the fields edit one condition,
// and every change goes straight into its record (no undo, no cancel). The
// item "&Mission conditions[Ctrl+Shift+C]" in "&Edit" shows and hides it.
//
// Layout "base:/UI/Dialogs/conditions.xml": "List", the toggle buttons
// "Positives" and "Negatives", "Add", "Delete", "Name", "Type" and
// "Operation" (drop lists whose entries the layout names, stored as the
// selected index), "Target", "Value", and the read-only "Objective" and
// "ObjectiveID". A missing control is tolerated.
//
// The list's items are looked up by their key: the dialog keeps the
// conditions itself, so that no pointer goes through the list's 32-bit
// item data. Main thread only.
#pragma once

#include <map>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EMissionCondition;
class XButton;
class XCheckbox;
class XDropList;
class XEditbox;
class XListbox;
class XMenu;
class XMenuItem;
class XToggleButton;
class XWindow;

class EMissionConditionsDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/conditions.xml";
  static constexpr const char* kCaption = "Mission conditions";
  static constexpr const char* kMenuItem = "&Mission conditions[Ctrl+Shift+C]";
  static constexpr int kWindowFlags = 11;

  // The dialog (hidden), the positives shown, the item appended to the menu
  // when one is given (not owned).
  explicit EMissionConditionsDialog(XMenu* editMenu);
  ~EMissionConditionsDialog() override;
  EMissionConditionsDialog(const EMissionConditionsDialog&) = delete;
  EMissionConditionsDialog& operator=(const EMissionConditionsDialog&) = delete;

  // The list shown anew from the conditions; no current condition.
  void FillList();
  // The list emptied and no current condition: the conditions are about to
  // go (a map load or a new map).
  void ClearList();
  // 0 the positives, 1 the negatives; refilled when it changes.
  void ShowList(int which);
  // The condition's fields in the controls; null empties them.
  void ShowCondition(const EMissionCondition* condition);
  bool OnEvent(const XEvent& event) override;

  int GetShownList() const { return m_shownList; }
  EMissionCondition* GetCurrent() const { return m_current; }
  const XDialog& GetDialog() const { return m_dialog; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XMenuItem* GetMenuItem() const { return m_item; }

 private:
  bool OnClick(XControl* sender);
  bool OnChange(XControl* sender);
  void AddCondition();
  void DeleteCurrent();

  XDialog m_dialog;
  XMenuItem* m_item = nullptr;
  XListbox* m_list = nullptr;
  XToggleButton* m_positives = nullptr;
  XToggleButton* m_negatives = nullptr;
  XButton* m_add = nullptr;
  XButton* m_delete = nullptr;
  XEditbox* m_name = nullptr;
  XDropList* m_type = nullptr;
  XEditbox* m_target = nullptr;
  XDropList* m_operation = nullptr;
  XEditbox* m_value = nullptr;
  XCheckbox* m_objective = nullptr;
  XEditbox* m_objectiveId = nullptr;
  int m_shownList = 0;
  // The list's item keys and their conditions.
  std::map<int, EMissionCondition*> m_items;
  EMissionCondition* m_current = nullptr;
  int m_currentItem = -1;
};
