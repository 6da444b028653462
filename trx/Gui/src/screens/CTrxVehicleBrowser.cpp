/*
 * Runs a sliding list of one department's vehicles and keeps it in step with the vehicle info
 * screen, which it finds through the GUI manager. SetDepartment stores the department and refills
 * the list; an event from a list row turns the selected entry into the shared VehicleInfoRecord
 * and hands it to the info screen. Update then ties the two together: closing the info clears the
 * selection, and losing the selection closes the info. LoadLayout has to find the list first,
 * since without it the methods that need it do nothing or give an empty answer.
 */
#include "Gui/screens/CTrxVehicleBrowser.h"

#include <cmath>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/VehicleInfoRecord.h"
#include "Gui/services/UIGameServices.h"
#include "Gui/widgets/UITrxVehicleList.h"
#include "baselib/text/BLString.h"

namespace {

UISlidingDialog* VehicleInfoScreen() {
  return GuiGetScreenAs<UISlidingDialog>(GuiSlot::kVehicleInfo);
}

bool VehicleInfoShown() {
  const UISlidingDialog* info = VehicleInfoScreen();
  return info != nullptr && info->IsUIElementShown();
}

// A null name is treated as an empty one. The result is returned by value, so it outlives the
// local narrow string.
BLWString WideName(const char* name) {
  BLString narrow(name != nullptr ? name : "");
  return BLWString(narrow.ToWide());
}

}  // namespace

// Rounds up to whole seconds: 2.1 becomes 3.0, then 3.5, and floors to 3, while exactly 2.0 stays
// 2.
int VehicleBrowserSeconds(float seconds) {
  return static_cast<int>(std::floor(std::ceil(seconds) + 0.5f));
}

bool CTrxVehicleBrowser::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_btnClose = FindElement<UIButton>(*this, "btnClose");
  m_list = FindElement<UITrxVehicleList>(*this, "listVehicles");
  SetSlide(0, 0, -128, 0, 0.15f);
  return true;
}

void CTrxVehicleBrowser::Clear() {
  m_btnClose = nullptr;
  m_list = nullptr;
  UISlidingDialog::Clear();
}

void CTrxVehicleBrowser::SlideIn() {
  BringToFront();
  UISlidingDialog::SlideIn();
}

void CTrxVehicleBrowser::ClearSelection() {
  if (m_list != nullptr) m_list->ClearSelection();
}

void CTrxVehicleBrowser::SlideOut() {
  UISlidingDialog::SlideOut();
  ClearSelection();
  if (UISlidingDialog* info = VehicleInfoScreen()) info->SlideOut();
}

void CTrxVehicleBrowser::Update() {
  UISlidingDialog::Update();
  // An emptied list closes the browser by itself.
  if (!HasVehicles() && IsUIElementShown()) SlideOut();
  if (m_list == nullptr) return;
  if (m_list->GetSelected() >= 0) {
    // The info was closed from its own side, so the row must not stay marked.
    if (!VehicleInfoShown()) ClearSelection();
  } else if (IsUIElementShown() && VehicleInfoShown()) {
    // VehicleInfoShown has just proved the pointer non-null. The test that this browser is shown
    // matters because the info slot is shared: a hidden browser without a selection must not close
    // the info another one opened.
    VehicleInfoScreen()->SlideOut();
  }
}

bool CTrxVehicleBrowser::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  if (event.GetType() == 0 && sender != nullptr && sender == m_btnClose) {
    SlideOut();
    return true;
  }
  if (!UISlidingDialog::HandleEvent(event)) return false;
  const UIElement* row = sender != nullptr ? sender->GetParent() : nullptr;
  // Rows are recognised by the sender's parent. Events from elsewhere still count as handled,
  // because the base class accepted them.
  if (event.GetType() != 0 || row == nullptr ||
      dynamic_cast<const UITrxVehicleListElement*>(row) == nullptr || m_list == nullptr)
    return true;
  const VehicleListEntry* entry = m_list->GetEntry(m_list->GetSelected());
  if (entry == nullptr) return true;
  VehicleInfoRecord& record = TheVehicleInfoRecord();
  // The shared record is overwritten in place, so the info screen's pointer to it sees the new
  // vehicle.
  FillVehicleInfo(*entry, record);
  UISlidingDialog* info = VehicleInfoScreen();
  if (info == nullptr) return true;
  info->SlideIn();
  if (auto* role = dynamic_cast<GuiVehicleInfoRole*>(info)) {
    role->SetVehicle(record);
    role->ShowVehicle();
    // ResetCrew follows ShowVehicle, which still charges crew picked for the previous vehicle;
    // from here the budget is money minus vehicle price.
    role->ResetCrew();
    role->WakeParts();
  }
  return true;
}

void CTrxVehicleBrowser::SetDepartment(const char* department) {
  const BLWString name = WideName(department);
  // Naming the current department again leaves the list untouched; a forced rebuild goes through
  // Refill.
  if (name == m_department) return;
  m_department = name;
  Refill(false);
}

void CTrxVehicleBrowser::Refill(bool blinkNew) {
  if (m_list != nullptr) m_list->Fill(m_department.GetText(), blinkNew);
}

void CTrxVehicleBrowser::ReloadEntries() {
  if (m_list != nullptr) m_list->ReloadEntries();
}

void CTrxVehicleBrowser::UpdateStock() {
  if (m_list != nullptr) m_list->UpdateStock();
}

bool CTrxVehicleBrowser::HasVehicles() const {
  return m_list != nullptr && m_list->GetItemCount() > 0;
}

VehicleListEntry* CTrxVehicleBrowser::FindEntryOf(const char* prototype) {
  if (m_list == nullptr || prototype == nullptr) return nullptr;
  for (int i = 0; i < m_list->GetItemCount(); ++i) {
    VehicleListEntry* entry = m_list->GetEntry(i);
    if (entry != nullptr && entry->vehicle.prototype == BLString(prototype)) return entry;
  }
  return nullptr;
}

int CTrxVehicleBrowser::CountVehicles() const {
  return m_list != nullptr ? m_list->GetTotalCount() : 0;
}

// Outside freeplay vehicles have no stock to return to. In freeplay this is the counterpart of
// TakeFromStock, which the info screen calls on an order.
void CTrxVehicleBrowser::OnVehicleGone(const char* prototype) {
  if (!UIGameServices::Get()->EFreeplayIsRunning()) return;
  if (VehicleListEntry* entry = FindEntryOf(prototype)) entry->ReturnToStock();
}

// Gives the first matching row, or -1, which the ByName methods turn into false without touching
// the list.
int CTrxVehicleBrowser::FindByName(const char* name) const {
  if (m_list == nullptr || name == nullptr) return -1;
  const BLWString wide = WideName(name);
  for (int i = 0; i < m_list->GetItemCount(); ++i)
    if (const VehicleListEntry* entry = m_list->GetEntry(i))
      if (entry->vehicle.name == wide) return i;
  return -1;
}

void CTrxVehicleBrowser::SetItemEnabled(int item, bool enabled) {
  if (m_list != nullptr) m_list->SetEnabled(item, enabled);
}

bool CTrxVehicleBrowser::SetItemEnabledByName(const char* name, bool enabled) {
  const int item = FindByName(name);
  if (item >= 0) SetItemEnabled(item, enabled);
  return item >= 0;
}

void CTrxVehicleBrowser::SetItemBlinking(int item, bool blinking) {
  if (m_list != nullptr) m_list->SetBlinking(item, blinking);
}

bool CTrxVehicleBrowser::SetItemBlinkingByName(const char* name, bool blinking) {
  const int item = FindByName(name);
  if (item >= 0) SetItemBlinking(item, blinking);
  return item >= 0;
}

void CTrxVehicleBrowser::SetRemainingTime(int item, float seconds) {
  if (m_list != nullptr) m_list->SetRemainingTime(item, VehicleBrowserSeconds(seconds));
}

bool CTrxVehicleBrowser::SetRemainingTimeByName(const char* name, float seconds) {
  const int item = FindByName(name);
  if (item >= 0) SetRemainingTime(item, seconds);
  return item >= 0;
}

bool CTrxVehicleBrowser::IsItemSelected(int item) const {
  // Without the check for a negative selection, asking for item -1 would match "nothing selected".
  return m_list != nullptr && m_list->GetSelected() >= 0 && m_list->GetSelected() == item;
}

bool CTrxVehicleBrowser::IsVehicleSelected(const char* name) const {
  const VehicleListEntry* entry =
      m_list != nullptr ? m_list->GetEntry(m_list->GetSelected()) : nullptr;
  return entry != nullptr && entry->vehicle.name == WideName(name);
}
