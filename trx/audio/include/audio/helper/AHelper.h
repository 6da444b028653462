// AHelper: the game's fire-and-forget sounds. A play operation loads a file
// into one of 64 sound slots and answers a reference id (1, 2, 3, ... never
// reused; 0 when no sound started) through which the caller stops, moves or
// asks after the sound. The update frees a slot whose sample has stopped,
// or starts its follow-up sound under the same id; it also silences 3D
// sounds farther than soundMaxDistance from the listener.
//
// Console variables (persistent): a_2dvolume 0.5, a_3dvolume 1.0,
// a_musicvolume 0.3 (user volumes 0..1), soundMaxDistance 3300 (world
// units). Commands: playsample (file), tx_pausesounds, tx_resumesounds.
// Main thread only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"

#include <cstdint>
#include <memory>
#include <vector>

class ASoundSlot;
class OstVector_cl;

// The PCM format record of a decoder's output.
struct APcmFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

class AHelper : public BLSingleton {
 public:
  static AHelper* GetInstance() { return BLSingletonOf<AHelper>::Get(); }
  static AHelper* Existing() { return BLSingletonOf<AHelper>::Peek(); }
  static void DestroyInstance() { BLSingletonOf<AHelper>::Destroy(); }

  static constexpr int kNumSlots = 64;

  ~AHelper() override;

  // Allocates the slots (false when it cannot), forgets every id; the id
  // counter starts again at 0.
  bool InitSlots();
  // Releases the precached samples and frees the slots (audio shut-down).
  void FreeSlots();
  bool HasSlots() const { return m_slots != nullptr; }

  // 2D, at the current a_2dvolume.
  int PlaySample(const BLString& file, bool loop);
  // 3D at the position (world units), at the current a_3dvolume. A failure
  // after the load logs "?AManager::failed to execute PlaySample3D" and
  // answers 0; the id stays mapped until the update frees the slot.
  int PlaySample3D(const BLString& file, float x, float y, float z, bool loop);
  // Plays the sound of the id again at the position.
  bool PlaySample3DAt(int id, float x, float y, float z, bool loop);
  // The file once, then the follow-up looping in the same slot under the
  // same id.
  int PlaySample3DAndReplace(const BLString& file, const BLString& followUp, float x, float y,
                             float z);
  // Also cancels a pending follow-up.
  void StopSample(int id);
  bool IsPlaying(int id) const;
  bool UpdatePos(int id, float x, float y, float z, bool immediate);
  // A source of a 3D sound's position, asked by every update until the
  // sound ends; false ends the following.
  using PositionSource = bool (*)(void* context, float* x, float* y, float* z);
  bool FollowPosition(int id, PositionSource source, void* context);

  // Loads into the first free slot (3D if it can, else 2D), without
  // auto-release; the id or 0.
  int LoadSample(const BLString& file);
  void ReleaseSample(int id);
  void PauseSample(int id);
  void ResumeSample(int id);

  void Update();
  // true stops every playing sound and marks it paused; false resumes the
  // marked ones.
  void PauseAll(bool pause);
  // Releases every slot's sample and forgets every id (the id counter goes
  // on).
  void ReleaseAll();

  // With alsoSetVariable the console variable gets the value too. The 2D
  // setter applies to every 2D slot, the 3D one to every 3D slot, the music
  // one to none; without slots they only store.
  void Set2DVolume(float volume, bool alsoSetVariable);
  void Set3DVolume(float volume, bool alsoSetVariable);
  void SetMusicVolume(float volume, bool alsoSetVariable);
  float Get2DVolume() const { return m_2dVolume; }
  float Get3DVolume() const { return m_3dVolume; }
  float GetMusicVolume() const { return m_musicVolume; }

  // The listener, deferred; vectors in the game's axes.
  void SetListener(const OstVector_cl& position, const OstVector_cl& front,
                   const OstVector_cl& top);
  // The listener from the active camera; followers of the listener move to
  // the camera position plus the heading.
  void UpdateListenerFromCamera();

  // "mod:/Specs/audioprecache.xml": each "sample"'s "filepath" loaded for
  // the rest of the run, in 3D when it can be, else in 2D. False without
  // the file or its root element.
  bool PrecacheSamples();

  // 0 for 1 and more, -10000 below 0.00001, else 600 x log2(volume)
  // truncated.
  static int VolumeToDecibel(float volume);
  static float DecibelToVolume(int attenuation);
  // The loudness curve of fades and ambient sounds: range x ln(1 + (e - 1)
  // x fraction) - range, truncated toward zero as a whole (-range at 0, 0
  // at 1).
  static int CurveToDecibel(int range, double fraction);
  // An attenuation kept within the output's range, -10000..0.
  static int ClampDecibel(int attenuation);
  // "ASC_3D|ASC_VOLUME"; "ASC_NONE" for none.
  static BLString FlagsToString(int flags);
  static void BuildWaveFormat(int channels, int samplesPerSecond, int bitsPerSample,
                              APcmFormat* format);

  // Updates run so far; the voices' tick when no game tick is installed.
  int64_t GetUpdateCount() const { return m_updateCount; }
  // The slot of a reference id, null for unknown ids (for tests).
  ASoundSlot* FindSlot(int id) const;
  bool IsPaused() const { return m_paused; }

 private:
  template <class T>
  friend class BLSingletonOf;
  AHelper();

  int FindFreeSlot() const;
  int MapNewId(int slot);
  int FindIdOfSlot(int slot) const;
  void ForgetId(int id);
  void RunFollowUp(int slot, int id);
  void ApplyVolume(bool threeD, float volume);

  struct Follower {
    int id;
    PositionSource source;
    void* context;
  };

  int m_lastId = 0;
  BLMapTree<int, int> m_ids;
  std::unique_ptr<ASoundSlot[]> m_slots;
  float m_2dVolume;
  float m_3dVolume;
  float m_musicVolume;
  bool m_paused = false;
  std::vector<std::unique_ptr<ASoundSlot>> m_precached;
  std::vector<Follower> m_followers;
  int64_t m_updateCount = 0;
};
