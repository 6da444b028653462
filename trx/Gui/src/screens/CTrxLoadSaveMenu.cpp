/*
 * Drives the dialog for loading and saving games and the small panel that names the savegame being
 * loaded. Which of the two jobs the OK button does depends on the load and save toggles, which
 * LoadMode and SaveMode flip together with the list. An overwrite goes through the shared question
 * box, so a save may finish in a later event than the click that began it. Element pointers come
 * from LoadLayout, may be null, and are dropped in Clear.
 */
#include "Gui/screens/CTrxLoadSaveMenu.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxLoadingScreen.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/CTrxNotice.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/services/UIGameServices.h"
#include "Gui/widgets/UITrxSaveGameList.h"
#include "world/scene/ESaveGame.h"

namespace {

CTrxLoadSaveMenu g_loadSaveMenu;
CTrxLoadingSavegame g_loadingSavegame;

// Calls Enable or Disable only when the state really changes, because Update runs this repeatedly.
void EnableWhen(UIButton* button, bool enabled) {
  if (button == nullptr) return;
  const bool disabled = button->GetState() == UISelectable::kDisabled;
  if (enabled && disabled)
    button->Enable();
  else if (!enabled && !disabled)
    button->Disable();
}

}  // namespace

CTrxLoadSaveMenu& TheLoadSaveMenu() {
  return g_loadSaveMenu;
}

CTrxLoadingSavegame& TheLoadingSavegame() {
  return g_loadingSavegame;
}

bool CTrxLoadSaveMenu::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_ok = FindElement<UIButton>(*this, "btnOk");
  m_cancel = FindElement<UIButton>(*this, "btnCancel");
  m_load = FindElement<UIToggleButton>(*this, "btnLoad");
  m_save = FindElement<UIToggleButton>(*this, "btnSave");
  m_power = FindElement<UIButton>(*this, "power");
  m_list = FindElement<UITrxSaveGameList>(*this, "listSavegames");
  if (m_ok != nullptr) m_ok->Disable();
  if (m_list != nullptr) m_list->Rescan();
  // Without a savable mission the save toggle is disabled and the dialog starts in load mode. The
  // list must have been rescanned before either mode is set on it.
  if (CanSaveGame()) {
    SaveMode();
  } else {
    if (m_save != nullptr) m_save->Disable();
    LoadMode();
  }
  return true;
}

// The pointers refer to elements of the loaded layout, so they go together with it. Dropping
// m_asking makes a late answer from the question box count as somebody else's.
void CTrxLoadSaveMenu::Clear() {
  m_ok = m_cancel = m_power = nullptr;
  m_load = m_save = nullptr;
  m_list = nullptr;
  m_asking = false;
  UISlidingDialog::Clear();
}

void CTrxLoadSaveMenu::LoadMode() {
  if (m_load != nullptr) m_load->SetValue(true);
  if (m_save != nullptr) m_save->SetValue(false);
  if (m_list != nullptr) m_list->LeaveSaveMode();
}

void CTrxLoadSaveMenu::SaveMode() {
  if (m_load != nullptr) m_load->SetValue(false);
  if (m_save != nullptr) m_save->SetValue(true);
  if (m_list != nullptr) m_list->EnterSaveMode();
}

void CTrxLoadSaveMenu::OnShow() {
  UISlidingDialog::OnShow();
  UIGameServices* game = UIGameServices::Get();
  // GameExists guards the state query. Any state from 0 up enables the button, whereas saving
  // needs exactly 0.
  EnableWhen(m_power, game->GameExists() && game->EMissionGetState() >= 0);
}

void CTrxLoadSaveMenu::Update() {
  UISlidingDialog::Update();
  const bool modeOn =
      (m_load != nullptr && m_load->GetValue()) || (m_save != nullptr && m_save->GetValue());
  // A negative selection means no entry is chosen, so OK has nothing to act on.
  if (modeOn) EnableWhen(m_ok, m_list != nullptr && m_list->GetSelected() >= 0);
}

void CTrxLoadSaveMenu::Save() {
  if (m_list == nullptr) return;
  const UITrxSaveEntry* entry = m_list->GetEntry(m_list->GetSelected());
  if (entry == nullptr) return;
  // The commit comes before the entry's fields are read, so SaveGame gets the path and comment as
  // they stand afterwards.
  m_list->CommitName();
  SaveGame(entry->path, entry->header.comment);
  Close();
}

void CTrxLoadSaveMenu::Load() {
  const UITrxSaveEntry* entry =
      m_list != nullptr ? m_list->GetEntry(m_list->GetSelected()) : nullptr;
  if (entry == nullptr) return;
  // A copy, so the path does not depend on the list entry while the game loads.
  const BLString path = entry->path;
  auto* mainMenu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu);
  if (mainMenu != nullptr) mainMenu->StopBackgroundMusic();
  LoadGame(path);
  // Closing the main menu also resumes the game and its soundtrack, so it is done only if that
  // menu is on screen. Its own music was stopped above, and stopping twice is harmless.
  if (mainMenu != nullptr && mainMenu->GetParent() != nullptr) mainMenu->Close();
  Close();
}

bool CTrxLoadSaveMenu::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  // The main menu uses the same question box, so m_asking tells whether this answer belongs here.
  // WakeUp undoes the Sleep made before asking, whatever the answer was.
  if (event.GetType() == 5 && sender == &TheQuestionBox() && m_asking) {
    m_asking = false;
    WakeUp();
    if (TheQuestionBox().GetResult()) Save();
    return true;
  }
  // A null sender must not get past here: it would equal the pointer of any button the layout
  // lacks.
  if (event.GetType() != 0 || sender == nullptr) return UISlidingDialog::HandleEvent(event);
  if (sender == m_cancel) {
    Close();
    return true;
  }
  if (sender == m_ok) {
    if (m_save != nullptr && m_save->GetValue()) {
      const UITrxSaveEntry* entry =
          m_list != nullptr ? m_list->GetEntry(m_list->GetSelected()) : nullptr;
      // Only an existing savegame needs the question; a new entry is written at once.
      if (entry != nullptr && !entry->isNew) {
        Sleep();
        m_asking = true;
        TheQuestionBox().Ask(u"ID_STATIC_LOADSAVE", u"ID_LOADSAVE_REALLYOVERWRITE");
      } else {
        Save();
      }
    } else {
      Load();
    }
    return true;
  }
  if (sender == m_load) {
    LoadMode();
    return true;
  }
  if (sender == m_save) {
    SaveMode();
    return true;
  }
  if (sender == m_power) {
    if (auto* mainMenu = GuiGetScreenAs<UIDialog>(GuiSlot::kMainMenu))
      if (mainMenu->GetParent() != nullptr) mainMenu->Close();
    Close();
    return true;
  }
  return UISlidingDialog::HandleEvent(event);
}

bool CTrxLoadingSavegame::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_name = FindElement<UIStaticText>(*this, "name");
  m_time = FindElement<UIStaticText>(*this, "creationTime");
  return true;
}

void CTrxLoadingSavegame::Clear() {
  m_name = m_time = nullptr;
  UISlidingDialog::Clear();
}

void CTrxLoadingSavegame::SetName(const BLWString& name) {
  if (m_name != nullptr) m_name->SetText(name);
}

void CTrxLoadingSavegame::SetCreationTime(const BLWString& time) {
  if (m_time != nullptr) m_time->SetText(time);
}

// A parent means the panel is already on screen, so repeated calls do not open it twice.
void CTrxLoadingSavegame::OpenForLoading() {
  if (GetParent() == nullptr) Open();
}

void CTrxLoadingSavegame::ShowLoading(const BLWString& name, const char* time) {
  SetName(name);
  BLString narrow(time != nullptr ? time : "");
  SetCreationTime(BLWString(narrow.ToWide()));
  // Draws straight away, so the new texts show before the caller goes on with its work.
  CTrxLoadingScreen::PresentOneFrame();
}

void CTrxLoadingSavegame::CloseForLoading() {
  if (GetParent() != nullptr) Close();
}
