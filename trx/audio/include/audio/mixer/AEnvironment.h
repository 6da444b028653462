// AEnvironment: the 3D listener. Its vectors are the game's (z up); the
// output gets them as (x, z, y) and values read back are swapped the same
// way. Deferred changes of the listener and of every 3D sample are
// committed by Update: at the latest 0.2 s (of the timer manager's clock)
// after the last commit, or in the next update once CommitRequested is set.
// Main thread only.
#pragma once

#include "baselib/system/BLSingleton.h"

namespace platform {
struct SoundDevice;
}

class AEnvironment : public BLSingleton {
 public:
  static AEnvironment* GetInstance() { return BLSingletonOf<AEnvironment>::Get(); }
  static AEnvironment* Existing() { return BLSingletonOf<AEnvironment>::Peek(); }
  static void DestroyInstance() { BLSingletonOf<AEnvironment>::Destroy(); }

  // Takes the mixer's listener and sets the defaults; false without a mixer.
  bool Initialize();
  // Position and velocity 0, front (0, 0, 1) and top (0, 1, 0) in the
  // output's axes, distance factor 0.02, rolloff 10, Doppler 1, at once.
  void SetupListenerDefaults();
  void Update();
  void Release();

  // Each false without a listener or when the output refuses the values.
  bool SetPosition(float x, float y, float z, bool immediate);
  bool SetVelocity(float x, float y, float z, bool immediate);
  bool SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ,
                      bool immediate);
  bool GetPosition(float* x, float* y, float* z) const;
  bool GetVelocity(float* x, float* y, float* z) const;
  bool GetOrientation(float* frontX, float* frontY, float* frontZ, float* topX, float* topY,
                      float* topZ) const;
  bool Commit();
  bool HasListener() const { return m_listener != nullptr; }

  // Set by the sample setters that ask for an immediate change.
  bool m_commitRequested = false;

 private:
  template <class T>
  friend class BLSingletonOf;
  AEnvironment() = default;

  platform::SoundDevice* m_listener = nullptr;
  // Seconds of the timer manager's clock.
  double m_lastCommit = 0.0;
};
