// GameEntity_cl: an engine entity with the game's rendering and collision
// settings, an entity template and a positioned sound.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/entities/BaseGameEntity.h"
#include "ostra71/math/OstVector.h"

class GameEntityTemplate;
class GameSound;

// The member of a text variable (User_Data, EmitterFile): 259 characters and
// the terminator.
constexpr int GAME_ENTITY_TEXT_SIZE = 260;

class GameEntity_cl : public BaseGameEntity_cl {
  V_DECLARE_SERIAL(GameEntity_cl)
 public:
  GameEntity_cl();
  ~GameEntity_cl() override;

  // Writes or reads the engine entity's data, then the settings and
  // User_Data (a 32-bit length and its characters); ends by reloading the
  // template. A stored User_Data longer than its member, or longer than the
  // bytes left, throws VArchiveException (one "?" line names the archive).
  void Serialize(VArchive& ar) override;
  void* GetClassPointer() const override;
  void SetClassPointer(void* pointer) override;
  const OstVariableList_t& GetVariableList() override;
  // Applies the settings to the engine entity, reloads the template and
  // loads the template's sound unless IgnoreSound.
  void InitFunction() override;
  // Deletes the template and the sound.
  void OnDeInit() override;
  // Plays the sound looped while the engine camera is within its maximum
  // roll-off, and stops it beyond.
  void OnThink() override;
  // Builds the collision object from the model and adds it to the physics
  // world under the class name.
  void CreateCollisionObject() override;
  GameCollisionObject* GetCollisionObject() const override;

  static void BuildVarTable();
  static void DestroyVarTable();

  // The template file name: User_Data when set, else "base:<model file
  // name>.xml"; empty when there is neither.
  std::string GetTemplateFileName() const;
  // Replaces the template by a new one named GetTemplateFileName(); no
  // template when the name is empty.
  void ReloadTemplate();
  GameEntityTemplate* GetTemplate() const { return m_pTemplate; }
  GameSound* GetSound() const { return m_pSound; }

  bool HasPhysics() const { return m_bHasPhysics != 0; }
  unsigned GetAIBlock() const { return m_iAIBlock; }
  unsigned GetBlockCoronasChoice() const { return m_iBlockCoronas; }
  unsigned GetTraceAccuracyChoice() const { return m_iTraceAccuracyChoice; }
  bool IsInvisible() const { return m_bInvisible != 0; }
  bool ReceivesWorldShadows() const { return m_bReceiveWorldShadows != 0; }
  bool IgnoresSound() const { return m_bIgnoreSound != 0; }
  bool NoReceiveSunlight() const { return m_bNoReceiveSunlight != 0; }
  int GetFarClipping() const { return m_iFarClipping; }
  int GetAmbientLuminance() const { return m_iAmbientLuminance; }
  const char* GetUserData() const { return m_szUserData; }

 protected:
  // Loads the template's sound "base:<source>" (unless IgnoreSound, or the
  // template has none), gives it the roll-off and places it at the entity;
  // a sound that does not load is dropped.
  void LoadTemplateSound();
  // Reads a stored text of a 32-bit length and its characters into member
  // (size bytes, terminated). A length of size or more, or past the bytes
  // left, is logged once with what and the archive's name and thrown as a
  // VArchiveException; nothing is allocated from the length.
  static void ReadText(VArchive& ar, char* member, int size, const char* what);
  static void WriteText(VArchive& ar, const char* text);

 private:
  int m_bHasPhysics;
  unsigned m_iAIBlock;
  unsigned m_iBlockCoronas;
  unsigned m_iTraceAccuracyChoice;
  int m_bInvisible;
  int m_bReceiveWorldShadows;
  int m_bIgnoreSound;
  int m_bNoReceiveSunlight;
  int m_iFarClipping;
  int m_iAmbientLuminance;
  char m_szUserData[GAME_ENTITY_TEXT_SIZE];

  GameEntityTemplate* m_pTemplate = nullptr;
  GameSound* m_pSound = nullptr;
  OstVector_cl m_LastSoundPosition;
  GameCollisionObject* m_pCollisionObject = nullptr;
};

VArchive& operator>>(VArchive& ar, GameEntity_cl*& entity);
