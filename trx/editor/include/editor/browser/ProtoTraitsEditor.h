// ProtoTraitsEditor: "Traits Editor", the modal dialog of a prototype's
// traits: its use flags and equipment (bits of its Flags word), its
// explosion emitter and dirt spot, and by kind a person's voice, gender,
// role, squad type, resistances and material, or a vehicle's voice,
// gender, vehicle type, wreck, material, driver and shot resistance; an
// open house's entrance doors follow its "Locked" flag. Nothing reaches
// the prototype before Ok, and Ok writes only what the dialog lets the
// kind edit: the other Flags bits, and values the user did not touch,
// stay as they were. The prototype object editor owns the one editor.
// Main thread only.
#pragma once

#include <vector>

#include "baselib/text/BLString.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPrototype;
class XButton;
class XCheckbox;
class XColumnList;
class XDropList;
class XEditbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;

class ProtoTraitsEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/proto_traits.xml";
  static constexpr const char* kCaption = "Traits Editor";
  static constexpr int kFlags = 3;
  static constexpr int kUseRows = 14;
  static constexpr int kEquipmentRows = 8;
  static constexpr int kResistanceRows = 7;
  static constexpr int kGenders = 4;
  static constexpr int kVehicleTypes = 29;
  static constexpr int kDriverCar = 27;
  static constexpr int kSquadTypes = 4;
  static constexpr int kLockedActionType = 17;
  static constexpr const char* kEmitterFolder = "mod:/Emitters/";
  static constexpr const char* kDirtSpotFolder = "mod:/Textures/DirtSpots/";
  static constexpr const char* kDriverFolder = "Civil";
  static constexpr const char* kWreckFolder = "mod:Prototypes/Objects/Wrecks/";

  ProtoTraitsEditor();
  ~ProtoTraitsEditor() override;
  ProtoTraitsEditor(const ProtoTraitsEditor&) = delete;
  ProtoTraitsEditor& operator=(const ProtoTraitsEditor&) = delete;

  // The caption of a vehicle type (0 .. 28; null outside) and the type of
  // a caption (any case; -1 for none).
  static const char* VehicleTypeName(int type);
  static int VehicleTypeFromName(const char* name);
  static const char* GenderName(int gender);
  // Whether the use flag row (1 .. 14) is editable for the prototype kind.
  static bool IsUseRowEditable(int kind, int row);

  // Modal and shown with the prototype (not owned) loaded.
  void Open(EPrototype* prototype);
  void Hide();
  bool IsVisible() const;
  bool OnEvent(const XEvent& event) override;

  EPrototype* GetPrototype() const { return m_prototype; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XControl* GetControl(const char* name) const { return m_dialog.GetControl(name); }
  // The check box of a use flag or equipment row (from 1), the value cell
  // of a resistance row (from 1), the squad type's button (from 1); null
  // outside.
  XCheckbox* GetUseBox(int row) const;
  XCheckbox* GetEquipmentBox(int row) const;
  XEditbox* GetResistanceCell(int row) const;
  XRadiobutton* GetSquadButton(int type) const;
  // The person prototype a "Driver" entry stands for; null for none.
  EPrototype* GetDriverOf(int key) const;

 private:
  void FillFileList(XDropList* list, const char* pattern, bool dropExtension);
  void FillMaterials(XDropList* list);
  void FillDrivers();
  void SetUseRowActive(int row, bool active);
  void SelectVoice(int voice);
  void ShowSquadType();
  void Ok();
  void OkPerson();
  void OkVehicle();
  void OkEquipment();
  void OkDoors();
  bool OnClicked(XControl* sender);

  XDialog m_dialog;
  EPrototype* m_prototype = nullptr;
  // The "Driver" entries' prototypes, by the entries' data.
  std::vector<EPrototype*> m_drivers;
  // What Open put into the fields Ok writes only when the user changed
  // them.
  BLString m_shownResistance[kResistanceRows];
  BLString m_shownShot;
  int m_shownEmitter = -1;

  XColumnList* m_useFlags = nullptr;
  XColumnList* m_equipment = nullptr;
  XColumnList* m_resistance = nullptr;
  XDropList* m_voice = nullptr;
  XDropList* m_gender = nullptr;
  XDropList* m_vehicleType = nullptr;
  XDropList* m_emitter = nullptr;
  XDropList* m_personRole = nullptr;
  XDropList* m_dirtSpotTexture = nullptr;
  XDropList* m_carMaterial = nullptr;
  XDropList* m_personMaterial = nullptr;
  XDropList* m_driver = nullptr;
  XRadioGroup* m_squadType = nullptr;
  XRadiobutton* m_squadButtons[kSquadTypes] = {};
  XEditbox* m_protoFile = nullptr;
  XEditbox* m_resistanceShot = nullptr;
  XCheckbox* m_dirtSpot = nullptr;
  XButton* m_browse = nullptr;
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
};
