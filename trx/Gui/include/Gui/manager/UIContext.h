// UIContext: the action context of the user interface ("UIContext", binding
// set "ui"): every action run while it is current goes to the UI manager.
#pragma once

#include "framework/actions/ActionContext.h"

class UIContext : public ActionContext {
 public:
  UIContext() : ActionContext("UIContext", "ui") {}
  // Every action, action 8 at 1.0 too, to UIManager::OnAction.
  void OnAction(int id, float value) override;
};
