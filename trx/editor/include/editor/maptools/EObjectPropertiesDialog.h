// EObjectPropertiesDialog: "Object Properties", the editor's dialog for one
// game object of the map: its name, animation, floor placement, physics
// settings, burn status, unit commands, which of its prototype's children
// are enabled, which of its lights are on and the state of its fire
// objects, with a 3D preview of its prototype. Most edits reach the object
// at once; placement, the physics settings and the fire objects wait for
// "Ok", and "Cancel" puts back what the object had when it was loaded (the
// fuel of its fire objects included). It records no undo steps. The
// editor's main object makes one, opens it from the tool bar's
// "Properties" with the first selected object, calls UpdateView each frame
// while the desktop shows and gives it no object when a map goes. Main
// thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "xgui/core/XEvent.h"

#include <memory>
#include <utility>
#include <vector>

class EGenericObject;
class EObjectPropertiesView;
class EPrototypeChild;
class XButton;
class XCheckbox;
class XColumnList;
class XDialog;
class XDropList;
class XEditbox;
class XLabel;
class XListbox;
class XRadioGroup;
class XRadiobutton;

// What the dialog's "TraitsEditor" asks of the editor: the instance traits
// editor that fits the object, opened on it.
class EObjectTraitsEditors {
 public:
  virtual ~EObjectTraitsEditors() = default;
  virtual void Open(EGenericObject* object) = 0;
};

class EObjectPropertiesDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/childactivator.xml";
  static constexpr const char* kCaption = "Object Properties";
  static constexpr int kWindowFlags = 3;
  static constexpr const char* kViewTexture =
      "base:/textures/previews/ChildActivatorView_512_RGB.tga";
  static constexpr int kViewX = 5, kViewY = 20, kViewW = 512, kViewH = 384;
  static constexpr int kNumPlacements = 7;
  static constexpr int kNumBurnStates = 3;
  // The items of "Placement" (FloorPlacement 0 to 6) and "BurnStatus"
  // (ObjectBurnStatus 1, 2 and 4).
  static const char* const kPlacementNames[kNumPlacements];
  static const char* const kBurnNames[kNumBurnStates];
  static const int kBurnValues[kNumBurnStates];
  // The terrain classes "TerrainClass" offers, in its order.
  struct TerrainClassName {
    int value;
    const char* name;
  };
  static constexpr int kNumTerrainClasses = 8;
  static const TerrainClassName kTerrainClasses[kNumTerrainClasses];

  // The dialog from its layout, centred and hidden, with the view beside
  // its controls. traits (not owned) may be null.
  explicit EObjectPropertiesDialog(EObjectTraitsEditors* traits = nullptr);
  ~EObjectPropertiesDialog() override;
  EObjectPropertiesDialog(const EObjectPropertiesDialog&) = delete;
  EObjectPropertiesDialog& operator=(const EObjectPropertiesDialog&) = delete;

  // Loads the object into the dialog and saves what "Cancel" puts back;
  // null empties the dialog (the editor's answer to a map that goes).
  void SetObject(EGenericObject* object);
  EGenericObject* GetObject() const { return m_object; }
  // No object and hidden: the editor's reset of its tools, before a map
  // goes with the objects the dialog could still point to.
  void Reset();
  void Show(bool show);
  bool IsShown() const;
  // Clicks (5) and changes (10) are the dialog's: true for both, false for
  // every other event.
  bool OnEvent(const XEvent& event) override;
  // Each frame while the desktop shows: the view's render.
  void UpdateView();

  const EPrototypeChild* GetSelectedChild() const { return m_selectedChild; }
  XDialog& GetDialog() const { return *m_dialog; }
  EObjectPropertiesView& GetView() const { return *m_view; }
  XRadiobutton* GetPlacementItem(int placement) const { return m_placementItems[placement]; }
  XRadiobutton* GetBurnItem(int index) const { return m_burnItems[index]; }

 private:
  void FindControls();
  void FillChildRows();
  void FillLightRows();
  void FillFireRows();
  void FillCommands();
  void RefreshChildVisibility();
  void SelectPlacement(int placement);
  void SelectBurnStatus(int status);
  int SelectedBurnStatus() const;
  // The child of the row (index), or null.
  const EPrototypeChild* ChildAt(int row) const;
  void ApplyBurnStatus(int status);
  void Restore();
  void Apply();
  void MoveCommand(int step);
  void SetAllChildren(bool enabled);
  bool OnClick(XControl* sender);
  void OnChange(XControl* sender, int value);

  EObjectTraitsEditors* m_traits;
  std::unique_ptr<XDialog> m_dialog;
  // A child of the dialog's window, which deletes it.
  EObjectPropertiesView* m_view = nullptr;
  EGenericObject* m_object = nullptr;
  const EPrototypeChild* m_selectedChild = nullptr;

  XCheckbox* m_hideCeiling = nullptr;
  XColumnList* m_childList = nullptr;
  XButton* m_enableAll = nullptr;
  XButton* m_disableAll = nullptr;
  XRadioGroup* m_placement = nullptr;
  XRadiobutton* m_placementItems[kNumPlacements] = {};
  XListbox* m_animations = nullptr;
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
  XEditbox* m_name = nullptr;
  XLabel* m_viewLabel = nullptr;
  XListbox* m_commandList = nullptr;
  XDropList* m_availCommands = nullptr;
  XButton* m_addCommand = nullptr;
  XButton* m_removeCommand = nullptr;
  XButton* m_commandUp = nullptr;
  XButton* m_commandDown = nullptr;
  XColumnList* m_lightsList = nullptr;
  XButton* m_traitsButton = nullptr;
  XRadioGroup* m_burnStatus = nullptr;
  XRadiobutton* m_burnItems[kNumBurnStates] = {};
  XCheckbox* m_enablePhysics = nullptr;
  XCheckbox* m_frozen = nullptr;
  XLabel* m_terrainLabel = nullptr;
  XDropList* m_terrainClass = nullptr;
  XColumnList* m_fireList = nullptr;

  // The light id of each row of "LightsList".
  std::vector<int> m_lightRows;
  // What SetObject saved for "Cancel".
  int m_savedBurnStatus = 1;
  BLString m_savedAnimation = "none";
  BLString m_savedName;
  int m_savedTerrainClass = 0;
  std::vector<std::pair<BLString, bool>> m_savedCommands;
  std::vector<bool> m_savedChildren;
  std::vector<std::pair<int, bool>> m_savedLights;
  std::vector<float> m_savedFuel;
};
