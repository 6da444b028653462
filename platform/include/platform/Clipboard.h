// Text on the system clipboard.
//
// Texts are the engine's 8-bit Windows-1252 text; the clipboard itself holds
// Unicode, so both directions convert. The clipboard needs a display: without
// one every call fails at once instead of waiting for a server.
#pragma once

#include "platform/Export.h"

#include <string>

namespace platform {

// Replaces the clipboard's content with text. False for a null text, with no
// display, or when the system refuses.
PLATFORM_API bool SetClipboardText(const char* text);

// The clipboard's text; characters that Windows-1252 cannot hold become '?'.
// False (and an empty out) with no display or when the clipboard holds no text.
PLATFORM_API bool GetClipboardText(std::string& out);

}  // namespace platform
