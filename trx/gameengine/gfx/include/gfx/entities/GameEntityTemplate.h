// GameEntityTemplate: the physics and sound settings of a GameEntity_cl,
// named after a template file. The file is not read: every template keeps
// the defaults below, so entities have no template sound and collision
// mode 1.
#pragma once

#include <string>

struct GameEntitySoundBlock {
  bool m_bHasSound = false;
  std::string m_sSource;  // file name below "base:"
  int m_iLoop = 0;
  float m_fMinRolloff = 0.0f;  // world units
  float m_fMaxRolloff = 150.0f;
  float m_fVolume = 0.0f;
};

struct GameEntityPhysicsBlock {
  std::string m_sName;
  int m_iCollisionMode = 1;  // 0 none, 2 against the model's mesh
  float m_fFriction = 300.0f;
  float m_fBounce = 0.2f;
  float m_fBounceVelocity = 0.1f;
  GameEntitySoundBlock m_Sounds[4];
  int m_iNetworkPriority = -1;
  int m_iPushMode = 0;
};

class GameEntityTemplate {
 public:
  explicit GameEntityTemplate(const char* fileName) : m_sFileName(fileName ? fileName : "") {}

  const char* GetFileName() const { return m_sFileName.c_str(); }
  // The sound of the entity: the first of the five further sound blocks.
  const GameEntitySoundBlock& GetEntitySound() const { return m_Sounds[0]; }

  GameEntityPhysicsBlock m_Physics;
  GameEntitySoundBlock m_Sounds[5];

 private:
  std::string m_sFileName;
};
