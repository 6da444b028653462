// CTrxCampaignMenu: the screen behind the main menu's "startgame" button
// ("base:UI/Game/MainMenu/campaignmenu.xml"). It lists the campaign's
// missions reached so far, starts a new campaign (asking first when there is
// progress), continues with the next mission, replays the chosen one and
// shows the medals won. Starting a mission closes the main menu and this
// menu and leaves the mission to the Game controller's next tick. One static
// object, TheCampaignMenu, lives for the whole run.
#pragma once

#include "Gui/widgets/UISlidingDialog.h"

class UIButton;
class UITrxMissionList;

class CTrxCampaignMenu : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MainMenu/campaignmenu.xml";
  static constexpr int kMedalButtons = 6;
  // The medal buttons' ids by medal type 1-6.
  static const char* const kMedalIds[kMedalButtons];

  // The eleven elements found; OK disabled.
  bool LoadLayout() override;
  void Clear() override;
  // After the children's: the list refilled, continue and the medals set.
  void OnShow() override;
  // OK enabled exactly while a mission is selected.
  void Update() override;
  bool HandleEvent(const UIEvent& event) override;

  int GetNextMission() const { return m_nextMission; }
  UITrxMissionList* GetMissionList() const { return m_list; }

 private:
  void StartCampaignMission(int index, bool highlight);
  void NewCampaign();

  UIButton* m_ok = nullptr;
  UIButton* m_cancel = nullptr;
  UIButton* m_newCampaign = nullptr;
  UIButton* m_continue = nullptr;
  UITrxMissionList* m_list = nullptr;
  UIButton* m_medals[kMedalButtons] = {};
  int m_nextMission = -1;
  // While the question box asks whether to start anew.
  bool m_asking = false;
};

CTrxCampaignMenu& TheCampaignMenu();
