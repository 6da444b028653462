// EDoorFields: the door controls the house and the vehicle editors share,
// found in the editor's layout by name: "DoorAxis" (X, Y, Z), "DoorType"
// (Revolving, Sliding), "DoorActionType" (four items, whose captions and
// action values the editor gives), "AngleEdit", "DoorOpenSound",
// "DoorCloseSound" and "DoorGroup". It shows a door's values, and writes a
// pick in a radio group or an Enter in an edit box into the door. Every
// control may be missing from the layout. Main thread only.
#pragma once

class EPrototypeDoor;
class XControl;
class XDialog;
class XEditbox;
class XRadioGroup;
class XRadiobutton;

class EDoorFields {
 public:
  static constexpr int kAxes = 3;
  static constexpr int kTypes = 2;
  static constexpr int kActions = 4;

  // The controls of the dialog's layout with their radio items added;
  // actionValues[i] is the door action type of the i-th action item (the
  // arrays outlive the fields).
  void Create(const XDialog& dialog, const char* const (&actionNames)[kActions],
              const int (&actionValues)[kActions]);
  // The controls active exactly with a door; its values shown (the angle
  // with one decimal).
  void Show(const EPrototypeDoor* door);
  // A pick in one of the radio groups written into door; false when sender
  // is none of them.
  bool OnClicked(const XControl* sender, EPrototypeDoor& door) const;
  // An Enter in one of the edit boxes written into door; the angle and the
  // group are shown again as read. False when sender is none of them.
  bool OnEnter(const XControl* sender, EPrototypeDoor& door) const;

  // The items of "DoorAxis" (0 .. 2), "DoorType" (0 .. 1) and
  // "DoorActionType" (0 .. 3); null outside.
  XRadiobutton* GetAxisItem(int i) const { return i >= 0 && i < kAxes ? m_axisItems[i] : nullptr; }
  XRadiobutton* GetTypeItem(int i) const { return i >= 0 && i < kTypes ? m_typeItems[i] : nullptr; }
  XRadiobutton* GetActionItem(int i) const {
    return i >= 0 && i < kActions ? m_actionItems[i] : nullptr;
  }

 private:
  const int* m_actionValues = nullptr;
  XRadioGroup* m_axis = nullptr;
  XRadiobutton* m_axisItems[kAxes] = {};
  XRadioGroup* m_type = nullptr;
  XRadiobutton* m_typeItems[kTypes] = {};
  XRadioGroup* m_action = nullptr;
  XRadiobutton* m_actionItems[kActions] = {};
  XEditbox* m_angle = nullptr;
  XEditbox* m_openSound = nullptr;
  XEditbox* m_closeSound = nullptr;
  XEditbox* m_group = nullptr;
};
