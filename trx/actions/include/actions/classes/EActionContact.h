// The actions that start or end a unit's contact with another person or
// object.
//   EActionAskPerson: asks a civilian, who turns to the unit, stands still
//     and answers with a random message of its group in the message ticker;
//     a gangster's role reacts instead.
//   EActionUnlinkPerson: lets go of the led person (released and placed a
//     little away); a dog handler with "SendDog" sends the dog searching.
//   EActionStopPulling: puts down the pulled object, turning away from it
//     and then back to it.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActor;

class EActionAskPerson : public EAction {
 public:
  // Further than this the question aborts.
  static constexpr float kAskReach = 50.0f;
  // The steps the answer waits at most for the asker's animation.
  static constexpr int kWaitSteps = 50;

  EActionAskPerson() = default;
  ~EActionAskPerson() override;

  // SetOwner; false when refused or for a null target; wait counter 0.
  bool Init(EGenericObject* owner, EActor* target);

  const char* GetClassName() const override { return "EActionAskPerson"; }
  // 2 when the target is gone, has nothing to say, stands more than 50
  // away or is a gangster (its role reacts); else the question in the first
  // step (0), then 0 while the asker's animation runs (at most 49 further
  // steps) and 1 with the asker idle.
  int Update() override;
  // Owner; Parameters[0].iValue = target id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int target id, bool asking, int wait counter.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetTargetId() const { return m_targetId; }
  bool IsAsking() const { return m_asking; }
  int GetWaitCounter() const { return m_waitCounter; }

 private:
  int m_targetId = -1;
  bool m_asking = true;
  int m_waitCounter = 0;
};

class EActionUnlinkPerson : public EAction {
 public:
  // How far ahead of the unit the released person is placed.
  static constexpr float kReleaseDistance = 20.0f;

  EActionUnlinkPerson() = default;
  ~EActionUnlinkPerson() override;

  const char* GetClassName() const override { return "EActionUnlinkPerson"; }
  // The base's.
  bool SetOwner(EGenericObject* owner) override;
  // One step (1): the link ends; the led person is released and placed
  // (after up to three free-position searches of radius 100, 200, 300);
  // with "SendDog" the handler plays "senddog" and a squad dog is sent
  // ahead, else the owner idles.
  int Update() override;
  // Owner only.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields only.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
};

class EActionStopPulling : public EAction {
 public:
  EActionStopPulling() = default;
  ~EActionStopPulling() override;

  const char* GetClassName() const override { return "EActionStopPulling"; }
  // The base's; first step, the owner's towed object id; true.
  bool SetOwner(EGenericObject* owner) override;
  // The first step lets go of the object, turns the owner away from it and
  // plays "putheavyobj" (0); an object the scene no longer holds ends it
  // there (1). Later steps: once the owner tows nothing and
  // its animation has finished, 1 when the object is gone, else the owner
  // faces the object, idles and 1. 0 otherwise.
  int Update() override;
  // Owner; Parameters[0].iValue = pulled object id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then bool first step, int pulled object id.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  bool IsFirstStep() const { return m_firstStep; }
  int GetPulledObjectId() const { return m_pulledId; }

 private:
  bool m_firstStep = true;
  int m_pulledId = -1;
};
