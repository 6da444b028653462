/*
 * Copies the game's mod records into a list control and draws each one as a row with an icon and a
 * name. FillMods and ClearMods change the items and then call ShowItemsAnew, so selection and
 * scroll position do not outlive the items they referred to. A row looks its record up by item
 * number on every SetItem and goes back to its layout picture when a preview cannot be shown.
 */
#include "Gui/widgets/UITrxModList.h"

#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "baselib/text/BLString.h"
#include "gfx/draw/Bitmap.h"

const char* UITrxModList::GetClassName() const {
  return kClassName;
}

const char* UITrxModList::GetElementTypeName() const {
  return UITrxModListElement::kClassName;
}

// Does not redraw; FillMods adds that step. A record that cannot be fetched is skipped and the
// later ones move up: if index 1 of 0 to 2 fails, item 1 holds the record of index 2.
void UITrxModList::Fill() {
  m_items.clear();
  UIGameServices* game = UIGameServices::Get();
  const int count = game->EModManagerGetModCount();
  for (int i = 0; i < count; ++i) {
    UIModRecord mod;
    if (game->EModManagerGetMod(i, mod)) m_items.push_back(mod);
  }
}

void UITrxModList::FillMods() {
  Fill();
  ShowItemsAnew();
}

void UITrxModList::ClearMods() {
  m_items.clear();
  ShowItemsAnew();
}

void UITrxModList::ShowItemsAnew() {
  ClearSelection();
  SetFirstVisible(0);
  Refresh(true);
}

int UITrxModList::GetSelectedMod() const {
  return GetSelected();
}

// On false the three output strings keep whatever the caller had in them.
bool UITrxModList::GetModTexts(int item, BLWString& name, BLWString& author,
                               BLWString& description) const {
  const UIModRecord* mod = GetListItem(item);
  if (mod == nullptr) return false;
  name = mod->name;
  author = mod->author;
  description = mod->description;
  return true;
}

const char* UITrxModListElement::GetClassName() const {
  return kClassName;
}

bool UITrxModListElement::OnLoad() {
  if (!UITrxGameListRow::OnLoad() || !FindCommonParts() || !FindPart("bmpIcon", m_icon) ||
      !FindPart("textNameNormal", m_name[0]) || !FindPart("textNameSelected", m_name[1]))
    return false;
  // SetItem may replace the icon, so the layout's own picture name is remembered here while it is
  // still the current one.
  if (const Bitmap* icon = m_icon->GetBitmap()) m_layoutIcon = icon->GetName();
  return true;
}

void UITrxModListElement::SetItem(UIList* list, int item, int row, bool selected) {
  auto* mods = dynamic_cast<UITrxModList*>(list);
  const UIModRecord* shown = mods != nullptr ? mods->GetListItem(item) : nullptr;
  if (shown != nullptr && m_name[1] != nullptr) {  // the last part found
    if (shown->preview.Length() > 0) m_icon->ChangeBitmap(shown->preview.GetText(), false);
    const Bitmap* icon = m_icon->GetBitmap();
    // Whether the preview was taken is judged by the name of the bitmap now held, ignoring case. A
    // missing bitmap or another name counts as not shown and brings the layout icon back.
    const bool previewShown = shown->preview.Length() > 0 && icon != nullptr &&
                              BLStrICmp(icon->GetName(), shown->preview) == 0;
    if (!previewShown && m_layoutIcon.Length() > 0) m_icon->ChangeBitmap(m_layoutIcon, false);
    ShowTexts(m_name[0], m_name[1], shown->name.GetText(), selected);
    ShowHighlight(selected);
  }
  UITrxGameListRow::SetItem(list, item, row, selected);
}
