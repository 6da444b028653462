// What the Game controller tells the free play: its pause and resume, and
// the game objects' notices that only free play acts on (clean-up tasks,
// score penalties). Installed by the free-play layer while free play runs;
// until then every call does nothing.
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EActor;
class EGenericObject;

class GameFreeplayServices {
 public:
  virtual ~GameFreeplayServices() = default;

  // By default the weather sounds of the free play that runs stop or play
  // on.
  virtual void Pause();
  virtual void Resume();

  virtual void OnObjectBurnedDown(EGenericObject* object) { (void)object; }
  virtual void OnObjectMovedByPhysics(EGenericObject* object) { (void)object; }
  virtual void AddCleanupForPerson(EGenericObject* person) { (void)person; }
  virtual void AddCleanupForObject(EGenericObject* object) { (void)object; }
  virtual void AddCleanupForChoppedTree(EGenericObject* tree, const OstVector_cl& position,
                                        const OstMatrix3x3_cl& rotation) {
    (void)tree, (void)position, (void)rotation;
  }
  virtual void OnPersonKilled(EGenericObject* person, EActor* killer, int reason) {
    (void)person, (void)killer, (void)reason;
  }
  virtual void OnPersonHit(EGenericObject* person, EActor* source, int type) {
    (void)person, (void)source, (void)type;
  }

  // Never null; Set(nullptr) installs the default again.
  static GameFreeplayServices* Get();
  static void Set(GameFreeplayServices* services);
};
