// CTrxVehicleBrowser: one department's panel of squad vehicles
// ("base:UI/Game/VehicleBrowser/VehicleBrowser.xml": "btnClose" and the
// vehicle list "listVehicles"), sliding in from the left edge. Picking a
// vehicle fills the shared vehicle description and slides the vehicle info
// in; a selection lives only as long as the vehicle info is shown, and a
// browser without vehicles slides out by itself. The GUI manager makes four
// with the in-game screens and gives each its department.
#pragma once

#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/widgets/UISlidingDialog.h"
#include "baselib/text/BLWString.h"

class UIButton;
class UITrxVehicleList;
class VehicleListEntry;

class CTrxVehicleBrowser : public UISlidingDialog, public GuiVehicleBrowserRole {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/VehicleBrowser/VehicleBrowser.xml";

  bool LoadLayout() override;
  void Clear() override;
  // Brought to the front first.
  void SlideIn() override;
  // The selection cleared (unless the list enforces one) and the vehicle
  // info slid out too.
  void SlideOut() override;
  void Update() override;
  bool HandleEvent(const UIEvent& event) override;

  // --- The GUI manager's calls ---
  // Refills (without blinking) only when the name changes.
  void SetDepartment(const char* department) override;
  void RefreshList(bool highlightNew) override { Refill(highlightNew); }
  // Free play's prices: the stock from free play's base.
  void RefreshPrices() override { UpdateStock(); }
  const void* FindEntry(const char* prototype) override { return FindEntryOf(prototype); }
  // In free play only: the first entry of the prototype back in stock.
  void OnVehicleGone(const char* prototype) override;

  void Refill(bool blinkNew);
  void ReloadEntries();
  void UpdateStock();
  bool HasVehicles() const;
  VehicleListEntry* FindEntryOf(const char* prototype);
  // Stock plus in use over the entries.
  int CountVehicles() const;
  void SetItemEnabled(int item, bool enabled);
  bool SetItemEnabledByName(const char* name, bool enabled);
  void SetItemBlinking(int item, bool blinking);
  bool SetItemBlinkingByName(const char* name, bool blinking);
  // Rounded up to the next whole second.
  void SetRemainingTime(int item, float seconds);
  bool SetRemainingTimeByName(const char* name, float seconds);
  bool IsItemSelected(int item) const;
  bool IsVehicleSelected(const char* name) const;

  const BLWString& GetDepartment() const { return m_department; }
  UITrxVehicleList* GetList() const { return m_list; }

 private:
  // The entry index of the vehicle's name, or -1.
  int FindByName(const char* name) const;
  void ClearSelection();

  UIButton* m_btnClose = nullptr;
  UITrxVehicleList* m_list = nullptr;
  BLWString m_department;
};

// The whole seconds a remaining time shows: rounded up.
int VehicleBrowserSeconds(float seconds);
