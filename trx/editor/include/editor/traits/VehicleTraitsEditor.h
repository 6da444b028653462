// VehicleTraitsEditor: the traits of a placed vehicle: its flags and
// visibility, standard and escape paths, energy, parking and wreck state,
// the person enclosed in it, its equipment and its shot resistance.
//
// Layout "base:UI/Dialogs/TraitsEditor_Vehicle.xml": "Ok", "Cancel", the
// check boxes "Blocked", "Visible", "Coolable", "Transportable", "Usable",
// "PersonEnclosed", "Shootable", "Recoverable", "Wreck", "Parking", the
// drop lists "StandardPath", "EscapePath" and "EnclosedPerson" (with its
// label "EnclosedPersonLabel"), the energy field "EnergyValue" with the
// held buttons "EnergyM" and "EnergyP", the column list "Equipment" and the
// edit box "ResistanceShot". A missing control is tolerated.
//
// The energy and the shot resistance are written back only when their text
// is no longer the one the dialog showed, so that an untouched Ok does not
// round them through their display formats.
#pragma once

#include "editor/dialogs/EDialogHelpers.h"
#include "baselib/text/BLString.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EVehicle;
class XButton;
class XCheckbox;
class XColumnList;
class XDropList;
class XEditbox;
class XLabel;
class XWindow;

class VehicleTraitsEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/TraitsEditor_Vehicle.xml";
  static constexpr const char* kCaption = "Traits Editor";

  VehicleTraitsEditor();
  ~VehicleTraitsEditor() override;
  VehicleTraitsEditor(const VehicleTraitsEditor&) = delete;
  VehicleTraitsEditor& operator=(const VehicleTraitsEditor&) = delete;

  // The vehicle's traits in the controls, the dialog shown as the
  // desktop's modal window. Nothing for null.
  void Open(EVehicle* vehicle);
  void Hide();
  bool OnEvent(const XEvent& event) override;

  EVehicle* GetVehicle() const { return m_vehicle; }
  const XDialog& GetDialog() const { return m_dialog; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }

 private:
  enum Box {
    kBlocked,
    kVisible,
    kCoolable,
    kTransportable,
    kUsable,
    kPersonEnclosed,
    kShootable,
    kRecoverable,
    kWreck,
    kParking,
    kBoxCount
  };
  void ApplyOk();
  void UpdateEnclosedControls();

  XDialog m_dialog;
  XCheckbox* m_boxes[kBoxCount] = {};
  XDropList* m_standardPath = nullptr;
  XDropList* m_escapePath = nullptr;
  XEditbox* m_energy = nullptr;
  XButton* m_energyMinus = nullptr;
  XButton* m_energyPlus = nullptr;
  XColumnList* m_equipment = nullptr;
  XLabel* m_enclosedLabel = nullptr;
  XDropList* m_enclosedPerson = nullptr;
  XEditbox* m_shotResistance = nullptr;
  ENumericField m_energyField;
  // The texts Open put into the energy and shot resistance boxes.
  BLString m_shownEnergy;
  BLString m_shownShotResistance;
  EVehicle* m_vehicle = nullptr;
};
