/*
 * Runs the terrain tool's dialog: brush, strength and size for four modes, the masks window, and
 * the menu for floor textures and heightmaps. Each mode remembers its own settings; SetMode loads
 * them into the current values, and changes go back through StoreSettings, which keeps Raise and
 * Lower alike. All controls report to OnEvent, which sorts events by type and then by sender. File
 * commands take two steps: a menu item opens the shared requester, and OnFileChosen acts on the
 * tag that comes back.
 */
#include "editor/terrain/ETerrainDialog.h"

#include <algorithm>
#include <cstring>

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor/terrain/EHeightmapRadar.h"
#include "editor/terrain/ETerrainMask.h"
#include "editor/terrain/ETerrainTool.h"
#include "environment/terrain/EFloorTexture.h"
#include "ostra71/texture/OstTextureManager.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XFileRequester.h"

namespace {

// In mode order: Lower, Raise, Set, Soften.
constexpr const char* kModeToggleNames[4] = {"Lower", "Raise", "Set", "Soften"};
constexpr uint32_t kModeColours[4] = {0xff40c0c0u, 0xffc040c0u, 0xffc0c0c0u, 0xffc0c040u};

// The "&Floor" items and their requesters, in the menu's order.
struct FloorCommand {
  const char* item;
  const char* title;
  const char* extension;
  const char* filter;
  int flags;
};
// Indexed by FloorItem, so the rows and the enum must stay in the same order.
constexpr FloorCommand kFloorCommands[5] = {
    {"Load &texture", "Load texture", ".tft", "*.tft", 33},
    {"&Import texture", "Import texture", ".tga", "*.tga", 1},
    {"&Load floor", "Load floor", ".txtm", "*.txtm", 1},
    {"&Save floor", "Save floor", ".txtm", "*.txtm", 34},
    {"Import &floor", "Import floor", ".tga", "*.tga;*.jpg;*.tex;*.bmp;*.png;*.tif", 1},
};
enum FloorItem { kLoadTexture = 0, kImportTexture, kLoadFloor, kSaveFloor, kImportFloor };

}  // namespace

// Reads an image as a grid of values from 0 to just below 1. The first call passes no buffer and
// only asks for the size; the second fills the bytes. A failure leaves the brush with zero size
// and no values.
bool ETerrainBrush::Load(const char* file) {
  width = height = 0;
  values.clear();
  int w = 0, h = 0, bpp = 24;
  if (file == nullptr || !Ostra::TextureManager.LoadTextureFileToBuffer(file, w, h, bpp, nullptr) ||
      w <= 0 || h <= 0) {
    return false;
  }
  // Always three bytes a pixel, whatever the file's own depth.
  bpp = 24;
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  int rw = w, rh = h;
  // The size must be the same as in the first call, because the buffer was allocated for that one.
  if (!Ostra::TextureManager.LoadTextureFileToBuffer(file, rw, rh, bpp, bytes.data()) || rw != w ||
      rh != h) {
    return false;
  }
  values.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (size_t i = 0; i < values.size(); ++i) {
    const uint8_t* p = &bytes[i * 3];
    // The three bytes form one 24-bit number with p[2] as the highest. Bytes 0, 0, 128 give 128 *
    // 65536 / 16777216 = 0.5, and three times 255 stays just under 1.
    values[i] = static_cast<float>((p[2] * 65536.0 + p[1] * 256.0 + p[0]) / 16777216.0);
  }
  width = w;
  height = h;
  return true;
}

// The numeric fields start without controls, since the edit boxes and buttons exist only once the
// dialog has been created; they are replaced further down. Brushes are loaded before the menus,
// which list them, and the mode settings are filled before SetMode reads them.
ETerrainDialog::ETerrainDialog(ETerrainTool* tool, EPolygonEditor* polygonEditor,
                               EUndoHistoryDialog* history)
    : m_tool(tool),
      m_polygonEditor(polygonEditor),
      m_history(history),
      m_strengthField(nullptr, nullptr, nullptr, 0.0f, kMaxStrength, 1.0f, 1.0f, "%.0f"),
      m_sizeField(nullptr, nullptr, nullptr, kMinSize, kMaxSize, 1.0f, 1.0f, "%.0f") {
  // 1.
  CreateEditorDialog(m_dialog, kLayout, "Terrain", this, kEditorDialogFlags, 0, 35);
  for (int i = 0; i < 4; ++i) {
    // Controls are found by their name in the layout, so a renamed one is no longer connected.
    m_modeToggles[i] = m_dialog.GetControlOf<XToggleButton>(kModeToggleNames[i]);
    if (m_modeToggles[i] != nullptr) m_modeToggles[i]->SetColor(kModeColours[i]);
  }
  m_strengthEdit = m_dialog.GetControlOf<XEditbox>("StrengthEdit");
  m_strengthPlus = m_dialog.GetControlOf<XButton>("Strength+");
  m_strengthMinus = m_dialog.GetControlOf<XButton>("Strength-");
  m_sizeEdit = m_dialog.GetControlOf<XEditbox>("SizeEdit");
  m_sizePlus = m_dialog.GetControlOf<XButton>("Size+");
  m_sizeMinus = m_dialog.GetControlOf<XButton>("Size-");
  m_masksToggle = m_dialog.GetControlOf<XToggleButton>("Masks");
  m_strengthField = ENumericField(m_strengthEdit, m_strengthMinus, m_strengthPlus, 0.0f,
                                  kMaxStrength, 1.0f, 1.0f, "%.0f");
  m_sizeField =
      ENumericField(m_sizeEdit, m_sizeMinus, m_sizePlus, kMinSize, kMaxSize, 1.0f, 1.0f, "%.0f");
  // 2: the masks dialog beside it.
  const XRect rect = m_dialog.GetWindow()->GetRect();
  // The masks window opens 2 units to the right of this one, at the same height: a dialog at x 100
  // with width 200 puts it at 302.
  CreateEditorDialog(m_masksDialog, kMasksLayout, "Masks", this, kEditorDialogFlags,
                     static_cast<int>(rect.x + rect.w + 2.0f), static_cast<int>(rect.y));
  m_maskList = m_masksDialog.GetControlOf<XListbox>("MaskList");
  m_maskName = m_masksDialog.GetControlOf<XEditbox>("MaskName");
  m_newMask = m_masksDialog.GetControlOf<XButton>("New");
  m_deleteMask = m_masksDialog.GetControlOf<XButton>("Delete");
  m_gotoMask = m_masksDialog.GetControlOf<XButton>("GotoMask");
  m_maskActive = m_masksDialog.GetControlOf<XCheckbox>("Active");
  m_maskExclude = m_masksDialog.GetControlOf<XCheckbox>("Exclude");
  // 3-5.
  LoadBrushes();
  BuildMenus();
  // 6.
  for (int mode = 0; mode < 4; ++mode) {
    // Each mode starts with the first brush; -1 stands for no brush.
    m_settings[mode].brush = m_brushes.empty() ? -1 : 0;
    const bool flat = mode == ETerrainBrushState::kSet || mode == ETerrainBrushState::kSoften;
    m_settings[mode].strength = flat ? kFlatModesStrength : kDefaultStrength;
    m_settings[mode].size = kDefaultSize;
  }
  SetMode(ETerrainBrushState::kRaise);
}

ETerrainDialog::~ETerrainDialog() {
  // The polygon editor outlives this dialog's masks, so it must let go of the listener and of any
  // mask polygon before the masks are deleted. A listener or polygon set by someone else is left
  // in place.
  if (m_polygonEditor != nullptr) {
    if (m_polygonEditor->GetListener() == this) m_polygonEditor->SetListener(nullptr);
    if (MaskOf(m_polygonEditor->GetPolygon()) != nullptr) m_polygonEditor->SetPolygon(nullptr);
  }
  // The dialog owns the masks in this map.
  for (auto& entry : m_masks) delete entry.second;
  m_masks.clear();
}

// Collects the brush files, sorts them and loads each. A file that fails to load keeps its entry
// with zero size, so callers must be ready for an empty brush.
void ETerrainDialog::LoadBrushes() {
  std::vector<BLString> paths;
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (BLFSFind* find = files->FindFirst(BLString("%s*.tga", kBrushFolder).GetText())) {
    do {
      if (!find->IsDirectory()) paths.emplace_back(BLString("%s%s", kBrushFolder, find->GetName()));
    } while (files->FindNext(find));
    files->FindClose(find);
  }
  std::sort(paths.begin(), paths.end(), BLNameLess());
  // std::unique drops only neighbouring duplicates, so the sort has to come first. Names that
  // differ only in case count as one.
  paths.erase(
      std::unique(paths.begin(), paths.end(),
                  [](const BLString& a, const BLString& b) { return BLStrICmp(a, b) == 0; }),
      paths.end());
  // Sized once before loading and not changed by the menu code, so brush indices and pointers into
  // the vector stay good.
  m_brushes.resize(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    m_brushes[i].path = paths[i];
    m_brushes[i].Load(paths[i].GetText());
  }
  m_brush = m_brushes.empty() ? -1 : 0;
}

void ETerrainDialog::BuildMenus() {
  m_menuBar = new XMenuBar();
  m_menuBar->SetEventHandler(this);
  if (XWindow* window = m_dialog.GetWindow()) window->SetMenuBar(m_menuBar);
  m_brushMenu = m_menuBar->AddMenu(new XMenu("&Brush"));
  m_floorMenu = m_menuBar->AddMenu(new XMenu("&Floor"));
  if (m_brushMenu != nullptr) {
    m_brushMenu->SetEventHandler(this);
    for (ETerrainBrush& brush : m_brushes) {
      // The item is remembered with its brush, and OnClicked finds the brush again by comparing
      // this pointer.
      brush.item = m_brushMenu->AddImageItem(brush.path.GetText());
      if (brush.item != nullptr) brush.item->SetEventHandler(this);
    }
  }
  if (m_floorMenu != nullptr) {
    m_floorMenu->SetEventHandler(this);
    int next = 0;
    for (int i = 0; i < 5; ++i) {
      // The separators are not stored. The menu shows seven entries, but m_floorItems holds five,
      // at the same indices as kFloorCommands.
      if (i == kLoadFloor || i == kImportFloor) m_floorMenu->AddItem("-");
      m_floorItems[next] = m_floorMenu->AddItem(kFloorCommands[i].item);
      if (m_floorItems[next] != nullptr) m_floorItems[next]->SetEventHandler(this);
      ++next;
    }
  }
}

// Null when no brush is selected. The pointer leads into m_brushes and is not the caller's to
// delete.
const ETerrainBrush* ETerrainDialog::GetBrush() const {
  if (m_brush < 0 || m_brush >= static_cast<int>(m_brushes.size())) return nullptr;
  return &m_brushes[static_cast<size_t>(m_brush)];
}

bool ETerrainDialog::IsMasksPressed() const {
  return m_masksToggle != nullptr && m_masksToggle->GetState() == 1;
}

// Makes one mode current, presses its toggle and releases the others, then loads the mode's
// settings. A mode outside 0 to 3 changes nothing.
void ETerrainDialog::SetMode(int mode) {
  if (mode < 0 || mode > 3) return;
  m_mode = mode;
  for (int i = 0; i < 4; ++i) {
    if (m_modeToggles[i] != nullptr) m_modeToggles[i]->SetState(i == mode ? 1 : 0);
  }
  const ModeSettings& s = m_settings[mode];
  // A stored -1, or an index past the end, leaves the current brush as it is.
  if (s.brush >= 0 && s.brush < static_cast<int>(m_brushes.size())) m_brush = s.brush;
  m_strength = s.strength;
  m_size = s.size;
  ShowStrength();
  ShowSize();
}

// Clamps first, so that the field and the stored settings get the same valid number.
void ETerrainDialog::SetStrength(int value) {
  m_strength = std::clamp(value, 0, kMaxStrength);
  ShowStrength();
  StoreSettings();
}

void ETerrainDialog::SetSize(int value) {
  m_size = std::clamp(value, kMinSize, kMaxSize);
  ShowSize();
  StoreSettings();
}

// Accepts the full path or just the part after the brush folder, in any case. Skipping the
// folder's length works because LoadBrushes puts that folder before every path. An unknown name
// returns false and changes nothing.
bool ETerrainDialog::SetBrush(const char* path) {
  if (path == nullptr) return false;
  for (size_t i = 0; i < m_brushes.size(); ++i) {
    const BLString& key = m_brushes[i].path;
    const char* file = key.GetText() + std::strlen(kBrushFolder);
    if (BLStrICmp(key, path) == 0 || BLStrICmp(file, path) == 0) {
      m_brush = static_cast<int>(i);
      StoreSettings();
      return true;
    }
  }
  return false;
}

// Has to run after every change of brush, strength or size; otherwise the change is lost at the
// next SetMode.
void ETerrainDialog::StoreSettings() {
  m_settings[m_mode] = {m_brush, m_strength, m_size};
  SyncLinkedModes();
}

// Raise and Lower share their settings: a strength of 40 chosen in Raise is also there in Lower.
// Set and Soften each keep their own.
void ETerrainDialog::SyncLinkedModes() {
  if (m_mode == ETerrainBrushState::kRaise) {
    m_settings[ETerrainBrushState::kLower] = m_settings[ETerrainBrushState::kRaise];
  } else if (m_mode == ETerrainBrushState::kLower) {
    m_settings[ETerrainBrushState::kRaise] = m_settings[ETerrainBrushState::kLower];
  }
}

void ETerrainDialog::ShowStrength() {
  m_strengthField.SetValue(static_cast<float>(m_strength));
}

void ETerrainDialog::ShowSize() {
  m_sizeField.SetValue(static_cast<float>(m_size));
}

bool ETerrainDialog::OnEvent(const XEvent& event) {
  switch (event.type) {
    case editor_event::kClicked:
      return OnClicked(event.sender);
    case editor_event::kRepeat:
      return OnRepeat(event.sender, event.a.Int());
    case editor_event::kChanged:
      return OnChanged(event);
    case editor_event::kFileChosen:
      return OnFileChosen();
    default:
      return false;
  }
}

// Tries the groups of controls in turn until one recognises the sender. The null check at the
// start also keeps missing controls, whose pointers are null, from matching.
bool ETerrainDialog::OnClicked(XControl* sender) {
  if (sender == nullptr) return false;
  for (int i = 0; i < 4; ++i) {
    if (m_modeToggles[i] != nullptr && sender == m_modeToggles[i]) {
      SetMode(i);
      return true;
    }
  }
  if (sender == m_strengthMinus || sender == m_strengthPlus) {
    // The field does the stepping itself, and its value is then read back, so m_strength follows
    // what the field shows.
    m_strengthField.OnEvent(XEvent(editor_event::kClicked, sender));
    m_strength = static_cast<int>(m_strengthField.GetValue());
    StoreSettings();
    return true;
  }
  if (sender == m_sizeMinus || sender == m_sizePlus) {
    m_sizeField.OnEvent(XEvent(editor_event::kClicked, sender));
    m_size = static_cast<int>(m_sizeField.GetValue());
    StoreSettings();
    return true;
  }
  if (sender == m_masksToggle) {
    // The toggle is taken to have changed its state before the click arrives, so pressed means
    // that mask mode is to be entered.
    if (IsMasksPressed()) {
      EnterMaskMode();
    } else {
      LeaveMaskMode();
    }
    return true;
  }
  if (OnMaskControl(sender)) return true;
  for (size_t i = 0; i < m_brushes.size(); ++i) {
    if (m_brushes[i].item == nullptr || sender != m_brushes[i].item) continue;
    m_brush = static_cast<int>(i);
    StoreSettings();
    if (s_debug.GetInt() != 0)
      BLGetConsole()->Print("Selected brush %s", m_brushes[i].path.GetText());
    return true;
  }
  for (int i = 0; i < 5; ++i) {
    if (m_floorItems[i] == nullptr || sender != m_floorItems[i]) continue;
    OpenRequester(m_floorItems[i]);
    // Import floor opens its requester like the others, but the click is reported as unhandled.
    return i != kImportFloor;
  }
  return false;
}

void ETerrainDialog::OpenRequester(XMenuItem* item) {
  XFileRequester* requester = XGetFileRequester();
  if (requester == nullptr) return;
  for (int i = 0; i < 5; ++i) {
    if (item != m_floorItems[i]) continue;
    const FloorCommand& c = kFloorCommands[i];
    // The menu item itself is the tag by which OnFileChosen recognises the command.
    requester->Open(this, c.title, c.extension, c.filter, c.flags, item);
  }
}

bool ETerrainDialog::OnRepeat(XControl* sender, int32_t milliseconds) {
  if (sender == nullptr) return false;
  // Integer division: with a divisor of 10, 35 milliseconds would give a step of 3, and anything
  // under 10 no step. Negative times count as 0.
  const int step = std::max(milliseconds, 0) / kRepeatDivisor;
  if (sender == m_strengthMinus || sender == m_strengthPlus) {
    // Goes through SetStrength, so a button held down stops at the limits.
    SetStrength(m_strength + (sender == m_strengthPlus ? step : -step));
    return true;
  }
  if (sender == m_sizeMinus || sender == m_sizePlus) {
    SetSize(m_size + (sender == m_sizePlus ? step : -step));
    return true;
  }
  return false;
}

bool ETerrainDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender != nullptr && sender == m_strengthEdit) {
    // The number typed, clamped; the text is rewritten only when the clamp
    // changed it.
    const float typed = ENumericField::ReadNumber(m_strengthEdit->GetCaption().GetText());
    // Fractions are cut off: 12.7 sets a strength of 12 while the text stays 12.7. A typed -5 sets
    // 0 and the text is rewritten.
    const int value = static_cast<int>(std::clamp(typed, 0.0f, static_cast<float>(kMaxStrength)));
    m_strength = value;
    if (static_cast<float>(value) != typed && (typed < 0.0f || typed > kMaxStrength))
      ShowStrength();
    StoreSettings();
    return true;
  }
  if (sender != nullptr && sender == m_sizeEdit) {
    const float typed = ENumericField::ReadNumber(m_sizeEdit->GetCaption().GetText());
    const int value = static_cast<int>(
        std::clamp(typed, static_cast<float>(kMinSize), static_cast<float>(kMaxSize)));
    m_size = value;
    // As with the strength, text within the range is left as typed, even if it has a fraction.
    if (typed < kMinSize || typed > kMaxSize) ShowSize();
    StoreSettings();
    return true;
  }
  return OnMaskChanged(event);
}

// The tag tells which command the chosen path is for. Hooks may be unset, so each is tested before
// its call, whereas m_tool must exist.
bool ETerrainDialog::OnFileChosen() {
  XFileRequester* requester = XGetFileRequester();
  if (requester == nullptr) return false;
  const char* path = requester->GetPath().GetText();
  void* tag = requester->tag;
  const ETerrainEditorHooks& hooks = m_tool->GetHooks();
  // Second step of the texture import: m_textureToImport holds the picture from the first step,
  // and path is now the floor texture to write. The scene's floor file is closed before the import
  // starts.
  if (tag == &m_importTargetTag) {
    // The floor texture the imported picture becomes.
    if (hooks.enterSceneMode) hooks.enterSceneMode();
    if (EFloorTexture* floor = EFloorTexture::GetSceneInstance()) floor->CloseFile();
    if (hooks.startTextureImport) hooks.startTextureImport(m_textureToImport.GetText(), path);
    return false;
  }
  if (tag == m_floorItems[kLoadFloor]) {
    if (hooks.loadHeightmapRaw) hooks.loadHeightmapRaw(path);
  } else if (tag == m_floorItems[kSaveFloor]) {
    if (hooks.saveHeightmapRaw) hooks.saveHeightmapRaw(path);
  } else if (tag == m_floorItems[kLoadTexture]) {
    if (EFloorTexture* floor = EFloorTexture::GetSceneInstance()) floor->Load(path);
  } else if (tag == m_floorItems[kImportTexture]) {
    // Stored before the requester is opened again, because the second choice comes through the
    // same requester. The address of m_importTargetTag serves as a tag that no menu item can have.
    m_textureToImport = path;
    requester->Open(this, "Save floor texture", ".tft", "*.tft", 34, &m_importTargetTag);
  } else if (tag == m_floorItems[kImportFloor]) {
    m_tool->ImportHeightmap(path);
    // The heights have changed, so the overview is drawn anew; if its window is hidden, this does
    // nothing.
    if (EHeightmapRadar* radar = m_tool->GetRadar()) radar->RedrawAll();
  } else {
    return false;
  }
  return true;
}
