/*
 * Turns clicks on a bar of buttons into toggles of other screens, steps of the game speed and the
 * pause. LoadLayout looks the buttons up by id into m_buttons, and the same index then serves
 * HandleEvent, the script operations and the toggles. Other screens are fetched by slot at the
 * moment of use, so a click whose target isn't registered does nothing. Buttons and text may be
 * null, before loading, after Clear or when the layout lacks an id, and the methods test for that
 * before they use them.
 */
#include "Gui/screens/CTrxNavigator.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxObjectives.h"
#include "Gui/screens/CTrxPausePage.h"
#include "Gui/screens/CTrxTips.h"
#include "Gui/services/UIGameServices.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/text/BLString.h"

namespace {

// The layout's buttons, in the order of the fields.
enum NavButton {
  // The four departments must come first and in Department order: HandleEvent casts the button
  // index to a Department, and RefreshDepartmentButtons uses the department as a button index.
  kBtnFireDept,
  kBtnPolice,
  kBtnAmbulance,
  kBtnThw,
  kBtnInfo,
  kBtnRadar,
  kBtnMap,
  kBtnObjectives,
  kBtnOpenClose,
  kBtnMainMenu,
  kBtnTips,
  kBtnSpeedUp,
  kBtnSpeedDown,
  kBtnPause,
};
// Entry i is the id that fills m_buttons[i], so this list must keep step with NavButton:
// "btnRadar" stands at 5, the value of kBtnRadar.
constexpr const char* kNavigatorButtonIds[] = {
    "btnFireDept", "btnPolice",  "btnAmbulance",  "btnTHW",       "btnInfo",
    "btnRadar",    "btnMap",     "btnObjectives", "btnOpenClose", "btnMainMenu",
    "btnTips",     "btnSpeedUp", "btnSpeedDown",  "btnPause"};

// The department's browser slot, in the bar's department order.
constexpr GuiSlot kBrowserOf[CTrxNavigator::kDepartments] = {
    GuiSlot::kBrowserFireDept, GuiSlot::kBrowserPolice, GuiSlot::kBrowserAmbulance,
    GuiSlot::kBrowserThw};

// The Game control's speed variable, written by name.
void SetGameSpeed(int speed) {
  // When no such variable is registered the speed stays as it is.
  if (BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find("tx_gamespeed"))
    var->SetInt(speed);
}

// The toggles can be called without a click, so they ask here whether the button would have
// accepted one.
bool Usable(const UIGeneralButton* button) {
  return button != nullptr && button->GetState() != UISelectable::kDisabled;
}

void SetEnabled(UIGeneralButton* button, bool on) {
  if (button == nullptr) return;
  if (on)
    button->Enable();
  else
    button->Disable();
}

// Slides out when shown, in otherwise.
void ToggleSlide(UISlidingDialog* dialog) {
  if (dialog == nullptr) return;
  if (dialog->IsUIElementShown())
    dialog->SlideOut();
  else
    dialog->SlideIn();
}

// A missing screen, or one without the browser role, counts as zero vehicles, which spares the
// caller a null test.
int BrowserVehicles(GuiSlot slot) {
  const auto* content = GuiGetScreenAs<GuiVehicleBrowserContentRole>(slot);
  return content != nullptr ? content->GetVehicleCount() : 0;
}

}  // namespace

bool CTrxNavigator::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  for (int i = 0; i < kButtons; ++i)
    m_buttons[i] = FindElement<UIGeneralButton>(*this, kNavigatorButtonIds[i]);
  m_speed = FindElement<UIStaticText>(*this, "speed");
  // Needs m_speed, so it follows the lookup; without this call the text would wait for the first
  // speed change.
  UpdateSpeedText();
  SetSlide(0, 541, 0, 648, 0.15f);
  return true;
}

void CTrxNavigator::Update() {
  UISlidingDialog::Update();
  UIGameServices* game = UIGameServices::Get();
  // Runs on each update and so overrides what SetCampaignButtons chose for the tips: difficulty 0
  // or 1 enables the button, 2 disables it. Free play is left out, which lets the state from
  // SetFreeplayButtons stand.
  if (game->GameExists() && !game->EFreeplayIsRunning())
    SetEnabled(m_buttons[kBtnTips], GameIntegerVar("tx_difficulty") < 2);
}

void CTrxNavigator::Clear() {
  // The pointers go before the base class clears, so none is left pointing into a layout that has
  // been torn down.
  for (UIGeneralButton*& button : m_buttons) button = nullptr;
  m_speed = nullptr;
  UISlidingDialog::Clear();
}

UIGeneralButton* CTrxNavigator::GetButton(const char* id) const {
  for (int i = 0; i < kButtons; ++i)
    if (BLString(id) == kNavigatorButtonIds[i]) return m_buttons[i];
  // An unknown id and a known id whose button is absent from the layout both give null.
  return nullptr;
}

bool CTrxNavigator::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  if (event.GetType() != 0 || sender == nullptr) return UISlidingDialog::HandleEvent(event);
  // Stays -1 when the sender isn't one of the bar's buttons, which leads to the default case and
  // the base class. A missing button can't match, since the sender is known to be non-null here.
  int pressed = -1;
  for (int i = 0; i < kButtons; ++i)
    if (sender == m_buttons[i]) pressed = i;
  switch (pressed) {
    case kBtnFireDept:
    case kBtnPolice:
    case kBtnAmbulance:
    case kBtnThw:
      // Valid because the first four NavButton values equal the departments.
      ToggleDepartment(static_cast<Department>(pressed));
      return true;
    case kBtnInfo:
      ToggleInfobar();
      return true;
    case kBtnRadar:
      ToggleRadarFromBar();
      return true;
    case kBtnMap:
      ToggleMap();
      return true;
    case kBtnObjectives:
      ToggleObjectives();
      return true;
    case kBtnOpenClose:
      ToggleOpenClose();
      return true;
    case kBtnMainMenu:
      ToggleMainMenu();
      return true;
    case kBtnTips:
      ToggleTips();
      return true;
    case kBtnSpeedUp:
      SpeedUp();
      return true;
    case kBtnSpeedDown:
      SpeedDown();
      return true;
    case kBtnPause:
      ::TogglePause();
      return true;
    default:
      return UISlidingDialog::HandleEvent(event);
  }
}

// --- Script operations ---

void CTrxNavigator::SetFireDeptButtonBlinking(bool on) {
  if (m_buttons[kBtnFireDept] != nullptr) m_buttons[kBtnFireDept]->SetBlinking(on);
}

void CTrxNavigator::EnableFireDeptButton(bool on) {
  SetEnabled(m_buttons[kBtnFireDept], on);
}

void CTrxNavigator::SetObjectivesButtonBlinking(bool on) {
  if (m_buttons[kBtnObjectives] != nullptr) m_buttons[kBtnObjectives]->SetBlinking(on);
}

void CTrxNavigator::SetOpenCloseButtonBlinking(bool on) {
  if (m_buttons[kBtnOpenClose] != nullptr) m_buttons[kBtnOpenClose]->SetBlinking(on);
}

void CTrxNavigator::UnlockObjectivesButton() {
  if (m_buttons[kBtnObjectives] != nullptr) m_buttons[kBtnObjectives]->AllowWhenRestricted();
}

void CTrxNavigator::UnlockExitButtons() {
  // The ways out of a restricted interface: menu, objectives, the bar itself and pause.
  for (int i : {kBtnMainMenu, kBtnObjectives, kBtnOpenClose, kBtnPause})
    if (m_buttons[i] != nullptr) m_buttons[i]->AllowWhenRestricted();
}

void CTrxNavigator::SetMapButtonEnabled(bool enabled) {
  SetEnabled(m_buttons[kBtnMap], enabled);
}

void CTrxNavigator::SetFreeplayButtons() {
  SetEnabled(m_buttons[kBtnMap], false);
  SetEnabled(m_buttons[kBtnTips], true);
}

void CTrxNavigator::SetCampaignButtons() {
  SetEnabled(m_buttons[kBtnMap], true);
  SetEnabled(m_buttons[kBtnTips], false);
}

void CTrxNavigator::RefreshDepartmentButtons() {
  // Here d indexes both m_buttons and kBrowserOf. A department without vehicles gets a disabled
  // button.
  for (int d = 0; d < kDepartments; ++d) {
    UIGeneralButton* button = m_buttons[d];
    if (button == nullptr) continue;
    const auto* content = GuiGetScreenAs<GuiVehicleBrowserContentRole>(kBrowserOf[d]);
    const bool any = content != nullptr && content->GetVehicleCount() > 0;
    SetEnabled(button, any);
    // Testing any first also covers a null content. Blinking is switched on here but not off;
    // opening the department in ToggleDepartment ends it.
    if (any && content->HasNewVehicle()) button->SetBlinking(true);
  }
}

void CTrxNavigator::UpdateSpeedText() {
  if (m_speed == nullptr) return;
  m_speed->SetText(BLString("%d", GameIntegerVar("tx_gamespeed")).ToWide());
}

// --- Toggles ---

void CTrxNavigator::ToggleDepartment(Department department) {
  // Guards the index into kBrowserOf and m_buttons.
  if (department < 0 || department >= kDepartments) return;
  // An empty department returns before the other browsers are touched, so the one that is out
  // stays out.
  if (BrowserVehicles(kBrowserOf[department]) <= 0) return;
  // The other browsers slide out first, so opening one department replaces another instead of
  // overlapping it.
  for (int d = 0; d < kDepartments; ++d) {
    if (d == department) continue;
    if (auto* other = GuiGetScreenAs<UISlidingDialog>(kBrowserOf[d])) other->SlideOut();
  }
  ToggleSlide(GuiGetScreenAs<UISlidingDialog>(kBrowserOf[department]));
  if (m_buttons[department] != nullptr) m_buttons[department]->SetBlinking(false);
}

void CTrxNavigator::ToggleInfobar() {
  if (Usable(m_buttons[kBtnInfo])) ToggleSlide(GuiGetScreenAs<UISlidingDialog>(GuiSlot::kInfobar));
}

void CTrxNavigator::ToggleRadarFromBar() {
  if (!Usable(m_buttons[kBtnRadar])) return;
  if (auto* radar = GuiGetScreenAs<GuiRadarRole>(GuiSlot::kRadar)) radar->ToggleRadar();
}

void CTrxNavigator::ToggleMap() {
  if (Usable(m_buttons[kBtnMap])) ToggleSlide(GuiGetScreenAs<UISlidingDialog>(GuiSlot::kMap));
}

void CTrxNavigator::ToggleObjectives() {
  if (!Usable(m_buttons[kBtnObjectives])) return;
  auto* objectives = GuiGetScreenAs<CTrxObjectives>(GuiSlot::kObjectives);
  if (objectives == nullptr) return;
  if (objectives->IsUIElementShown()) {
    objectives->SlideOut();
    return;
  }
  // LoadLayout leaves the panel on the briefing, so the bar switches it to the objectives whenever
  // it brings the panel in.
  objectives->SlideIn();
  objectives->ShowObjectives();
}

void CTrxNavigator::ToggleOpenClose() {
  ToggleSlide(this);
}

void CTrxNavigator::ToggleMainMenu() {
  // In free play the quit page takes the menu's place. It is toggled by activating and
  // deactivating, whereas the main menu below is opened and closed.
  if (UIGameServices::Get()->EFreeplayIsRunning()) {
    CTrxFreeplayQuit& quit = TheFreeplayQuit();
    if (quit.IsSleeping())
      quit.Activate();
    else
      quit.Deactivate();
    return;
  }
  UIWindow* menu = GuiGetScreen(GuiSlot::kMainMenu);
  auto* dialog = dynamic_cast<UIDialog*>(menu);
  if (dialog == nullptr) return;
  // Having no parent is the sign of a closed dialog; IsIngameMenuOpen relies on the same sign.
  if (dialog->GetParent() == nullptr)
    dialog->Open();
  else
    dialog->Close();
}

void CTrxNavigator::ToggleTips() {
  if (Usable(m_buttons[kBtnTips])) ToggleSlide(GuiGetScreenAs<UISlidingDialog>(GuiSlot::kTips));
}

void CTrxNavigator::SpeedUp() {
  const int speed = GameIntegerVar("tx_gamespeed");
  // Below 1 the button resumes the game instead of counting up. From 1 it steps to 2 and so on,
  // and at kMaxSpeed the click has no effect.
  if (speed < 1) {
    ResumeGame();
  } else if (speed + 1 <= kMaxSpeed) {
    SetGameSpeed(speed + 1);
    UpdateSpeedText();
  }
}

void CTrxNavigator::SpeedDown() {
  const int speed = GameIntegerVar("tx_gamespeed");
  // Speed 3 becomes 2, but 1 isn't lowered to 0 by hand: PauseGame takes over, as the counterpart
  // of ResumeGame in SpeedUp.
  if (speed < 2) {
    PauseGame();
  } else {
    SetGameSpeed(speed - 1);
    UpdateSpeedText();
  }
}

bool IsIngameMenuOpen() {
  if (UIGameServices::Get()->EFreeplayIsRunning()) {
    const CTrxFreeplayQuit& quit = TheFreeplayQuit();
    // The quit page can have a parent and still be asleep, so both conditions are needed.
    return quit.GetParent() != nullptr && !quit.IsSleeping();
  }
  const UIWindow* menu = GuiGetScreen(GuiSlot::kMainMenu);
  return menu != nullptr && menu->GetParent() != nullptr;
}
