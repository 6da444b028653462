// EObjectPathPushes: the moves that an object following its path pushes
// onto its own action queue. The objects never link the action classes, so
// the path code reaches the push methods (EGenericObject::PushActionX,
// defined with the actions) through this seam; the actions library installs
// the one that calls them from static initialisation, as it installs the
// action list as every object's queue. Until then (the objects alone, their
// tests) nothing is pushed, as the empty queue would take nothing anyway.
//
// Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

class EGenericObject;
struct ObjectRoute;
enum ActionInsertMode : int;

class EObjectPathPushes {
 public:
  virtual ~EObjectPathPushes() = default;

  // EGenericObject::PushActionMoveToPosition.
  virtual void PushMoveToPosition(EGenericObject& object, ActionInsertMode mode,
                                  const OstVector_cl& point, bool forceDirect) {
    (void)object, (void)mode, (void)point, (void)forceDirect;
  }
  // EGenericObject::PushActionFollowRoute.
  virtual void PushFollowRoute(EGenericObject& object, ActionInsertMode mode,
                               const ObjectRoute& route) {
    (void)object, (void)mode, (void)route;
  }
  // EGenericObject::PushActionFindPath with an arrival heading (radians).
  virtual void PushFindPath(EGenericObject& object, ActionInsertMode mode,
                            const OstVector_cl& point, float heading) {
    (void)object, (void)mode, (void)point, (void)heading;
  }
  // EGenericObject::PushActionWait.
  virtual void PushWait(EGenericObject& object, ActionInsertMode mode, float timeSec) {
    (void)object, (void)mode, (void)timeSec;
  }

  // Never null; Set(nullptr) installs the default again.
  static EObjectPathPushes* Get();
  static void Set(EObjectPathPushes* pushes);
};
