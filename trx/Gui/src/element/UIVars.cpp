/*
 * Defines the UI's console variables and passes completed changes of hud_visible on to one
 * registered handler.
 */
#include "Gui/element/UIVars.h"

namespace {

UIHudVisibilityHandler g_hudHandler = nullptr;

// Other phases are ignored, so the handler runs once the change is complete; any non-zero value
// counts as visible.
bool HudVisibleChanged(BLConsoleVar* var, int phase, const char* /*valueText*/) {
  if (phase == BLConsoleVar::kAfterChange && g_hudHandler != nullptr)
    g_hudHandler(var->GetInt() != 0);
  return true;
}

}  // namespace

BLConsoleVar ui_hardwarecursor("ui_hardwarecursor", false, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar ui_novideostream("ui_novideostream", false, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar ui_tooltips("ui_tooltips", true, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar ui_tooltipfadetime("ui_tooltipfadetime", 1.0f, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar hud_visible("hud_visible", false, 0, HudVisibleChanged);

// Null detaches the handler. A new one first hears of the next change, not of the current value.
void UISetHudVisibilityHandler(UIHudVisibilityHandler handler) {
  g_hudHandler = handler;
}
