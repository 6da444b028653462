// GameFramework: the layer the application initialises after the engine and
// the input manager. It wires the engine's world-loading events into the load
// task "ID_LOAD_MAP", creates the string tables, the framework timer (1000
// ticks per second), the light grid and the action dispatcher, and keeps the
// timer running with a per-frame callback. Main thread only.
#pragma once

class BLTimer;
class LoadTask;

class GameFramework {
 public:
  // The events the load callback asks the load-progress notifier for: world
  // loading started (2), its progress (4) and its end (8).
  static constexpr int kLoadEventMask = 14;
  static constexpr int kTimerTicksPerSecond = 1000;

  // Init GameFramework...: registers the load callback, creates the string
  // table manager, the timer, the light grid and the action dispatcher, and
  // adds the per-frame callback. True.
  static bool Init();
  // Destroy GameFramework...: removes the per-frame callback, frees the
  // light grid's cells and destroys the string table manager. The timer,
  // the light grid and the dispatcher stay until program exit.
  static void Destroy();

  // The load callback: event 2 reloads the bitmaps and begins "ID_LOAD_MAP";
  // 4 sets its progress to the percentage (data: const float*) x 0.01; 8
  // ends it. Combined events are handled in the order 2, 4, 8.
  static void OnLoadEvent(int event, void* data);
  // The per-frame callback: advances the timer; 0.
  static int OnFrame();

  // Null before the first Init.
  static BLTimer* GetTimer();
  // The static task "ID_LOAD_MAP".
  static LoadTask& GetLoadMapTask();
};
