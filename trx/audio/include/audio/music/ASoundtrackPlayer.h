// ASoundtrackPlayer: the in-game music. A soundtrack is a set of pieces,
// each at a music level between 0 (calm) and 1 (dramatic); the player plays
// the piece that fits the level (the console variable tx_musiclevel) on one
// of three stream channels, crossfades when the level changes, plays bridge
// pieces between two pieces, chains a piece to its successor and loops a
// piece that names itself as its successor.
//
// The catalogue is "mod:Audio/Soundtracks/soundtracks.xml": any root, its
// "soundtrack" elements (attribute "name"; the first of a name, in any case,
// wins) with "music" elements (attributes "file", required, "level" 0.5,
// "id" and "next", empty) holding "transition" elements (attributes
// "target" 0.5, "mode", "file"; the first of a target wins).
//
// The program makes the one player with the game objects and ends it with
// them (MakeDefault); GetInstance answers it while it exists. Commands:
// tx_pausemusic and tx_resumemusic. Main thread only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"

#include <cstdint>
#include <memory>
#include <vector>

class AStream;

// How a transition brings in the new piece.
enum ATransitionMode {
  ATM_FADE_START = 0,       // slowly, from its beginning
  ATM_FADE_SYNC = 1,        // slowly, from the current piece's play time
  ATM_SHORTFADE_START = 2,  // quickly, from its beginning
  ATM_SHORTFADE_SYNC = 3,   // quickly, from the current piece's play time
  ATM_START = 4,            // at once, after every channel stopped
};

struct ATransition {
  float target = 0.5f;
  BLString file;  // the bridge piece; empty for none
  int mode = ATM_START;
};

struct AMusicPiece {
  BLString file;
  float level = 0.5f;
  BLString id;    // "-1": a bridge that chains to its next before it ends
  BLString next;  // "stop" ends a chain
  BLMapTree<float, ATransition> transitions;
  // It loops inside its stream when next names its own id (any case).
  bool Loops() const { return next == id; }
};

struct ASoundtrack {
  BLString name;
  std::vector<std::shared_ptr<AMusicPiece>> pieces;
};

class ASoundtrackPlayer : public BLSingleton {
 public:
  static constexpr int kNumChannels = 3;
  // Channel states.
  enum State {
    kIdle = 0,
    kFadingInSlowly = 1,
    kFadingInQuickly = 2,
    kPlaying = 3,
    kPaused = 4,
    kFadingOutSlowly = 5,
    kFadingOutQuickly = 6,
  };
  static constexpr const char* kCatalogue = "mod:Audio/Soundtracks/soundtracks.xml";
  // Fade changes per elapsed millisecond.
  static constexpr float kFadeInSlow = 0.0004f;
  static constexpr float kFadeInQuick = 0.0011111111f;
  static constexpr float kFadeOutSlow = 0.0002f;
  static constexpr float kFadeOutQuick = 0.00055555557f;
  // Milliseconds between two updates at least.
  static constexpr uint32_t kUpdateIntervalMs = 100;

  // The millisecond clock of Update; tests install one they move. Null puts
  // the platform's tick count back.
  using Clock = uint32_t (*)();
  static void SetClock(Clock clock);

  static ASoundtrackPlayer* MakeDefault();
  // The player while it exists, else null.
  static ASoundtrackPlayer* GetInstance();

  ASoundtrackPlayer();
  ~ASoundtrackPlayer() override;
  ASoundtrackPlayer(const ASoundtrackPlayer&) = delete;
  ASoundtrackPlayer& operator=(const ASoundtrackPlayer&) = delete;

  // Reads the catalogue; false (with its "?" line) when it cannot be opened.
  bool Load();
  // Frees the catalogue and reads it again; chains that ran get their next
  // back. Channels playing keep their pieces.
  bool Reload();
  void Play(const char* name, float level);
  void Stop();
  void Pause();
  void Resume();
  void Update();
  // Empty without a current soundtrack.
  BLString GetCurrentName() const;
  // Seconds left of the current channel's piece; 0 without a stream.
  float GetRemainingTime() const;
  // The piece for the current level among every soundtrack's, or null.
  const AMusicPiece* SelectFromAll() const;

  // What tests and the program read back.
  const ASoundtrack* FindSoundtrack(const char* name) const;
  int GetSoundtrackCount() const { return m_soundtracks.GetCount(); }
  int GetChannelState(int channel) const { return m_channels[channel].state; }
  float GetChannelFade(int channel) const { return m_channels[channel].fade; }
  AStream* GetChannelStream(int channel) const { return m_channels[channel].stream; }
  const AMusicPiece* GetChannelPiece(int channel) const { return m_channels[channel].piece.get(); }
  int GetCurrentChannel() const { return m_currentChannel; }
  float GetCurrentLevel() const { return m_currentLevel; }
  bool IsPaused() const { return m_paused; }
  // The attenuation of a channel at a fade (hundredths of a decibel).
  int VolumeFor(float fade) const;

  // The piece for a level among pieces: the nearest below level + 0.01,
  // the first on a tie; null for none.
  static const AMusicPiece* SelectPiece(const std::vector<std::shared_ptr<AMusicPiece>>& pieces,
                                        float level);

 private:
  struct Channel {
    AStream* stream = nullptr;
    std::shared_ptr<AMusicPiece> piece;
    int state = kIdle;
    int previousState = kIdle;
    float fade = 0.0f;
  };

  void ClearCatalogue();
  void StopChannel(Channel& channel);
  void StopAllChannels();
  int ChooseTarget(int excluded) const;
  std::shared_ptr<AMusicPiece> FindPieceById(const BLString& id) const;
  std::shared_ptr<AMusicPiece> PieceFor(float level) const;
  // A stream of the piece's file, playing; null when it cannot be made.
  AStream* StartPiece(const AMusicPiece& piece, float startTime, bool sync);
  void SetChannelVolume(Channel& channel, int volume);
  void SetMusicLevel(float level);
  static int MusicAttenuation();
  static float MusicLevelVariable();

  BLMapTree<BLString, std::shared_ptr<ASoundtrack>> m_soundtracks;
  std::shared_ptr<ASoundtrack> m_current;
  Channel m_channels[kNumChannels];
  float m_currentLevel = 0.0f;
  int m_currentChannel = 0;
  std::shared_ptr<AMusicPiece> m_scratch;
  bool m_paused = false;
  int m_lastAttenuation;
  bool m_clockStarted = false;
  uint32_t m_lastUpdateMs = 0;
};
