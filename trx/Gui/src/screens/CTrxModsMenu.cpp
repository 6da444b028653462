/*
 * Lets the player choose a mod from a list and loads the choice. Update watches the list's
 * selection and shows the mod's details, enabling OK only while a mod with readable texts is
 * selected. OK selects the mod, rescans and refills the list while the menu music is stopped, then
 * closes; Cancel only closes.
 */
#include "Gui/screens/CTrxModsMenu.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/widgets/GuiModListRole.h"
#include "Gui/services/UIGameServices.h"
#include "Gui/widgets/UITrxScrollText.h"
#include "baselib/xml/StringTableManager.h"

namespace {

void SetEnabled(UIButton* button, bool enabled) {
  if (button == nullptr) return;
  if (enabled)
    button->Enable();
  else
    button->Disable();
}

CTrxMainMenu* MainMenu() {
  return GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu);
}

CTrxModsMenu g_modsMenu;

}  // namespace

BLWString CTrxModsMenu::InfoText(const char16_t* name, const char16_t* author,
                                 const char16_t* description) {
  // Captions come from the string table and the values from the mod, in pairs of three; the order
  // of the arguments must follow the format string.
  StringTableManager& strings = StringTableManager::GetInstance();
  // The line breaks are the scrolling text's escapes, a backslash and an n.
  return BLWString(
      u"\u00a7(0)%s: \u00a7(1)%s\\n\u00a7(0)%s: \u00a7(1)%s\\n\u00a7(0)%s: \u00a7(1)%s",
      strings.GetString(u"ID_MOD_INFO_NAME"), name, strings.GetString(u"ID_MOD_INFO_AUTHOR"),
      author, strings.GetString(u"ID_MOD_INFO_DESCRIPTION"), description);
}

bool CTrxModsMenu::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_btnOk = FindElement<UIButton>(*this, "btnOk");
  m_btnCancel = FindElement<UIButton>(*this, "btnCancel");
  // Stays null when the element is absent or does not act as a mod list; Update then does nothing
  // and OK remains disabled.
  m_list = dynamic_cast<GuiModListRole*>(FindElement<UIElement>(*this, "listMods"));
  m_info = FindElement<UITrxScrollText>(*this, "scrollTextInfo");
  SetEnabled(m_btnOk, false);
  if (m_list != nullptr) m_list->FillMods();
  // -1 stands for no selection and fits the state set here, with OK disabled and the info text
  // asleep.
  m_lastSelection = -1;
  if (m_info != nullptr) m_info->Sleep();
  return true;
}

void CTrxModsMenu::Clear() {
  m_btnOk = m_btnCancel = nullptr;
  m_list = nullptr;
  m_info = nullptr;
  m_lastSelection = -1;
  UISlidingDialog::Clear();
}

void CTrxModsMenu::Update() {
  UISlidingDialog::Update();
  if (m_list == nullptr) return;
  int selection = m_list->GetSelectedMod();
  // All negative values become -1, so they do not pass for a change among themselves.
  if (selection < 0) selection = -1;
  if (selection == m_lastSelection) return;
  // Stored before the texts are fetched, so a mod whose texts fail is not asked for again each
  // frame.
  m_lastSelection = selection;
  BLWString name, author, description;
  if (selection < 0 || !m_list->GetModTexts(selection, name, author, description)) {
    if (m_info != nullptr) m_info->Sleep();
    SetEnabled(m_btnOk, false);
    return;
  }
  if (m_info != nullptr) {
    m_info->SetText(InfoText(name, author, description).GetText());
    m_info->WakeUp();
  }
  SetEnabled(m_btnOk, true);
}

bool CTrxModsMenu::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  if (event.GetType() == 0 && sender != nullptr && sender == m_btnOk) {
    // These are filled before the list is cleared, because the name is still needed for the
    // selection. If nothing could be read, no mod is selected but the rescan still runs.
    BLWString name, author, description;
    const bool picked = m_list != nullptr &&
                        m_list->GetModTexts(m_list->GetSelectedMod(), name, author, description);
    CTrxMainMenu* menu = MainMenu();
    if (menu != nullptr) menu->StopBackgroundMusic();
    UIGameServices* game = UIGameServices::Get();
    if (picked) game->EModManagerSelectMod(name.GetText());
    // The list's copies go before the mod manager frees its records.
    if (m_list != nullptr) m_list->ClearMods();
    game->EModManagerRescan();
    if (m_list != nullptr) m_list->FillMods();
    if (menu != nullptr) menu->StartBackgroundMusic();
    Close();
    return true;
  }
  if (event.GetType() == 0 && sender != nullptr && sender == m_btnCancel) {
    Close();
    return true;
  }
  return UISlidingDialog::HandleEvent(event);
}

CTrxModsMenu& TheModsMenu() {
  return g_modsMenu;
}
