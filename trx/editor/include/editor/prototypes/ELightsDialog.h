// ELightsDialog: "Lights", the lights of one prototype: it adds and removes
// them, copies them between prototypes through its light clipboard, and
// sets each light's colour, corona, lightmap, flashing, intensity cap, type,
// visibility, burn states and lit-polygon colour. The light's position, its
// corners and its lit polygon are edited with the mouse in its view
// (ELightEditView). Changes act on the prototype at once; a copy of the
// prototype's kind taken by SetPrototype lets "Cancel" put it back. The
// editor owns the one dialog, renders it with Update once a frame and
// fills its texture lists again after a mod switch; the prototype object
// editor's "Lights" button opens it. It holds a counted reference to its
// prototype. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "editor/preview/EPrototypePreviewSet.h"
#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class ELightEditView;
class ELightInfo;
class EPrototype;
class XButton;
class XCheckbox;
class XControl;
class XDropList;
class XEditbox;
class XListbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;

class ELightsDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/lights.xml";
  static constexpr const char* kCaption = "Lights";
  static constexpr int kWindowFlags = 3;
  static constexpr const char* kLightmapPattern = "mod:/Textures/lightmaps/*.*";
  static constexpr const char* kCoronaPattern = "mod:/Textures/coronas/*.*";
  static constexpr uint32_t kNewLightColour = 0xFF646464u;
  static constexpr int kViewX = 5;
  static constexpr int kViewY = 5;
  static constexpr int kViewW = 420;
  static constexpr int kViewH = 315;
  // Prototype kinds.
  static constexpr int kPersonKind = 1;
  static constexpr int kVehicleKind = 3;
  static constexpr int kOpenHouseKind = 5;
  static constexpr int kNumLightTypes = 8;

  ELightsDialog();
  ~ELightsDialog() override;
  ELightsDialog(const ELightsDialog&) = delete;
  ELightsDialog& operator=(const ELightsDialog&) = delete;

  // The prototype edited (null for none) with a backup copy of its kind;
  // the list rebuilt, no light selected, the counter from 0, light mode.
  void SetPrototype(EPrototype* prototype);
  // Shown in front, or hidden.
  void Show(bool show);
  bool IsShown() const;
  bool OnEvent(const XEvent& event) override;
  // While shown and with a prototype: the preview set at the light origin,
  // the guide lines of the selected light, the view's render.
  void Update();
  // The guide lines of a light shown at origin, queued for the frame's
  // renders: in light mode (0) its corner quad and its corona cross, in
  // polygon mode (1) its lit polygon.
  static void DrawGuides(const ELightInfo& light, int mode, const OstVector_cl& origin);
  // The lightmap and corona lists from the mod's texture folders: files
  // only, sorted.
  void FillTextureLists();
  // 0 light mode, 1 polygon mode.
  void SetEditMode(int mode);
  // The controls from the selected light.
  void UpdateControls();
  // The backup copied back into the prototype; the scene's objects of it
  // keep their animation where it still exists and get their lights anew.
  void RestorePrototype();
  // The preview shows the burn state that "ShowModel" names.
  void ApplyShowModel();

  EPrototype* GetPrototype() const { return m_prototype; }
  const EPrototype* GetBackup() const { return m_backup.get(); }
  ELightInfo* GetSelectedLight() const { return m_selected; }
  int GetLightCounter() const { return m_counter; }
  int GetEditMode() const { return m_editMode; }
  const std::vector<std::unique_ptr<ELightInfo>>& GetClipboard() const { return m_clipboard; }
  ELightEditView* GetView() const { return m_view; }
  EPrototypePreviewSet& GetPreviewSet() { return m_set; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XControl* GetControl(const char* name) const { return m_dialog.GetControl(name); }
  // The items of "Visibility" (0 .. 2), "Lighttype" (in the order added)
  // and "EditMode" (0 .. 1); null outside.
  XRadiobutton* GetVisibilityItem(int i) const {
    return i >= 0 && i < 3 ? m_visibilityItems[i] : nullptr;
  }
  XRadiobutton* GetLightTypeItem(int i) const {
    return i >= 0 && i < kNumLightTypes ? m_lightTypeItems[i] : nullptr;
  }
  XRadiobutton* GetEditModeItem(int i) const {
    return i >= 0 && i < 2 ? m_editModeItems[i] : nullptr;
  }
  // The "Lighttype" value of each item in the order they are added.
  static const int kLightTypeValues[kNumLightTypes];
  static const char* const kLightTypeNames[kNumLightTypes];

 private:
  void FindControls();
  void AddListEntry(ELightInfo* light);
  void FillList();
  void SelectLight(ELightInfo* light);
  // The colour word the colour controls edit; null without a light.
  uint32_t* EditedColour() const;
  // The part (16 red, 8 green, 0 blue) set, clamped to 0 .. 255; in
  // polygon mode the light's edit count grows.
  void SetColourPart(int shift, int value);
  int ColourPart(int shift) const;
  bool OnClicked(XControl* sender);
  bool OnRepeat(XControl* sender);
  bool OnChanged(XControl* sender);
  bool StepColour(XControl* sender, int step);
  void TypedColour(XEditbox* box, int shift);
  void CopyToClipboard(bool all);
  void Paste();
  void AddLight();
  void RemoveLight();
  void FillTextureList(XDropList* list, const char* pattern);
  void SelectTexture(XDropList* list, const char* name);

  XDialog m_dialog;
  EPrototype* m_prototype = nullptr;
  std::unique_ptr<EPrototype> m_backup;
  ELightInfo* m_selected = nullptr;
  EPrototypePreviewSet m_set;
  ELightEditView* m_view = nullptr;
  int m_counter = 0;
  int m_editMode = 0;
  std::vector<std::unique_ptr<ELightInfo>> m_clipboard;
  // The list's item keys and their lights.
  std::map<int, ELightInfo*> m_entries;

  XListbox* m_list = nullptr;
  XButton* m_add = nullptr;
  XButton* m_remove = nullptr;
  XButton* m_copy = nullptr;
  XButton* m_copyAll = nullptr;
  XButton* m_paste = nullptr;
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
  XButton* m_colourMinus[3] = {};
  XButton* m_colourPlus[3] = {};
  XEditbox* m_colourBox[3] = {};
  XButton* m_sizeMinus = nullptr;
  XButton* m_sizePlus = nullptr;
  XEditbox* m_size = nullptr;
  XButton* m_limitMinus = nullptr;
  XButton* m_limitPlus = nullptr;
  XEditbox* m_limit = nullptr;
  XCheckbox* m_capIntensity = nullptr;
  XButton* m_freqMinus = nullptr;
  XButton* m_freqPlus = nullptr;
  XButton* m_offsMinus = nullptr;
  XButton* m_offsPlus = nullptr;
  XEditbox* m_freq = nullptr;
  XEditbox* m_offs = nullptr;
  XCheckbox* m_radiation = nullptr;
  XCheckbox* m_corona = nullptr;
  XCheckbox* m_billboard = nullptr;
  XCheckbox* m_brightLight = nullptr;
  XCheckbox* m_textured = nullptr;
  XDropList* m_lightmaps = nullptr;
  XDropList* m_coronas = nullptr;
  XRadioGroup* m_visibility = nullptr;
  XRadiobutton* m_visibilityItems[3] = {};
  XRadioGroup* m_lightType = nullptr;
  XRadiobutton* m_lightTypeItems[kNumLightTypes] = {};
  XRadioGroup* m_editModeGroup = nullptr;
  XRadiobutton* m_editModeItems[2] = {};
  XCheckbox* m_burnBoxes[3] = {};
  XDropList* m_showModel = nullptr;
  XCheckbox* m_hideCeiling = nullptr;
  XCheckbox* m_hideChildren = nullptr;
  XControl* m_labels[7] = {};
};
