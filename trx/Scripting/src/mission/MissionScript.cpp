#include "Scripting/mission/MissionScript.h"

#include "Game/game/Game.h"
#include "Game/mission/EMission.h"

MissionScript::MissionScript(const char* Class_, const char* Object_)
    : m_mission(new EMission(Class_, Object_)) {}

MissionScript::~MissionScript() {
  // A newer mission that replaced this one stays the Game's.
  Game* game = Game::GetCurrent();
  if (game != nullptr && game->GetMission() == m_mission) game->SetMission(nullptr);
  m_mission = nullptr;
}
