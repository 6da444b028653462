// UITrxVehicleList (tag "TrxVehicleList"): the vehicles of one category of the
// squad vehicle catalogue the player orders from (the vehicle browser fills
// it): per row the picture, price, seats and number left, and while a
// vehicle cannot be ordered a disabled look with the time until it can. In
// free play it counts once a second how many of each kind are in use. Rows:
// "UITrxVehicleListElement" with "btnSelect", "textPrice",
// "textPriceSelected", "textNumAvailable", "imgVehicle", "imgSlot0"-"imgSlot7",
// "imgSelected", "imgDisabled" and "textRemainingTime" ("ID_PLANE_DURATION":
// minutes and seconds, checked before it is filled).
#pragma once

#include "Gui/services/UIGameServices.h"
#include "Gui/widgets/UITrxGameList.h"

class VehicleListEntry {
 public:
  // The one vehicle of which at most one may exist.
  static constexpr const char* kSingleVehicle =
      "mod:Prototypes/Vehicles/Fire Department/lf_body.txp";

  UIVehicleRecord vehicle;
  bool disabled = false;
  int remainingSeconds = -1;
  bool blinking = false;
  int stock = 0;
  int inUse = 0;

  bool CanAdd() const;
  void TakeFromStock();
  void ReturnToStock();
};

// The vehicle list keeps its entries as the game lists do, but does not
// scroll on the game's scroll events.
class UITrxVehicleList : public UIList {
 public:
  static constexpr const char* kClassName = "UITrxVehicleList";
  static constexpr float kCountInterval = 1.0f;
  const char* GetClassName() const override;
  const char* GetElementTypeName() const override;
  int GetItemCount() override { return static_cast<int>(m_entries.size()); }
  // The count once a second of UI time, in free play only.
  void Update() override;

  void Fill(const char16_t* category, bool blinkNew);
  // The entries overwritten in order with the category's available
  // catalogue records (their counts, stock and states kept), then every row
  // filled again.
  void ReloadEntries();
  void UpdateStock();
  void SetEnabled(int item, bool enabled);
  void SetBlinking(int item, bool blinking);
  // Refreshes only on a change.
  void SetRemainingTime(int item, int seconds);
  void SetRemainingTimeByName(const BLWString& name, int seconds);
  bool AnyBlinking() const;
  VehicleListEntry* GetEntry(int item);
  int GetTotalCount() const;

 private:
  void Count();

  std::vector<VehicleListEntry> m_entries;
  BLWString m_category;
  float m_lastCount = 0;
};

class UITrxVehicleListElement : public UITrxGameListRow {
 public:
  static constexpr const char* kClassName = "UITrxVehicleListElement";
  static constexpr int kSeats = 8;
  const char* GetClassName() const override;
  bool OnLoad() override;
  // The row under the mouse comes to the front.
  void Update() override;
  // Selects its item and stops that item's blinking.
  bool HandleEvent(const UIEvent& event) override;
  void SetItem(UIList* list, int item, int row, bool selected) override;

 private:
  UIStaticText* m_price = nullptr;
  UIStaticText* m_priceSelected = nullptr;
  UIStaticText* m_numAvailable = nullptr;
  UIStaticBitmap* m_picture = nullptr;
  UIStaticBitmap* m_seats[kSeats] = {};
  UIStaticBitmap* m_selected = nullptr;
  UIStaticBitmap* m_disabled = nullptr;
  UIStaticText* m_remaining = nullptr;
};
