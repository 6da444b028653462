// ECampaign: the ordered list of scripted campaign missions ("mod:/Specs/
// campaign.xml") and the player's progress in it: the best score of each
// mission and the medals won, kept in "campaignprogress.xml" in the save
// folder (the active mod's own "Save" folder, or the per-user save device
// while no mod is active). It starts a campaign mission by its index,
// finds the next one and plays the outro after the last. While it exists
// it answers the Game controller's campaign questions (GameCampaignServices).
//
// campaign.xml: any root element whose `mission` children are the records:
// `name`, `index` (the previous index + 1), `order` (the previous index),
// `map`, `script`, `video`, `budget` (999999 also for -1) and `final`.
// campaignprogress.xml: <progress><missions><mission index score/>...
// </missions><medals><medal type/>...</medals></progress>.
//
// Main thread only.
#pragma once

#include "Game/campaign/GameCampaign.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include <vector>

class XmlElement;

struct ECampaignMission {
  BLWString name;
  int index = 1;
  int order = 0;
  BLString map;
  BLString script;
  BLString video;
  int budget = 999999;
  bool final = false;
};

// What a campaign start and the outro ask of the screens and the sound
// beyond the Game's own interfaces. Installed by the user interface and the
// audio; until then nothing shows, and videos play full screen.
class ECampaignScreens {
 public:
  virtual ~ECampaignScreens() = default;
  // The scene's sounds and the music stop.
  virtual void StopSounds() {}
  virtual void PlayVideo(const char* file);
  // The objectives screen shows the new mission; an order of 99999 hides it
  // and the mission panel.
  virtual void RefreshObjectives() {}
  virtual void HideObjectivesAndMissionPanel() {}
  // After the outro: the in-game interface closes and the screen after the
  // campaign opens.
  virtual void ShowCampaignEnd() {}

  // Never null; Set(nullptr) installs the default again.
  static ECampaignScreens* Get();
  static void Set(ECampaignScreens* screens);
};

class ECampaign : public BLSingleton, public GameCampaignServices {
 public:
  static constexpr int kNoFinalMission = 99999;
  static constexpr int kMedalCount = 7;
  static constexpr int kDefaultBudget = 999999;
  static constexpr const char* kProgressFile = "campaignprogress.xml";

  // Installs itself as the Game's campaign.
  ECampaign();
  ~ECampaign() override;

  // The program's campaign (null when memory runs out).
  static ECampaign* MakeDefault();
  // The campaign made last and not yet destroyed; null while none exists.
  static ECampaign* GetInstance();

  // Reads the list ("?Could not load campaign data", "?Error in campaign
  // data": false, the list empty), then the progress.
  virtual bool Load(const char* file);
  // Every score and medal reset, then what the progress file holds (index
  // inside the scores, medal types 0-6).
  void LoadProgress();
  // Writes the file (temporary name, then renamed); false with its "?" line
  // when it could not be written.
  bool SaveProgress();
  // Reads and writes the progress of a document's root element.
  void ReadProgress(const XmlElement& root);
  void WriteProgress(XmlElement* root) const;
  void ResetProgress();
  // Every score 100, every medal.
  void UnlockAll();
  bool HasProgress() const;

  const std::vector<ECampaignMission>& GetMissions() const { return m_missions; }
  // The first record with the index or order; null for -1 or none.
  const ECampaignMission* GetMission(int index) const;
  const ECampaignMission* GetMissionByOrder(int order) const;
  const ECampaignMission* GetCurrentMission() const { return GetMission(m_currentIndex); }
  int GetFinalMissionIndex() const { return m_finalIndex; }

  // -1 (and false, nothing changed) outside the scores.
  int GetScore(int index) const;
  bool IsUnplayed(int index) const;
  // The higher of the old and the new score of the current mission.
  void SetScore(int score);
  // The records up to and including the first final one (all without one).
  int CountUntilFinal() const;

  // Medals by type 0-6 (others: nothing, false).
  void SetMedal(int type, bool won);
  bool HasMedal(int type) const;
  bool HasAllDepartmentMedals() const;

  // Loading screen, intro video, reset, script, map, money (twice the
  // budget at tx_difficulty 0), bindings and screens; false, nothing
  // changed, for an index no record has or without a Game.
  bool StartMissionByIndex(int index, bool highlightNew) override;
  // "base:/Video/outro.mpg", then the screen after the campaign.
  void PlayOutro();
  // The map screen takes the scene's map.
  void ApplyMapSettings();

  // --- GameCampaignServices ---
  int GetNextMissionIndex() const override;
  int GetCurrentMissionIndex() const override { return m_currentIndex; }
  void SetCurrentMissionIndex(int index) override { m_currentIndex = index; }
  bool IsMissionScript(const char* scriptName) const override;
  bool GetMissionName(BLWString* name) const override;
  bool GetMissionByIndex(int index, BLWString* name) const override;
  int GetCurrentMissionBudget() const override;

 private:
  void ReadMission(const XmlElement& element, ECampaignMission* previous);

  std::vector<ECampaignMission> m_missions;
  int m_currentIndex = -1;
  int m_finalIndex = kNoFinalMission;
  bool m_medals[kMedalCount] = {};
  std::vector<int> m_scores;
};
