// ETerrainDialog: the terrain mode's two dialogs and their state: "Terrain"
// (base:/UI/Dialogs/terrain.xml, flags 3 at (0, 35)) with the mode toggles
// "Raise", "Lower", "Set" and "Soften", the strength ("StrengthEdit",
// "Strength+", "Strength-", 0 .. 65535) and size ("SizeEdit", "Size+",
// "Size-", 1 .. 512) fields, the "Masks" toggle and the menus "&Brush" (one
// image item per brush in "mod:/Textures/Brushes/") and "&Floor"; and
// "Masks" (base:/UI/Dialogs/masks.xml, 2 pixels right of it) with the mask
// list and its controls. It is the handler of both and the polygon editor's
// listener in mask mode.
//
// Every mode keeps its brush, strength and size; Raise and Lower share
// theirs (storing one copies it into the other), Set and Soften keep their
// own. A missing control is tolerated. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/EDialogHelpers.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPolygon;
class EPolygonEditor;
class ETerrainTool;
class EUndoHistoryDialog;
struct ETerrainMask;
class XButton;
class XCheckbox;
class XEditbox;
class XListbox;
class XMenu;
class XMenuBar;
class XMenuItem;
class XToggleButton;
class XWindow;

// One brush image: its values in [0, 1) row by row; width, height 0 and no
// values when the image could not be read (such a brush paints nothing).
struct ETerrainBrush {
  BLString path;
  XMenuItem* item = nullptr;
  int width = 0;
  int height = 0;
  std::vector<float> values;

  bool IsUsable() const { return width > 0 && height > 0; }
  float At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
  // The image read through the engine's loader at 24 bits: each pixel's
  // bytes b0, b1, b2 give (b2 * 65536 + b1 * 256 + b0) / 16777216. False,
  // the brush left empty, when the loader refuses it.
  bool Load(const char* file);
};

class ETerrainDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/terrain.xml";
  static constexpr const char* kMasksLayout = "base:/UI/Dialogs/masks.xml";
  static constexpr const char* kBrushFolder = "mod:/Textures/Brushes/";
  static constexpr int kMaxStrength = 65535;
  static constexpr int kMinSize = 1;
  static constexpr int kMaxSize = 512;
  static constexpr int kDefaultStrength = 300;
  static constexpr int kFlatModesStrength = 20000;
  static constexpr int kDefaultSize = 10;
  // A held button steps by the held milliseconds divided by this.
  static constexpr int kRepeatDivisor = 250;

  // The polygon editor edits the masks' outlines and the history takes
  // their steps (neither owned); the tool (the owner) serves the imports.
  ETerrainDialog(ETerrainTool* tool, EPolygonEditor* polygonEditor, EUndoHistoryDialog* history);
  ~ETerrainDialog() override;
  ETerrainDialog(const ETerrainDialog&) = delete;
  ETerrainDialog& operator=(const ETerrainDialog&) = delete;

  // 0 Lower, 1 Raise, 2 Set, 3 Soften (others change nothing): the toggle
  // pressed, the mode's brush, strength and size made current.
  void SetMode(int mode);
  // Clamped, shown and stored in the mode's settings.
  void SetStrength(int value);
  void SetSize(int value);
  // A brush by its key ("mod:/Textures/Brushes/<file>", any case) or its
  // file name; false, nothing changed, for none of them.
  bool SetBrush(const char* path);

  int GetMode() const { return m_mode; }
  int GetStrength() const { return m_strength; }
  int GetSize() const { return m_size; }
  // The current brush (null without brushes) and its place in key order.
  const ETerrainBrush* GetBrush() const;
  int GetBrushIndex() const { return m_brush; }
  const std::vector<ETerrainBrush>& GetBrushes() const { return m_brushes; }
  bool IsMasksPressed() const;

  // --- Masks ---
  void EnterMaskMode();
  void LeaveMaskMode();
  bool IsInMaskMode() const { return m_maskMode; }
  // A mask named by "MaskName" ("Unnamed" when empty), made the polygon
  // editor's, listed and selected; the dialog owns it.
  ETerrainMask* NewMask();
  // Takes the mask's entries out of the list and the table (the caller then
  // owns it); the polygon editor lets go; the last entry is selected.
  void RemoveMask(ETerrainMask* mask);
  // Puts a mask back under a new entry "mask", selected and edited.
  void RestoreMask(ETerrainMask* mask);
  // Each mask's outline with its point markers.
  void DrawMasks();
  const std::map<int, ETerrainMask*>& GetMasks() const { return m_masks; }
  // The sample test of the masks.
  bool IsEditable(int x, int y) const;

  bool OnEvent(const XEvent& event) override;

  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XWindow* GetMasksWindow() const { return m_masksDialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }
  const XDialog& GetMasksDialog() const { return m_masksDialog; }
  XMenu* GetBrushMenu() const { return m_brushMenu; }
  XMenu* GetFloorMenu() const { return m_floorMenu; }
  // The "&Floor" items in their order: "Load &texture", "&Import texture",
  // "&Load floor", "&Save floor", "Import &floor".
  XMenuItem* GetFloorItem(int i) const { return i >= 0 && i < 5 ? m_floorItems[i] : nullptr; }
  const BLString& GetTextureToImport() const { return m_textureToImport; }

 private:
  struct ModeSettings {
    int brush = 0;
    int strength = kDefaultStrength;
    int size = kDefaultSize;
  };

  void LoadBrushes();
  void BuildMenus();
  bool OnClicked(XControl* sender);
  bool OnRepeat(XControl* sender, int32_t milliseconds);
  bool OnChanged(const XEvent& event);
  bool OnFileChosen();
  bool OnMaskControl(XControl* sender);
  // The masks dialog's changes and the polygon editor's change notice.
  bool OnMaskChanged(const XEvent& event);
  void OpenRequester(XMenuItem* item);
  void StoreSettings();
  void SyncLinkedModes();
  void ShowStrength();
  void ShowSize();
  ETerrainMask* SelectedMask() const;
  // The polygon so far edited turns grey, the mask's outline becomes the
  // polygon editor's and turns yellow.
  void EditMask(ETerrainMask* mask);
  // The mask whose outline (or sample outline) is the polygon; null for none.
  ETerrainMask* MaskOf(const EPolygon* polygon) const;

  ETerrainTool* m_tool;
  EPolygonEditor* m_polygonEditor;
  EUndoHistoryDialog* m_history;
  XDialog m_dialog;
  XDialog m_masksDialog;
  XToggleButton* m_modeToggles[4] = {nullptr, nullptr, nullptr, nullptr};
  XEditbox* m_strengthEdit = nullptr;
  XButton* m_strengthPlus = nullptr;
  XButton* m_strengthMinus = nullptr;
  XEditbox* m_sizeEdit = nullptr;
  XButton* m_sizePlus = nullptr;
  XButton* m_sizeMinus = nullptr;
  XToggleButton* m_masksToggle = nullptr;
  ENumericField m_strengthField;
  ENumericField m_sizeField;
  // The masks dialog's controls.
  XListbox* m_maskList = nullptr;
  XEditbox* m_maskName = nullptr;
  XButton* m_newMask = nullptr;
  XButton* m_deleteMask = nullptr;
  XButton* m_gotoMask = nullptr;
  XCheckbox* m_maskActive = nullptr;
  XCheckbox* m_maskExclude = nullptr;

  XMenuBar* m_menuBar = nullptr;
  XMenu* m_brushMenu = nullptr;
  XMenu* m_floorMenu = nullptr;
  XMenuItem* m_floorItems[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  // The second requester of "&Import texture", for the tag.
  int m_importTargetTag = 0;

  std::vector<ETerrainBrush> m_brushes;
  int m_brush = -1;
  int m_strength = kDefaultStrength;
  int m_mode = 1;
  int m_size = kDefaultSize;
  ModeSettings m_settings[4];
  BLString m_textureToImport;

  std::map<int, ETerrainMask*> m_masks;
  bool m_maskMode = false;
};
