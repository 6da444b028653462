/*
 * Lists the save files of the game or of the active mod, newest first, and runs the save mode in
 * which a new entry is named in place. Rescan builds the items from the file headers;
 * EnterSaveMode puts an unsaved entry on top, CommitName turns the selected entry into a named
 * one, and LeaveSaveMode removes a new entry that was not committed. The text being typed lives in
 * the list's m_edit: the row copies it there on Update and takes it back in SetItem. Each row also
 * owns a named texture that receives the thumbnail pixels.
 */
#include "Gui/widgets/UITrxSaveGameList.h"

#include <algorithm>
#include <new>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "baselib/core/BLError.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/StringTableManager.h"
#include "ostra71/game/Ostra.h"

namespace {

// A thumbnail the header's pixel block holds: 3 bytes a pixel, at most
// 64 x 48. A crafted header's larger claim would read past the block.
bool FitsPixelBlock(int w, int h, int step) {
  // The side limits are tested before the product, so w * h * step stays small: at most 64 * 48 *
  // 3 = 9216 bytes.
  return step == 3 && w > 0 && h > 0 && w <= kSaveGameShotWidth && h <= kSaveGameShotHeight &&
         w * h * step <= kSaveGamePixelBytes;
}

BLWString DateText(uint64_t fileTime) {
  // Only hours and minutes are padded, so the result looks like "5.3.2010 - 07:04 h".
  const ESaveGameTime t = SaveGameTimeFromFileTime(fileTime);
  return BLWString(u"%d.%d.%d - %02d:%02d h", t.day, t.month, t.year, t.hour, t.minute);
}

bool ModActive() {
  return BLGetFileSettings().mod.Length() > 0;
}

}  // namespace

// The row number makes the texture name distinct, so rows do not draw into each other's picture:
// row 3 uses savegame03.dds.
UITrxSaveGameTexture::UITrxSaveGameTexture(int row)
    : m_name("base:Textures/Buffer/savegame%02d.dds", row) {}

// A filled buffer marks the texture as loaded. After a failure the buffer is still empty, so the
// next call tries again.
bool UITrxSaveGameTexture::Load() {
  if (!m_buffer.empty()) return true;
  OstTextureManipulationData_t record;
  if (!Ostra::TextureManager.GetColorMapDataByTextureName(m_name, record)) {
    BLGetConsole()->PrintLog("?UITrxSaveGameTexture::Load(): buffer '%s' not available\n",
                             m_name.GetText());
    return false;
  }
  return Take(record);
}

// Derives the row layout from the record: 64 x 64 at 32 bits gives 4 bytes a pixel, 256 a row and
// 16384 in all. On false the buffer is empty, which makes Copy refuse too.
bool UITrxSaveGameTexture::Take(const OstTextureManipulationData_t& record) {
  m_record = record;
  m_bytesPerPixel = m_record.bpp / 8;
  m_bytesPerRow = m_bytesPerPixel * m_record.width;
  m_size = m_bytesPerRow * m_record.height;
  m_buffer.clear();
  // Copy writes three bytes for each pixel, so narrower formats are refused.
  if (m_bytesPerPixel < 3 || m_size <= 0) return false;
  // Copy leaves a fourth byte alone, so in a 32-bit texture it keeps the 0xFF set here.
  m_buffer.assign(static_cast<size_t>(m_size), 0xFF);
  return true;
}

bool UITrxSaveGameTexture::Copy(const uint8_t* pixels, int w, int h, int step) {
  if (m_buffer.empty() || pixels == nullptr || !FitsPixelBlock(w, h, step)) return false;
  // The picture is clipped to the texture when it is larger, and a smaller one fills only the
  // upper left part.
  const int columns = std::min(w, static_cast<int>(m_record.width));
  const int rows = std::min(h, static_cast<int>(m_record.height));
  for (int y = 0; y < rows; ++y) {
    // The source advances by its full width w even when columns is smaller; stepping by columns
    // would slant a clipped picture.
    const uint8_t* from = pixels + static_cast<size_t>(y) * w * step;
    uint8_t* to = m_buffer.data() + static_cast<size_t>(y) * m_bytesPerRow;
    for (int x = 0; x < columns; ++x, from += step, to += m_bytesPerPixel) {
      // The header keeps B, G, R, so the outer two bytes change places on the way into the
      // texture.
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  // The record points into m_buffer, so it holds good only until the buffer is assigned again. The
  // rectangle covers just the pixels copied.
  m_record.data = m_buffer.data();
  m_record.rect = {0, 0, columns, rows};
  m_record.mode0 = 1;
  m_record.mode1 = 2;
  return true;
}

int UITrxSaveGameTexture::Update(const uint8_t* pixels, int w, int h, int step) {
  if (!Copy(pixels, w, h, step)) return 0;
  return Ostra::TextureManager.UpdateColorMap(m_record);
}

const char* UITrxSaveGameList::GetClassName() const {
  return kClassName;
}

const char* UITrxSaveGameList::GetElementTypeName() const {
  return UITrxSaveGameListElement::kClassName;
}

// The folder has no trailing separator; Rescan adds one unless the result ends in a colon.
BLString UITrxSaveGameList::SaveFolder() {
  if (!ModActive()) return BLString("save:");
  const BLFileSettings& s = BLGetFileSettings();
  return BLString("local:%s%s%s/Save", s.execDir.GetText(), s.modPath.GetText(), s.mod.GetText());
}

BLString UITrxSaveGameList::SlotFile(int slot) {
  return ModActive() ? BLString("mod:Save/savegame%02d.txs", slot)
                     : BLString("save:savegame%02d.txs", slot);
}

// Path and isNew are already set when the header cannot be read, so after false the entry is only
// partly filled and must be dropped.
bool UITrxSaveGameList::ReadEntry(const char* path, UITrxSaveEntry* entry) {
  if (path == nullptr || entry == nullptr) return false;
  entry->path = path;
  entry->isNew = false;
  if (!ReadSaveGameHeader(path, &entry->header)) return false;
  entry->date = DateText(entry->header.creationTime);
  return true;
}

void UITrxSaveGameList::Rescan() {
  m_items.clear();
  BLFileSystem* files = BLFileSystem::GetInstance();
  const BLString folder = SaveFolder();
  // "save:" lists from its root; a folder gets its separator.
  const bool root = folder.GetText()[folder.Length() - 1] == ':';
  const BLString pattern =
      root ? BLString("%s*.txs", folder.GetText()) : BLString("%s/*.txs", folder.GetText());
  if (BLFSFind* find = files->FindFirst(pattern)) {
    do {
      // In a do-while loop, continue goes to the condition, so FindNext still moves past the
      // directory.
      if (find->IsDirectory()) continue;
      UITrxSaveEntry entry;
      const BLString path = root ? BLString("%s%s", folder.GetText(), find->GetName().GetText())
                                 : BLString("%s/%s", folder.GetText(), find->GetName().GetText());
      // An unreadable file is left out.
      if (ReadEntry(path, &entry)) m_items.push_back(entry);
    } while (files->FindNext(find));
    files->FindClose(find);
  }
  // Newest first; the stable sort leaves files with equal times in the order they were found.
  std::stable_sort(m_items.begin(), m_items.end(),
                   [](const UITrxSaveEntry& a, const UITrxSaveEntry& b) {
                     return a.header.creationTime > b.header.creationTime;
                   });
  // Clearing the items also removed any unsaved entry, so save mode ends here. The -1 makes
  // GetFreeSlot look at the files again.
  m_mode = 0;
  m_freeSlot = -1;
  Refresh(true);
}

// The first slot without a file is remembered until Rescan resets it, so repeated calls do not
// touch the file system.
int UITrxSaveGameList::GetFreeSlot() {
  if (m_freeSlot >= 0) return m_freeSlot;
  BLFileSystem* files = BLFileSystem::GetInstance();
  for (int n = 0; n < kSlots; ++n) {
    if (!files->Exists(SlotFile(n))) return m_freeSlot = n;
  }
  return 0;
}

// Puts the cursor behind the last character with replacing off, so typing extends the present
// text.
void UITrxSaveGameList::ResetEditState() {
  m_edit.cursor = m_edit.text.Length();
  m_edit.replaceOnType = false;
  m_edit.editing = true;
}

void UITrxSaveGameList::EnterSaveMode() {
  if (m_mode == 1) return;
  ResetEditState();
  m_mode = 1;
  ClearSelection();
  // A full list gets no new entry. Save mode is on all the same, with nothing selected, so an
  // existing entry can be picked.
  if (GetItemCount() >= kSlots) return;
  UITrxSaveEntry entry;
  entry.isNew = true;
  entry.path = SlotFile(GetFreeSlot());
  entry.date = StringTableManager::GetInstance().GetString(u"ID_LOADSAVE_NEWSAVEGAME");
  BLWString comment;
  GetDefaultSaveGameComment(&comment);
  // One unit is held back for the terminator, since the comment is later read as a zero-terminated
  // string.
  const int length = std::min(comment.Length(), kSaveGameCommentUnits - 1);
  for (int i = 0; i < length; ++i) entry.header.comment[i] = comment.GetText()[i];
  SaveGameHeader& h = entry.header;
  if (ESaveGameServices::Get()->GetMenuScreenshot(h.pixels)) {
    h.screenshotWidth = kSaveGameShotWidth;
    h.screenshotHeight = kSaveGameShotHeight;
    h.screenshotBytesPerPixel = 3;
  } else {
    // The dummy picture, read R first, stored as the header keeps pixels:
    // B, G, R.
    int w = 0, ht = 0, bpp = 24;
    // The first call, without a buffer, only learns the size. The pixels are loaded into the
    // header block after that size has passed FitsPixelBlock.
    if (Ostra::TextureManager.LoadTextureFileToBuffer(kSaveGameDummyImage, w, ht, bpp, nullptr) &&
        FitsPixelBlock(w, ht, bpp / 8) &&
        Ostra::TextureManager.LoadTextureFileToBuffer(kSaveGameDummyImage, w, ht, bpp, h.pixels)) {
      h.screenshotWidth = w;
      h.screenshotHeight = ht;
      h.screenshotBytesPerPixel = bpp / 8;
      // Swaps the first and third byte of each pixel: 10, 20, 30 becomes 30, 20, 10.
      for (int i = 0; i + 2 < w * ht * 3; i += 3) std::swap(h.pixels[i], h.pixels[i + 2]);
    }
  }
  m_edit.text = entry.header.comment;
  // Needed again after the text has changed, because the cursor position is taken from the text
  // length.
  ResetEditState();
  try {
    // The entry goes in at the front, which is where Select(0) below and LeaveSaveMode expect it.
    m_items.insert(m_items.begin(), entry);
  } catch (const std::bad_alloc&) {
    BLError("Out of memory", 1, "UITrxSaveGameList", 0);
    return;
  }
  Select(0);
  Refresh(true);
}

// Only a front entry still marked isNew is removed. One that went through CommitName has lost the
// mark and stays in the list.
void UITrxSaveGameList::LeaveSaveMode() {
  if (m_mode != 1) return;
  m_mode = 0;
  ClearSelection();
  if (!m_items.empty() && m_items.front().isNew) {
    m_items.erase(m_items.begin());
    Refresh(true);
  }
}

// Changes the selected entry in memory only, taking the name from m_edit. The entry keeps its
// place in the list even though its time is now newer; sorting happens in Rescan.
void UITrxSaveGameList::CommitName() {
  const int selected = GetSelected();
  if (selected < 0 || selected >= GetItemCount()) return;
  UITrxSaveEntry& entry = m_items[static_cast<size_t>(selected)];
  const int length = std::min(m_edit.text.Length(), kMaxNameLength);
  // The whole field is zeroed first, so a shorter name leaves no tail of the old one: "Base" over
  // "Outpost" would otherwise read "Baseost".
  std::fill(std::begin(entry.header.comment), std::end(entry.header.comment), u'\0');
  for (int i = 0; i < length; ++i) entry.header.comment[i] = m_edit.text.GetText()[i];
  entry.header.creationTime = SaveGameTimeToFileTime(ESaveGameServices::Get()->GetLocalTime());
  entry.date = DateText(entry.header.creationTime);
  entry.isNew = false;
}

// Copies from the control to the list; SetEditState goes the other way.
void UITrxSaveGameList::GetEditState(const UITextEdit& edit) {
  m_edit = edit.GetEditState();
}

void UITrxSaveGameList::SetEditState(UITextEdit& edit) const {
  edit.SetEditState(m_edit);
}

const char* UITrxSaveGameListElement::GetClassName() const {
  return kClassName;
}

bool UITrxSaveGameListElement::OnLoad() {
  if (!UITrxGameListRow::OnLoad() || !FindCommonParts() ||
      !FindPart("bmpScreenshot", m_screenshot) || !FindPart("textNameNormal", m_name[0]) ||
      !FindPart("textNameSelected", m_name[1]) || !FindPart("textDateNormal", m_date[0]) ||
      !FindPart("textDateSelected", m_date[1]) || !FindPart("editName", m_edit))
    return false;
  // The edit field sleeps until SetItem finds this row selected with editing on.
  m_edit->Sleep();
  m_edit->HoldEditMode(true);
  return true;
}

void UITrxSaveGameListElement::Update() {
  UITrxGameListRow::Update();
  auto* list = dynamic_cast<UITrxSaveGameList*>(GetParent());
  // While the field is awake its state is saved on each Update, so a redraw through SetItem can
  // restore text and cursor instead of losing what was typed.
  if (m_edit != nullptr && list != nullptr && !m_edit->IsSleeping()) list->GetEditState(*m_edit);
}

void UITrxSaveGameListElement::SetItem(UIList* list, int item, int row, bool selected) {
  auto* saves = dynamic_cast<UITrxSaveGameList*>(list);
  const UITrxSaveEntry* s = saves != nullptr ? saves->GetEntry(item) : nullptr;
  if (s != nullptr && m_edit != nullptr) {  // the last part found
    // Created on the first SetItem rather than in OnLoad, because the texture name needs the row
    // number.
    if (m_texture == nullptr) m_texture = std::make_unique<UITrxSaveGameTexture>(row);
    m_screenshot->ChangeBitmap(m_texture->GetName(), true);
    if (m_texture->Load())
      m_texture->Update(s->header.pixels, s->header.screenshotWidth, s->header.screenshotHeight,
                        s->header.screenshotBytesPerPixel);
    // A selected row shows either the edit field or the selected name, never both; the date uses
    // its selected version in either case.
    if (selected) {
      const bool editing = saves->IsEditingSelection();
      UISetAwake(m_edit, editing);
      if (editing) saves->SetEditState(*m_edit);
      UISetAwake(m_name[1], !editing);
      if (!editing) m_name[1]->SetText(s->header.comment);
      m_name[0]->Sleep();
      m_date[0]->Sleep();
      m_date[1]->SetText(s->date);
      m_date[1]->WakeUp();
    } else {
      ShowTexts(m_name[0], m_name[1], s->header.comment, false);
      ShowTexts(m_date[0], m_date[1], s->date, false);
      m_edit->Sleep();
    }
    ShowHighlight(selected);
  }
  UITrxGameListRow::SetItem(list, item, row, selected);
}
