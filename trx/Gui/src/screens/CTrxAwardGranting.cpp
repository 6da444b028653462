/*
 * Presents a campaign medal and leads the player on from it. ShowAward records the medal, fills in
 * the text and picture and wakes the dialog; HandleEvent then answers the buttons. While a next
 * mission exists, the buttons for it and for the main menu are awake; after the last mission only
 * the continue button is, and it plays the outro.
 */
#include "Gui/screens/CTrxAwardGranting.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/services/UIAudioServices.h"
#include "Gui/services/UIGameServices.h"

namespace {

CTrxAwardGranting g_awardGranting;

}  // namespace

CTrxAwardGranting& TheAwardGranting() {
  return g_awardGranting;
}

// Fails only if the file does not load; a text or picture that was not found is skipped in
// ShowAward.
bool CTrxAwardGranting::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_text = FindElement<UIStaticText>(*this, "textAward");
  m_picture = FindElement<UIStaticBitmap>(*this, "bmpAwardBackground");
  m_mainMenu = FindElement<UIButton>(*this, "btnMainMenu");
  m_nextMission = FindElement<UIButton>(*this, "btnNextMission");
  m_continue = FindElement<UIButton>(*this, "btnContinue");
  return true;
}

void CTrxAwardGranting::Clear() {
  // These point into the layout, so they are dropped before the base class clears it.
  m_text = nullptr;
  m_picture = nullptr;
  m_mainMenu = m_nextMission = m_continue = nullptr;
  UIModalDialog::Clear();
}

void CTrxAwardGranting::ShowAward(const UIAwardRecord& award) {
  UIGameServices* game = UIGameServices::Get();
  // The medal must be set before the save, or the saved progress would lack it.
  game->ECampaignSetMedal(award.type);
  game->ECampaignSaveProgress();
  if (m_text != nullptr) m_text->SetTextKey(award.textKey.GetText());
  // An award without an image keeps the picture shown before.
  if (m_picture != nullptr && award.image.Length() > 0)
    m_picture->ChangeBitmap(award.image.GetText(), false);
  const bool last = game->ECampaignGetNextMissionIndex() == -1;
  UISetAwake(m_nextMission, !last);
  UISetAwake(m_mainMenu, !last);
  UISetAwake(m_continue, last);
  WakeUp();
  if (UIContainer* parent = GetParent()) parent->MoveChildToFront(this);
}

bool CTrxAwardGranting::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  if (event.GetType() != 0 || sender == nullptr) return UIModalDialog::HandleEvent(event);
  UIGameServices* game = UIGameServices::Get();
  if (sender == m_mainMenu) {
    Sleep();
    UIAudioServices::Get()->ASoundtrackPlayerStop();
    if (auto* menu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu)) menu->Open();
    return true;
  }
  if (sender == m_nextMission) {
    Sleep();
    const int next = game->ECampaignGetNextMissionIndex();
    // The index is asked for again at the click, and -1 starts nothing.
    if (next != -1) game->ECampaignStartMissionByIndex(next, false);
    return true;
  }
  if (sender == m_continue) {
    Sleep();
    game->ECampaignPlayOutro();
    return true;
  }
  return UIModalDialog::HandleEvent(event);
}
