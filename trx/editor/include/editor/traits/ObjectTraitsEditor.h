// ObjectTraitsEditor: the traits of a placed object that is neither a
// person nor a vehicle: its flags, its visibility and the equipment it
// holds. Houses and open houses edit "Locked" and "Accessible" instead of
// the flags only plain objects have; flags whose boxes are inactive for the
// object's kind keep their values.
//
// Layout "base:UI/Dialogs/TraitsEditor_Object.xml": "Ok", "Cancel", the
// check boxes "Blocked", "Visible", "Coolable", "Cutable", "Transportable",
// "Portable", "Pullable", "Shootable", "Recoverable", "Flotsam",
// "Walkable", "Usable", "Megaphone", "Locked", "Accessible", the label
// "EquipmentLabel" and the column list "Equipment". A missing control is
// tolerated.
#pragma once

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EGenericObject;
class XCheckbox;
class XColumnList;
class XLabel;
class XWindow;

class ObjectTraitsEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/TraitsEditor_Object.xml";
  static constexpr const char* kCaption = "Traits Editor";

  ObjectTraitsEditor();
  ~ObjectTraitsEditor() override;
  ObjectTraitsEditor(const ObjectTraitsEditor&) = delete;
  ObjectTraitsEditor& operator=(const ObjectTraitsEditor&) = delete;

  // The object's traits in the controls, the dialog shown as the desktop's
  // modal window. Nothing for null.
  void Open(EGenericObject* object);
  // The object forgotten, the window hidden and no longer modal.
  void Hide();
  bool OnEvent(const XEvent& event) override;

  EGenericObject* GetObject() const { return m_object; }
  const XDialog& GetDialog() const { return m_dialog; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }

 private:
  enum Box {
    kBlocked,
    kVisible,
    kCoolable,
    kCutable,
    kTransportable,
    kPortable,
    kPullable,
    kShootable,
    kRecoverable,
    kFlotsam,
    kWalkable,
    kUsable,
    kMegaphone,
    kLocked,
    kAccessible,
    kBoxCount
  };
  void ApplyOk();

  XDialog m_dialog;
  XCheckbox* m_boxes[kBoxCount] = {};
  XLabel* m_equipmentLabel = nullptr;
  XColumnList* m_equipment = nullptr;
  EGenericObject* m_object = nullptr;
};
