// EngineEvents: what the engine wrapper reports upward to the GFX layer that
// owns the 2D drawing context and the load-progress notifier. The wrapper
// calls the installed listener; until one is installed the reports are
// dropped, so the wrapper works on its own (tests install a recording one).
#pragma once

class EngineEventListener {
 public:
  virtual ~EngineEventListener() = default;

  // A screen mode was set or changed successfully; the new screen size.
  virtual void OnScreenSize(int width, int height) = 0;
  // A loading event for the load-progress notifier: 2 world load started,
  // 4 progress (with the progress value), 8 finished, 64 screen mode changed.
  virtual void OnLoadEvent(int event, int progress) = 0;
};

// The listener the wrapper reports to, never null: a listener that drops
// everything while none is installed.
EngineEventListener& GetEngineEventListener();
// Installs the listener (null puts the dropping one back). The caller keeps
// ownership and uninstalls it before destroying it.
void SetEngineEventListener(EngineEventListener* listener);
