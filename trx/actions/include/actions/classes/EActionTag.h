// EActionTag: hands its tag (the base's tag text) to the mission's tag hook
// when it comes to the front of the queue, and ends in the same step. The
// base saves the tag; the action has no fields of its own.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionTag : public EAction {
 public:
  EActionTag() = default;
  ~EActionTag() override;

  // SetOwner, then the tag (null: empty); false only when the owner is
  // refused.
  bool Init(EGenericObject* owner, const char* tag);

  const char* GetClassName() const override { return "EActionTag"; }
  // EActionMission::OnActionTag with the tag; always finished (1).
  int Update() override;
};
