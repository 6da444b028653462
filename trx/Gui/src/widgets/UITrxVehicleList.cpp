/*
 * Lists the vehicles of one catalogue category with price, seats, availability and remaining time,
 * and keeps count of how many the player has. Fill builds the entries from the available records,
 * Update recounts vehicles in use at intervals, and UpdateStock reads the base counts when called.
 * The setters change one entry and refresh only its row. A click on a row's button selects the
 * item and ends its blinking.
 */
#include "Gui/widgets/UITrxVehicleList.h"

#include <new>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/element/UIFormatText.h"
#include "baselib/core/BLError.h"
#include "baselib/text/BLString.h"
#include "baselib/xml/StringTableManager.h"

// While none is in stock or in use, one can be added whatever its type. After that only the
// prototype kSingleVehicle is refused.
bool VehicleListEntry::CanAdd() const {
  if (stock + inUse < 1) return true;
  return BLStrICmp(vehicle.prototype.GetText(), kSingleVehicle) != 0;
}

// Moves one vehicle between the two counts, so the total stays the same: stock 2 and inUse 1
// become 1 and 2. Count and UpdateStock later overwrite these values with the game's own.
void VehicleListEntry::TakeFromStock() {
  --stock;
  ++inUse;
}

void VehicleListEntry::ReturnToStock() {
  ++stock;
  --inUse;
}

const char* UITrxVehicleList::GetClassName() const {
  return kClassName;
}

const char* UITrxVehicleList::GetElementTypeName() const {
  return UITrxVehicleListElement::kClassName;
}

void UITrxVehicleList::Fill(const char16_t* category, bool blinkNew) {
  // A null category is kept as an empty string. ReloadEntries uses the stored name for its own
  // query.
  m_category = category != nullptr ? category : u"";
  m_entries.clear();
  std::vector<UIVehicleRecord> vehicles;
  UIGameServices::Get()->ESquadVehicleCatalogueGetCategory(m_category.GetText(), vehicles);
  for (const UIVehicleRecord& vehicle : vehicles) {
    // Unavailable vehicles get no entry, so item numbers differ from positions in the catalogue.
    if (!vehicle.available) continue;
    VehicleListEntry entry;
    entry.vehicle = vehicle;
    entry.blinking = blinkNew && vehicle.isNew;
    try {
      m_entries.push_back(entry);
    } catch (const std::bad_alloc&) {
      BLError("Out of memory", 1, "UITrxVehicleList", 0);
      // The entries added so far are kept and shown.
      break;
    }
  }
  // Zero means not counted yet, which lets Count run at once instead of waiting for the interval.
  m_lastCount = 0;
  Count();
  Refresh(true);
}

// Replaces only the vehicle records; counts, blinking, disabled state and remaining time stay. The
// n-th available record goes to the n-th entry, so this relies on the catalogue returning the same
// available vehicles in the same order as at Fill.
void UITrxVehicleList::ReloadEntries() {
  std::vector<UIVehicleRecord> vehicles;
  UIGameServices::Get()->ESquadVehicleCatalogueGetCategory(m_category.GetText(), vehicles);
  size_t next = 0;
  for (const UIVehicleRecord& vehicle : vehicles) {
    if (next == m_entries.size()) break;
    if (vehicle.available) m_entries[next++].vehicle = vehicle;
  }
  Refresh(true);
}

void UITrxVehicleList::Count() {
  UIGameServices* game = UIGameServices::Get();
  // Outside a running freeplay game the old counts and the old time stand.
  if (!game->GameExists() || !game->EFreeplayIsRunning()) return;
  const float now = static_cast<float>(UIElementServices::Get()->GetTime());
  if (m_lastCount != 0 && now - m_lastCount < kCountInterval) return;
  for (VehicleListEntry& entry : m_entries) {
    const char* prototype = entry.vehicle.prototype.GetText();
    // Ordered vehicles that have yet to arrive count as in use along with the intact ones in the
    // scene.
    entry.inUse = game->ESceneCountIntactVehiclesOfPrototype(prototype) +
                  game->ESquadArrivalsCountOrdered(prototype);
  }
  m_lastCount = now;
}

void UITrxVehicleList::Update() {
  UIList::Update();
  Count();
}

// Only the numbers change here; the rows are not refreshed.
void UITrxVehicleList::UpdateStock() {
  UIGameServices* game = UIGameServices::Get();
  for (VehicleListEntry& entry : m_entries)
    entry.stock = game->EFreeplayGetBaseCount(entry.vehicle.prototype.GetText());
}

// The pointer leads into m_entries and goes stale when Fill rebuilds the list. An index out of
// range gives null.
VehicleListEntry* UITrxVehicleList::GetEntry(int item) {
  return item >= 0 && item < GetItemCount() ? &m_entries[static_cast<size_t>(item)] : nullptr;
}

void UITrxVehicleList::SetEnabled(int item, bool enabled) {
  if (VehicleListEntry* entry = GetEntry(item)) {
    entry->disabled = !enabled;
    RefreshItem(item);
  }
}

void UITrxVehicleList::SetBlinking(int item, bool blinking) {
  if (VehicleListEntry* entry = GetEntry(item)) {
    entry->blinking = blinking;
    RefreshItem(item);
  }
}

void UITrxVehicleList::SetRemainingTime(int item, int seconds) {
  VehicleListEntry* entry = GetEntry(item);
  // An unchanged value returns early, so repeated calls within the same second do not redraw the
  // row. A negative value hides the time.
  if (entry == nullptr || entry->remainingSeconds == seconds) return;
  entry->remainingSeconds = seconds;
  RefreshItem(item);
}

// Sets the time on every entry with this name, since the search does not stop at the first match.
void UITrxVehicleList::SetRemainingTimeByName(const BLWString& name, int seconds) {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_entries[static_cast<size_t>(i)].vehicle.name == name) SetRemainingTime(i, seconds);
}

bool UITrxVehicleList::AnyBlinking() const {
  for (const VehicleListEntry& entry : m_entries)
    if (entry.blinking) return true;
  return false;
}

int UITrxVehicleList::GetTotalCount() const {
  int total = 0;
  for (const VehicleListEntry& entry : m_entries) total += entry.inUse + entry.stock;
  return total;
}

const char* UITrxVehicleListElement::GetClassName() const {
  return kClassName;
}

bool UITrxVehicleListElement::OnLoad() {
  if (!UITrxGameListRow::OnLoad() || !FindPart("btnSelect", m_select)) return false;
  for (int i = 0; i < kSeats; ++i)
    if (!FindPart(BLString("imgSlot%d", i).GetText(), m_seats[i])) return false;
  // textRemainingTime has to stay the last lookup: SetItem tests only m_remaining to know that all
  // the other parts were found.
  return FindPart("textPrice", m_price) && FindPart("textPriceSelected", m_priceSelected) &&
         FindPart("textNumAvailable", m_numAvailable) && FindPart("imgVehicle", m_picture) &&
         FindPart("imgSelected", m_selected) && FindPart("imgDisabled", m_disabled) &&
         FindPart("textRemainingTime", m_remaining);
}

void UITrxVehicleListElement::Update() {
  UITrxGameListRow::Update();
  if (m_select == nullptr || GetParent() == nullptr) return;
  const int state = m_select->GetState();
  // While the button is highlighted or pressed, the row hands itself to the parent's
  // SetPendingFront on each Update.
  if (state == UISelectable::kHighlighted || state == UISelectable::kPressed)
    GetParent()->SetPendingFront(this);
}

bool UITrxVehicleListElement::HandleEvent(const UIEvent& event) {
  // The null test on the sender keeps an event without a sender from matching an m_select that was
  // not found. A click is reported as handled even when the parent is another kind of list.
  if (event.GetType() == 0 && event.GetSender() != nullptr && event.GetSender() == m_select) {
    if (auto* list = dynamic_cast<UITrxVehicleList*>(GetParent())) {
      list->Select(GetItem());
      list->SetBlinking(GetItem(), false);
    }
    return true;
  }
  return UITrxGameListRow::HandleEvent(event);
}

void UITrxVehicleListElement::SetItem(UIList* list, int item, int row, bool selected) {
  auto* vehicles = dynamic_cast<UITrxVehicleList*>(list);
  const VehicleListEntry* v = vehicles != nullptr ? vehicles->GetEntry(item) : nullptr;
  if (v != nullptr && m_remaining != nullptr) {  // the last part found
    if (v->disabled || v->vehicle.locked) {
      m_select->Disable();
      m_disabled->WakeUp();
      if (v->remainingSeconds < 0) {
        m_remaining->Sleep();
      } else {
        const char16_t* format = StringTableManager::GetInstance().GetString(u"ID_PLANE_DURATION");
        // Minutes and seconds are passed separately: 125 seconds give 2 and 5.
        const std::u16string text =
            UIFormatText(format, "dd", {v->remainingSeconds / 60, v->remainingSeconds % 60});
        m_remaining->SetText(text.c_str());
        m_remaining->WakeUp();
      }
    } else {
      // Enable is called only on a disabled button, so a refresh does not disturb one that is
      // highlighted or pressed.
      if (m_select->GetState() == UISelectable::kDisabled) m_select->Enable();
      m_disabled->Sleep();
      m_remaining->Sleep();
    }
    m_select->SetBlinking(v->blinking);
    m_select->SetTooltip(v->vehicle.tooltipKey.GetText());
    const std::u16string price = UIFormatText(u"%d", "d", {v->vehicle.price});
    ShowTexts(m_price, m_priceSelected, price.c_str(), selected);
    // A negative number means no count is shown; zero is shown as 0.
    if (v->vehicle.numAvailable < 0) {
      m_numAvailable->Sleep();
    } else {
      m_numAvailable->SetText(UIFormatText(u"%d", "d", {v->vehicle.numAvailable}).c_str());
      m_numAvailable->WakeUp();
    }
    m_picture->ChangeBitmap(v->vehicle.picture.GetText(), true);
    // Wakes the first seat pictures and puts the rest to sleep: with 3 seats, imgSlot0 to imgSlot2
    // are visible.
    for (int i = 0; i < kSeats; ++i) UISetAwake(m_seats[i], i < v->vehicle.seats);
    UISetAwake(m_selected, selected);
  }
  UITrxGameListRow::SetItem(list, item, row, selected);
}
