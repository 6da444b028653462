// What the Game controller asks of the campaign: starting a mission by its
// index, the next mission automatic play starts, the current mission's index
// (kept in save games), whether a script is one of the campaign's missions,
// and the current mission's localised name. Installed by the campaign layer;
// until then there is no campaign: no mission starts, the index is 0, no
// script belongs to it and no mission has a name.
// Main thread only.
#pragma once

#include "baselib/text/BLWString.h"

class GameCampaignServices {
 public:
  virtual ~GameCampaignServices() = default;

  // Starts the campaign mission of the index; highlightNew marks the
  // vehicles new in it. False when it did not start.
  virtual bool StartMissionByIndex(int index, bool highlightNew) {
    (void)index;
    (void)highlightNew;
    return false;
  }
  // The mission automatic play starts next; negative when there is none.
  virtual int GetNextMissionIndex() const { return -1; }
  virtual int GetCurrentMissionIndex() const { return 0; }
  virtual void SetCurrentMissionIndex(int index) { (void)index; }
  // The budget of the current campaign mission; 999999 when there is none.
  virtual int GetCurrentMissionBudget() const { return 999999; }
  // Whether the loaded campaign names this mission script.
  virtual bool IsMissionScript(const char* scriptName) const {
    (void)scriptName;
    return false;
  }
  // The current campaign mission's localised name; false outside one.
  virtual bool GetMissionName(BLWString* name) const {
    (void)name;
    return false;
  }
  // Whether the campaign has a mission of the index, and its localised name
  // (name may be null).
  virtual bool GetMissionByIndex(int index, BLWString* name) const {
    (void)index;
    (void)name;
    return false;
  }

  // Never null; Set(nullptr) installs the default again.
  static GameCampaignServices* Get();
  static void Set(GameCampaignServices* services);
};
