/*
 * Asks the player a question with a title, a message, OK and Cancel, through one shared instance.
 * Ask opens the box and resets m_answered; the click on a button stores m_result, sets m_answered
 * and closes the box. m_result therefore counts only while m_answered is true.
 */
#include "Gui/screens/CTrxNotice.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"

namespace {

CTrxNotice g_questionBox;

}  // namespace

CTrxNotice& TheQuestionBox() {
  return g_questionBox;
}

bool CTrxNotice::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_textTitle = FindElement<UIStaticText>(*this, "textTitle");
  m_textMessage = FindElement<UIStaticText>(*this, "textMessage");
  m_btnOk = FindElement<UIButton>(*this, "btnOk");
  m_btnCancel = FindElement<UIButton>(*this, "btnCancel");
  m_boxCancelButton = FindElement<UIElement>(*this, "boxCancelButton");
  return true;
}

void CTrxNotice::Clear() {
  m_textTitle = m_textMessage = nullptr;
  m_btnOk = m_btnCancel = nullptr;
  m_boxCancelButton = nullptr;
  UISlidingDialog::Clear();
}

void CTrxNotice::Ask(const char16_t* titleKey, const char16_t* messageKey) {
  Open();
  // A text missing from the layout is skipped, and the question can still be answered.
  if (m_textTitle != nullptr) m_textTitle->SetTextKey(titleKey);
  if (m_textMessage != nullptr) m_textMessage->SetTextKey(messageKey);
  if (m_boxCancelButton != nullptr) m_boxCancelButton->WakeUp();
  m_hasCancel = true;
  m_answered = false;
}

bool CTrxNotice::HandleEvent(const UIEvent& event) {
  if (event.GetType() == 0 && event.GetSender() != nullptr) {
    // Doubles as the answer: true for OK, false for Cancel.
    const bool ok = event.GetSender() == m_btnOk;
    if (ok || event.GetSender() == m_btnCancel) {
      m_answered = true;
      m_result = ok;
      Close();
      return true;
    }
  }
  return UISlidingDialog::HandleEvent(event);
}
