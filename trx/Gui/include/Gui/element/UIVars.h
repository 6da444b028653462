// The UI's console variables, here so that every layer of the UI reads
// them: ui_hardwarecursor (false), ui_novideostream (false), ui_tooltips
// (true), ui_tooltipfadetime (1.0 seconds), all saved, and hud_visible
// (false, not saved), whose change shows or hides the HUD through the
// handler the UI start-up installs.
#pragma once

#include "baselib/console/BLConsoleVar.h"

extern BLConsoleVar ui_hardwarecursor;
extern BLConsoleVar ui_novideostream;
extern BLConsoleVar ui_tooltips;
extern BLConsoleVar ui_tooltipfadetime;
extern BLConsoleVar hud_visible;

// Called after hud_visible changed, with its new value; null: nothing.
using UIHudVisibilityHandler = void (*)(bool visible);
void UISetHudVisibilityHandler(UIHudVisibilityHandler handler);
