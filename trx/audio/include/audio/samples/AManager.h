// AManager: makes, shares, restores and releases the samples, and makes,
// services and releases the streams (audio/streams/AStream.h; that half is
// built with the streams). A file loaded
// again while loaded shares the loaded buffer's memory (a duplicate) instead
// of decoding again, except for ASC_FX buffers and 3D requests over 2D
// samples.
//
// Command: reloadsamples refills every sample that is not a duplicate (it
// fails while the mixer is down). Main thread only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"

namespace platform {
struct SoundBuffer;
struct SoundFormat;
}  // namespace platform
class ADecoder;
class ASample;
class AStream;

class AManager : public BLSingleton {
 public:
  static AManager* GetInstance() { return BLSingletonOf<AManager>::Get(); }
  static AManager* Existing() { return BLSingletonOf<AManager>::Peek(); }
  static void DestroyInstance() { BLSingletonOf<AManager>::Destroy(); }

  // How SampleRestore waits between restores (milliseconds); tests install
  // one that does not sleep. Null puts the platform's sleep back.
  using SleepFunction = void (*)(unsigned milliseconds);
  static void SetSleep(SleepFunction sleep);
  // Restores of a lost buffer tried before SampleRestore gives up.
  static constexpr int kMaxRestoreTries = 100;
  static constexpr unsigned kRestoreWaitMs = 10;
  // Waits through the installed sleep.
  static void Sleep(unsigned milliseconds);
  // Notifications watched per poll, in the event map's order.
  static constexpr int kMaxWatchedStreams = 32;

  ~AManager() override;

  bool Initialize();
  bool IsReady() const { return m_ready; }
  // Null (silently while the mixer is down, else after its "?" line).
  ASample* CreateSample(const BLString& file, int flags);
  // Nothing for null; clears the pointer.
  void ReleaseSample(ASample*& sample);
  bool SampleRestore(ASample* sample);
  void ReloadSamples();
  void ReleaseAllSamples();
  // Releases all streams, then all samples, and ends the ready state.
  void Shutdown();
  // Per frame: services one stream's notification.
  void Update();

  // A prepared, silent stream at volume -1300 (with ASC_VOLUME), owned by
  // the manager; null when it cannot be made.
  AStream* CreateStream(const BLString& file, int flags);
  // Removes the stream from both maps and deletes it; clears the pointer.
  void ReleaseStream(AStream*& stream);
  void ReleaseAllStreams();
  // The first in id order; null when there is none.
  AStream* FindStreamByName(const BLString& file) const;
  AStream* FindStreamById(int id) const;
  int GetStreamCount() const { return m_streams.GetCount(); }
  // Refills the signalled stream with the lowest index among the first
  // kMaxWatchedStreams that still have a buffer, in notification-id order.
  void PollNotifications();
  // The next id of a sample or a stream: 1, 2, 3, ...
  int NextId() { return ++m_lastId; }
  int GetSampleCount() const { return m_samples.GetCount(); }

  // A new output buffer for the decoder's format and size; buffer3D is the
  // buffer for ASC_3D, else null.
  bool SampleCreateBuffer(const platform::SoundFormat& format, int size, int flags,
                          platform::SoundBuffer** buffer, platform::SoundBuffer** buffer3D);
  // Fills the whole buffer from the decoder (which it closes), silence where
  // the decoder delivers less.
  bool SampleReloadBuffer(platform::SoundBuffer* buffer, ADecoder* decoder);

 private:
  template <class T>
  friend class BLSingletonOf;
  AManager() = default;

  ASample* FindShareable(const BLString& file, int flags) const;
  bool SampleDupeBuffer(ASample* source, int flags, platform::SoundBuffer** buffer,
                        platform::SoundBuffer** buffer3D);
  bool DecodeIntoBuffer(const BLString& file, int flags, platform::SoundBuffer** buffer,
                        platform::SoundBuffer** buffer3D);
  // Position and velocity 0, full cones, distances 1800 to 2800, normal mode.
  void SetDefault3D(const BLString& file, platform::SoundBuffer* buffer3D);

  BLMapTree<int, ASample*> m_samples;
  BLMapTree<int, AStream*> m_streams;
  // Keyed by each stream's notification id; not owning.
  BLMapTree<int, AStream*> m_streamEvents;
  int m_lastId = 0;
  bool m_ready = false;
};
