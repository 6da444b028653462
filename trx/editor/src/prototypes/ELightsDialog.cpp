/*
 * Runs the dialog that edits the lights of one prototype in place. Control events enter through
 * OnEvent, which passes them to the click, repeat and change handlers; these write straight into
 * the selected light and mostly finish with UpdateControls, which carries the values back to the
 * controls. The list, the selection and the preview view share plain pointers to lights that the
 * prototype holds, so they have to be reset whenever those lights are replaced. A backup taken in
 * SetPrototype lets Cancel undo the edits. Update shows the preview set, draws the guide lines,
 * drives the view and hides the set again.
 */
#include "editor/prototypes/ELightsDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "baselib/files/BLFileSystem.h"
#include "editor/prototypes/ELightEditView.h"
#include "editor/prototypes/EPrototypeBackup.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstBoundingBox.h"
#include "world/actors/ActorType.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneObject.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"

// Runs parallel to kLightTypeNames: the radio row picks the index and this table gives the value
// stored in the light. Row 1, "Headlight", stores 3, and row 5, "Traffic L. Red", stores 7.
// Reordering one table without the other would relabel existing lights.
const int ELightsDialog::kLightTypeValues[kNumLightTypes] = {0, 3, 1, 2, 4, 7, 6, 5};
const char* const ELightsDialog::kLightTypeNames[kNumLightTypes] = {
    "Standard",      "Headlight",      "Brakelight",        "Blue Light",
    "Special Light", "Traffic L. Red", "Traffic L. Yellow", "Traffic L. Green"};

namespace {

// The index is the value stored in lightVis, so the order of these names is part of the data.
constexpr const char* kLightsVisibilityNames[3] = {"always", "at night", "random at night"};
constexpr const char* kLightsShowModelNames[3] = {"Normal", "Halfburned", "Fullburned"};
// One bit for each name above, in the same order. The bits agree with 1 << i, which the burn boxes
// use on burnStatus.
constexpr int kLightsShowModelStates[3] = {1, 2, 4};
// Bit positions of red, green and blue in a packed colour. The order has to match the R, G, B
// arrays filled in FindControls, since one index serves both.
constexpr int kLightsColourShifts[3] = {16, 8, 0};
// Where the preview stands in the world. Light points and the bounding box are relative to the
// set, so Update and DrawGuides add this vector to them.
const OstVector_cl kLightsOrigin(30000.0f, 30000.0f, -30000.0f);

// The flash and corona steps and bounds.
constexpr float kFlashClick = 0.05f;
// Slightly below one click, so a value that rounding has left just under 0.05 can still be stepped
// down to zero.
constexpr float kFlashClickFloor = 0.049f;
constexpr float kFlashRepeat = 0.1f;
constexpr float kFlashFreqTop = 50.0f;
constexpr float kFlashOffsTop = 10.0f;
constexpr float kCoronaTop = 256.0f;
constexpr float kLimitLowest = 0.01f;
constexpr float kLimitHighest = 0.99f;

// These helpers accept null because a layout need not hold every control; a failed lookup then
// costs one control and not the whole dialog.
void SetLightsControlActive(XControl* control, bool active) {
  if (control != nullptr) control->SetActive(active);
}

void SetLightsControlShown(XControl* control, bool shown) {
  if (control != nullptr) control->SetVisible(shown);
}

// Shift as the toolkit's input source reports it at the event.
bool IsLightsShiftHeld() {
  XInputSource* source = XGetInputSource();
  return source != nullptr && source->IsKeyDown(ELightEditView::kShiftKey);
}

// The format must take exactly one double. Text beyond 47 characters is cut by snprintf, which
// still ends it with a null.
void SetLightsText(XControl* control, const char* format, double value) {
  if (control == nullptr) return;
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  control->SetCaption(text);
}

void SetLightsCheck(XCheckbox* box, bool on) {
  if (box != nullptr) box->SetChecked(on);
}

// A missing box reads as not ticked.
bool IsLightsBoxTicked(const XCheckbox* box) {
  return box != nullptr && box->IsChecked();
}

}  // namespace

// Builds the dialog in a fixed order: the controls can be looked up only after Create, the groups
// can be filled only after the lookup, and SetEditMode comes last because it passes the mode to
// the view made here.
ELightsDialog::ELightsDialog() {
  m_dialog.Create(kLayout, kCaption, this, kWindowFlags, -1, -1);
  FindControls();
  if (m_visibility != nullptr) {
    // The returned items are kept because the group reports its selection as an item; OnClicked
    // compares against them to get back to an index.
    for (int i = 0; i < 3; ++i)
      m_visibilityItems[i] = m_visibility->AddRadioButton(kLightsVisibilityNames[i]);
  }
  if (m_lightType != nullptr) {
    for (int i = 0; i < kNumLightTypes; ++i)
      m_lightTypeItems[i] = m_lightType->AddRadioButton(kLightTypeNames[i]);
  }
  if (m_editModeGroup != nullptr) {
    m_editModeItems[0] = m_editModeGroup->AddRadioButton("Light");
    m_editModeItems[1] = m_editModeGroup->AddRadioButton("Polygon");
  }
  if (m_showModel != nullptr) {
    // The layout's caption gives a list its first entries.
    m_showModel->Clear();
    // The row number doubles as the key, but ApplyShowModel finds the state by the text, so the
    // strings must stay those of kLightsShowModelNames.
    for (int i = 0; i < 3; ++i) m_showModel->AddItem(kLightsShowModelNames[i], i);
    m_showModel->SetSelectedRow(0);
  }
  // Stays inactive until CopyToClipboard has run once.
  SetLightsControlActive(m_paste, false);
  SetLightsControlShown(m_hideCeiling, false);
  SetLightsCheck(m_hideChildren, false);
  m_view = new ELightEditView(kViewX, kViewY, kViewW, kViewH, "");
  if (XWindow* window = m_dialog.GetWindow()) {
    window->AddChild(m_view);
  }
  m_counter = 0;
  FillTextureLists();
  SetEditMode(0);
}

// The preview set is cleared while the counted reference is still held, because it was built from
// that prototype; only then is the reference given back.
ELightsDialog::~ELightsDialog() {
  m_clipboard.clear();
  m_backup.reset();
  // The view is a child of the window only when the window exists.
  if (m_dialog.GetWindow() == nullptr) delete m_view;
  m_view = nullptr;
  m_set.Clear();
  if (m_prototype != nullptr) m_prototype->Release();
  m_prototype = nullptr;
}

// Looks up each control by its name in the layout. Pointers may end up null, which is why the rest
// of the class tests them or goes through the null-tolerant helpers.
void ELightsDialog::FindControls() {
  XDialog& d = m_dialog;
  m_list = d.GetControlOf<XListbox>("List");
  m_add = d.GetControlOf<XButton>("Add");
  m_remove = d.GetControlOf<XButton>("Remove");
  m_copy = d.GetControlOf<XButton>("CopyLight");
  m_copyAll = d.GetControlOf<XButton>("CopyLightAll");
  m_paste = d.GetControlOf<XButton>("PasteLight");
  m_ok = d.GetControlOf<XButton>("Ok");
  m_cancel = d.GetControlOf<XButton>("Cancel");
  // The three name arrays share one index with kLightsColourShifts: 0 is red, 1 green, 2 blue.
  const char* minus[3] = {"R-", "G-", "B-"};
  const char* plus[3] = {"R+", "G+", "B+"};
  const char* boxes[3] = {"ColorR", "ColorG", "ColorB"};
  for (int i = 0; i < 3; ++i) {
    m_colourMinus[i] = d.GetControlOf<XButton>(minus[i]);
    m_colourPlus[i] = d.GetControlOf<XButton>(plus[i]);
    m_colourBox[i] = d.GetControlOf<XEditbox>(boxes[i]);
  }
  m_sizeMinus = d.GetControlOf<XButton>("S-");
  m_sizePlus = d.GetControlOf<XButton>("S+");
  m_size = d.GetControlOf<XEditbox>("CSize");
  m_limitMinus = d.GetControlOf<XButton>("ILimit-");
  m_limitPlus = d.GetControlOf<XButton>("ILimit+");
  m_limit = d.GetControlOf<XEditbox>("ILimit");
  m_capIntensity = d.GetControlOf<XCheckbox>("CapIntensity");
  m_freqMinus = d.GetControlOf<XButton>("FFreq-");
  m_freqPlus = d.GetControlOf<XButton>("FFreq+");
  m_offsMinus = d.GetControlOf<XButton>("FOffs-");
  m_offsPlus = d.GetControlOf<XButton>("FOffs+");
  m_freq = d.GetControlOf<XEditbox>("FFreq");
  m_offs = d.GetControlOf<XEditbox>("FOffs");
  m_radiation = d.GetControlOf<XCheckbox>("Radiation");
  m_corona = d.GetControlOf<XCheckbox>("Corona");
  m_billboard = d.GetControlOf<XCheckbox>("Billboarded");
  m_brightLight = d.GetControlOf<XCheckbox>("BrightLight");
  m_textured = d.GetControlOf<XCheckbox>("LitPolyTextured");
  m_lightmaps = d.GetControlOf<XDropList>("LightmapList");
  m_coronas = d.GetControlOf<XDropList>("CoronaList");
  m_visibility = d.GetControlOf<XRadioGroup>("Visibility");
  m_lightType = d.GetControlOf<XRadioGroup>("Lighttype");
  m_editModeGroup = d.GetControlOf<XRadioGroup>("EditMode");
  m_burnBoxes[0] = d.GetControlOf<XCheckbox>("BSNormal");
  m_burnBoxes[1] = d.GetControlOf<XCheckbox>("BSHalfburned");
  m_burnBoxes[2] = d.GetControlOf<XCheckbox>("BSFullburned");
  m_showModel = d.GetControlOf<XDropList>("ShowModel");
  m_hideCeiling = d.GetControlOf<XCheckbox>("HideCeiling");
  m_hideChildren = d.GetControlOf<XCheckbox>("HideChildren");
  // The order is fixed by use: SetEditMode and UpdateControls address these labels by number, for
  // example 3 for the corona list, 5 for the limit and 6 for the visibility.
  const char* labels[7] = {"FlashFreq",     "FlashOffset", "CoronaSize",  "CoronaLabel",
                           "LightmapLabel", "Limit",       "VisibleLabel"};
  for (int i = 0; i < 7; ++i) m_labels[i] = d.GetControl(labels[i]);
}

// Collects the file names first and adds them afterwards, so the search is closed before the list
// is filled. If nothing matches the pattern, the list stays empty.
void ELightsDialog::FillTextureList(XDropList* list, const char* pattern) {
  if (list == nullptr) return;
  list->Clear();
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (files == nullptr) return;
  std::vector<BLString> names;
  if (BLFSFind* find = files->FindFirst(pattern)) {
    // FindFirst already delivers a result, so the body has to run once before FindNext is asked
    // for another.
    do {
      if (!find->IsDirectory()) names.push_back(find->GetName());
    } while (files->FindNext(find));
    files->FindClose(find);
  }
  // The key is the position in search order, not the row after sorting. Readers must therefore ask
  // by key or by row consistently: OnChanged uses the key, SelectTexture the row.
  for (size_t i = 0; i < names.size(); ++i) list->AddItem(names[i], static_cast<int32_t>(i));
  list->Sort(1);
}

void ELightsDialog::FillTextureLists() {
  FillTextureList(m_lightmaps, kLightmapPattern);
  FillTextureList(m_coronas, kCoronaPattern);
}

// Adds a row and records which light its key stands for. The map does not own the light. The
// counter only supplies the label and is not lowered on removal: with lights 0 to 2 listed,
// removing "Light 1" makes the next one "Light 3", so labels do not repeat until FillList starts
// again.
void ELightsDialog::AddListEntry(ELightInfo* light) {
  if (m_list != nullptr) {
    const int key = m_list->AddItem(BLString("Light %i", m_counter), light->id);
    m_entries[key] = light;
  }
  ++m_counter;
}

// Rebuilds the list and the key map from the prototype and drops the selection, since old keys and
// pointers mean nothing afterwards. Without a prototype everything is simply left empty.
void ELightsDialog::FillList() {
  if (m_list != nullptr) m_list->Clear();
  m_entries.clear();
  m_selected = nullptr;
  m_counter = 0;
  if (m_view != nullptr) m_view->SetLight(nullptr);
  if (m_prototype == nullptr) return;
  for (const auto& light : m_prototype->lights) AddListEntry(light.get());
}

// Brings the selection, the view and the list row into step. The map is keyed by row key, so the
// light is found by a search over the values; null or an unlisted light clears the row with -1.
// The controls are not refreshed here, so the caller has to follow with UpdateControls.
void ELightsDialog::SelectLight(ELightInfo* light) {
  m_selected = light;
  if (m_view != nullptr) m_view->SetLight(light);
  if (m_list == nullptr) return;
  for (const auto& entry : m_entries) {
    if (entry.second == light) {
      m_list->SetSelected(entry.first);
      return;
    }
  }
  m_list->SetSelected(-1);
}

// Switches the dialog to another prototype, or to none with null. The clipboard is left alone, so
// lights copied from one prototype can be pasted into the next.
void ELightsDialog::SetPrototype(EPrototype* prototype) {
  // 1. The prototype, by a counted reference, and its backup.
  if (prototype != nullptr) prototype->AddRef();
  // Taking the new reference before giving up the old one matters when both are the same
  // prototype: the count never touches zero in between.
  if (m_prototype != nullptr) m_prototype->Release();
  m_prototype = prototype;
  m_backup.reset();
  // The copy is made before any edit can happen and is what RestorePrototype goes back to.
  if (prototype != nullptr) m_backup = CopyPrototypeOfKind(*prototype);
  // 2. The preview; 3. the list.
  if (prototype != nullptr) {
    m_set.Build(prototype, true);
  } else {
    m_set.Clear();
  }
  if (m_view != nullptr) {
    m_view->SetLight(nullptr);
    m_view->ResetCamera();
  }
  FillList();
  if (m_list != nullptr) m_list->SetSelected(-1);
  // 4. The burn state shown.
  ApplyShowModel();
  // 5. The ceiling box only for open houses.
  const bool openHouse = prototype != nullptr && prototype->type == kOpenHouseKind;
  SetLightsControlShown(m_hideCeiling, openHouse);
  SetLightsCheck(m_hideCeiling, false);
  SetLightsCheck(m_hideChildren, false);
  // 6.
  SetEditMode(0);
  UpdateControls();
}

// Changes only the visibility; the prototype, the selection and the backup stay as they are. The
// window is raised only when it is being shown.
void ELightsDialog::Show(bool show) {
  XWindow* window = GetWindow();
  if (window == nullptr) return;
  window->SetVisible(show);
  if (XDesktop* desktop = XGetDesktop(); show && desktop != nullptr) desktop->BringToFront(window);
}

bool ELightsDialog::IsShown() const {
  return GetWindow() != nullptr && GetWindow()->GetVisibleFlag();
}

// Turns the chosen list text into a burn state for the preview set: "Halfburned" gives 2,
// "Fullburned" 4. With no list, no selection or an unknown text it falls back to 1. It must run
// again after each Build, as SetPrototype and RestorePrototype do, so the set matches the list.
void ELightsDialog::ApplyShowModel() {
  int state = kLightsShowModelStates[0];
  if (m_showModel != nullptr && m_showModel->GetSelected() >= 0) {
    const char* text = m_showModel->GetItemText(m_showModel->GetSelected());
    for (int i = 0; i < 3; ++i) {
      if (text != nullptr && BLStrICmp(text, kLightsShowModelNames[i]) == 0)
        state = kLightsShowModelStates[i];
    }
  }
  m_set.SetBurnState(state);
}

// Switches between editing the light (0) and its polygon (1). The mode decides which colour
// EditedColour hands out and which guide lines are drawn.
void ELightsDialog::SetEditMode(int mode) {
  m_editMode = mode;
  if (m_view != nullptr) m_view->SetEditMode(mode);
  if (m_editModeGroup != nullptr && m_editModeItems[mode == 1 ? 1 : 0] != nullptr)
    m_editModeGroup->Select(m_editModeItems[mode == 1 ? 1 : 0]);
  const bool lightMode = mode == 0;
  // Flash and corona settings belong to the light and not to the polygon, so they are inactive in
  // polygon mode.
  for (XControl* control :
       {static_cast<XControl*>(m_coronas), m_labels[3], static_cast<XControl*>(m_freqMinus),
        static_cast<XControl*>(m_freqPlus), static_cast<XControl*>(m_freq), m_labels[0],
        static_cast<XControl*>(m_offsMinus), static_cast<XControl*>(m_offsPlus),
        static_cast<XControl*>(m_offs), m_labels[1]}) {
    SetLightsControlActive(control, lightMode);
  }
}

// The single place that decides which colour the colour controls act on. The pointer leads into
// the selected light, so it must not be kept past a change of selection or the removal of the
// light.
uint32_t* ELightsDialog::EditedColour() const {
  if (m_selected == nullptr) return nullptr;
  return m_editMode == 1 ? &m_selected->polygonColour : &m_selected->colour;
}

// Extracts one byte of the edited colour, or 0 when nothing is selected. For 0x00204060, shift 8
// gives 0x40, which is 64.
int ELightsDialog::ColourPart(int shift) const {
  const uint32_t* colour = EditedColour();
  return colour != nullptr ? static_cast<int>((*colour >> shift) & 0xFFu) : 0;
}

// Replaces one byte and leaves the other 24 bits alone. The clamp keeps a step past the end from
// spilling into the neighbouring part: on 0x00204060, shift 8 and value 300 become 255 and give
// 0x0020FF60.
void ELightsDialog::SetColourPart(int shift, int value) {
  uint32_t* colour = EditedColour();
  if (colour == nullptr) return;
  const uint32_t v = static_cast<uint32_t>(std::clamp(value, 0, 255));
  *colour = (*colour & ~(0xFFu << shift)) | (v << shift);
  // Of the two colours, only the polygon's counts as an edit here; the light's own colour leaves
  // editCount unchanged.
  if (m_editMode == 1) ++m_selected->editCount;
}

// Selects the row whose text equals the name, as BLStrICmp compares them. With no match the last
// row is taken, and for an empty list that works out as -1.
void ELightsDialog::SelectTexture(XDropList* list, const char* name) {
  if (list == nullptr) return;
  const int count = list->GetItemCount();
  for (int row = 0; row < count; ++row) {
    const char* text = list->GetItemTextAt(row);
    if (text != nullptr && name != nullptr && BLStrICmp(text, name) == 0) {
      list->SetSelectedRow(row);
      return;
    }
  }
  list->SetSelectedRow(count - 1);
}

// Carries the selected light's values into the controls and then decides which controls are
// active. It reads the light and changes nothing in it, so it can be called after any edit.
void ELightsDialog::UpdateControls() {
  const ELightInfo* light = m_selected;
  const bool poly = m_editMode == 1;
  // 1. The colour.
  uint32_t colour = poly ? 0xFFFFFFFFu : 0u;
  // With no light selected, the boxes show 255 for each part in polygon mode and 0 in light mode.
  if (light != nullptr) colour = poly ? light->polygonColour : light->colour;
  for (int i = 0; i < 3; ++i) {
    if (m_colourBox[i] != nullptr)
      m_colourBox[i]->SetCaption(
          BLString("%i", static_cast<int>((colour >> kLightsColourShifts[i]) & 0xFFu)));
  }
  // 2. The light's values.
  if (light != nullptr) {
    SetLightsCheck(m_radiation, light->radiate);
    SetLightsCheck(m_corona, light->corona);
    SetLightsCheck(m_billboard, light->billboard);
    SetLightsCheck(m_textured, light->textured);
    SetLightsCheck(m_brightLight, light->brightLight);
    SetLightsText(m_freq, "%.2f", static_cast<double>(light->flashFrequency));
    SetLightsText(m_offs, "%.2f", static_cast<double>(light->flashOffset));
    SetLightsText(m_size, "%.1f", static_cast<double>(light->coronaSize));
    SelectTexture(m_lightmaps, light->lightmap.GetText());
    SelectTexture(m_coronas, light->coronaTexture.GetText());
    SetLightsCheck(m_capIntensity, light->capIntensity);
    // The number is written only while the cap is on; otherwise the box keeps its earlier text and
    // is inactive.
    if (light->capIntensity) SetLightsText(m_limit, "%.2f", light->intensityLimit);
    SetLightsControlActive(m_limit, light->capIntensity);
    SetLightsControlActive(m_limitMinus, light->capIntensity);
    SetLightsControlActive(m_limitPlus, light->capIntensity);
    SetLightsControlActive(m_labels[5], light->capIntensity);
    // The range test protects the array, as lightVis comes from the light's data and is not
    // checked elsewhere in this class.
    if (m_visibility != nullptr && light->lightVis >= 0 && light->lightVis < 3 &&
        m_visibilityItems[light->lightVis] != nullptr)
      m_visibility->Select(m_visibilityItems[light->lightVis]);
    for (int i = 0; i < kNumLightTypes; ++i) {
      if (kLightTypeValues[i] == light->lightType && m_lightType != nullptr &&
          m_lightTypeItems[i] != nullptr)
        m_lightType->Select(m_lightTypeItems[i]);
    }
    // Each box stands for one bit: a burnStatus of 5 ticks the first and third boxes.
    for (int i = 0; i < 3; ++i) SetLightsCheck(m_burnBoxes[i], (light->burnStatus & (1 << i)) != 0);
  } else {
    for (XControl* control : {static_cast<XControl*>(m_limit), static_cast<XControl*>(m_limitMinus),
                              static_cast<XControl*>(m_limitPlus), m_labels[5]})
      SetLightsControlActive(control, false);
  }
  // 3. What is active.
  const bool sel = light != nullptr;
  // Conditions shared by several controls: the corona size needs the corona switched on, the
  // lightmap needs a radiating or billboarded light, and the visibility choice needs light type 0.
  const bool c = sel && light->corona;
  const bool rb = sel && (light->radiate || light->billboard);
  const bool standard = sel && light->lightType == 0;
  SetLightsControlActive(m_copyAll, m_list != nullptr && m_list->GetItemCount() > 0);
  for (XControl* control :
       {static_cast<XControl*>(m_copy), static_cast<XControl*>(m_colourMinus[0]),
        static_cast<XControl*>(m_colourPlus[0]), static_cast<XControl*>(m_colourMinus[1]),
        static_cast<XControl*>(m_colourPlus[1]), static_cast<XControl*>(m_colourMinus[2]),
        static_cast<XControl*>(m_colourPlus[2]), static_cast<XControl*>(m_colourBox[0]),
        static_cast<XControl*>(m_colourBox[1]), static_cast<XControl*>(m_colourBox[2]),
        static_cast<XControl*>(m_radiation), static_cast<XControl*>(m_corona),
        static_cast<XControl*>(m_billboard), static_cast<XControl*>(m_brightLight),
        static_cast<XControl*>(m_textured), static_cast<XControl*>(m_capIntensity),
        static_cast<XControl*>(m_lightType)}) {
    SetLightsControlActive(control, sel);
  }
  for (XControl* control : {static_cast<XControl*>(m_sizeMinus), static_cast<XControl*>(m_sizePlus),
                            static_cast<XControl*>(m_size), m_labels[2]})
    SetLightsControlActive(control, c);
  SetLightsControlActive(m_freq, sel && !poly);
  SetLightsControlActive(m_offs, sel && !poly);
  SetLightsControlActive(m_lightmaps, rb);
  SetLightsControlActive(m_labels[4], rb);
  SetLightsControlActive(m_coronas, c && !poly);
  SetLightsControlActive(m_labels[3], c && !poly);
  SetLightsControlActive(m_visibility, standard);
  SetLightsControlActive(m_labels[6], standard);
  // Without a prototype the kind is taken as 0; no light is selected then, so the burn boxes are
  // inactive either way. Vehicles and persons do not offer burn states for their lights.
  const int kind = m_prototype != nullptr ? m_prototype->type : 0;
  const bool burnStates = sel && kind != kVehicleKind && kind != kPersonKind;
  for (XCheckbox* box : m_burnBoxes) SetLightsControlActive(box, burnStates);
}

// Requires a prototype, which OnClicked checks beforehand. The prototype creates the light and
// keeps it; both colours start equal, and the new light becomes the selection.
void ELightsDialog::AddLight() {
  ELightInfo* light = m_prototype->AddLight(nullptr);
  light->colour = kNewLightColour;
  light->polygonColour = kNewLightColour;
  AddListEntry(light);
  SelectLight(light);
}

// Requires a prototype. With nothing selected, no light is removed and only the selection is
// cleared.
void ELightsDialog::RemoveLight() {
  ELightInfo* light = m_selected;
  if (m_list != nullptr) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      if (it->second != light) continue;
      m_list->RemoveItem(it->first);
      // The entry goes before the light does, so the map never holds a pointer to a removed light.
      // Erasing invalidates the iterator, which makes the break necessary.
      m_entries.erase(it);
      break;
    }
  }
  if (light != nullptr) m_prototype->RemoveLight(light);
  m_selected = nullptr;
  if (m_list != nullptr) m_list->SetSelected(-1);
  if (m_view != nullptr) m_view->SetLight(nullptr);
}

// Replaces the clipboard with copies of one light or of all listed lights. They are separate
// objects, so editing or removing the originals later does not affect what gets pasted.
void ELightsDialog::CopyToClipboard(bool all) {
  m_clipboard.clear();
  if (all) {
    // In the list's order.
    if (m_list != nullptr) {
      for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const auto found = m_entries.find(m_list->GetKeyAt(row));
        if (found != m_entries.end())
          m_clipboard.push_back(std::make_unique<ELightInfo>(*found->second));
      }
    }
  } else if (m_selected != nullptr) {
    m_clipboard.push_back(std::make_unique<ELightInfo>(*m_selected));
  }
  SetLightsControlActive(m_paste, true);
}

// Adds one light for each copy and selects the last one added. The clipboard keeps its copies, so
// the same lights can be pasted again.
void ELightsDialog::Paste() {
  ELightInfo* last = nullptr;
  for (const auto& copy : m_clipboard) {
    last = m_prototype->AddLight(copy.get());
    AddListEntry(last);
  }
  if (last != nullptr) SelectLight(last);
}

// Applies a step if the sender is one of the six colour buttons and tells whether it was. Clicks
// pass 1 and repeats 5; SetColourPart holds the result in range, so 253 plus 5 ends at 255. A step
// of 0 serves as a mere test of the sender.
bool ELightsDialog::StepColour(XControl* sender, int step) {
  for (int i = 0; i < 3; ++i) {
    // The null test keeps a null sender from matching a button that was not found.
    if (sender == m_colourMinus[i] && sender != nullptr) {
      SetColourPart(kLightsColourShifts[i], ColourPart(kLightsColourShifts[i]) - step);
      return true;
    }
    if (sender == m_colourPlus[i] && sender != nullptr) {
      SetColourPart(kLightsColourShifts[i], ColourPart(kLightsColourShifts[i]) + step);
      return true;
    }
  }
  return false;
}

// Handles a click by comparing the sender with the known controls. OnEvent passes only non-null
// senders, so a control missing from the layout cannot match and is not dereferenced. Branches
// that end normally reach UpdateControls at the bottom; those that return early skip that refresh.
bool ELightsDialog::OnClicked(XControl* sender) {
  const bool shift = IsLightsShiftHeld();
  ELightInfo* light = m_selected;
  if (sender == m_add) {
    if (m_prototype != nullptr) AddLight();
  } else if (sender == m_remove) {
    if (m_prototype != nullptr) RemoveLight();
  } else if (sender == m_copy) {
    if (m_prototype != nullptr && light != nullptr) CopyToClipboard(false);
    return true;
  } else if (sender == m_copyAll) {
    if (m_prototype != nullptr) CopyToClipboard(true);
    return true;
  } else if (sender == m_paste) {
    if (m_prototype != nullptr && !m_clipboard.empty()) Paste();
  } else if (sender == m_ok) {
    // The edits were made on the prototype itself, so Ok has nothing left to write and only
    // closes.
    if (m_showModel != nullptr) m_showModel->SetSelectedRow(0);
    Show(false);
    return true;
  } else if (sender == m_cancel) {
    // Puts the backup back before the window is hidden.
    RestorePrototype();
    if (m_showModel != nullptr) m_showModel->SetSelectedRow(0);
    Show(false);
    return true;
  } else if (sender == m_editModeGroup) {
    SetEditMode(
        m_editModeItems[1] != nullptr && m_editModeGroup->GetSelected() == m_editModeItems[1] ? 1
                                                                                              : 0);
  } else if (sender == m_visibility) {
    for (int i = 0; i < 3 && light != nullptr; ++i) {
      if (m_visibilityItems[i] != nullptr && m_visibility->GetSelected() == m_visibilityItems[i])
        light->lightVis = i;
    }
    return true;
  } else if (sender == m_hideCeiling || sender == m_hideChildren) {
    if (m_prototype == nullptr) return false;
    const bool hide = IsLightsBoxTicked(static_cast<XCheckbox*>(sender));
    if (sender == m_hideCeiling) {
      // Both tests are needed: the kind limits this to open houses, and the cast gives access to
      // the ceiling, which may be absent.
      auto* house = dynamic_cast<EHousePrototype*>(m_prototype);
      if (m_prototype->type == kOpenHouseKind && house != nullptr && house->ceiling != nullptr)
        m_set.SetChildVisible(house->ceiling.get(), !hide);
    } else {
      // Affects only the visibility in the preview set; the child records themselves are not
      // changed.
      for (const auto& child : m_prototype->children) m_set.SetChildVisible(child.get(), !hide);
    }
    return false;
  } else if (light == nullptr) {
    // What follows edits the selected light.
    const bool known = StepColour(sender, 0) || sender == m_freqMinus || sender == m_freqPlus ||
                       sender == m_offsMinus || sender == m_offsPlus || sender == m_sizeMinus ||
                       sender == m_sizePlus || sender == m_limitMinus || sender == m_limitPlus ||
                       sender == m_radiation || sender == m_corona || sender == m_billboard ||
                       sender == m_brightLight || sender == m_capIntensity || sender == m_lightType;
    // With no light selected nothing is edited, but the known editing controls still report the
    // click as handled.
    return known;
  } else if (StepColour(sender, 1)) {
  } else if (sender == m_freqMinus || sender == m_offsMinus) {
    // Frequency and offset share the same downward step, so one reference picks the field to
    // change.
    float& value = sender == m_freqMinus ? light->flashFrequency : light->flashOffset;
    // At 0.0499 the floor lets the click through, the subtraction gives about -0.0001, and max
    // lifts it to 0.
    if (value >= kFlashClickFloor) value = std::max(0.0f, value - kFlashClick);
  } else if (sender == m_freqPlus) {
    if (light->flashFrequency < kFlashFreqTop) light->flashFrequency += kFlashClick;
  } else if (sender == m_offsPlus) {
    if (light->flashOffset < kFlashOffsTop) light->flashOffset += kFlashClick;
  } else if (sender == m_sizeMinus || sender == m_sizePlus) {
    const float step = shift ? 5.0f : 0.5f;
    // A step is refused, not shortened, when it would leave the range 0 to 256. At size 253 a
    // shift click does nothing, since 253 is above 251, while a plain click goes to 253.5.
    if (sender == m_sizeMinus && light->coronaSize >= step) light->coronaSize -= step;
    if (sender == m_sizePlus && light->coronaSize <= kCoronaTop - step) light->coronaSize += step;
  } else if (sender == m_limitMinus || sender == m_limitPlus) {
    const float step = shift ? 0.05f : 0.01f;
    if (sender == m_limitMinus) {
      // Here the step is shortened to the bound: 0.03 less a shift step of 0.05 becomes 0.01.
      light->intensityLimit = std::max(kLimitLowest, light->intensityLimit - step);
    } else {
      light->intensityLimit = std::min(kLimitHighest, light->intensityLimit + step);
    }
  } else if (sender == m_radiation) {
    light->radiate = IsLightsBoxTicked(m_radiation);
  } else if (sender == m_corona) {
    light->corona = IsLightsBoxTicked(m_corona);
  } else if (sender == m_billboard) {
    light->billboard = IsLightsBoxTicked(m_billboard);
  } else if (sender == m_brightLight) {
    light->brightLight = IsLightsBoxTicked(m_brightLight);
  } else if (sender == m_capIntensity) {
    light->capIntensity = IsLightsBoxTicked(m_capIntensity);
  } else if (sender == m_lightType) {
    for (int i = 0; i < kNumLightTypes; ++i) {
      if (m_lightTypeItems[i] != nullptr && m_lightType->GetSelected() == m_lightTypeItems[i])
        light->lightType = kLightTypeValues[i];
    }
  } else if (sender == m_textured) {
    light->textured = IsLightsBoxTicked(m_textured);
    // Marks the change on the light, as SetColourPart does for the polygon colour. No other
    // control depends on this flag, so the refresh is skipped.
    ++light->editCount;
    return false;
  } else {
    for (int i = 0; i < 3; ++i) {
      if (sender == m_burnBoxes[i] && sender != nullptr) {
        // Sets or clears just this state's bit: unticking the second box turns a burnStatus of 7
        // into 5.
        const int bit = 1 << i;
        light->burnStatus = IsLightsBoxTicked(m_burnBoxes[i]) ? (light->burnStatus | bit)
                                                              : (light->burnStatus & ~bit);
        return false;
      }
    }
    return false;
  }
  UpdateControls();
  return true;
}

// Handles a button that is held down, with larger steps than a click. It needs a selected light
// and tests the sender itself, because OnEvent passes it on unchecked.
bool ELightsDialog::OnRepeat(XControl* sender) {
  ELightInfo* light = m_selected;
  if (light == nullptr || sender == nullptr) return false;
  const bool shift = IsLightsShiftHeld();
  if (StepColour(sender, 5)) {
  } else if (sender == m_freqMinus || sender == m_offsMinus) {
    float& value = sender == m_freqMinus ? light->flashFrequency : light->flashOffset;
    // A repeat stops when less than 0.1 is left, for example at 0.07; single clicks cover the rest
    // of the way to zero.
    if (value >= kFlashRepeat) value -= kFlashRepeat;
  } else if (sender == m_freqPlus) {
    if (light->flashFrequency < kFlashFreqTop) light->flashFrequency += kFlashRepeat;
  } else if (sender == m_offsPlus) {
    if (light->flashOffset < kFlashOffsTop) light->flashOffset += kFlashRepeat;
  } else if (sender == m_limitMinus || sender == m_limitPlus) {
    const float step = shift ? 0.1f : 0.05f;
    if (sender == m_limitMinus && light->intensityLimit >= step) light->intensityLimit -= step;
    if (sender == m_limitPlus && light->intensityLimit <= 1.0f - step)
      light->intensityLimit += step;
  } else if (sender == m_sizeMinus || sender == m_sizePlus) {
    // Same range rule as for the click, but with steps of 5, or 15 with shift.
    const float step = shift ? 15.0f : 5.0f;
    if (sender == m_sizeMinus && light->coronaSize >= step) light->coronaSize -= step;
    if (sender == m_sizePlus && light->coronaSize <= kCoronaTop - step) light->coronaSize += step;
  } else {
    return false;
  }
  UpdateControls();
  return true;
}

// Takes a colour part typed by the user. strtol reads leading digits and gives 0 where there are
// none, so "12x" counts as 12; 300 is brought to 255 and -5 to 0.
void ELightsDialog::TypedColour(XEditbox* box, int shift) {
  const BLString text = box->GetCaption();
  const long typed = std::strtol(text.GetText(), nullptr, 10);
  const int v = typed > 254 ? 255 : typed < 0 ? 0 : static_cast<int>(typed);
  SetColourPart(shift, v);
  // An emptied box sets the part to 0 but stays empty, so that the user can clear it and type a
  // new number without a 0 appearing.
  if (text.Length() > 0) box->SetCaption(BLString("%i", v));
}

// Handles changed selections and typed text. The sender is non-null, as OnEvent ensures, so a
// match also proves that the control exists.
bool ELightsDialog::OnChanged(XControl* sender) {
  if (sender == m_list) {
    // A key that is not in the map, such as when no row is selected, clears the selection.
    const auto found = m_entries.find(m_list->GetSelected());
    m_selected = found != m_entries.end() ? found->second : nullptr;
    if (m_view != nullptr) m_view->SetLight(m_selected);
    UpdateControls();
    SetEditMode(m_editMode);
    return true;
  }
  if (sender == m_lightmaps || sender == m_coronas) {
    auto* list = static_cast<XDropList*>(sender);
    const int key = list->GetSelected();
    // Without a chosen row or a selected light the stored texture name is left as it is.
    if (key != -1 && m_selected != nullptr) {
      const char* text = list->GetItemText(key);
      (sender == m_lightmaps ? m_selected->lightmap : m_selected->coronaTexture) =
          text != nullptr ? text : "";
    }
    return false;
  }
  if (sender == m_showModel) {
    ApplyShowModel();
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    if (sender != m_colourBox[i] || sender == nullptr) continue;
    if (m_selected != nullptr) TypedColour(m_colourBox[i], kLightsColourShifts[i]);
    return true;
  }
  return false;
}

// Entry point for the dialog's events. Click and change handlers rely on the null test made here.
bool ELightsDialog::OnEvent(const XEvent& event) {
  switch (event.type) {
    case XN_CLICKED:
      return event.sender != nullptr && OnClicked(event.sender);
    case XN_REPEAT:
      return OnRepeat(event.sender);
    case XN_CHANGED:
      return event.sender != nullptr && OnChanged(event.sender);
    case XN_KEYDOWN:
    case XN_KEYUP:
      if (m_view == nullptr) return false;
      // Key notifications are rebuilt as plain key events with the view as their sender, so the
      // preview gets keys that arrive at the dialog.
      return m_view->HandleEvent(
          XEvent(event.type == XN_KEYDOWN ? XE_KEYDOWN : XE_KEYUP, m_view, event.a.Int(), 0));
    default:
      return false;
  }
}

// Undoes the edits made since SetPrototype by restoring the backup. The object stays the same and
// only its contents are replaced, so the held reference remains valid. Without a prototype or a
// backup nothing happens.
void ELightsDialog::RestorePrototype() {
  if (m_prototype == nullptr || m_backup == nullptr) return;
  // The lights the list, the selection and the view point at go with the
  // assignment.
  if (m_view != nullptr) m_view->SetLight(nullptr);
  m_selected = nullptr;
  RestorePrototypeInScene(*m_prototype, *m_backup);
  // The preview's entities stood on the child records the assignment
  // replaced.
  m_set.Build(m_prototype, true);
  // The set has just been built anew, so the burn state is applied again and both hide boxes are
  // unticked to agree with it.
  ApplyShowModel();
  SetLightsCheck(m_hideCeiling, false);
  SetLightsCheck(m_hideChildren, false);
  // Until this call m_entries still points at the replaced lights, so nothing that reads the map
  // may be placed before it.
  FillList();
  UpdateControls();
}

// Draws lines for the selected light, with l added to each point to move it from the prototype's
// space to the preview's place. Mode 0 shows the quad and the corona, mode 1 the polygon.
void ELightsDialog::DrawGuides(const ELightInfo& light, int mode, const OstVector_cl& l) {
  if (mode == 0) {
    // The corner quad in the light's colour.
    if (light.radiate || light.billboard) {
      // The cast keeps the low byte: 0x00204060 shifted by 8 is 0x2040, and 0x40 remains as green.
      const uint8_t r = static_cast<uint8_t>(light.colour >> 16);
      const uint8_t g = static_cast<uint8_t>(light.colour >> 8);
      const uint8_t b = static_cast<uint8_t>(light.colour);
      // The modulo joins corner 3 back to corner 0, so four lines close the quad.
      for (int i = 0; i < 4; ++i)
        Ostra::Game.DrawSingleLine(light.points[i] + l, light.points[(i + 1) % 4] + l, r, g, b,
                                   3.0f);
    }
    // The corona cross.
    if (light.corona) {
      // Each line runs 40 units to both sides of the corona's position, so the cross spans 80
      // units on each axis.
      const OstVector_cl p = light.offset + l;
      const OstVector_cl axes[3] = {OstVector_cl(40.0f, 0.0f, 0.0f),
                                    OstVector_cl(0.0f, 40.0f, 0.0f),
                                    OstVector_cl(0.0f, 0.0f, 40.0f)};
      for (const OstVector_cl& axis : axes)
        Ostra::Game.DrawSingleLine(p - axis, p + axis, 255, 255, 220, 2.0f);
    }
  }
  // The lit polygon, closed when its ends differ.
  if (mode == 1 && light.litPolygon && !light.polygonPoints.empty()) {
    const uint8_t r = static_cast<uint8_t>(light.polygonColour >> 16);
    const uint8_t g = static_cast<uint8_t>(light.polygonColour >> 8);
    const uint8_t b = static_cast<uint8_t>(light.polygonColour);
    const std::vector<OstVector_cl>& points = light.polygonPoints;
    // Written as i + 1 < size so that a single point draws no segment. The closing test below then
    // compares that point with itself and draws nothing either.
    for (size_t i = 0; i + 1 < points.size(); ++i)
      Ostra::Game.DrawSingleLine(points[i] + l, points[i + 1] + l, r, g, b, 3.0f);
    const OstVector_cl& first = points.front();
    const OstVector_cl& last = points.back();
    if (!(first.x == last.x && first.y == last.y && first.z == last.z))
      Ostra::Game.DrawSingleLine(last + l, first + l, r, g, b, 3.0f);
  }
}

// Does one pass of the preview and does nothing while the dialog is hidden or has no prototype or
// view. The set is shown only between Show and Hide, so anything that needs it visible has to stay
// between those two calls.
void ELightsDialog::Update() {
  if (m_prototype == nullptr || !IsShown() || m_view == nullptr) return;
  // 1. The set at the light preview origin.
  m_set.Show(kLightsOrigin);
  // 2.-4. The selected light's guide lines.
  if (m_selected != nullptr) DrawGuides(*m_selected, m_editMode, kLightsOrigin);
  // 5. The render, 6. hidden again.
  const OstBoundingBox_cl box = m_set.GetBoundingBox();
  // The view gets the length of the box diagonal and the box centre. A box of 200 by 400 by 100
  // gives the root of 210000, about 458.
  const float dx = box.maxX - box.minX;
  const float dy = box.maxY - box.minY;
  const float dz = box.maxZ - box.minZ;
  const OstVector_cl centre((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                            (box.minZ + box.maxZ) * 0.5f);
  m_view->FocusOn(std::sqrt(dx * dx + dy * dy + dz * dz), centre + kLightsOrigin);
  m_set.Hide();
}
