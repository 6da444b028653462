// EActionDeleteOwner: takes its owner out of play (removing objects after
// a wait): a selected owner is deselected first.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionDeleteOwner : public EAction {
 public:
  EActionDeleteOwner() = default;
  ~EActionDeleteOwner() override;

  const char* GetClassName() const override { return "EActionDeleteOwner"; }
  // Deselects a selected owner; finished with the owner leaving play (3).
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
};
