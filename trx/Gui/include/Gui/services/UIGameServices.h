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
#include <vector>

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

// A campaign mission as the screens show it (a copy of the campaign's
// record): its name's text key, its index in the campaign, its budget.
struct UICampaignMission {
  BLWString nameKey;
  int index = -1;
  int budget = 0;
};

// An installed mod as the screens show it (a copy of the mod manager's
// record, which a rescan frees).
struct UIModRecord {
  BLString folder;
  BLWString name;
  BLWString author;
  BLWString description;
  // The host path of its preview picture.
  BLString preview;
};

// An award of the awards table: its type (1-5 the departments, 6 the
// special award), its text's key and its picture.
struct UIAwardRecord {
  int type = 0;
  BLWString textKey;
  BLString image;
};

// A crew candidate of a catalogue vehicle (a copy): its name key, its
// button pictures' base name, its purpose and trivia keys, its add-info
// picture and tooltip, the person prototype and an alternative (may be
// empty), the seats it takes, its prices, and whether the catalogue offers
// it in the running game.
struct UICrewRecord {
  BLWString name;
  BLString picture;
  BLWString purposeKey;
  BLWString triviaKey;
  BLString addInfoPicture;
  BLWString tooltipKey;
  BLString prototype;
  BLString alternative;
  int seats = 0;
  int price = 0;
  int freeplayPrice = 0;
  bool available = true;
};

// An equipment item of a catalogue vehicle (a copy).
struct UIEquipmentRecord {
  BLWString name;
  BLString picture;
  BLString addInfoPicture;
  BLWString purposeKey;
  BLWString tooltipKey;
};

// A vehicle of the squad vehicle catalogue as the vehicle lists show it (a
// copy of the record), with what the catalogue says of it in the running
// game: available (free play: in its base; a campaign mission: allowed) and
// new in this mission.
struct UIVehicleRecord {
  BLString prototype;
  BLWString name;
  BLString picture;
  BLWString tooltipKey;
  int price = 0;
  // Negative: no number shown.
  int numAvailable = -1;
  int seats = 0;
  bool locked = false;
  bool available = false;
  bool isNew = false;
  // What the vehicle info shows and orders: the big picture, the purpose
  // and trivia keys, the travel speed, the load space, the crew candidates
  // and the equipment in catalogue order.
  BLString bigPicture;
  BLWString purposeKey;
  BLWString triviaKey;
  int speed = 0;
  int loadSpace = 0;
  std::vector<UICrewRecord> crews;
  std::vector<UIEquipmentRecord> equipment;
};

// A squad vehicle ordered with its crew, as the Game's arrivals take it: the
// vehicle's seats and load space, the travel time factor, its speed, the
// total price, its prototype and the crew's person prototypes.
struct UISquadOrder {
  int seats = 0;
  int transportPlaces = 0;
  float travelTime = 0.0f;
  float speed = 0.0f;
  int price = 0;
  BLString prototype;
  std::vector<BLString> crew;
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
  // A pause the player asked for (the pause key and the pause page).
  virtual void GamePauseByPlayer();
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
  // Starts the campaign mission of the index at once, highlighting the
  // vehicles new in it when asked (the result screens do not).
  virtual void ECampaignStartMissionByIndex(int index, bool highlight);
  // The mission whose order follows the current one's (-1 when none or
  // none runs).
  virtual int ECampaignGetNextMissionIndex();
  // The budget the campaign gives the mission of the index; 0 without one.
  virtual int ECampaignGetMissionBudget(int index);
  // Keeps the score when it is above the mission's stored one.
  virtual void ECampaignKeepBestScore(int index, int score);
  // The progress saved ("mod:Save/campaignprogress.xml").
  virtual void ECampaignSaveProgress();
  // The award the overall rating earns in the mission (false for none).
  virtual bool EAwardManagerFindAward(int missionIndex, float overall, UIAwardRecord& award);
  // The awards table's award of a type (6 the special one); false when the
  // table has none.
  virtual bool EAwardManagerFindAwardOfType(int type, UIAwardRecord& award);
  // Whether the campaign holds the medal of a type 1-6.
  virtual bool ECampaignHasMedal(int type);
  // The campaign's end sequence (the outro, then the screens after the
  // campaign).
  virtual void ECampaignPlayOutro();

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

  // The campaign's missions in its order (none here): the mission at a
  // position (false when there is none) and its result (a percentage, -1
  // while it is still ahead).
  virtual int ECampaignGetMissionCount();
  virtual bool ECampaignGetMission(int position, UICampaignMission& mission);
  virtual int ECampaignGetResult(int position);
  // Whether some mission has a score or some medal is set; the progress
  // reset (every score -1, every medal cleared); a medal won (type 1-6).
  virtual bool ECampaignHasProgress();
  virtual void ECampaignResetProgress();
  virtual void ECampaignSetMedal(int type);
  // The catalogue's vehicles of a category in its order (none here; false
  // for a category it does not hold).
  virtual bool ESquadVehicleCatalogueGetCategory(const char16_t* category,
                                                 std::vector<UIVehicleRecord>& vehicles);
  // The scene's intact vehicles of a prototype file; the vehicles of it the
  // game has ordered or has on the way; free play's base count of it (-1
  // when the base does not hold it).
  virtual int ESceneCountIntactVehiclesOfPrototype(const char* prototype);
  virtual int ESquadArrivalsCountOrdered(const char* prototype);
  virtual int EFreeplayGetBaseCount(const char* prototype);
  // The mod manager's mods in its order (none here).
  virtual int EModManagerGetModCount();
  virtual bool EModManagerGetMod(int position, UIModRecord& mod);

  // --- The free-play panels and the vehicle info ---
  // The free play's prices and budget (its parameters' defaults without
  // free play).
  struct FreeplayPrices {
    float buyFactor = 10.0f;
    float sellFactor = 0.5f;
    int maxBudget = 200000;
    int earnings = 10000;
    // Percent per unit of the prototype already in the scene.
    float priceIncrease = 5.0f;
  };
  virtual FreeplayPrices EFreeplayGetPrices();
  // The running mission's money set; nothing without a mission.
  virtual void EMissionSetMoney(int money);
  // The scene's objects (persons) of a prototype file; 0 without a scene.
  virtual int ESceneCountObjectsOfPrototype(const char* prototype);
  // The Game's squad arrivals take the order (they charge it and schedule
  // the arrival); nothing without a game.
  virtual void ESquadArrivalsOrder(const UISquadOrder& order);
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
