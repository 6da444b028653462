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
int64_t UIGameServices::GameGetTickCount() {
  return 0;
}
void UIGameServices::GameResume() {}
void UIGameServices::GameSetPendingCampaignMission(int /*index*/, bool /*highlight*/) {}

int UIGameServices::ECampaignGetMissionCount() {
  return 0;
}
bool UIGameServices::ECampaignGetMission(int /*position*/, UICampaignMission& /*mission*/) {
  return false;
}
int UIGameServices::ECampaignGetResult(int /*position*/) {
  return -1;
}
bool UIGameServices::ECampaignHasProgress() {
  return false;
}
void UIGameServices::ECampaignResetProgress() {}
bool UIGameServices::ECampaignHasMedal(int /*type*/) {
  return false;
}
void UIGameServices::ECampaignSetMedal(int /*type*/) {}
void UIGameServices::ECampaignSaveProgress() {}
int UIGameServices::ECampaignGetNextMissionIndex() {
  return -1;
}
void UIGameServices::ECampaignStartMissionByIndex(int /*index*/, bool /*highlight*/) {}
void UIGameServices::ECampaignPlayOutro() {}
bool UIGameServices::EAwardManagerFindAward(int /*type*/, UIAwardRecord& /*award*/) {
  return false;
}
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
int UIGameServices::EFreeplayGetBaseCount(const char* /*prototype*/) {
  return -1;
}
int UIGameServices::EModManagerGetModCount() {
  return 0;
}
bool UIGameServices::EModManagerGetMod(int /*position*/, UIModRecord& /*mod*/) {
  return false;
}

UIGameServices* UIGameServices::Get() {
  return g_gameServices != nullptr ? g_gameServices : &g_noGame;
}

void UIGameServices::Set(UIGameServices* services) {
  g_gameServices = services;
}
