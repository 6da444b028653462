// LoadProgressNotifier: broadcasts loading events to the callbacks that
// asked for them. The events:
//   1   the world is about to load a map                 (no data)
//   2   the engine started loading a world                (no data)
//   4   the engine's world-load progress                  (const float*: percent)
//   8   the engine finished loading a world               (no data)
//   16  the world loaded a map                            (no data)
//   32  the user interface                                (its own data)
//   64  the screen mode was set or changed                (no data)
// The data lives only during the call.
//
// A singleton (BLSingleton.h) the GFX start-up creates and the shut-down
// destroys. Main thread only.
#pragma once

#include <map>

#include "baselib/system/BLSingleton.h"

class LoadProgressNotifier : public BLSingleton {
 public:
  using Callback = void (*)(int event, void* data);

  static constexpr int kWorldLoadMap = 1;
  static constexpr int kLoadStarted = 2;
  static constexpr int kLoadProgress = 4;
  static constexpr int kLoadFinished = 8;
  static constexpr int kWorldMapLoaded = 16;
  static constexpr int kUserInterface = 32;
  static constexpr int kScreenModeChanged = 64;

  static LoadProgressNotifier* GetInstance() { return BLSingletonOf<LoadProgressNotifier>::Get(); }
  // The instance when there is one; never makes one.
  static LoadProgressNotifier* Existing() { return BLSingletonOf<LoadProgressNotifier>::Peek(); }
  static void CreateInstance() { BLSingletonOf<LoadProgressNotifier>::Create(); }
  static void DestroyInstance() { BLSingletonOf<LoadProgressNotifier>::Destroy(); }

  // Registers the callback for the event bits of mask. A callback already
  // registered keeps its first mask.
  void Add(Callback callback, int mask);
  void Remove(Callback callback);
  // Calls every callback whose mask has the event's bit, once each, ordered
  // by callback, with the event and the data. A callback removed by an
  // earlier one during the broadcast is not called.
  void Notify(int event, void* data);

  // The mask of the callback; 0 when it is not registered.
  int GetMask(Callback callback) const;
  int GetNumCallbacks() const { return static_cast<int>(m_callbacks.size()); }

 private:
  template <class T>
  friend class BLSingletonOf;
  LoadProgressNotifier() = default;

  std::map<Callback, int> m_callbacks;
};
