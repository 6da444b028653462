/*
 * Shows a message with OK, or a question with OK and Cancel, in one shared box that fits its
 * height to the text. ShowMessage and ShowQuestion both go through Present, which opens the box,
 * stores the flags and lets LayOut apply them. A click ends in Answer, which records the result
 * and closes the box. While modal, the box also claims mouse hits outside its own elements.
 */
#include "Gui/screens/CTrxNoticeBox.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"

namespace {

CTrxNoticeBox g_noticeBox;

}  // namespace

CTrxNoticeBox& TheNoticeBox() {
  return g_noticeBox;
}

bool CTrxNoticeBox::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_textMessage = FindElement<UIStaticText>(*this, "textMessage");
  m_boxButtons = FindElement<UIElement>(*this, "boxButtons");
  m_btnOk = FindElement<UIButton>(*this, "btnOk");
  m_btnCancel = FindElement<UIButton>(*this, "btnCancel");
  m_boxCancelButton = FindElement<UIElement>(*this, "boxCancelButton");
  m_btnClose = FindElement<UIButton>(*this, "btnClose");
  m_background = FindElement<UIContainer>(*this, "background");
  m_modalBackground = FindElement<UIElement>(*this, "bmpModalDialogBG");
  m_answered = false;
  m_loaded = true;
  return true;
}

void CTrxNoticeBox::Clear() {
  m_textMessage = nullptr;
  m_boxButtons = nullptr;
  m_btnOk = m_btnCancel = m_btnClose = nullptr;
  m_boxCancelButton = nullptr;
  m_background = nullptr;
  m_modalBackground = nullptr;
  m_modal = m_answered = m_withCancel = m_result = m_loaded = false;
  UISlidingDialog::Clear();
}

bool CTrxNoticeBox::HitTest(float x, float y, const UIPlacement& parent, UIElement** out) {
  if (!m_modal) return UISlidingDialog::HitTest(x, y, parent, out);
  // A modal box reports a hit for any point, so the search stops here and doesn't reach what lies
  // behind. Where no element of the box is under the point, *out becomes null.
  UIElement* hit = nullptr;
  if (out != nullptr && !UISlidingDialog::HitTest(x, y, parent, &hit)) hit = nullptr;
  if (out != nullptr) *out = hit;
  return true;
}

void CTrxNoticeBox::ShowMessage(const char16_t* textKey, bool modal) {
  Present(textKey, modal, false);
}

void CTrxNoticeBox::ShowQuestion(const char16_t* textKey, bool modal) {
  Present(textKey, modal, true);
}

void CTrxNoticeBox::Present(const char16_t* textKey, bool modal, bool withCancel) {
  Open();
  // Without a layout there is nothing to fill in, and the flags keep their former values.
  if (!m_loaded) return;
  if (m_textMessage != nullptr) m_textMessage->SetTextKey(textKey);
  m_modal = modal;
  m_withCancel = withCancel;
  LayOut();
}

void CTrxNoticeBox::LayOut() {
  // Must come first: the background's height below is the sum of this height and that of the
  // buttons, for example 60 + 40 = 100.
  if (m_textMessage != nullptr) m_textMessage->SetHeight(m_textMessage->GetWrappedHeight());
  if (m_background != nullptr) {
    float textHeight = m_textMessage != nullptr ? m_textMessage->GetHeight() : 0;
    float buttonsHeight = m_boxButtons != nullptr ? m_boxButtons->GetHeight() : 0;
    // A window is sized by its client area, so that its frame comes on top of the content; a plain
    // container takes the sum as its height.
    if (UIWindow* window = dynamic_cast<UIWindow*>(m_background))
      window->SetClientSize(window->GetWidth(), textHeight + buttonsHeight);
    else
      m_background->SetHeight(textHeight + buttonsHeight);
  }
  if (m_boxCancelButton != nullptr) {
    if (m_withCancel)
      m_boxCancelButton->WakeUp();
    else
      m_boxCancelButton->Sleep();
  }
  if (m_modalBackground != nullptr) {
    if (m_modal)
      m_modalBackground->WakeUp();
    else
      m_modalBackground->Sleep();
  }
  // Drops the answer to the previous message, so m_result isn't taken for an answer to this one.
  m_answered = false;
}

void CTrxNoticeBox::Answer(bool result) {
  m_answered = true;
  m_result = result;
  Close();
}

bool CTrxNoticeBox::HandleEvent(const UIEvent& event) {
  if (event.GetType() == 0 && event.GetSender() != nullptr) {
    const UIElement* sender = event.GetSender();
    if (sender == m_btnOk) {
      Answer(true);
      return true;
    }
    if (sender == m_btnCancel) {
      Answer(false);
      return true;
    }
    if (sender == m_btnClose) {
      // Closing confirms a plain message (true) but declines a question (false).
      Answer(!m_withCancel);
      return true;
    }
  }
  return UISlidingDialog::HandleEvent(event);
}
