/*
 * Hands text to the platform clipboard; null text returns 0.
 */
#include "ostbase71/system/VClipBoard.h"

#include "platform/Clipboard.h"

int VClipBoard::SetText(const char* text) {
  if (!text) return 0;
  return platform::SetClipboardText(text) ? 1 : 0;
}
