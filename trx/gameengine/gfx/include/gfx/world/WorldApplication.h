// WorldApplication: what the world layer tells the application object about
// the world's life. The application (above the engine layer) derives from it;
// the GFX start-up hands the application object to the world (VWorld::
// SetApplication), and the world calls it around every map load.
#pragma once

class WorldApplication {
 public:
  // The event codes of OnWorldNotification.
  static constexpr int kBeforeLoad = 0;
  static constexpr int kLoaded = 1;
  static constexpr int kBeforeUnload = 2;
  static constexpr int kUnloaded = 3;

  virtual ~WorldApplication() = default;
  // kBeforeLoad before a world is loaded, kLoaded after a load that
  // succeeded; kBeforeUnload and kUnloaded around an unload. Does nothing
  // unless the application overrides it.
  virtual void OnWorldNotification(int event) { (void)event; }
};
