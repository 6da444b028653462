/*
 * Pauses and resumes the game together with the dialog that shows the pause. TogglePause picks the
 * direction from tx_gamespeed; PauseGame and ResumeGame call the game services first and then wake
 * or put to sleep the page in the GUI manager's slot. A click on the page's detector button takes
 * the same ResumeGame path.
 */
#include "Gui/screens/CTrxPausePage.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/services/UIGameServices.h"
#include "baselib/console/BLConsoleVar.h"

int GameIntegerVar(const char* name) {
  // An unknown name reads as 0, so TogglePause resumes when tx_gamespeed does not exist.
  BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find(name);
  return var != nullptr ? var->GetInt() : 0;
}

const char* UITrxPage::GetClassName() const {
  return kClassName;
}

bool UITrxPage::LoadLayout() {
  return LoadFile(kLayoutFile);
}

bool CTrxPausePage::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_clickDetector = FindElement<UIGeneralButton>(*this, "btnClickDetector");
  if (m_clickDetector != nullptr) m_clickDetector->AllowWhenRestricted();
  m_black = FindElement<UIStaticBitmap>(*this, "bmpPitchBlack");
  return true;
}

int CTrxPausePage::Draw(const UIPlacement& parent, int order) {
  UISetAwake(m_black, GameIntegerVar("tx_difficulty") >= kBlackFromDifficulty);
  return UIModalDialog::Draw(parent, order);
}

void CTrxPausePage::Clear() {
  // Dropped before the base class clears the dialog, so HandleEvent cannot compare against a stale
  // button.
  m_clickDetector = nullptr;
  m_black = nullptr;
  UIModalDialog::Clear();
}

bool CTrxPausePage::HandleEvent(const UIEvent& event) {
  // Without the sender check, an event with no sender would match a missing, null detector button.
  if (event.GetType() == 0 && event.GetSender() != nullptr &&
      event.GetSender() == m_clickDetector) {
    ResumeGame();
    return true;
  }
  return UIModalDialog::HandleEvent(event);
}

void PauseGame() {
  UIGameServices::Get()->GamePauseByPlayer();
  UIWindow* page = GuiGetScreen(GuiSlot::kPausePage);
  if (page == nullptr) return;
  if (UIContainer* parent = page->GetParent()) parent->MoveChildToFront(page);
  page->WakeUp();
}

void ResumeGame() {
  UIGameServices::Get()->GameResume();
  if (UIWindow* page = GuiGetScreen(GuiSlot::kPausePage)) page->Sleep();
}

void TogglePause() {
  if (GameIntegerVar("tx_gamespeed") > 0)
    PauseGame();
  else
    ResumeGame();
}
