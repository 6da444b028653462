// Three small actions:
// - EActionNOP keeps its owner busy: it never ends by itself, so the owner
//   does nothing until its queue is replaced, cleared or aborted (it can be
//   interrupted). Other actions hold an object they work with through it
//   (the fist fight its opponent, the jump-pad escape the jump pad).
// - EActionShowHide hides or shows its owner in one step.
// - EActionObserve carries an observed object's id; it comes into being
//   only by name (a restored queue) and ends on its first update.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "actions/classes/EActionFlyTo.h"
#include "ostra71/math/OstVector.h"

class EActionNOP : public EAction {
 public:
  EActionNOP() = default;
  ~EActionNOP() override;

  const char* GetClassName() const override { return "EActionNOP"; }
  // Running (0) in every step.
  int Update() override;
  // The base fields only.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
};

class EActionShowHide : public EAction {
 public:
  EActionShowHide() = default;
  ~EActionShowHide() override;

  // SetOwner, then the flag stored; false only when the owner is refused.
  bool Init(EGenericObject* owner, bool hide);

  const char* GetClassName() const override { return "EActionShowHide"; }
  // The owner hidden (flag set) or shown; finished (1) in the first step.
  int Update() override;
  // Parameters[0].bValue the hide flag.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then the hide flag (bool).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  bool IsHide() const { return m_hide; }

 private:
  bool m_hide = true;
};

// The observing flight stands on the helicopter flight action: its saved
// record is the flight's fields followed by the observed id, and it ends as
// a flight does (a pending route search cancelled, the aircraft settled).
using EActionObserveBase = EActionFlyTo;

class EActionObserve : public EActionObserveBase {
 public:
  EActionObserve() = default;
  ~EActionObserve() override;

  const char* GetClassName() const override { return "EActionObserve"; }
  // Finished (1) at once: an observation is not resumed after loading, and
  // the helicopter does not move.
  int Update() override;
  // Parameters[0].iValue the observed object's id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base's record, then int observed object id.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetObservedId() const { return m_observedId; }
  const OstVector_cl& GetLastObservedPosition() const { return m_lastObservedPosition; }

 private:
  // Takes its value when a save is read.
  int m_observedId = -1;
  OstVector_cl m_lastObservedPosition{0.0f, 0.0f, 0.0f};
};
