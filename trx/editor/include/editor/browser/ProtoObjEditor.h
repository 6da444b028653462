// ProtoObjEditor: "Prototype", the dialog of one prototype's general
// settings: its name, its three model files, its placement, its shadow and
// lighting switches, its physics switch, its shadow culling, its
// animations' modes and speeds and its default animation, and by kind the
// terrain names of an object or the terrain class of a vehicle. The
// switches act on the live prototype at once; a copy taken at the load
// lets Cancel and the close box take them back. Ok applies the rest and
// writes the prototype's file. The prototype browser owns the one editor;
// it holds a counted reference to its prototype. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "baselib/text/BLString.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPrototype;
class XButton;
class XCheckbox;
class XDropList;
class XEditbox;
class XLabel;
class XListbox;
class XRadioGroup;
class XRadiobutton;
class XStatebox;
class XWindow;

// The special editors the dialog's buttons open on its prototype; each may
// be empty (then the button does nothing).
struct EProtoObjEditorHooks {
  std::function<void(EPrototype*)> physicsEditor;
  std::function<void(EPrototype*)> childEditor;
  std::function<void(EPrototype*)> vehicleEditor;
  std::function<void(EPrototype*)> houseEditor;
  std::function<void(EPrototype*)> fireChildEditor;
  std::function<void(EPrototype*)> lights;
  std::function<void(EPrototype*)> bridgeEditor;
  std::function<void(EPrototype*)> commandEditor;
  std::function<void(EPrototype*)> traitsEditor;
};

class ProtoObjEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/proto_obj.xml";
  static constexpr const char* kCaption = "Prototype";
  static constexpr int kFlags = 11;
  static constexpr const char* kTerrainFile = "mod:Specs/terrain.xml";
  static constexpr int kStateBoxes = 6;

  // The terrain lists get the names in that order; without names, those
  // of the terrain table's file in its order.
  explicit ProtoObjEditor(std::vector<BLString> terrainNames = {});
  ~ProtoObjEditor() override;
  ProtoObjEditor(const ProtoObjEditor&) = delete;
  ProtoObjEditor& operator=(const ProtoObjEditor&) = delete;

  // The vehicle terrain classes: "Car" 1 ... "Squad" 10; 13 is "Animal",
  // any other number "none"; a text not in the table is 0 (any case).
  static int TerrainClassFromName(const char* name);
  static const char* TerrainClassName(int terrainClass);

  // The prototype loaded into the dialog with a copy of it for the restore
  // (null empties the dialog).
  void SetPrototype(EPrototype* prototype);
  EPrototype* GetPrototype() const { return m_prototype; }
  void Show();
  void Hide();
  bool IsVisible() const;
  // The switches the dialog sets at once taken back from the copy.
  void RestoreBackup();
  bool OnEvent(const XEvent& event) override;

  EProtoObjEditorHooks& GetHooks() { return m_hooks; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XControl* GetControl(const char* name) const { return m_dialog.GetControl(name); }
  XRadioGroup* GetPlacement() const { return m_placement; }
  XRadioGroup* GetMode() const { return m_mode; }
  XRadioGroup* GetCullMode() const { return m_cullMode; }
  // The groups' buttons in their tables' order ("none", "back", "front" for
  // the culling); null outside.
  XRadiobutton* GetPlacementButton(int i) const {
    return i >= 0 && i < 7 ? m_placementButtons[i] : nullptr;
  }
  XRadiobutton* GetModeButton(int i) const { return i >= 0 && i < 3 ? m_modeButtons[i] : nullptr; }
  XRadiobutton* GetCullButton(int i) const { return i >= 0 && i < 3 ? m_cullButtons[i] : nullptr; }
  XStatebox* GetStateBox(int i) const {
    return i >= 0 && i < kStateBoxes ? m_completed[i] : nullptr;
  }
  bool IsModelChanged() const { return m_modelChanged; }

 private:
  void Clear();
  void SelectAnimation(const BLString& name);
  void ShowSpeed(float speed);
  void StepSpeed(bool up);
  void OpenRequester(XButton* button);
  bool OnFileChosen();
  void Ok();
  void Cancel();
  void ReplayAnimations();
  void ActivateCancel();
  BLString SelectedAnimation() const;
  bool OnClicked(XControl* sender);

  XDialog m_dialog;
  EProtoObjEditorHooks m_hooks;
  EPrototype* m_prototype = nullptr;
  std::unique_ptr<EPrototype> m_backup;
  bool m_modelChanged = false;
  // Ok writes a terrain list's choice only when the user made one.
  bool m_terrainChosen[3] = {false, false, false};
  bool m_classChosen = false;

  XEditbox* m_name = nullptr;
  XRadioGroup* m_placement = nullptr;
  XRadiobutton* m_placementButtons[7] = {};
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
  XButton* m_physicsEditor = nullptr;
  XButton* m_childEditor = nullptr;
  XButton* m_fireChildEditor = nullptr;
  XButton* m_lights = nullptr;
  XButton* m_commandEditor = nullptr;
  XButton* m_bridgeEditor = nullptr;
  XButton* m_traitsEditor = nullptr;
  XListbox* m_animations = nullptr;
  XRadioGroup* m_mode = nullptr;
  XRadiobutton* m_modeButtons[3] = {};
  XCheckbox* m_defaultAnim = nullptr;
  XButton* m_speedDown = nullptr;
  XButton* m_speedUp = nullptr;
  XLabel* m_speed = nullptr;
  XCheckbox* m_shadow = nullptr;
  XCheckbox* m_recvShadow = nullptr;
  XCheckbox* m_lit = nullptr;
  XCheckbox* m_ambient = nullptr;
  XCheckbox* m_fakeShadow = nullptr;
  XCheckbox* m_reflection = nullptr;
  XCheckbox* m_collision = nullptr;
  XCheckbox* m_enablePhysics = nullptr;
  XRadioGroup* m_cullMode = nullptr;
  // "none" 2, "back" 0, "front" 1.
  XRadiobutton* m_cullButtons[3] = {};
  XLabel* m_modelLabels[3] = {};
  XEditbox* m_modelFiles[3] = {};
  XButton* m_browse[3] = {};
  XLabel* m_terrainLabel = nullptr;
  XDropList* m_terrainLists[3] = {};
  XLabel* m_classLabel = nullptr;
  XDropList* m_terrainClass = nullptr;
  XStatebox* m_completed[kStateBoxes] = {};
};
