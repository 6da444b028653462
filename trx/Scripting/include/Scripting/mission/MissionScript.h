// MissionScript: the base class of a mission's script object. Its
// constructor makes the game's mission for the script's class and object
// (EMission, tied to the script being loaded: the mission becomes the
// running Game's one, binds the class's callbacks and has a twin of kind 4
// that thinks OnThink while a game runs). The destructor only lets go: the
// running Game's mission becomes none when it is still this one, and the
// mission itself lives until its process's record goes (the mission host
// deletes it then) or the Game deletes it first. Not copyable: the mission
// has one owner.
#pragma once

#include "Scripting/interp/ScriptApi.h"

class EMission;

class TRXSCRIPT_API MissionScript {
 public:
  MissionScript(const char* Class_, const char* Object_);
  virtual ~MissionScript();
  MissionScript(const MissionScript&) = delete;
  MissionScript& operator=(const MissionScript&) = delete;

  EMission* GetMission() const { return m_mission; }

 private:
  EMission* m_mission;
};
