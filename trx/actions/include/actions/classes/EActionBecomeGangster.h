// EActionBecomeGangster: turns a person into a gangster with a behaviour,
// fleeing or not (the free play's gangster incidents push it). Other
// owners are left as they are.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionBecomeGangster : public EAction {
 public:
  EActionBecomeGangster() = default;
  ~EActionBecomeGangster() override;

  // SetOwner, then behaviour and fleeing stored; false only when the owner
  // is refused.
  bool Init(EGenericObject* owner, int behaviour, bool fleeing);

  const char* GetClassName() const override { return "EActionBecomeGangster"; }
  // A person gets the gangster role, the behaviour and the fleeing flag;
  // finished (1) in the first step.
  int Update() override;
  // Parameters[0].iValue the behaviour, [1].bValue fleeing.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then behaviour (int) and fleeing (bool).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetBehaviour() const { return m_behaviour; }
  bool IsFleeing() const { return m_fleeing; }

 private:
  int m_behaviour = 1;
  bool m_fleeing = false;
};
