// UITrxSaveGameList (tag "TrxSaveGameList"): the save games of the active
// mod, newest first, each row with its thumbnail, name and date; in save mode
// an extra first entry for a new save game whose name is typed in place. The
// load/save menu drives it. Rows: "UITrxSaveGameListElement" with
// "btnSelect", "bmpScreenshot", "textName…" and "textDate…" ("Normal",
// "Selected"), "bmpSelectedBG" and "editName"; each row copies its thumbnail
// into one buffer texture (UITrxSaveGameTexture, "base:Textures/Buffer/
// savegame%02d.dds").
#pragma once

#include <memory>
#include <vector>

#include "Gui/controls/UITextEdit.h"
#include "Gui/widgets/UITrxGameList.h"
#include "ostra71/texture/OstTextureManager.h"
#include "world/scene/ESaveGame.h"

struct UITrxSaveEntry {
  BLString path;
  SaveGameHeader header;
  BLWString date;
  bool isNew = false;
};

class UITrxSaveGameTexture {
 public:
  explicit UITrxSaveGameTexture(int row);
  // The buffer made once from the texture's record (filled with 0xFF);
  // false with "?UITrxSaveGameTexture::Load(): buffer '%s' not available".
  bool Load();
  // The buffer made from a given record (Load's second half); false for a
  // record under 3 bytes a pixel or without area.
  bool Take(const OstTextureManipulationData_t& record);
  // The pixels (w x h, step bytes each, B, G, R) into the buffer: at most
  // the texture's size, blue and red exchanged, the record's rectangle and
  // modes set. A thumbnail that does not fit the header's pixel block (not 3
  // bytes a pixel, over 64 x 48) is not copied: false.
  bool Copy(const uint8_t* pixels, int w, int h, int step);
  // Copy, then the buffer into the texture (UpdateColorMap's result; 0 when
  // nothing was copied).
  int Update(const uint8_t* pixels, int w, int h, int step);
  const BLString& GetName() const { return m_name; }
  const std::vector<uint8_t>& GetBuffer() const { return m_buffer; }

 private:
  BLString m_name;
  OstTextureManipulationData_t m_record;
  int m_bytesPerPixel = 0, m_bytesPerRow = 0, m_size = 0;
  std::vector<uint8_t> m_buffer;
};

class UITrxSaveGameList : public UITrxGameList<UITrxSaveEntry> {
 public:
  static constexpr const char* kClassName = "UITrxSaveGameList";
  static constexpr int kSlots = 20;
  static constexpr int kMaxNameLength = 255;
  const char* GetClassName() const override;
  const char* GetElementTypeName() const override;

  // The save folder read again: newest first, browsing, the free slot
  // searched anew.
  void Rescan();
  void EnterSaveMode();
  void LeaveSaveMode();
  // The selected entry takes the typed name and the time now.
  void CommitName();
  bool IsEditingSelection() const { return m_mode == 1 && GetSelected() >= 0; }
  bool IsSaving() const { return m_mode == 1; }
  int GetFreeSlot();
  void GetEditState(const UITextEdit& edit);
  void SetEditState(UITextEdit& edit) const;
  const UITrxSaveEntry* GetEntry(int item) const { return GetListItem(item); }

  // The save folder ("save:" without a mod, the mod's Save folder with one)
  // and the file of a slot ("save:" or "mod:Save/savegame%02d.txs").
  static BLString SaveFolder();
  // The entry of the save at path: its header and its date; false for a
  // file ReadSaveGameHeader refuses.
  static bool ReadEntry(const char* path, UITrxSaveEntry* entry);
  static BLString SlotFile(int slot);

 private:
  void ResetEditState();

  int m_freeSlot = -1;
  int m_mode = 0;
  UITextEdit::EditState m_edit;
};

class UITrxSaveGameListElement : public UITrxGameListRow {
 public:
  static constexpr const char* kClassName = "UITrxSaveGameListElement";
  const char* GetClassName() const override;
  // Its parts; "editName" asleep and held in edit mode.
  bool OnLoad() override;
  // While "editName" is awake its state goes to the list.
  void Update() override;
  void SetItem(UIList* list, int item, int row, bool selected) override;

 private:
  UIStaticBitmap* m_screenshot = nullptr;
  UIStaticText* m_name[2] = {};
  UIStaticText* m_date[2] = {};
  UITextEdit* m_edit = nullptr;
  std::unique_ptr<UITrxSaveGameTexture> m_texture;
};
