/*
 * Runs three dialogs: a tip box that fits itself to its text, an award popup, and a prompt that
 * pauses the game until a button is chosen. LoadLayout finds controls by name and keeps raw
 * pointers to them, and Clear nulls these before the base class clears. HandleEvent compares an
 * event's sender with those pointers and hands whatever it does not recognise to the base class.
 */
#include "Gui/screens/CTrxTips.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/services/UIGameServices.h"

namespace {

CTrxTrophy g_trophy;
CTrxFreeplayQuit g_freeplayQuit;

constexpr float kScreenHeight = 768.0f;

}  // namespace

CTrxTrophy& TheTrophy() {
  return g_trophy;
}

CTrxFreeplayQuit& TheFreeplayQuit() {
  return g_freeplayQuit;
}

// --- Tips ---

bool CTrxTips::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_background = FindElement<UIContainer>(*this, "background");
  m_text = FindElement<UIStaticText>(*this, "text");
  m_close = FindElement<UIGeneralButton>(*this, "closebutton");
  return true;
}

void CTrxTips::Clear() {
  m_background = nullptr;
  m_text = nullptr;
  m_close = nullptr;
  UISlidingDialog::Clear();
}

bool CTrxTips::HandleEvent(const UIEvent& event) {
  // m_close is null before loading and after Clear, so the null test stops an event without a
  // sender from matching it.
  if (event.GetType() == 0 && event.GetSender() != nullptr && event.GetSender() == m_close) {
    Sleep();
    return true;
  }
  return UISlidingDialog::HandleEvent(event);
}

void CTrxTips::SetTip(const char16_t* textKey) {
  if (m_text == nullptr) return;
  m_text->SetTextKey(textKey != nullptr ? textKey : u"");
  // The text element as tall as its wrapped lines, so none is cut off.
  const float width = m_text->GetWidth();
  // Measured after SetTextKey, so the height belongs to the new text.
  const float height = m_text->GetWrappedHeight();
  m_text->SetHeight(height);
  if (m_background == nullptr) return;
  if (auto* window = dynamic_cast<UIWindow*>(m_background)) {
    window->SetClientSize(width, height);
  } else {
    // A plain box keeps the text's margins around it.
    float x = 0, y = 0;
    m_text->GetPos(x, y);
    // Text of 400 by 90 at (20, 15) gives a box of 440 by 120.
    m_background->SetSize(width + 2 * x, height + 2 * y);
  }
  // Needs the new background height, so it follows the resize: a height of 120 gives y = 324.
  SetPosY((kScreenHeight - m_background->GetHeight()) * 0.5f);
}

// --- Trophy ---

bool CTrxTrophy::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_text = FindElement<UIStaticText>(*this, "textAward");
  m_picture = FindElement<UIStaticBitmap>(*this, "bmpAwardBackground");
  m_close = FindElement<UIGeneralButton>(*this, "btnClose");
  return true;
}

void CTrxTrophy::Clear() {
  m_text = nullptr;
  m_picture = nullptr;
  m_close = nullptr;
  UIModalDialog::Clear();
}

bool CTrxTrophy::HandleEvent(const UIEvent& event) {
  if (event.GetType() == 0 && event.GetSender() != nullptr && event.GetSender() == m_close) {
    Close();
    return true;
  }
  return UIModalDialog::HandleEvent(event);
}

void CTrxTrophy::ShowAward(const char16_t* nameKey, const char* picture) {
  Open();
  if (m_text != nullptr) m_text->SetTextKey(nameKey != nullptr ? nameKey : u"");
  // A null or empty picture name leaves the current bitmap in place.
  if (m_picture != nullptr && picture != nullptr && picture[0] != '\0')
    m_picture->ChangeBitmap(picture, true);
}

void CTrxTrophy::ShowAward(const UIAwardRecord& award) {
  ShowAward(award.textKey.GetText(), award.image.GetText());
}

// --- Free-play quit ---

bool CTrxFreeplayQuit::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_continue = FindElement<UIGeneralButton>(*this, "btnContinue");
  m_finish = FindElement<UIGeneralButton>(*this, "btnFinish");
  m_mainMenu = FindElement<UIGeneralButton>(*this, "btnMainMenu");
  return true;
}

void CTrxFreeplayQuit::Clear() {
  m_continue = m_finish = m_mainMenu = nullptr;
  UIModalDialog::Clear();
}

bool CTrxFreeplayQuit::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  // Filtering out null senders here keeps the comparisons below from matching a button pointer
  // that is null.
  if (event.GetType() != 0 || sender == nullptr) return UIModalDialog::HandleEvent(event);
  if (sender == m_continue) {
    Deactivate();
    return true;
  }
  if (sender == m_finish) {
    Deactivate();
    // The game is already resumed by Deactivate when the finish call is made.
    UIGameServices::Get()->EFreeplayFinish(kFinishReason, u"");
    return true;
  }
  if (sender == m_mainMenu) {
    Deactivate();
    // The cast gives null if the slot is empty or holds no UIDialog; the prompt then closes
    // without opening a menu.
    if (auto* menu = dynamic_cast<UIDialog*>(GuiGetScreen(GuiSlot::kMainMenu))) menu->Open();
    return true;
  }
  return UIModalDialog::HandleEvent(event);
}

// Pauses the game, so it must be paired with Deactivate, which resumes it. Putting the prompt to
// sleep by Sleep alone would skip GameResume.
void CTrxFreeplayQuit::Activate() {
  WakeUp();
  if (UIManager* manager = UIManager::Existing())
    if (UICursor* cursor = manager->GetCursor()) cursor->Unfreeze();
  BringToFront();
  UIGameServices::Get()->GamePause();
}

void CTrxFreeplayQuit::Deactivate() {
  Sleep();
  UIGameServices::Get()->GameResume();
}
