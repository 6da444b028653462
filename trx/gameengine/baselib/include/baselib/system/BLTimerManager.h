// BLTimerManager: owns the tick timers and advances them all once per frame
// from one reading of its clock, through its callback in the update chain.
// Main thread only.
#pragma once

#include <vector>

class BLClock;
class BLTimer;

template <class T>
class BLSingletonOf;

class BLTimerManager {
 public:
  // The manager, made on first use on the monotonic clock (and again after
  // DestroyInstance).
  static BLTimerManager* GetInstance();
  // Makes the manager when there is none, on clock (null: the monotonic
  // clock); the clock must outlive the manager. Tests pass a clock of their
  // own. The base library's initialisation calls it right after making the
  // update chain, so that the manager's callback is the chain's first.
  static void CreateInstance(const BLClock* clock = nullptr);
  // Deletes the manager with every timer it still owns (shut-down).
  static void DestroyInstance();

  // Takes the manager's callback out of the update chain and deletes every
  // timer.
  virtual ~BLTimerManager();
  BLTimerManager(const BLTimerManager&) = delete;
  BLTimerManager& operator=(const BLTimerManager&) = delete;

  // The clock's current reading in seconds.
  double GetTime() const;
  // A new timer running from now at ticksPerSecond (larger than 1000 becomes
  // 1000), owned by the manager. Null, with an error record (code 2), for a
  // value below 1.
  BLTimer* CreateTimer(int ticksPerSecond);
  // A new timer whose tick lasts seconds (at least 0.001), owned by the
  // manager.
  BLTimer* CreateIntervalTimer(float seconds);
  // Removes and deletes the timer; nothing for null or a timer the manager
  // does not own. A tick callback may destroy any timer, its own included.
  void DestroyTimer(BLTimer* timer);
  // Reads the clock once and advances every timer with that reading, in the
  // order they were made.
  void Update();

 private:
  template <class T>
  friend class BLSingletonOf;
  explicit BLTimerManager(const BLClock* clock);
  static int UpdateCallback();

  std::vector<BLTimer*> m_timers;
  const BLClock* m_clock;
  // The timer being advanced while Update is under way, else -1.
  int m_updating = -1;
};
