// EActionDeleteOwner: takes its owner out of play: the owner leaves the
// selection and the action finishes with the owner hidden (result 3), so
// that the owner's update removes it.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionDeleteOwner : public EAction {
 public:
  EActionDeleteOwner() = default;

  const char* GetClassName() const override { return "EActionDeleteOwner"; }
  int Update() override;
};
