// The audio's answers to the seams that only it answers:
//   EObjectSoundServices  the sound slots (AObjectSounds)
//   GameAudioServices     the listener from the tick, pausing every sound,
//                         the voice tables, the soundtrack player, the
//                         scene's ambient sounds; the tutorial voice keeps
//                         its default
// and the voices' tick: the Game controller's step count while there is one.
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "GameModes.h"
#include "GameSubsystems.h"
#include "Gui/screens/CTrxTutorial.h"
#include "audio/ambient/EAmbientSounds.h"
#include "audio/helper/AHelper.h"
#include "audio/music/ASoundtrackPlayer.h"
#include "audio/services/AObjectSounds.h"
#include "audio/voices/EVoiceTable.h"

namespace {

class GameAudioAnswers final : public GameAudioServices {
 public:
  void SetListener(const OstVector_cl& position, const OstVector_cl& heading,
                   const OstVector_cl& up) override {
    AHelper::GetInstance()->SetListener(position, heading, up);
  }
  void PauseAll(bool paused) override { AHelper::GetInstance()->PauseAll(paused); }
  // The tutorial message stays up while its voice is paused.
  void PauseTutorialVoice(bool paused) override { TheTutorialMessage().PauseVoice(paused); }
  void PauseAmbientSounds(bool paused) override {
    EAmbientSounds* sounds = EAmbientSounds::GetForScene();
    if (sounds == nullptr) return;
    if (paused)
      sounds->Pause();
    else
      sounds->Resume();
  }
  // Read when a game is made and again at each mission start, which also
  // gives chains that ran their next back.
  void LoadSoundtrackList() override {
    if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Reload();
  }
  void PauseSoundtrack() override {
    if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Pause();
  }
  void ResumeSoundtrack() override {
    if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Resume();
  }
  void UpdateSoundtrack() override {
    if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Update();
  }
  bool PlaySoundtrack(const char* name, int level) override {
    ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance();
    if (player == nullptr || player->FindSoundtrack(name) == nullptr) return false;
    player->Play(name, static_cast<float>(level));
    return true;
  }
  // One file holds commands or reasons; the table reads whichever it has.
  EVoiceTable* CreateVoiceTable(const char* file) override {
    auto* table = new EVoiceTable();
    const bool commands = table->LoadCommands(file);
    const bool reasons = table->LoadReasons(file);
    if (!commands && !reasons) {
      delete table;
      return nullptr;
    }
    return table;
  }
  void DeleteVoiceTable(EVoiceTable* table) override { delete table; }
};

int64_t GameTick() {
  if (const Game* game = GetGameController()) return game->GetGameStepCount();
  const AHelper* helper = AHelper::Existing();
  return helper != nullptr ? helper->GetUpdateCount() : 0;
}

}  // namespace

void ConnectAudio() {
  static AObjectSounds objectSounds;
  EObjectSoundServices::Set(&objectSounds);
  static GameAudioAnswers game;
  GameAudioServices::Set(&game);
  EVoiceTable::SetTickSource(GameTick);
}
