// What a prototype tile asks of the editor's main object when the user
// picks its prototype: that prototype becomes the one the next click into
// the 3D view places. The editor installs its answer while it runs; without
// one a pick only selects the tile. Main thread only.
#pragma once

class EPrototype;

class EPrototypePlacement {
 public:
  virtual ~EPrototypePlacement() = default;
  // prototype may be null (a tile whose prototype is not loaded yet).
  virtual void SetPlacementPrototype(EPrototype* prototype) = 0;

  // The installed answer (not owned), or null.
  static EPrototypePlacement* Get();
  static void Set(EPrototypePlacement* placement);
  // To the installed answer; nothing without one.
  static void Place(EPrototype* prototype);
};
