// ASample: one sound effect decoded whole into an output buffer, played once
// or looping, in 2D or positioned in 3D. AManager makes and owns every
// sample; callers hold one through an ASoundSlot.
//
// Every operation answers false (or does nothing) without a buffer, the 3D
// ones also without a 3D buffer. Positions are the game's (z up) and reach
// the output as (x, z, y). Every 3D change is deferred until the listener's
// next commit (AEnvironment); immediate only asks for that commit in the
// next update. Main thread only.
#pragma once

#include "baselib/text/BLString.h"

namespace platform {
struct SoundBuffer;
}
class ASoundSlot;

// The creation flags of samples and streams.
enum ASoundCreationFlags {
  ASC_NONE = 0x00,
  ASC_3D = 0x01,         // positioned in 3D (mono files only)
  ASC_FX = 0x02,         // effects allowed; such a buffer is never shared
  ASC_FREQUENCY = 0x04,  // the frequency may change
  ASC_PAN = 0x08,        // the pan may change
  ASC_VOLUME = 0x10,     // the volume may change
};

class ASample {
 public:
  // buffer3D is buffer itself for a 3D sample, else null; the sample owns
  // the buffer. Reads the 3D mode and distances of a 3D buffer.
  ASample(int id, const BLString& file, bool duplicate, platform::SoundBuffer* buffer,
          platform::SoundBuffer* buffer3D, int flags);
  virtual ~ASample();
  ASample(const ASample&) = delete;
  ASample& operator=(const ASample&) = delete;

  // Restores a lost buffer first (AManager::SampleRestore).
  bool Play(bool loop);
  // Plays again with the last play's looping.
  bool Resume();
  // The position stays where it stopped.
  bool Stop();
  bool Rewind();
  bool IsPlaying() const;
  bool IsBufferLost() const;
  // Bytes; -1 without a buffer.
  int GetPlayPosition() const;
  // Hundredths of a decibel, -10000..0; needs ASC_VOLUME.
  bool SetVolume(int volume);
  int GetVolume() const;
  bool SetFrequency(int frequency);
  int GetFrequency() const;
  bool SetPan(int pan);
  int GetPan() const;

  bool SetPosition(float x, float y, float z, bool immediate);
  bool SetMinDistance(float distance, bool immediate);
  bool SetMaxDistance(float distance, bool immediate);
  bool SetVelocity(float x, float y, float z, bool immediate);
  void GetPosition(float* x, float* y, float* z) const;
  float GetMinDistance() const { return m_minDistance; }
  float GetMaxDistance() const { return m_maxDistance; }
  void GetVelocity(float* x, float* y, float* z) const;
  // 0 off, 1 normal, 2 head-relative. 1 and 2 clear follows-listener; 0
  // sets the output's normal mode and follows-listener.
  bool Set3DMode(int mode);
  int Get3DMode() const { return m_3dMode; }
  bool FollowsListener() const { return m_followsListener; }

  int GetId() const { return m_id; }
  int GetFlags() const { return m_flags; }
  bool IsDuplicate() const { return m_duplicate; }
  const BLString& GetFileName() const { return m_fileName; }
  bool Is3D() const { return m_buffer3D != nullptr; }
  platform::SoundBuffer* GetBuffer() const { return m_buffer; }

 private:
  friend class AManager;
  friend class ASoundSlot;

  bool Request(bool immediate, bool ok);

  int m_id;
  int m_flags;
  bool m_duplicate;
  BLString m_fileName;
  platform::SoundBuffer* m_buffer;
  platform::SoundBuffer* m_buffer3D;
  int m_3dMode = 0;
  float m_position[3] = {0.0f, 0.0f, 0.0f};
  float m_minDistance = 0.0f;
  float m_maxDistance = 0.0f;
  float m_velocity[3] = {0.0f, 0.0f, 0.0f};
  int m_playFlags = 0;
  bool m_followsListener = false;
  // The slot that holds the sample, so that releasing the sample empties it.
  ASoundSlot* m_owner = nullptr;
};
