// UIToolkitServices: what the game's screens ask of the editor toolkit (its
// desktop, shown over the game when active). Nothing until the program
// installs the toolkit's; tests install a recording fake. Main thread only.
#pragma once

class UIToolkitServices {
 public:
  virtual ~UIToolkitServices() = default;

  // Shows (true) or hides the toolkit's desktop. Nothing here.
  virtual void XGUIMainMenuSetActive(bool active);

  // The installed services, or the inactive ones.
  static UIToolkitServices* Get();
  // Null puts the inactive ones back.
  static void Set(UIToolkitServices* services);
};
