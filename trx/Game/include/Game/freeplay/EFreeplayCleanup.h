// Free play's clean-up tasks: the traces an incident leaves (a dead
// person, a thing left behind, a burnt object, accident debris) go away by
// themselves once the minimum wait has passed, the place is out of view (or
// has been in view for the maximum wait) and no unit and no fire is near.
// The free play owns the queue and steps it once per tick
// (EFreeplay::UpdateCleanup). Tasks keep their actor's id, never a
// pointer: the actor is looked up again at every step and may be gone.
// Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

class EActor;
class EFreeplay;
class EGenericObject;

class EFPCleanupTask {
 public:
  // CheckDue's and CheckBlocked's answers.
  static constexpr int kReady = 0;
  static constexpr int kNotYet = 1;
  static constexpr int kStartOver = 2;
  // The kinds.
  static constexpr int kChoppedTree = 0;
  static constexpr int kKilledPerson = 1;
  static constexpr int kDeleteObject = 2;
  static constexpr int kDeleteWreck = 3;
  static constexpr int kUnburnObject = 4;
  static constexpr int kRestorePosition = 5;
  static constexpr int kSliceableCar = 6;
  static constexpr int kHideDebris = 7;

  // About the actor (null: none, id -1) at its present position, queued at
  // now (seconds of the interface timer).
  EFPCleanupTask(int kind, const EActor* actor, double now);
  virtual ~EFPCleanupTask() = default;
  EFPCleanupTask(const EFPCleanupTask&) = delete;
  EFPCleanupTask& operator=(const EFPCleanupTask&) = delete;

  // The base: in view, ready once the place has stayed in view for the
  // maximum wait; out of view, ready (and the off-screen time is now).
  virtual int CheckDue(const EFreeplay& freeplay, double now);
  // Whether units or fire near hold the task back; at most every 10 s.
  virtual int CheckBlocked(const EFreeplay& freeplay, double now) {
    (void)freeplay, (void)now;
    return kReady;
  }
  virtual void Execute() {}
  // While such a task is queued for an object, no further one is.
  virtual bool BlocksOthers() const { return false; }

  // The wait begins again.
  void StartOver(double now);

  int GetKind() const { return m_kind; }
  int GetObjectId() const { return m_objectId; }
  const OstVector_cl& GetPosition() const { return m_position; }
  double GetQueuedTime() const { return m_queuedTime; }
  double GetLastCheckTime() const { return m_lastCheckTime; }
  void SetLastCheckTime(double time) { m_lastCheckTime = time; }

 protected:
  // The task's actor as a game object; null once it is gone.
  EGenericObject* FindObject() const;
  // The place the task is about, where it differs from the actor's.
  void SetPosition(const OstVector_cl& position) { m_position = position; }

 private:
  double m_queuedTime;
  OstVector_cl m_position;
  int m_objectId;
  double m_lastOffScreenTime;
  double m_lastCheckTime = 0.0;
  int m_kind;
};
