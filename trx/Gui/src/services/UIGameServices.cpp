/*
 * Connects the interface code to the game: missions, campaign, free play, mods and the application
 * window. The bodies here are the answers used while no game is installed: actions do nothing, and
 * questions get neutral values such as false, 0, -1, null or an empty object. A derived class is
 * installed with Set and from then on returned by Get, which otherwise gives the shared default.
 * Guarded numbers also take their storage from whichever services are current when they are set.
 */
#include "Gui/services/UIGameServices.h"

namespace {

UIGameServices g_noGame;
UIGameServices* g_gameServices = nullptr;

}  // namespace

void UIGameServices::EMissionOnClickedElement(const char* /*dialogId*/, const char* /*elementId*/) {
}

void UIGameServices::EMissionOnTextEditFinished(const char* /*dialogId*/,
                                                const char* /*elementId*/) {}

bool UIGameServices::GameExists() {
  return false;
}
int UIGameServices::EMissionGetState() {
  return -1;
}
bool UIGameServices::EMissionIsTutorial() {
  return false;
}
bool UIGameServices::EFreeplayIsRunning() {
  return false;
}
void UIGameServices::GamePause() {}
void UIGameServices::GamePauseByPlayer() {}
void UIGameServices::GameResume() {}
void UIGameServices::GameSetPendingCampaignMission(int /*index*/, bool /*highlight*/) {}
bool UIGameServices::GameHasMission() {
  return false;
}

double UIGameServices::GameGetTime() {
  return 0;
}

int UIGameServices::GameGetTicks() {
  return 0;
}

int UIGameServices::EMissionGetMoney() {
  return 0;
}

bool UIGameServices::EMissionIsCutsceneRunning() {
  return false;
}

BLString UIGameServices::ESquadVehicleCatalogueGetUnitName(int /*vehicleType*/,
                                                           const char* /*personPrototype*/) {
  return BLString();
}

// Answers true, unlike the other yes-or-no questions here: with no mission there is nothing to
// object to a command.
bool UIGameServices::EMissionOnCheckCommand(const char* /*command*/, EGenericObject* /*object*/,
                                            EActor* /*target*/) {
  return true;
}

void UIGameServices::EMissionOnPreCommand(const char* /*command*/, EGenericObject* /*object*/,
                                          EActor* /*target*/) {}

void UIGameServices::EMissionOnPostCommand(const char* /*command*/, EGenericObject* /*object*/,
                                           EActor* /*target*/) {}

void UIGameServices::EVoiceTablePlayCommandVoice(const char* /*command*/,
                                                 const char* /*voiceFolder*/, int /*voiceNumber*/,
                                                 const OstVector_cl& /*position*/) {}

// Stays 0 however often GameIncScrollLock and GameDecScrollLock are called, since this default
// keeps no count.
int UIGameServices::GameGetScrollLock() {
  return 0;
}

void UIGameServices::GameIncScrollLock() {}

void UIGameServices::GameDecScrollLock() {}

UIGameServices::MissionRating UIGameServices::EMissionComputeRating() {
  return MissionRating();
}

BLWString UIGameServices::EMissionGetFailReason() {
  return BLWString();
}

int UIGameServices::ECampaignGetCurrentIndex() {
  return -1;
}

void UIGameServices::ECampaignStartMissionByIndex(int /*index*/, bool /*highlight*/) {}

int UIGameServices::ECampaignGetNextMissionIndex() {
  return -1;
}

int UIGameServices::ECampaignGetMissionBudget(int /*index*/) {
  return 0;
}

void UIGameServices::ECampaignKeepBestScore(int /*index*/, int /*score*/) {}

void UIGameServices::ECampaignSaveProgress() {}

// The award is left as it was, so callers must look at the result before reading it.
bool UIGameServices::EAwardManagerFindAward(int /*missionIndex*/, float /*overall*/,
                                            UIAwardRecord& /*award*/) {
  return false;
}

bool UIGameServices::EAwardManagerFindAwardOfType(int /*type*/, UIAwardRecord& /*award*/) {
  return false;
}

bool UIGameServices::ECampaignHasMedal(int /*type*/) {
  return false;
}

void UIGameServices::ECampaignPlayOutro() {}

// No list can be made without a game; callers have to expect null.
std::unique_ptr<UIHighscoreList> UIGameServices::CreateHighscoreList() {
  return nullptr;
}

int UIGameServices::EFreeplayGetScore() {
  return 0;
}

bool UIGameServices::EFreeplayIsChallenge() {
  return false;
}

BLString UIGameServices::EFreeplayMakeHighscoreCode(const char* /*playerName*/, int /*score*/) {
  return BLString();
}

namespace {

// Keeps the number as an ordinary int, 0 until the first Set. It is the storage used when the
// installed services don't supply their own.
class PlainInt final : public UIGuardedInt {
 public:
  void Set(int value) override { m_value = value; }
  int Get() const override { return m_value; }

 private:
  int m_value = 0;
};

}  // namespace

// Each call makes a new object that belongs to the caller, so two numbers never share storage.
std::unique_ptr<UIGuardedInt> UIGameServices::MakeGuardedInt() {
  return std::make_unique<PlainInt>();
}

void UIGuardedNumber::Set(int value) {
  // A new holder is made at each Set instead of reusing the old one, so the number follows the
  // services installed at that moment. The assignment frees the previous holder.
  m_value = UIGameServices::Get()->MakeGuardedInt();
  // Installed services may return null; the number is then left without a holder and the value is
  // dropped.
  if (m_value != nullptr) m_value->Set(value);
}

void UIGameServices::GameStartFreeplay(bool /*challenge*/) {}
void UIGameServices::GameReset() {}
void UIGameServices::GameClearMission() {}

int UIGameServices::ECampaignGetMissionCount() {
  return 0;
}
// False means that the mission was not filled in. UITrxMissionList::Fill skips such a position.
bool UIGameServices::ECampaignGetMission(int /*position*/, UICampaignMission& /*mission*/) {
  return false;
}
// Negative means no result. The mission list takes 0 and above as a mission with a result, so 0
// here would list missions that have none.
int UIGameServices::ECampaignGetResult(int /*position*/) {
  return -1;
}
bool UIGameServices::ECampaignHasProgress() {
  return false;
}
void UIGameServices::ECampaignResetProgress() {}
void UIGameServices::ECampaignSetMedal(int /*type*/) {}
// The vector is emptied even though nothing is found, so a caller that reuses it doesn't go on
// showing the vehicles of an earlier category.
bool UIGameServices::ESquadVehicleCatalogueGetCategory(const char16_t* /*category*/,
                                                       std::vector<UIVehicleRecord>& vehicles) {
  vehicles.clear();
  return false;
}
int UIGameServices::ESceneCountIntactVehiclesOfPrototype(const char* /*prototype*/) {
  return 0;
}
int UIGameServices::ESquadArrivalsCountOrdered(const char* /*prototype*/) {
  return 0;
}
// Gives -1 where the counts around it give 0, which keeps having no base count distinct from a
// count of zero.
int UIGameServices::EFreeplayGetBaseCount(const char* /*prototype*/) {
  return -1;
}
int UIGameServices::EModManagerGetModCount() {
  return 0;
}
bool UIGameServices::EModManagerGetMod(int /*position*/, UIModRecord& /*mod*/) {
  return false;
}

UIGameServices::FreeplayPrices UIGameServices::EFreeplayGetPrices() {
  return FreeplayPrices();
}

void UIGameServices::EMissionSetMoney(int /*money*/) {}

int UIGameServices::ESceneCountObjectsOfPrototype(const char* /*prototype*/) {
  return 0;
}

void UIGameServices::ESquadArrivalsOrder(const UISquadOrder& /*order*/) {}
void UIGameServices::EModManagerSelectMod(const char16_t* /*name*/) {}
void UIGameServices::EModManagerRescan() {}

// Both outputs are written, so a caller's variables are defined even without a desktop.
// PublishScore uses a size only if both parts are above 0 and otherwise keeps the resolution it
// has.
void UIGameServices::AppGetDesktopSize(int& width, int& height) {
  width = 0;
  height = 0;
}

bool UIGameServices::AppShadowsSupported() {
  return false;
}

bool UIGameServices::QuenvikWrapperChangeScreenMode() {
  return false;
}

void UIGameServices::GameUpdateScreenMaskSize() {}
void UIGameServices::AppMinimizeWindow() {}
void UIGameServices::AppSleep(int /*milliseconds*/) {}
// Returns at once, as AppSleep does, so PublishScore run against this default goes through its
// steps without pausing.
void UIGameServices::AppWaitForWindowReturn() {}

// Never null, which is why callers such as PublishScore use the result untested. The choice is
// made at each call, so a pointer kept across a Set may be out of date.
UIGameServices* UIGameServices::Get() {
  return g_gameServices != nullptr ? g_gameServices : &g_noGame;
}

// Stores the pointer without taking ownership: the installer must keep the object alive and call
// Set with null before destroying it.
void UIGameServices::Set(UIGameServices* services) {
  g_gameServices = services;
}
