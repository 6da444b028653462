// UITrxModList (tag "TrxModList"): the installed mods, for the mods menu. Its
// items are copies of the mod manager's records, so a rescan of the mods
// while the list shows them frees nothing it holds. Rows:
// "UITrxModListElement" with "btnSelect", "bmpIcon", "textNameNormal",
// "textNameSelected" and "bmpSelectedBG". It is the mods menu's list role.
#pragma once

#include "Gui/services/UIGameServices.h"
#include "Gui/widgets/GuiModListRole.h"
#include "Gui/widgets/UITrxGameList.h"

class UITrxModList : public UITrxGameList<UIModRecord>, public GuiModListRole {
 public:
  static constexpr const char* kClassName = "UITrxModList";
  const char* GetClassName() const override;
  const char* GetElementTypeName() const override;
  // Every mod of the mod manager in its order.
  void Fill();

  // The mods menu's role: Fill, or no items, with the selection dropped and
  // the rows shown anew; the selection; the texts of an item's copy.
  void FillMods() override;
  void ClearMods() override;
  int GetSelectedMod() const override;
  bool GetModTexts(int item, BLWString& name, BLWString& author,
                   BLWString& description) const override;

 private:
  void ShowItemsAnew();
};

class UITrxModListElement : public UITrxGameListRow {
 public:
  static constexpr const char* kClassName = "UITrxModListElement";
  const char* GetClassName() const override;
  bool OnLoad() override;
  // The preview in the icon (not resized) and the name. A mod without a
  // preview, or whose preview does not load, shows the icon's picture of
  // the layout, not the one of the mod the row showed before.
  void SetItem(UIList* list, int item, int row, bool selected) override;

 private:
  UIStaticBitmap* m_icon = nullptr;
  BLString m_layoutIcon;
  UIStaticText* m_name[2] = {};
};
