// What the mods menu asks of its list of the installed mods ("listMods"):
// the list's items are copies of the mod manager's records, so that a
// rescan, which frees the records, leaves the list's items valid. The list
// widget implements it; tests implement it in a fake.
#pragma once

class BLWString;

class GuiModListRole {
 public:
  virtual ~GuiModListRole() = default;
  // Every mod of the mod manager in its order, none selected.
  virtual void FillMods() = 0;
  // No items.
  virtual void ClearMods() = 0;
  // The selected item, or -1.
  virtual int GetSelectedMod() const = 0;
  // The texts of the item's mod; false outside the items.
  virtual bool GetModTexts(int item, BLWString& name, BLWString& author,
                           BLWString& description) const = 0;
};
