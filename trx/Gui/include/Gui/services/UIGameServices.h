// UIGameServices: what the screens ask of the running game (the Game
// controller, its mission, the campaign, free play and the mods), each
// operation named after the game's class that answers it. The default
// answers as when no game runs; the program installs the game's, tests a
// recording fake. Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "ostra71/math/OstVector.h"

#include <memory>

class EActor;
class EGenericObject;

// The ten best free-play challenge results as the highscore screens reach
// them (the Game's highscore table in the program, a fake in tests).
class UIHighscoreList {
 public:
  struct Row {
    BLWString name;
    int score = 0;
    // The table's own texts of the play time and the date.
    BLString playTime;
    BLString date;
  };
  virtual ~UIHighscoreList() = default;
  // From the active mod's save folder (or the user's without a mod).
  virtual void Load() = 0;
  virtual bool Save() = 0;
  virtual int GetCount() const = 0;
  // False outside the list.
  virtual bool GetRow(int index, Row& row) const = 0;
  // Fewer than ten entries, or the score above the last one's.
  virtual bool IsHighscore(int score) const = 0;
  // The new entry's rank 1..10, or 0 when it is not among the ten.
  virtual int Add(const char16_t* name, int score, int playTimeSec) = 0;
};

// A number kept masked in memory, as the free play keeps its score: the
// Game's guarded integer in the program, a plain number by default.
class UIGuardedInt {
 public:
  virtual ~UIGuardedInt() = default;
  virtual void Set(int value) = 0;
  virtual int Get() const = 0;
};

// A screen's copy of a guarded number; every Set takes a new one from the
// installed game services. 0 before the first Set.
class UIGuardedNumber {
 public:
  void Set(int value);
  int Get() const { return m_value != nullptr ? m_value->Get() : 0; }

 private:
  std::unique_ptr<UIGuardedInt> m_value;
};

class UIGameServices {
 public:
  virtual ~UIGameServices() = default;

  // The running mission's script callbacks for an element of a script
  // dialog: pressed, or a text edit finished. Without a mission nothing.
  virtual void EMissionOnClickedElement(const char* dialogId, const char* elementId);
  virtual void EMissionOnTextEditFinished(const char* dialogId, const char* elementId);

  // Whether the Game controller exists (false here).
  virtual bool GameExists();
  // The controller's current mission's cached state (0 running), or -1
  // without a mission.
  virtual int EMissionGetState();
  virtual bool EMissionIsTutorial();
  virtual bool EFreeplayIsRunning();
  virtual void GamePause();
  virtual void GameResume();
  // The campaign mission the controller starts on its next tick.
  virtual void GameSetPendingCampaignMission(int index, bool highlight);
  // --- The Game controller and its mission (the message ticker, the
  // infobar) ---
  // Whether the Game controller exists and has a current mission.
  virtual bool GameHasMission();
  // The Game controller's timer in seconds; 0 without a game.
  virtual double GameGetTime();
  // The mission's time in game ticks (20 a second); 0 without a mission.
  virtual int GameGetTicks();
  // The mission's money; 0 without a mission.
  virtual int EMissionGetMoney();
  // Whether the current mission's cutscene runs; false without one.
  virtual bool EMissionIsCutsceneRunning();
  // The unit name the squad vehicle catalogue lists for a vehicle type and
  // a person prototype file; empty when it lists none.
  virtual BLString ESquadVehicleCatalogueGetUnitName(int vehicleType, const char* personPrototype);

  // --- The popup command menu ---
  // The mission's command hooks; without a mission every command is
  // allowed and nothing is told.
  virtual bool EMissionOnCheckCommand(const char* command, EGenericObject* object, EActor* target);
  virtual void EMissionOnPreCommand(const char* command, EGenericObject* object, EActor* target);
  virtual void EMissionOnPostCommand(const char* command, EGenericObject* object, EActor* target);
  // The Game's command voice table plays the acknowledgement of the command
  // in the voice folder ("Man" ... "noGender") and number at the position.
  virtual void EVoiceTablePlayCommandVoice(const char* command, const char* voiceFolder,
                                           int voiceNumber, const OstVector_cl& position);
  // The camera-scroll lock counter the Game keeps: while above 0 the camera
  // does not scroll at the screen edges. 0 without a game.
  virtual int GameGetScrollLock();
  virtual void GameIncScrollLock();
  virtual void GameDecScrollLock();

  // --- The mission result screens ---
  // The mission's five ratings, 0..1 with 1 best; all 0 without a mission.
  struct MissionRating {
    float personDamage = 0.0f;
    float propertyDamage = 0.0f;
    float budget = 0.0f;
    float time = 0.0f;
    float overall = 0.0f;
  };
  virtual MissionRating EMissionComputeRating();
  // The text key of why the mission failed; empty without one.
  virtual BLWString EMissionGetFailReason();
  // The campaign's current mission index, or -1.
  virtual int ECampaignGetCurrentIndex();
  // Starts the campaign mission of the index (flags as the campaign takes
  // them; the result screens pass 0).
  virtual void ECampaignStartMissionByIndex(int index, int flags);
  // The mission after the current one, or -1 when it was the last.
  virtual int ECampaignGetNextMissionIndex();
  // The budget the campaign gives the mission of the index; 0 without one.
  virtual int ECampaignGetMissionBudget(int index);
  // Keeps the score when it is above the mission's stored one.
  virtual void ECampaignKeepBestScore(int index, int score);
  virtual void ECampaignSaveProgress();
  // The award for the mission and overall rating (its medal type, -1 for
  // none), and whether the campaign already holds that medal.
  virtual int EAwardManagerFindAward(int missionIndex, float overall);
  virtual bool ECampaignHasMedal(int award);
  // The campaign's end sequence.
  virtual void ECampaignRunOutro();

  // --- The free play's result and the highscores ---
  // A new, empty list (null when there is none here).
  virtual std::unique_ptr<UIHighscoreList> CreateHighscoreList();
  virtual int EFreeplayGetScore();
  virtual bool EFreeplayIsChallenge();
  // The score parameter the highscore service reads, built from the name
  // and the score; empty without free play.
  virtual BLString EFreeplayMakeHighscoreCode(const char* playerName, int score);
  // A new guarded number for the screens' copies of the score and the play
  // time (a plain one here).
  virtual std::unique_ptr<UIGuardedInt> MakeGuardedInt();
  // Free play again (the challenge or the never-ending variant), the
  // controller reset for the main menu, and its mission cleared.
  virtual void GameStartFreeplay(bool challenge);
  virtual void GameReset();
  virtual void GameClearMission();

  // --- The mods ---
  // The mod of the folder or name becomes the active one (none without a
  // match); the mod manager's list scanned anew. Nothing here.
  virtual void EModManagerSelectMod(const char16_t* name);
  virtual void EModManagerRescan();

  // --- The game window and its video mode (score publishing, options) ---
  // The desktop's size in pixels as the program measured it at its start;
  // 0 x 0 here.
  virtual void AppGetDesktopSize(int& width, int& height);
  // Whether the graphics card draws shadows (the program's finding at its
  // start); false here.
  virtual bool AppShadowsSupported();
  // The video mode set anew from the renderer variables; false when it
  // fails or no engine runs (always here).
  virtual bool QuenvikWrapperChangeScreenMode();
  // The game's screen masks follow a new screen size.
  virtual void GameUpdateScreenMaskSize();
  // The game window minimised; the main thread asleep for the milliseconds;
  // the game window's messages handled until it is active or drawn again, or
  // the program is asked to quit. Nothing here.
  virtual void AppMinimizeWindow();
  virtual void AppSleep(int milliseconds);
  virtual void AppWaitForWindowReturn();

  // The installed services, or the default ones.
  static UIGameServices* Get();
  // Null puts the default back.
  static void Set(UIGameServices* services);
};
