// PersonTraitsEditor: the traits of a placed person or animal: flags and
// visibility, paths, health, injury and life, the life rates,
// contamination, the role with its behaviour (and a gangster's fight
// values), the equipment in its hand, its resistances and the message pool
// it speaks from.
//
// Layout "base:UI/Dialogs/TraitsEditor_Person.xml" (the control names are
// in the source's table; a missing control is tolerated). The radio
// buttons of the five groups are added by the code.
//
// Ok writes a numeric value only when its text is no longer the one the
// dialog showed (a button step or typing changed it), so that an untouched
// Ok does not round values through their display formats; the life after
// an injury is always written. The equipment is written only when the user
// chose an entry, so that a person holding several pieces keeps them.
#pragma once

#include <vector>

#include "baselib/text/BLString.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPerson;
class XButton;
class XCheckbox;
class XColumnList;
class XControl;
class XDropList;
class XEditbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;

class PersonTraitsEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/TraitsEditor_Person.xml";
  static constexpr const char* kCaption = "Traits Editor";

  // The numeric fields, in the order of the value table.
  enum Field {
    kHealth,
    kLife,
    kInjuredLifeDrain,
    kContamLifeDrain,
    kMedicateLifeGain,
    kReactionRange,
    kSightAngle,
    kShootRange,
    kSpread,
    kShootPower,
    kShootFreq,
    kFieldCount
  };
  // The radio groups, in the order the constructor fills them.
  enum Group { kCivilian, kActionforce, kGangster, kAnimal, kMessagePool, kGroupCount };

  PersonTraitsEditor();
  ~PersonTraitsEditor() override;
  PersonTraitsEditor(const PersonTraitsEditor&) = delete;
  PersonTraitsEditor& operator=(const PersonTraitsEditor&) = delete;

  // The person's traits in the controls, the dialog shown as the desktop's
  // modal window. Nothing for null.
  void Open(EPerson* person);
  // The controls of a role (1 civilian .. 5 animal) shown, those of the
  // others hidden, and the role's default choices selected.
  void UpdateRoleControls(int role);
  void Hide();
  bool OnEvent(const XEvent& event) override;

  EPerson* GetPerson() const { return m_person; }
  const XDialog& GetDialog() const { return m_dialog; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  // The group's buttons in their order (empty without the group).
  const std::vector<XRadiobutton*>& GetButtons(Group group) const { return m_buttons[group]; }

 private:
  void ApplyOk();
  void SetInjuryControlsActive(bool active);
  // The field's text now differs from the one Open (or the role's switch)
  // showed.
  bool FieldChanged(Field field) const;
  // The value in the field's text with its format; ShowField also takes
  // the text as the one shown.
  void WriteField(Field field, float value);
  void ShowField(Field field, float value);
  // The position of the group's selected button, -1 for none.
  int SelectedPosition(Group group) const;
  void SelectPosition(Group group, int position);
  void ShowGroup(Group group, bool shown);

  XDialog m_dialog;
  XCheckbox* m_blocked = nullptr;
  XCheckbox* m_visible = nullptr;
  XCheckbox* m_usable = nullptr;
  XCheckbox* m_portable = nullptr;
  XDropList* m_standardPath = nullptr;
  XDropList* m_escapePath = nullptr;
  XCheckbox* m_injured = nullptr;
  XControl* m_injuryReasonLabel = nullptr;
  XDropList* m_injuryReason = nullptr;
  XControl* m_lifeLabel = nullptr;
  XCheckbox* m_bloodPuddle = nullptr;
  XCheckbox* m_contamination[3] = {};
  XCheckbox* m_fleeing = nullptr;
  XDropList* m_role = nullptr;
  XRadioGroup* m_groups[kGroupCount] = {};
  std::vector<XRadiobutton*> m_buttons[kGroupCount];
  XDropList* m_customPool = nullptr;
  XDropList* m_equipment = nullptr;
  XColumnList* m_resistance = nullptr;
  // The gangster controls: each value's label, text, minus and plus.
  std::vector<XControl*> m_gangsterControls;

  XEditbox* m_boxes[kFieldCount] = {};
  XButton* m_minus[kFieldCount] = {};
  XButton* m_plus[kFieldCount] = {};
  std::vector<ENumericField> m_fields;
  BLString m_shown[kFieldCount];
  BLString m_shownResistance[8];
  bool m_equipmentChosen = false;
  EPerson* m_person = nullptr;
};
