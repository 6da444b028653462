// UIGameServices: what the screens ask of the running game (the Game
// controller, its mission, the campaign, free play and the mods), each
// operation named after the game's class that answers it. The default
// answers as when no game runs; the program installs the game's, tests a
// recording fake. Main thread only.
#pragma once

class UIGameServices {
 public:
  virtual ~UIGameServices() = default;

  // The running mission's script callbacks for an element of a script
  // dialog: pressed, or a text edit finished. Without a mission nothing.
  virtual void EMissionOnClickedElement(const char* dialogId, const char* elementId);
  virtual void EMissionOnTextEditFinished(const char* dialogId, const char* elementId);

  // The installed services, or the default ones.
  static UIGameServices* Get();
  // Null puts the default back.
  static void Set(UIGameServices* services);
};
