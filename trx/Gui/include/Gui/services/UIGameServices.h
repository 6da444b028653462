// UIGameServices: what the screens ask of the running game (the Game
// controller, its mission, the campaign, free play and the mods), each
// operation named after the game's class that answers it. The default
// answers as when no game runs; the program installs the game's, tests a
// recording fake. Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include <cstdint>
#include <vector>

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
  // The controller's tick count (its game steps); 0 without a controller.
  virtual int64_t GameGetTickCount();
  // The campaign mission the controller starts on its next tick.
  virtual void GameSetPendingCampaignMission(int index, bool highlight);

  // The campaign's missions in its order (none here): the mission at a
  // position (false when there is none) and its result (a percentage, -1
  // while it is still ahead).
  virtual int ECampaignGetMissionCount();
  virtual bool ECampaignGetMission(int position, UICampaignMission& mission);
  virtual int ECampaignGetResult(int position);
  // Whether some mission has a score or some medal is set; the progress
  // reset (every score -1, every medal cleared); the medal of a type 0-6.
  virtual bool ECampaignHasProgress();
  virtual void ECampaignResetProgress();
  virtual bool ECampaignHasMedal(int type);
  // A medal won (type 0-6), the progress saved; the mission whose order
  // follows the current one's (-1 when none or none runs); a mission started
  // at once by its index; the campaign's end (the outro, then the screens
  // after the campaign).
  virtual void ECampaignSetMedal(int type);
  virtual void ECampaignSaveProgress();
  virtual int ECampaignGetNextMissionIndex();
  virtual void ECampaignStartMissionByIndex(int index, bool highlight);
  virtual void ECampaignPlayOutro();
  // The awards table's award of a type (6 the special one); false when the
  // table has none.
  virtual bool EAwardManagerFindAward(int type, UIAwardRecord& award);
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

  // The installed services, or the default ones.
  static UIGameServices* Get();
  // Null puts the default back.
  static void Set(UIGameServices* services);
};
