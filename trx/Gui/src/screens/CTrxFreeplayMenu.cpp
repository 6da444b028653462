/*
 * Runs three sliding dialogs of free play: one picks the mode and starts the game, one pays out
 * earnings and reports them, one confirms buying or selling a vehicle. Budget and price factors
 * come from UIGameServices, and nothing but the payout changes the budget directly. The buy/sell
 * box just displays a price and passes the confirmed deal to the vehicle info screen. Elements
 * missing from a layout stay null, so the code checks them before use.
 */
#include "Gui/screens/CTrxFreeplayMenu.h"

#include <algorithm>
#include <cmath>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/element/UIFormatText.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/VehicleInfoRecord.h"
#include "Gui/services/UIGameServices.h"
#include "baselib/text/BLString.h"
#include "baselib/xml/StringTableManager.h"

namespace {

CTrxFreeplayMenu g_freeplayMenu;
CTrxFreeplayEarning g_freeplayEarning;
CTrxFreeplayBuySell g_freeplayBuySell;

// Event type 0 is taken as a press. The null check matters because an event without a sender would
// otherwise match a button the layout lacks.
bool FreeplayPressed(const UIEvent& event, const UIElement* button) {
  return event.GetType() == 0 && button != nullptr && event.GetSender() == button;
}

void FreeplaySetKey(UIStaticText* text, const char16_t* key) {
  if (text != nullptr) text->SetTextKey(key);
}

void FreeplaySetNumber(UIStaticText* text, int value) {
  if (text != nullptr) text->SetText(BLString("%d", value).ToWide());
}

const char16_t* FreeplayLookup(const char16_t* key) {
  return StringTableManager::GetInstance().GetString(key);
}

}  // namespace

CTrxFreeplayMenu& TheFreeplayMenu() {
  return g_freeplayMenu;
}

CTrxFreeplayEarning& TheFreeplayEarning() {
  return g_freeplayEarning;
}

CTrxFreeplayBuySell& TheFreeplayBuySell() {
  return g_freeplayBuySell;
}

// Rounds to the nearest whole amount by adding one half and flooring: 1250 at a factor of 1.25 is
// 1562.5, which becomes 1563.
int FreeplayBuyPrice(int basePrice, float buyFactor) {
  return static_cast<int>(std::floor(static_cast<float>(basePrice) * buyFactor + 0.5f));
}

// Works from the rounded buy price, not the base price, so it follows the figure the player sees
// when buying. A base of 1250 with factors 1.25 and 0.5 gives 1563, then 781.5, then 782.
int FreeplaySellPrice(int basePrice, float buyFactor, float sellFactor) {
  return static_cast<int>(
      std::floor(static_cast<float>(FreeplayBuyPrice(basePrice, buyFactor)) * sellFactor + 0.5f));
}

// --- The free-play menu ---

bool CTrxFreeplayMenu::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_btnCancel = FindElement<UIButton>(*this, "btnCancel");
  m_btnChallenge = FindElement<UIButton>(*this, "btnChallenge");
  m_btnNeverending = FindElement<UIButton>(*this, "btnNeverending");
  return true;
}

void CTrxFreeplayMenu::Clear() {
  m_btnCancel = m_btnChallenge = m_btnNeverending = nullptr;
  UISlidingDialog::Clear();
}

void CTrxFreeplayMenu::Start(bool challenge) {
  // The main menu is closed along with this dialog, so neither is left open when the game starts.
  if (auto* mainMenu = GuiGetScreenAs<UIDialog>(GuiSlot::kMainMenu)) mainMenu->Close();
  Close();
  UIGameServices::Get()->GameStartFreeplay(challenge);
}

bool CTrxFreeplayMenu::HandleEvent(const UIEvent& event) {
  if (FreeplayPressed(event, m_btnCancel)) {
    Close();
    return true;
  }
  if (FreeplayPressed(event, m_btnChallenge) || FreeplayPressed(event, m_btnNeverending)) {
    // One of the two mode buttons was pressed, so any sender but the challenge button means the
    // never-ending mode.
    Start(event.GetSender() == m_btnChallenge);
    return true;
  }
  return UISlidingDialog::HandleEvent(event);
}

// --- The earning box ---

bool CTrxFreeplayEarning::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_background = FindElement<UIElement>(*this, "background");
  m_btnClose = FindElement<UIButton>(*this, "btnClose");
  m_textMessage = FindElement<UIStaticText>(*this, "textMessage");
  return true;
}

void CTrxFreeplayEarning::Clear() {
  m_background = nullptr;
  m_btnClose = nullptr;
  m_textMessage = nullptr;
  UISlidingDialog::Clear();
}

// Opening the box is what pays the money. If nothing can be paid, the box does not open at all.
void CTrxFreeplayEarning::SlideIn() {
  UIGameServices* game = UIGameServices::Get();
  const UIGameServices::FreeplayPrices prices = game->EFreeplayGetPrices();
  const int budget = game->EMissionGetMoney();
  // In 64 bits: a budget near the top of int must not wrap to a payment.
  const int64_t reach = std::min<int64_t>(static_cast<int64_t>(budget) + prices.earnings,
                                          static_cast<int64_t>(prices.maxBudget));
  // The cap limits the payment: a budget of 95000 with earnings of 10000 and a maximum of 100000
  // pays 5000. A budget at or above the maximum gives zero or less, and the budget is left as it
  // is.
  const int64_t paid = reach - budget;
  m_paid = 0;
  if (paid < 1) return;
  game->EMissionSetMoney(budget + static_cast<int>(paid));
  ShowPaid(static_cast<int>(paid));
}

// Reports a payment without making it, so the budget must already be updated when this is called;
// the panels refreshed here then read the new amount.
void CTrxFreeplayEarning::ShowPaid(int paid) {
  m_paid = 0;
  if (paid < 1) return;
  m_paid = paid;
  RefreshFreeplayPanels();
  // The base version is named on purpose: this class's own SlideIn would pay a second time and
  // call back into this method.
  UISlidingDialog::SlideIn();
  if (m_textMessage == nullptr) return;
  const std::u16string text = UIFormatText(FreeplayLookup(u"ID_FREEPLAY_EARNING"), "d", {m_paid});
  m_textMessage->SetText(text.c_str());
  if (m_background != nullptr) {
    // Measured after the text is set, since the wrapped height depends on it. The box is then
    // centred on a height of 768: a text 168 high puts it at 300.
    const float height = m_textMessage->GetWrappedHeight();
    m_background->SetSize(m_textMessage->GetWidth(), height);
    SetPosY((768.0f - height) / 2.0f);
  }
}

bool CTrxFreeplayEarning::HandleEvent(const UIEvent& event) {
  if (FreeplayPressed(event, m_btnClose)) {
    SlideOut();
    return true;
  }
  return UISlidingDialog::HandleEvent(event);
}

// --- The buy/sell box ---

bool CTrxFreeplayBuySell::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_btnClose = FindElement<UIButton>(*this, "btnClose");
  m_textObjectTitle = FindElement<UIStaticText>(*this, "textObjectTitle");
  m_textObjectName = FindElement<UIStaticText>(*this, "textObjectName");
  m_textPriceTitle = FindElement<UIStaticText>(*this, "textPriceTitle");
  m_textPriceValue = FindElement<UIStaticText>(*this, "textPriceValue");
  m_textBudgetTitle = FindElement<UIStaticText>(*this, "textBudgetTitle");
  m_textBudgetValue = FindElement<UIStaticText>(*this, "textBudgetValue");
  m_textMessage = FindElement<UIStaticText>(*this, "textMessage");
  m_btnOk = FindElement<UIButton>(*this, "btnOk");
  m_btnCancel = FindElement<UIButton>(*this, "btnCancel");
  return true;
}

void CTrxFreeplayBuySell::Clear() {
  m_btnClose = m_btnOk = m_btnCancel = nullptr;
  m_textObjectTitle = m_textObjectName = m_textPriceTitle = m_textPriceValue = nullptr;
  m_textBudgetTitle = m_textBudgetValue = m_textMessage = nullptr;
  m_mode = kNone;
  UISlidingDialog::Clear();
}

// Dropping the mode here means that a later press of OK cannot repeat a deal that was already
// confirmed or cancelled.
void CTrxFreeplayBuySell::SlideOut() {
  UISlidingDialog::SlideOut();
  m_mode = kNone;
}

// Rereads the budget alone, leaving price, texts and mode untouched.
void CTrxFreeplayBuySell::RefreshBudget() {
  FreeplaySetNumber(m_textBudgetValue, UIGameServices::Get()->EMissionGetMoney());
}

void CTrxFreeplayBuySell::ShowBuy(const VehicleInfoRecord& vehicle) {
  ShowFor(vehicle, kBuy);
}

void CTrxFreeplayBuySell::ShowSell(const VehicleInfoRecord& vehicle) {
  ShowFor(vehicle, kSell);
}

// Fills the box for either deal and opens it. The stored mode is what HandleEvent later uses to
// choose between BuyOne and SellOne, so texts and action stay in step.
void CTrxFreeplayBuySell::ShowFor(const VehicleInfoRecord& vehicle, Mode mode) {
  const bool buy = mode == kBuy;
  const UIGameServices::FreeplayPrices prices = UIGameServices::Get()->EFreeplayGetPrices();
  m_mode = mode;
  FreeplaySetKey(m_textObjectTitle, u"ID_FREEPLAY_BUYSELL_VEHICLE");
  FreeplaySetKey(m_textObjectName, vehicle.name.GetText());
  FreeplaySetKey(m_textPriceTitle, buy ? u"ID_FREEPLAY_BUY_PRICE" : u"ID_FREEPLAY_SELL_PRICE");
  FreeplaySetNumber(m_textPriceValue,
                    buy ? FreeplayBuyPrice(vehicle.price, prices.buyFactor)
                        : FreeplaySellPrice(vehicle.price, prices.buyFactor, prices.sellFactor));
  FreeplaySetKey(m_textBudgetTitle, u"ID_FREEPLAY_BUYSELL_BUDGET");
  RefreshBudget();
  FreeplaySetKey(m_textMessage,
                 buy ? u"ID_FREEPLAY_BUY_VEHICLE_MESSAGE" : u"ID_FREEPLAY_SELL_VEHICLE_MESSAGE");
  // The caption takes the finished text, so the key is looked up here, while the static texts are
  // given the key itself.
  if (m_btnOk != nullptr)
    m_btnOk->SetCaption(FreeplayLookup(buy ? u"ID_FREEPLAY_BUY" : u"ID_FREEPLAY_SELL"));
  UISlidingDialog::SlideIn();
  BringToFront();
}

bool CTrxFreeplayBuySell::HandleEvent(const UIEvent& event) {
  if (FreeplayPressed(event, m_btnOk)) {
    auto* info = GuiGetScreenAs<GuiVehicleInfoRole>(GuiSlot::kVehicleInfo);
    // The mode must be read before SlideOut, which resets it to kNone. The box closes even when
    // there is no vehicle info screen to carry out the deal.
    if (info != nullptr && m_mode == kBuy) info->BuyOne();
    if (info != nullptr && m_mode == kSell) info->SellOne();
    SlideOut();
    return true;
  }
  if (FreeplayPressed(event, m_btnCancel) || FreeplayPressed(event, m_btnClose)) {
    SlideOut();
    return true;
  }
  return UISlidingDialog::HandleEvent(event);
}
