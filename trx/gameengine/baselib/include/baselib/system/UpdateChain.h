// UpdateChain: the per-frame callbacks, run once per frame by the message
// pump on the main thread. The timer manager's callback is the first one.
#pragma once

#include <vector>

template <class T>
class BLSingletonOf;

// A per-frame callback: 1 ends the chain's run for this frame and the main
// loop; any other value lets the chain go on.
using BLUpdateCallback = int (*)();

class UpdateChain {
 public:
  // The chain, made on first use (and again after DestroyInstance).
  static UpdateChain* GetInstance();
  // Makes the chain when there is none (the base library's initialisation).
  static void CreateInstance();
  // Destroys the chain (shut-down); callbacks still in it are forgotten.
  static void DestroyInstance();

  virtual ~UpdateChain();
  UpdateChain(const UpdateChain&) = delete;
  UpdateChain& operator=(const UpdateChain&) = delete;

  // Appends the callback; the same function may be added twice and then runs
  // twice per frame. A null callback is ignored.
  void Add(BLUpdateCallback callback);
  // Removes the first entry of the callback; nothing when it is absent.
  void Remove(BLUpdateCallback callback);

  // Calls the callbacks in the order they were added and stops after the
  // first that returns 1. Returns the last called callback's result, 0 for
  // an empty chain.
  //
  // A callback may add and remove callbacks while the chain runs: one added
  // runs later in the same run; one removed before its turn does not run;
  // removing the running or an earlier callback skips no other.
  int Run();

 private:
  template <class T>
  friend class BLSingletonOf;
  UpdateChain() = default;

  std::vector<BLUpdateCallback> m_callbacks;
  // The entry being called while Run is under way, else -1.
  int m_running = -1;
};
