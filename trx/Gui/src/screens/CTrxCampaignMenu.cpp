/*
 * Runs the campaign menu, where the player picks a mission, continues, starts anew or looks at a
 * medal. OnShow refills the list and sets the buttons from the game's progress, and Update keeps
 * the OK button in step with the selection. Starting a mission closes the menus and leaves its
 * index with the game services. A new campaign over existing progress first goes through the
 * shared question box, whose answer arrives as a later event.
 */
#include "Gui/screens/CTrxCampaignMenu.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxNotice.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/services/UIGameServices.h"
#include "Gui/widgets/UITrxMissionList.h"

namespace {

CTrxCampaignMenu g_campaignMenu;

// The campaign's first mission, where a new campaign starts.
constexpr int kFirstMission = 1;

}  // namespace

// The order is significant: the button at index i stands for medal type i + 1, so btnAwardPolice
// at index 1 is type 2.
const char* const CTrxCampaignMenu::kMedalIds[kMedalButtons] = {
    "btnAwardAmbulance", "btnAwardPolice",          "btnAwardFire",
    "btnAwardDog",       "btnAwardCivilProtection", "btnAwardSpecial"};

CTrxCampaignMenu& TheCampaignMenu() {
  return g_campaignMenu;
}

bool CTrxCampaignMenu::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_ok = FindElement<UIButton>(*this, "btnOk");
  m_cancel = FindElement<UIButton>(*this, "btnCancel");
  m_newCampaign = FindElement<UIButton>(*this, "btnNewCampaign");
  m_continue = FindElement<UIButton>(*this, "btnContinueCampaign");
  m_list = FindElement<UITrxMissionList>(*this, "listMissions");
  for (int i = 0; i < kMedalButtons; ++i) m_medals[i] = FindElement<UIButton>(*this, kMedalIds[i]);
  // Nothing is selected yet; Update enables the button once something is.
  if (m_ok != nullptr) m_ok->Disable();
  return true;
}

void CTrxCampaignMenu::Clear() {
  m_ok = m_cancel = m_newCampaign = m_continue = nullptr;
  m_list = nullptr;
  // A reference to the pointer, so the array's own entries are cleared and not copies.
  for (UIButton*& medal : m_medals) medal = nullptr;
  m_asking = false;
  UISlidingDialog::Clear();
}

void CTrxCampaignMenu::OnShow() {
  UISlidingDialog::OnShow();
  UIGameServices* game = UIGameServices::Get();
  // Fill also returns the mission to continue with; a negative value means none. The continue
  // button uses this stored value later.
  m_nextMission = m_list != nullptr ? m_list->Fill() : -1;
  if (m_list != nullptr) m_list->Refresh(true);
  if (m_continue != nullptr) {
    if (m_nextMission >= 0 && game->ECampaignHasProgress())
      m_continue->Enable();
    else
      m_continue->Disable();
  }
  for (int i = 0; i < kMedalButtons; ++i) {
    UISetAwake(m_medals[i], game->ECampaignHasMedal(i + 1));
  }
}

void CTrxCampaignMenu::Update() {
  UISlidingDialog::Update();
  if (m_ok == nullptr) return;
  const bool selected = m_list != nullptr && m_list->GetSelected() >= 0;
  // The state is compared first, so Enable and Disable are called on a change and not on every
  // update.
  if (selected && m_ok->GetState() == UISelectable::kDisabled)
    m_ok->Enable();
  else if (!selected && m_ok->GetState() != UISelectable::kDisabled)
    m_ok->Disable();
}

// Does not start the mission itself: it closes both menus and hands the index over as pending.
void CTrxCampaignMenu::StartCampaignMission(int index, bool highlight) {
  if (auto* mainMenu = GuiGetScreenAs<UIDialog>(GuiSlot::kMainMenu)) mainMenu->Close();
  Close();
  UIGameServices::Get()->GameSetPendingCampaignMission(index, highlight);
}

void CTrxCampaignMenu::NewCampaign() {
  // Must come before the mission is handed over, so the campaign starts from cleared progress.
  UIGameServices::Get()->ECampaignResetProgress();
  StartCampaignMission(kFirstMission, true);
}

bool CTrxCampaignMenu::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  UIGameServices* game = UIGameServices::Get();
  // Other screens can use the same question box, so m_asking marks the answer as this menu's own.
  // The test stands before the type 0 check, which would send the answer to the base class.
  if (event.GetType() == 5 && sender == &TheQuestionBox() && m_asking) {
    m_asking = false;
    // Ends the Sleep from when the question was asked; after a no the menu simply goes on, with
    // the progress untouched.
    WakeUp();
    if (TheQuestionBox().GetResult()) NewCampaign();
    return true;
  }
  if (event.GetType() != 0 || sender == nullptr) return UISlidingDialog::HandleEvent(event);
  if (sender == m_ok) {
    const UITrxMissionItem* item =
        m_list != nullptr ? m_list->GetListItem(m_list->GetSelected()) : nullptr;
    // Without a list or a selected item the click is used up and nothing starts.
    if (item != nullptr) StartCampaignMission(item->mission.index, false);
    return true;
  }
  if (sender == m_cancel) {
    Close();
    return true;
  }
  if (sender == m_newCampaign) {
    // Only existing progress needs the question, since NewCampaign wipes it.
    if (game->ECampaignHasProgress()) {
      Sleep();
      m_asking = true;
      TheQuestionBox().Ask(u"ID_STATIC_CAMPAIGN", u"ID_STATIC_REALLY_START_NEW_CAMPAIGN");
    } else {
      NewCampaign();
    }
    return true;
  }
  if (sender == m_continue) {
    StartCampaignMission(m_nextMission, true);
    return true;
  }
  for (int i = 0; i < kMedalButtons; ++i) {
    // The sender is not null here, so a medal button missing from the layout cannot match.
    if (sender != m_medals[i]) continue;
    UIAwardRecord award;
    auto* trophy = dynamic_cast<GuiTrophyRole*>(GuiGetStaticScreen(GuiStatic::kTrophy));
    // The lookup fills the award, which is shown only if it was found and the trophy screen
    // exists; the click counts as handled either way.
    if (game->EAwardManagerFindAwardOfType(i + 1, award) && trophy != nullptr)
      trophy->ShowAward(award);
    return true;
  }
  return UISlidingDialog::HandleEvent(event);
}
