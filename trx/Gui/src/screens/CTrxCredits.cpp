/*
 * Scrolls the credits box upwards a little each frame and starts it again once it has travelled
 * its own height; the cancel button closes the dialog.
 */
#include "Gui/screens/CTrxCredits.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/widgets/UITrxCreditsBox.h"

namespace {

CTrxCredits g_credits;

}  // namespace

CTrxCredits& TheCredits() {
  return g_credits;
}

bool CTrxCredits::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_boxCredits = FindElement<UITrxCreditsBox>(*this, "boxCredits");
  m_btnCancel = FindElement<UIButton>(*this, "btnCancel");
  return true;
}

void CTrxCredits::Clear() {
  m_boxCredits = nullptr;
  m_btnCancel = nullptr;
  UISlidingDialog::Clear();
}

void CTrxCredits::Update() {
  UISlidingDialog::Update();
  if (m_boxCredits == nullptr) return;
  float x = 0, y = 0;
  m_boxCredits->GetPos(x, y);
  // Scaling by the frame time keeps the speed independent of the frame rate. With a total height
  // of 900, the first y below -900 jumps back to 0.
  y -= kSpeed * UIElementServices::Get()->GetFrameSeconds();
  if (-y > m_boxCredits->GetTotalHeight()) y = 0;
  m_boxCredits->SetPos(x, y);
}

bool CTrxCredits::HandleEvent(const UIEvent& event) {
  if (event.GetType() == 0 && event.GetSender() != nullptr && event.GetSender() == m_btnCancel) {
    Close();
    return true;
  }
  return UISlidingDialog::HandleEvent(event);
}
