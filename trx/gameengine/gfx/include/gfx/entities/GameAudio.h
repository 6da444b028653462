// The narrow audio interface of the engine layer: a positioned sound an
// engine entity plays. The audio subsystem installs its implementation with
// SetGameAudio; until then, and after SetGameAudio(nullptr), a default that
// does nothing and loads no sound answers.
#pragma once

class OstVector_cl;

// One loaded sample with its 3D placement. Owned by whoever loaded it;
// deleting it releases the sample.
class GameSound {
 public:
  virtual ~GameSound() = default;
  // Minimum and maximum roll-off distances, world units.
  virtual void SetRolloff(float minDistance, float maxDistance) = 0;
  virtual void SetPosition(const OstVector_cl& position) = 0;
  virtual void Play(bool looped) = 0;
  virtual bool IsPlaying() const = 0;
  virtual void Stop() = 0;
};

// The sample flags of an engine entity's sound.
constexpr int GAME_ENTITY_SOUND_FLAGS = 17;

class GameAudio {
 public:
  virtual ~GameAudio() = default;
  // Loads the file ("base:..." and the like) as a sample with flags; null
  // when it cannot. The caller owns the sound.
  virtual GameSound* LoadSound(const char* file, int sampleFlags) = 0;
};

// The installed audio, else the default; never null.
GameAudio* GetGameAudio();
// Installs audio (not owned; it must outlive its use); null restores the
// default.
void SetGameAudio(GameAudio* audio);
