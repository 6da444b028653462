/*
 * Holds the installed manager in one bare pointer, initially null.
 */
#include "framework/actions/ActionInput.h"

namespace {
ActionInput* g_input = nullptr;
}

ActionInput* GetActionInput() {
  return g_input;
}

void SetActionInput(ActionInput* input) {
  g_input = input;
}
