// EActionMission: what the action list asks of the running mission. The
// mission is told before an action starts (and may skip it or clear the
// whole queue by its answer), after it finishes and when it is aborted; the
// tag action hands its text to the mission. The game control installs the
// mission's implementation with Set while a mission runs; until then (and
// after Set(nullptr)) the default answers as if no mission ran: continue,
// and nothing happens.
//
// Main thread only. The callback passed is valid only during the call.
#pragma once

#include "actions/base/ActionTypes.h"

class EActor;

class EActionMission {
 public:
  virtual ~EActionMission() = default;

  // Before the action of that class starts: an ActionCallbackResult (the
  // default ACTION_CONTINUE).
  virtual int OnPreAction(const char* className, ActionCallback* callback);
  // After it finished; the list ignores the answer (the default 0).
  virtual int OnPostAction(const char* className, ActionCallback* callback);
  // When a started action is aborted; the answer is ignored (the default 0).
  virtual int OnAbortAction(const char* className, ActionCallback* callback);
  // The text of a tag action; the mission's answer (the default 0).
  virtual int OnActionTag(const char* tag);

  // The installed mission side; never null.
  static EActionMission* Get();
  // Installs mission (not owned); null restores the default.
  static void Set(EActionMission* mission);

  // --- The move's collision hook ---
  // A moving object met an obstacle: how the move goes on (0 blocks and
  // waits, 1 goes on, 2 ends after stopping, 3 ends without stopping, 4
  // abandons the queue after stopping, 5 abandons it without stopping; any
  // other value ignores the obstacle). The default, as a mission without
  // the handler answers: 0.
  virtual int OnCheckMoveCollision(EGenericObject* object, EActor* obstacle);

  // --- The police stop's hook ---
  // A unit halting the actor (a person or a vehicle in front of it): false
  // leaves this actor and the rest of this step's actors alone. The
  // default, as a mission without the handler answers: true.
  virtual bool OnHalt(EGenericObject* unit, EActor* actor);

  // --- The traffic redirection's hook ---
  // An officer turning the vehicle back: false keeps the vehicle on its
  // way (it is not asked about again) and leaves the rest of this step's
  // vehicles for the next step. The default: true.
  virtual bool OnRedirectVehicle(EGenericObject* officer, EGenericObject* vehicle);
  // --- The shooting hook ---
  // A shot of the shooter (a person; null for other shooters) hits the
  // object (null: nothing): false ends the shooting without harm. The
  // default, as a mission without the handler answers: true.
  virtual bool OnHit(EGenericObject* shooter, EGenericObject* hit);
};
