/*
 * Shows one vehicle with its crew and equipment, lets the player man it within seats and budget,
 * and sends the result off as a squad order. The vehicle browser fills a VehicleInfoRecord and
 * calls SetVehicle, ShowVehicle, ResetCrew and WakeParts in that order; the screen keeps a pointer
 * to that record, not a copy. Crew buttons carry an index into the record, and adding or removing
 * a member changes seats, remaining budget and the OK button together. A second part, the add
 * info, slides a header in and scrolls a text about the vehicle, a crew member or an equipment
 * item. In freeplay, prices grow with the persons in the scene, and stock and parking spaces also
 * limit what can be done.
 */
#include "Gui/screens/CTrxVehicleInfo.h"

#include <algorithm>
#include <cmath>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/manager/UIManager.h"
#include "Gui/screens/CTrxFreeplayMenu.h"
#include "Gui/screens/CTrxPausePage.h"
#include "Gui/screens/CTrxVehicleBrowser.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/services/UIGameServices.h"
#include "Gui/widgets/UITrxButton.h"
#include "Gui/widgets/UITrxVehicleList.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/math/BLRand.h"
#include "baselib/text/BLString.h"

namespace {

// The manager's add-info switch, by name.
BLConsoleVar* InfoAddInfoVar() {
  // Looked up by name on each use. If the variable is not registered, the add info reads as off
  // and switching it has no effect.
  return BLConsoleVarRegistry::GetInstance()->Find("ui_showvehicleaddinfo");
}

bool InfoAddInfoOn() {
  const BLConsoleVar* var = InfoAddInfoVar();
  return var != nullptr && var->m_boolValue;
}

void InfoSetAddInfoOn(bool on) {
  if (BLConsoleVar* var = InfoAddInfoVar()) var->SetBool(on);
}

void InfoAwake(UIElement* element, bool awake) {
  UISetAwake(element, awake);
}

void InfoNumber(UIStaticText* text, int value) {
  if (text != nullptr) text->SetText(BLString("%d", value).ToWide());
}

void InfoPair(UIStaticText* text, int a, int b) {
  if (text != nullptr) text->SetText(BLString("%d/%d", a, b).ToWide());
}

// The three pictures of a crew or equipment button, its tooltip and index.
void InfoDress(UITrxSimpleButton* button, const BLString& picture, const BLWString& tooltip,
               int index) {
  if (button == nullptr) return;
  // The picture is a stem without an ending: "medic" gives medic.dds, medic_ov.dds and
  // medic_mk.dds for the normal, highlighted and pressed states.
  button->SetStateImage((picture + ".dds").GetText(), UISelectable::kNormal);
  button->SetStateImage((picture + "_ov.dds").GetText(), UISelectable::kHighlighted);
  button->SetStateImage((picture + "_mk.dds").GetText(), UISelectable::kPressed);
  button->SetTooltip(tooltip.GetText());
  // The index is the button's link to the record. CrewOf reads it back, so a candidate and an
  // added button dressed with the same index lead to the same crew entry.
  button->SetIndex(index);
  button->WakeUp();
}

// Hiding the button is not enough: the index has to go too, or CrewOf and GetNumAddedCrew would
// still take the button for an occupied one.
void InfoUndress(UITrxSimpleButton* button) {
  if (button == nullptr) return;
  button->Sleep();
  button->ResetIndex();
}

constexpr GuiSlot kInfoBrowserSlots[4] = {GuiSlot::kBrowserAmbulance, GuiSlot::kBrowserFireDept,
                                          GuiSlot::kBrowserPolice, GuiSlot::kBrowserThw};

}  // namespace

bool CTrxVehicleInfo::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_vehiclePicture = FindElement<UIStaticBitmap>(*this, "v_bitmap_p");
  m_budget = FindElement<UIStaticText>(*this, "budget_p");
  m_vehicleName = FindElement<UIStaticText>(*this, "v_name_p");
  m_budgetTitle = FindElement<UIStaticText>(*this, "budgettext_p");
  for (int i = 0; i < kSeatMarkers; ++i) {
    m_seats[i] = FindElement<UIStaticBitmap>(*this, BLString("selp%d", i).GetText());
    // Markers stay asleep until ShowVehicle knows the capacity.
    InfoAwake(m_seats[i], false);
  }
  for (int i = 0; i < kCandidates; ++i)
    m_candidates[i] = FindElement<UITrxSimpleButton>(*this, BLString("bntPotCrewp%d", i).GetText());
  for (int i = 0; i < kAddedCrew; ++i)
    m_added[i] = FindElement<UITrxSimpleButton>(*this, BLString("bntActCrewp%d", i).GetText());
  for (int i = 0; i < kEquipment; ++i)
    m_equipment[i] = FindElement<UITrxSimpleButton>(*this, BLString("bntEquipp%d", i).GetText());
  m_textRemainingBudget = FindElement<UIStaticText>(*this, "textRemainingBudget");
  m_textVehicleCounter = FindElement<UIStaticText>(*this, "textVehicleCounter");
  m_textHelp = FindElement<UIStaticText>(*this, "textHelp");
  m_btnOk = FindElement<UIButton>(*this, "btnOk");
  m_btnCancel = FindElement<UIButton>(*this, "btnCancel");
  m_btnShowAddInfo = FindElement<UIButton>(*this, "btnShowAddInfo");
  m_btnHideAddInfo = FindElement<UIButton>(*this, "btnHideAddInfo");
  m_boxAddInfo = FindElement<UIElement>(*this, "boxAddInfo");
  m_btnCloseAddInfo = FindElement<UIButton>(*this, "btnCloseAddInfo");
  m_textPriceNormal = FindElement<UIStaticText>(*this, "textPriceNormal");
  m_textPriceCantAfford = FindElement<UIStaticText>(*this, "textPriceCantAfford");
  m_btnIcon = FindElement<UIButton>(*this, "btnIcon");
  m_boxCrewAndEquipment = FindElement<UIElement>(*this, "boxCrewAndEquipment");
  m_boxAddInfoMovableArea = FindElement<UIElement>(*this, "boxAddInfoMovableArea");
  m_btnPurpose = FindElement<UIToggleButton>(*this, "btnPurpose");
  m_btnTrivia = FindElement<UIToggleButton>(*this, "btnTrivia");
  m_boxAddInfoSlider = FindElement<UIElement>(*this, "boxAddInfoSlider");
  m_btnAddInfoSlider = FindElement<UITrxButton>(*this, "btnAddInfoSlider");
  m_boxAddInfoText = FindElement<UIElement>(*this, "boxAddInfoText");
  m_textAddInfo = FindElement<UIStaticText>(*this, "textAddInfo");
  m_boxAddInfoHeader = FindElement<UIElement>(*this, "boxAddInfoHeader");
  m_bmpAddInfoIcon = FindElement<UIStaticBitmap>(*this, "bmpAddInfoIcon");
  m_boxAddInfoPriceAndCounter = FindElement<UIElement>(*this, "boxAddInfoPriceAndCounter");
  m_textAddInfoPrice = FindElement<UIStaticText>(*this, "textAddInfoPrice");
  m_textAddInfoCounter = FindElement<UIStaticText>(*this, "textAddInfoCounter");
  m_textAddInfoName = FindElement<UIStaticText>(*this, "textAddInfoName");
  m_bmpPauseOverlay = FindElement<UIElement>(*this, "bmpPauseOverlay");
  m_btnFreeplayBuy = FindElement<UIButton>(*this, "btnFreeplayBuy");
  m_btnFreeplaySell = FindElement<UIButton>(*this, "btnFreeplaySell");
  m_textParkingTitle = FindElement<UIElement>(*this, "textRemainingParkingSpaceTitle");
  m_textParking = FindElement<UIStaticText>(*this, "textRemainingParkingSpace");

  // The purpose text is the page shown first; RefreshAddInfo reads this button to choose between
  // purpose and trivia.
  if (m_btnPurpose != nullptr) m_btnPurpose->SetValue(true);
  InfoAwake(m_textHelp, false);
  const UIElement* top = FindElement<UIElement>(*this, "bmpSliderBgTop");
  const UIElement* bottom = FindElement<UIElement>(*this, "bmpSliderBgBot");
  if (m_btnAddInfoSlider != nullptr && top != nullptr && bottom != nullptr) {
    const float topY = top->GetPlacement().GetPivotY();
    const float knobOffset = m_btnAddInfoSlider->GetPlacement().GetPivotY() - topY;
    // The knob's travel is the height of the slider background minus the knob and an equal margin
    // at both ends. With the top at 10, the knob at 14 and 20 high, and the bottom piece at 100
    // and 10 high, that is 110 - 10 - 20 - 8 = 72.
    m_knobRange = bottom->GetPlacement().GetPivotY() + bottom->GetHeight() - topY -
                  m_btnAddInfoSlider->GetHeight() - 2.0f * knobOffset;
    m_btnAddInfoSlider->SetKnobMode(true);
    m_btnAddInfoSlider->SetTrackLength(std::max(0.0f, m_knobRange));
  }
  if (m_boxAddInfoMovableArea != nullptr) {
    m_addInfoClosedTop = m_boxAddInfoMovableArea->GetPlacement().GetPivotY();
    // Open means pushed down by the height of the header, which makes room for it. Without a
    // header both positions are the same and the movement ends on its first step.
    m_addInfoOpenTop =
        m_addInfoClosedTop + (m_boxAddInfoHeader != nullptr ? m_boxAddInfoHeader->GetHeight() : 0);
  }
  // The add info closed at once.
  m_addInfoMoving = false;
  m_addInfoDirection = -1.0f;
  m_addInfoTop = m_addInfoClosedTop;
  if (m_boxAddInfoMovableArea != nullptr) m_boxAddInfoMovableArea->SetPosY(m_addInfoTop);
  InfoAwake(m_boxAddInfoHeader, false);
  SetFreeplayMode(false);
  return true;
}

// Puts the layout pointers back to null before the base class clears itself, and resets the counts
// and positions that described them. Nothing is deleted here.
void CTrxVehicleInfo::Clear() {
  m_budget = m_textRemainingBudget = m_textVehicleCounter = m_textHelp = nullptr;
  m_lastHovered = nullptr;
  m_btnOk = m_btnCancel = m_btnShowAddInfo = m_btnHideAddInfo = m_btnCloseAddInfo = nullptr;
  m_boxAddInfo = nullptr;
  m_textPriceNormal = m_textPriceCantAfford = nullptr;
  m_remainingBudget = 0;
  m_vehicleName = nullptr;
  m_vehiclePicture = nullptr;
  m_btnIcon = nullptr;
  for (auto& seat : m_seats) seat = nullptr;
  for (auto& button : m_candidates) button = nullptr;
  for (auto& button : m_added) button = nullptr;
  for (auto& button : m_equipment) button = nullptr;
  m_addedCount = 0;
  m_budgetTitle = nullptr;
  m_boxCrewAndEquipment = nullptr;
  m_subject = kNoSubject;
  m_boxAddInfoMovableArea = nullptr;
  m_addInfoMoving = false;
  m_addInfoDirection = -1.0f;
  m_addInfoClosedTop = m_addInfoOpenTop = m_addInfoTop = 0.0f;
  m_btnPurpose = m_btnTrivia = nullptr;
  m_boxAddInfoSlider = nullptr;
  m_btnAddInfoSlider = nullptr;
  m_knobRange = 0.0f;
  m_boxAddInfoText = nullptr;
  m_textAddInfo = nullptr;
  m_boxAddInfoHeader = nullptr;
  m_bmpAddInfoIcon = nullptr;
  m_boxAddInfoPriceAndCounter = nullptr;
  m_textAddInfoPrice = m_textAddInfoCounter = m_textAddInfoName = nullptr;
  m_scrollRange = 0.0f;
  m_addInfoCrew = nullptr;
  m_bmpPauseOverlay = nullptr;
  m_seatsTaken = 0;
  m_btnFreeplayBuy = m_btnFreeplaySell = nullptr;
  m_textParkingTitle = nullptr;
  m_textParking = nullptr;
  UISlidingDialog::Clear();
}

// --- Sleeping, waking and the pause ---

void CTrxVehicleInfo::WakeUp() {
  UISlidingDialog::WakeUp();
  UIGameServices* game = UIGameServices::Get();
  // The pause applies to a running mission at tx_difficulty below 1, outside freeplay and the
  // tutorial. The result is kept in m_pausedByThis, so that Sleep knows whether the game is to be
  // resumed.
  const bool pause = GameIntegerVar("tx_difficulty") < 1 && game->GameExists() &&
                     !game->EFreeplayIsRunning() && !game->EMissionIsTutorial();
  m_pausedByThis = pause;
  InfoAwake(m_bmpPauseOverlay, pause);
  // A tx_gamespeed above 0 means the game is still running; at 0 it is left as it is.
  if (pause && GameIntegerVar("tx_gamespeed") > 0) game->GamePause();
}

void CTrxVehicleInfo::Sleep() {
  UISlidingDialog::Sleep();
  // Resumes only if this screen asked for the pause and the game still stands. If the speed was
  // raised meanwhile, the flag stays set until the next WakeUp writes it anew.
  if (m_pausedByThis && GameIntegerVar("tx_gamespeed") < 1) {
    UIGameServices::Get()->GameResume();
    m_pausedByThis = false;
  }
}

bool CTrxVehicleInfo::IsPausingGame() const {
  return !IsSleeping() && m_pausedByThis;
}

// --- The vehicle ---

VehicleListEntry* CTrxVehicleInfo::Entry() const {
  if (m_record == nullptr) return nullptr;
  return static_cast<VehicleListEntry*>(
      const_cast<void*>(FindVehicleBrowserEntry(m_record->prototype.GetText())));
}

void CTrxVehicleInfo::SetVehicle(VehicleInfoRecord& record) {
  // Keeps the address, so the record must outlive its use here. Refilling the record changes what
  // this screen reads without another call.
  m_record = &record;
  ShowAddInfoVehicle();
  // The box is hidden for a vehicle with neither crew nor equipment. Testing the first crew slot
  // is enough if the crew is stored from slot 0 on.
  InfoAwake(m_boxCrewAndEquipment, record.crew[0].index >= 0 || record.equipmentCount > 0);
}

void CTrxVehicleInfo::ShowHeader() {
  if (m_record == nullptr) return;
  if (m_vehiclePicture != nullptr)
    m_vehiclePicture->ChangeBitmap(m_record->picture.GetText(), false);
  if (m_vehicleName != nullptr) m_vehicleName->SetTextKey(m_record->name.GetText());
  // Both price texts get the same number and one of them is awake. Money equal to the price still
  // counts as affordable. This covers the vehicle alone; the crew is weighed in ApplyOkRule.
  const bool cantAfford = UIGameServices::Get()->EMissionGetMoney() < m_record->price;
  InfoNumber(m_textPriceCantAfford, m_record->price);
  InfoNumber(m_textPriceNormal, m_record->price);
  InfoAwake(m_textPriceCantAfford, cantAfford);
  InfoAwake(m_textPriceNormal, !cantAfford);
}

// Redraws the vehicle from the record and keeps the crew already picked, unlike ResetCrew. It can
// therefore be called again when the money has changed.
void CTrxVehicleInfo::ShowVehicle() {
  if (m_record == nullptr) return;
  ShowHeader();
  // Twelve markers: a capacity above eight from the catalogue stops at the
  // last marker.
  for (int i = 0; i < kSeatMarkers; ++i)
    InfoAwake(m_seats[i], i >= 4 && i <= m_record->capacity + 3);
  for (int i = 0; i < kCandidates; ++i) {
    const VehicleInfoRecord::Crew& crew = m_record->crew[i];
    if (crew.index < 0)
      InfoUndress(m_candidates[i]);
    else
      InfoDress(m_candidates[i], crew.picture, crew.tooltipKey, crew.index);
  }
  // An equipment count above the number of buttons is cut, so neither the buttons nor the record's
  // array are read past their end.
  const int items = std::min(m_record->equipmentCount, kEquipment);
  for (int i = 0; i < kEquipment; ++i) {
    const VehicleInfoRecord::Equipment& item = m_record->equipment[i];
    if (i < items)
      InfoDress(m_equipment[i], item.picture, item.tooltipKey, item.index);
    else
      InfoUndress(m_equipment[i]);
  }
  const int money = UIGameServices::Get()->EMissionGetMoney();
  InfoNumber(m_budget, money);
  // The crew already added stays charged: a change of the money (an
  // earning, a purchase) must not let the order exceed the budget.
  m_remainingBudget = money - m_record->price;
  for (int k = 0; k < m_addedCount; ++k)
    if (const VehicleInfoRecord::Crew* crew = CrewOf(m_added[k]))
      m_remainingBudget -= CrewPrice(*crew);
  ShowRemainingBudget();
  ApplyOkRule();
}

// Starts the crew over. The added buttons lose their indices, and both counts return to 0
// together, because AddCandidate checks buttons and seats separately.
void CTrxVehicleInfo::ResetCrew() {
  for (UITrxSimpleButton* button : m_added) InfoUndress(button);
  m_addedCount = 0;
  m_seatsTaken = 0;
  ShowHeader();
  if (m_record == nullptr) return;
  for (int i = 0; i < kCandidates; ++i) {
    const VehicleInfoRecord::Crew& crew = m_record->crew[i];
    if (crew.index >= 0) InfoDress(m_candidates[i], crew.picture, crew.tooltipKey, crew.index);
  }
  // The budget left without a crew.
  m_remainingBudget = UIGameServices::Get()->EMissionGetMoney() - m_record->price;
  ShowRemainingBudget();
  ApplyOkRule();
}

// Repeats the conditions of ShowVehicle when waking the parts, so empty slots stay asleep. A
// change to one of the two has to be made in the other as well.
void CTrxVehicleInfo::WakeParts() {
  InfoAwake(m_budget, true);
  InfoAwake(m_budgetTitle, true);
  InfoAwake(m_btnCancel, true);
  if (m_record == nullptr) return;
  for (int i = 0; i < kCandidates; ++i) InfoAwake(m_candidates[i], m_record->crew[i].index >= 0);
  for (int i = 0; i < kEquipment; ++i)
    InfoAwake(m_equipment[i], i < std::min(m_record->equipmentCount, kEquipment));
  for (int i = 0; i < kAddedCrew; ++i)
    InfoAwake(m_added[i], m_added[i] != nullptr && m_added[i]->HasIndex() && i < m_addedCount);
  // Markers 0 to 3 stay asleep and the seats start at marker 4: a capacity of 2 wakes markers 4
  // and 5.
  for (int i = 0; i < kSeatMarkers; ++i)
    InfoAwake(m_seats[i], i >= 4 && i <= m_record->capacity + 3);
  InfoAwake(m_vehiclePicture, true);
  InfoAwake(m_vehicleName, true);
}

void CTrxVehicleInfo::SetFreeplayMode(bool on) {
  m_freeplayMode = on;
  InfoAwake(m_btnFreeplayBuy, on);
  InfoAwake(m_btnFreeplaySell, on);
  InfoAwake(m_textParkingTitle, on);
  InfoAwake(m_textParking, on);
}

int CTrxVehicleInfo::GetNumAddedCrew() const {
  int count = 0;
  for (const UITrxSimpleButton* button : m_added)
    if (button != nullptr && button->HasIndex()) ++count;
  return count;
}

// The first crew slot with this name decides. The result says whether the vehicle has such a crew,
// so it is true even when the button itself is absent from the layout.
bool CTrxVehicleInfo::BlinkCrewButton(const char* name, bool on) {
  if (m_record == nullptr || name == nullptr) return false;
  BLString narrow(name);
  const BLWString wide(narrow.ToWide());
  for (int i = 0; i < kCandidates; ++i) {
    if (m_record->crew[i].index < 0 || !(m_record->crew[i].name == wide)) continue;
    if (m_candidates[i] != nullptr) m_candidates[i]->SetBlinking(on);
    return true;
  }
  return false;
}

// Adds one vehicle to the stock and takes the freeplay price from the money. Nothing is checked
// here beyond the entry; the limits on money, parking and stock sit in UpdateCounters, which wakes
// the buy button accordingly.
void CTrxVehicleInfo::BuyOne() {
  VehicleListEntry* entry = Entry();
  if (entry == nullptr) return;
  UIGameServices* game = UIGameServices::Get();
  const UIGameServices::FreeplayPrices prices = game->EFreeplayGetPrices();
  ++entry->stock;
  game->EMissionSetMoney(game->EMissionGetMoney() -
                         FreeplayBuyPrice(m_record->price, prices.buyFactor));
  RefreshFreeplayPanels();
}

// The mirror of BuyOne. The selling price depends on both factors, and the condition of at least
// one vehicle in stock is again kept by UpdateCounters through the sell button.
void CTrxVehicleInfo::SellOne() {
  VehicleListEntry* entry = Entry();
  if (entry == nullptr) return;
  UIGameServices* game = UIGameServices::Get();
  const UIGameServices::FreeplayPrices prices = game->EFreeplayGetPrices();
  --entry->stock;
  game->EMissionSetMoney(game->EMissionGetMoney() +
                         FreeplaySellPrice(m_record->price, prices.buyFactor, prices.sellFactor));
  RefreshFreeplayPanels();
}

// --- Prices and the crew ---

int CTrxVehicleInfo::CrewPrice(const VehicleInfoRecord::Crew& crew) const {
  if (!m_freeplayMode) return crew.price;
  UIGameServices* game = UIGameServices::Get();
  // A freeplay price of 0 means none is set, and the normal price serves as the base.
  const int base = crew.freeplayPrice != 0 ? crew.freeplayPrice : crew.price;
  int persons = game->ESceneCountObjectsOfPrototype(crew.prototype.GetText());
  // The alternative prototype counts as the same kind of person, because Order picks either of the
  // two.
  if (crew.alternative.Length() > 0)
    persons += game->ESceneCountObjectsOfPrototype(crew.alternative.GetText());
  const double growth = game->EFreeplayGetPrices().priceIncrease * 0.01 + 1.0;
  return static_cast<int>(std::floor(std::pow(growth, persons) * base + 0.5));
}

void CTrxVehicleInfo::ShowRemainingBudget() {
  InfoNumber(m_textRemainingBudget, m_remainingBudget);
}

void CTrxVehicleInfo::ApplyOkRule() {
  // A budget used up to exactly 0 is still accepted. In freeplay a vehicle must also be in stock,
  // and one without a browser entry cannot be ordered.
  bool refuse = m_remainingBudget < 0;
  if (m_freeplayMode) {
    const VehicleListEntry* entry = Entry();
    refuse = refuse || entry == nullptr || entry->stock < 1;
  }
  InfoAwake(m_btnOk, !refuse);
}

// Leads from a button to its crew entry in the current record, for candidates and added members
// alike. A button without an index, or with one beyond the candidates, gives null.
const VehicleInfoRecord::Crew* CTrxVehicleInfo::CrewOf(const UITrxSimpleButton* button) const {
  if (m_record == nullptr || button == nullptr || !button->HasIndex()) return nullptr;
  const int index = button->GetIndex();
  return index < kCandidates ? &m_record->crew[index] : nullptr;
}

// The null test keeps a missing sender from matching a button the layout lacks, which is null too.
// AddedOf and EquipmentOf work the same way.
int CTrxVehicleInfo::CandidateOf(const UIElement* element) const {
  for (int i = 0; i < kCandidates; ++i)
    if (element != nullptr && element == m_candidates[i]) return i;
  return -1;
}

int CTrxVehicleInfo::AddedOf(const UIElement* element) const {
  for (int i = 0; i < kAddedCrew; ++i)
    if (element != nullptr && element == m_added[i]) return i;
  return -1;
}

int CTrxVehicleInfo::EquipmentOf(const UIElement* element) const {
  for (int i = 0; i < kEquipment; ++i)
    if (element != nullptr && element == m_equipment[i]) return i;
  return -1;
}

void CTrxVehicleInfo::AddCandidate(int slot) {
  const VehicleInfoRecord::Crew* crew = CrewOf(m_candidates[slot]);
  if (crew == nullptr) return;
  // Picking a member updates an add info that is already open, but does not open a closed one.
  // ShowAddInfoCrew would switch it on, hence the test.
  if (InfoAddInfoOn()) ShowAddInfoCrew(crew->index);
  // Eight buttons: a capacity above eight from the catalogue stops there.
  if (m_addedCount >= m_record->capacity || m_addedCount >= kAddedCrew) return;
  m_seatsTaken += crew->seats;
  // A member may need more than one seat, so a free button is not enough. With a capacity of 4, 3
  // seats taken and a member needing 2, the sum of 5 is too high: it goes back to 3 and nothing is
  // charged.
  if (m_seatsTaken > m_record->capacity) {
    m_seatsTaken -= crew->seats;
    return;
  }
  m_remainingBudget -= CrewPrice(*crew);
  ShowRemainingBudget();
  ApplyOkRule();
  // The new member takes the first free button, so the occupied ones stay without gaps from 0 to
  // m_addedCount - 1. The candidate button is left alone and can be picked again.
  InfoDress(m_added[m_addedCount], crew->picture, crew->tooltipKey, crew->index);
  ++m_addedCount;
}

// Gives back price and seats, then closes the gap by moving the last member into the freed button.
// With three members, removing button 0 puts member 2 there and clears button 2.
void CTrxVehicleInfo::RemoveMember(int button) {
  // The pointer leads into the record, not to the button, so it stays valid when the button is
  // dressed anew below.
  const VehicleInfoRecord::Crew* crew = CrewOf(m_added[button]);
  if (crew == nullptr || button >= m_addedCount) return;
  if (InfoAddInfoOn()) ShowAddInfoCrew(crew->index);
  m_remainingBudget += CrewPrice(*crew);
  ShowRemainingBudget();
  ApplyOkRule();
  m_seatsTaken -= crew->seats;
  const int last = m_addedCount - 1;
  if (last != button) {
    const VehicleInfoRecord::Crew* moved = CrewOf(m_added[last]);
    if (moved != nullptr)
      InfoDress(m_added[button], moved->picture, moved->tooltipKey, moved->index);
  }
  InfoUndress(m_added[last]);
  --m_addedCount;
}

// Builds the order from the record and the added buttons, hands it to the game and closes the
// screen. The price is summed up again from the vehicle and its crew instead of being derived from
// the remaining budget.
void CTrxVehicleInfo::Order() {
  if (m_record == nullptr) return;
  UISquadOrder order;
  order.seats = m_record->capacity;
  order.transportPlaces = m_record->loadSpace;
  order.speed = static_cast<float>(m_record->speed);
  order.prototype = m_record->prototype;
  int total = m_record->price;
  for (int k = 0; k < m_addedCount; ++k) {
    const VehicleInfoRecord::Crew* crew = CrewOf(m_added[k]);
    if (crew == nullptr) continue;
    // A member with an alternative prototype appears as one or the other by chance, which varies
    // the look of the crew.
    const bool alternative = crew->alternative.Length() > 0 && BLRand() % 2 == 0;
    order.crew.push_back(alternative ? crew->alternative : crew->prototype);
    total += CrewPrice(*crew);
  }
  order.price = total;
  // In freeplay the vehicle comes out of the stock at once. Otherwise the travel time falls with
  // the speed: 1200 / 60 gives 20.
  if (m_freeplayMode) {
    order.travelTime = 0.0f;
    InfoAwake(m_btnOk, false);
  } else {
    // A catalogue speed of 0 would make the factor infinite.
    order.travelTime = m_record->speed > 0 ? 1200.0f / static_cast<float>(m_record->speed) : 0.0f;
  }
  UIGameServices::Get()->ESquadArrivalsOrder(order);
  // The stock is reduced after the order is handed over; CTrxVehicleBrowser::OnVehicleGone gives
  // the vehicle back later. Without this step the same vehicle could be ordered again.
  if (m_freeplayMode)
    if (VehicleListEntry* entry = Entry()) entry->TakeFromStock();
  SlideOut();
}

// --- The add info ---

void CTrxVehicleInfo::ShowAddInfoVehicle() {
  m_subject = kVehicleSubject;
  InfoSetAddInfoOn(true);
  if (m_record != nullptr) {
    m_purposeKey = m_record->purposeKey;
    m_triviaKey = m_record->triviaKey;
  }
  RefreshAddInfo();
}

void CTrxVehicleInfo::ShowAddInfoCrew(int slot) {
  if (m_record == nullptr || slot < 0 || slot >= kCandidates) return;
  const VehicleInfoRecord::Crew& crew = m_record->crew[slot];
  m_subject = kCrewSubject;
  // Points into the record, whose content changes with the vehicle. SetVehicle makes the vehicle
  // the subject again, and Update uses this pointer for the crew subject alone.
  m_addInfoCrew = &crew;
  InfoSetAddInfoOn(true);
  m_purposeKey = crew.purposeKey;
  m_triviaKey = crew.triviaKey;
  if (m_bmpAddInfoIcon != nullptr)
    m_bmpAddInfoIcon->ChangeBitmap(crew.addInfoPicture.GetText(), false);
  InfoAwake(m_boxAddInfoPriceAndCounter, true);
  if (m_textAddInfoName != nullptr) m_textAddInfoName->SetTextKey(crew.name.GetText());
  RefreshAddInfo();
}

void CTrxVehicleInfo::ShowAddInfoEquipment(int item) {
  if (m_record == nullptr || item < 0 || item >= kEquipment) return;
  const VehicleInfoRecord::Equipment& equipment = m_record->equipment[item];
  m_subject = kEquipmentSubject;
  InfoSetAddInfoOn(true);
  // Equipment brings no trivia text, so the old key stays in place unused: RefreshAddInfo disables
  // the trivia button and forces the purpose page for this subject.
  m_purposeKey = equipment.purposeKey;
  if (m_bmpAddInfoIcon != nullptr)
    m_bmpAddInfoIcon->ChangeBitmap(equipment.addInfoPicture.GetText(), false);
  // The price and counter box belongs to persons; ShowAddInfoCrew wakes it again.
  InfoAwake(m_boxAddInfoPriceAndCounter, false);
  if (m_textAddInfoName != nullptr) m_textAddInfoName->SetTextKey(equipment.name.GetText());
  RefreshAddInfo();
}

void CTrxVehicleInfo::SetAddInfoShown(bool on) {
  InfoSetAddInfoOn(on);
  RefreshAddInfo();
}

// Brings the add info in line with the switch, the subject and the chosen page. Whoever changes
// one of these calls it afterwards, and the text starts again from its top.
void CTrxVehicleInfo::RefreshAddInfo() {
  const bool on = InfoAddInfoOn();
  InfoAwake(m_boxAddInfo, on);
  InfoAwake(m_btnHideAddInfo, on);
  InfoAwake(m_btnShowAddInfo, !on);
  const bool opening = m_subject == kCrewSubject || m_subject == kEquipmentSubject;
  if (m_subject != kNoSubject) {
    // The movement is started on every refresh with a subject, even if the area is already in
    // place; StepAddInfo then stops it on its next step.
    m_addInfoMoving = true;
    m_addInfoDirection = opening ? 1.0f : -1.0f;
    // The header vanishes before the area closes over it, and StepAddInfo shows it once the area
    // is fully open.
    if (!opening) InfoAwake(m_boxAddInfoHeader, false);
  }
  if (m_btnTrivia != nullptr) {
    if (m_subject == kEquipmentSubject)
      m_btnTrivia->Disable();
    else
      m_btnTrivia->Enable();
  }
  if (m_subject == kEquipmentSubject && m_btnPurpose != nullptr) m_btnPurpose->SetValue(true);
  // Without a purpose button the purpose text is shown. The trivia button is set to the opposite,
  // so the two act as one choice.
  const bool purpose = m_btnPurpose == nullptr || m_btnPurpose->GetValue();
  if (m_btnTrivia != nullptr) m_btnTrivia->SetValue(!purpose);
  if (m_textAddInfo != nullptr) {
    m_textAddInfo->SetTextKey(purpose ? m_purposeKey.GetText() : m_triviaKey.GetText());
    const float box = m_boxAddInfoText != nullptr ? m_boxAddInfoText->GetHeight() : 0.0f;
    // What sticks out of the box can be scrolled; a text that fits gives 0 or less and puts the
    // slider to sleep.
    m_scrollRange = m_textAddInfo->GetWrappedHeight() - box;
    // An open header pushes the text down, so that much more has to be scrolled: a text of 300 in
    // a box of 200 with a header of 40 gives 140. The movement was started above, so this holds
    // for an area already open too.
    if (opening && m_addInfoMoving) m_scrollRange += m_addInfoOpenTop - m_addInfoClosedTop;
    m_textAddInfo->SetPosY(0);
  } else {
    m_scrollRange = 0;
  }
  InfoAwake(m_boxAddInfoSlider, m_scrollRange > 0);
  if (m_btnAddInfoSlider != nullptr) m_btnAddInfoSlider->ResetKnob();
}

// Moves the area by a share of the whole way per second, so the duration does not depend on the
// header's height or the frame rate. An overshoot is set back to the exact end position.
void CTrxVehicleInfo::StepAddInfo(float seconds) {
  if (!m_addInfoMoving) return;
  m_addInfoTop +=
      m_addInfoDirection * (m_addInfoOpenTop - m_addInfoClosedTop) * kAddInfoSpeed * seconds;
  if (m_addInfoDirection < 0 && m_addInfoTop <= m_addInfoClosedTop) {
    m_addInfoTop = m_addInfoClosedTop;
    m_addInfoMoving = false;
  } else if (m_addInfoDirection > 0 && m_addInfoTop >= m_addInfoOpenTop) {
    m_addInfoTop = m_addInfoOpenTop;
    m_addInfoMoving = false;
    InfoAwake(m_boxAddInfoHeader, true);
  }
  if (m_boxAddInfoMovableArea != nullptr) m_boxAddInfoMovableArea->SetPosY(m_addInfoTop);
}

// --- Each frame ---

void CTrxVehicleInfo::UpdateCounters() {
  if (m_record == nullptr) return;
  UIGameServices* game = UIGameServices::Get();
  const int onMap = game->ESceneCountIntactVehiclesOfPrototype(m_record->prototype.GetText());
  // In a mission the counter shows the intact vehicles on the map. Freeplay adds the number owned,
  // in use plus in stock.
  if (!m_freeplayMode) {
    InfoNumber(m_textVehicleCounter, onMap);
    return;
  }
  // A vehicle outside the four browsers has no entry: its counts read 0.
  VehicleListEntry* entry = Entry();
  InfoPair(m_textVehicleCounter, onMap, entry != nullptr ? entry->inUse + entry->stock : 0);
  // Parking spaces are shared by the four browsers, so their vehicles are added up before the free
  // ones are known.
  int used = 0;
  for (GuiSlot slot : kInfoBrowserSlots)
    if (const CTrxVehicleBrowser* browser = GuiGetScreenAs<CTrxVehicleBrowser>(slot))
      used += browser->CountVehicles();
  const int free = kParkingSpaces - used;
  InfoPair(m_textParking, free, kParkingSpaces);
  const int buyPrice = FreeplayBuyPrice(m_record->price, game->EFreeplayGetPrices().buyFactor);
  // Buying needs a free parking space, enough money for the freeplay price and an entry that can
  // take one more.
  InfoAwake(m_btnFreeplayBuy, free > 0 && game->EMissionGetMoney() >= buyPrice &&
                                  entry != nullptr && entry->CanAdd());
  InfoAwake(m_btnFreeplaySell, entry != nullptr && entry->stock >= 1);
  // Checked again here because stock can change while the screen is open, for example through
  // BuyOne or SellOne.
  ApplyOkRule();
}

void CTrxVehicleInfo::UpdateHelp() {
  // Buttons are not hovered areas of the manager: the selectable under the
  // mouse is its focused one.
  const UIElement* hovered = UIElementServices::Get()->GetHovered();
  if (hovered == nullptr)
    if (const UIManager* manager = UIManager::Existing()) hovered = manager->GetFocused();
  // Nothing is set anew while the mouse stays on the same element. The pointer is kept for this
  // comparison and is not followed.
  if (hovered == m_lastHovered) return;
  m_lastHovered = hovered;
  const char16_t* key = nullptr;
  if (CandidateOf(hovered) >= 0)
    key = u"ID_STATIC_HELP_ADD_CREW";
  else if (AddedOf(hovered) >= 0)
    key = u"ID_STATIC_HELP_REMOVE_CREW";
  if (m_textHelp != nullptr && key != nullptr) m_textHelp->SetTextKey(key);
  // Away from the crew buttons the help text goes to sleep and keeps its last content.
  InfoAwake(m_textHelp, key != nullptr);
}

void CTrxVehicleInfo::Update() {
  UISlidingDialog::Update();
  if (!IsUIElementShown()) return;
  UpdateCounters();
  UpdateHelp();
  StepAddInfo(UIElementServices::Get()->GetFrameSeconds());
  if (InfoAddInfoOn() && m_scrollRange > 0 && m_textAddInfo != nullptr &&
      m_btnAddInfoSlider != nullptr) {
    const float offset = m_btnAddInfoSlider->GetKnobY() - m_btnAddInfoSlider->GetTrackOriginY();
    // The knob's share of its travel becomes the text's share of the scroll range: 36 of 72 with a
    // range of 200 moves the text to -100. The division needs a travel above 0.
    if (m_knobRange > 0) m_textAddInfo->SetPosY(-(offset * m_scrollRange / m_knobRange));
    if (m_subject == kCrewSubject && m_addInfoCrew != nullptr) {
      UIGameServices* game = UIGameServices::Get();
      // Counts both prototypes as CrewPrice does, so the number shown is the one the price is
      // based on.
      int persons = game->ESceneCountObjectsOfPrototype(m_addInfoCrew->prototype.GetText());
      if (m_addInfoCrew->alternative.Length() > 0)
        persons += game->ESceneCountObjectsOfPrototype(m_addInfoCrew->alternative.GetText());
      InfoNumber(m_textAddInfoCounter, persons);
      InfoNumber(m_textAddInfoPrice, CrewPrice(*m_addInfoCrew));
    }
  }
}

bool CTrxVehicleInfo::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  // Event type 6 shows information about the sender without changing the order. It opens a closed
  // add info as well, whereas type 0 on a crew button updates one already open.
  if (event.GetType() == 6 && sender != nullptr) {
    if (sender == m_btnIcon) {
      ShowAddInfoVehicle();
      return true;
    }
    if (const int slot = CandidateOf(sender); slot >= 0) {
      if (const VehicleInfoRecord::Crew* crew = CrewOf(m_candidates[slot]))
        ShowAddInfoCrew(crew->index);
      return true;
    }
    if (const int k = AddedOf(sender); k >= 0) {
      // An added button's position says nothing about its crew entry, so the index stored on the
      // button is used.
      if (const VehicleInfoRecord::Crew* crew = CrewOf(m_added[k])) ShowAddInfoCrew(crew->index);
      return true;
    }
    if (const int item = EquipmentOf(sender); item >= 0) {
      ShowAddInfoEquipment(item);
      return true;
    }
  }
  if (event.GetType() != 0 || sender == nullptr) return UISlidingDialog::HandleEvent(event);
  if (sender == m_btnIcon) {
    ShowAddInfoVehicle();
  } else if (const int slot = CandidateOf(sender); slot >= 0) {
    AddCandidate(slot);
  } else if (const int k = AddedOf(sender); k >= 0) {
    RemoveMember(k);
  } else if (sender == m_btnOk) {
    Order();
  } else if (sender == m_btnCancel) {
    // Cancelling puts the screen to sleep directly, which also ends a pause it caused. The chosen
    // crew is not touched here; the browser resets it when it shows the next vehicle.
    Sleep();
  } else if (sender == m_btnShowAddInfo) {
    SetAddInfoShown(true);
  } else if (sender == m_btnHideAddInfo || sender == m_btnCloseAddInfo) {
    SetAddInfoShown(false);
  } else if (sender == m_btnPurpose || sender == m_btnTrivia) {
    const bool purpose = sender == m_btnPurpose;
    // Both buttons are set before the refresh, which reads the purpose button to pick the text.
    // For equipment the refresh goes back to purpose.
    if (m_btnPurpose != nullptr) m_btnPurpose->SetValue(purpose);
    if (m_btnTrivia != nullptr) m_btnTrivia->SetValue(!purpose);
    RefreshAddInfo();
  } else if (sender == m_btnFreeplayBuy && m_record != nullptr) {
    // Opens the buying dialog with the current record. Without a record the event goes to the base
    // class, as it does for senders not known here.
    TheFreeplayBuySell().ShowBuy(*m_record);
  } else if (sender == m_btnFreeplaySell && m_record != nullptr) {
    TheFreeplayBuySell().ShowSell(*m_record);
  } else {
    return UISlidingDialog::HandleEvent(event);
  }
  return true;
}
