// UITrxModList (tag "TrxModList"): the installed mods, for the mods menu. Its
// items are copies of the mod manager's records, so a rescan of the mods
// while the list shows them frees nothing it holds. Rows:
// "UITrxModListElement" with "btnSelect", "bmpIcon", "textNameNormal",
// "textNameSelected" and "bmpSelectedBG".
#pragma once

#include "Gui/services/UIGameServices.h"
#include "Gui/widgets/UITrxGameList.h"

class UITrxModList : public UITrxGameList<UIModRecord> {
 public:
  static constexpr const char* kClassName = "UITrxModList";
  const char* GetClassName() const override;
  const char* GetElementTypeName() const override;
  // Every mod of the mod manager in its order.
  void Fill();
};

class UITrxModListElement : public UITrxGameListRow {
 public:
  static constexpr const char* kClassName = "UITrxModListElement";
  const char* GetClassName() const override;
  bool OnLoad() override;
  // The preview in the icon (not resized) and the name.
  void SetItem(UIList* list, int item, int row, bool selected) override;

 private:
  UIStaticBitmap* m_icon = nullptr;
  UIStaticText* m_name[2] = {};
};
