// Text on the system clipboard.
#pragma once

#include "ostbase71/core/Ostbase.h"

class OSTBASE_API VClipBoard {
 public:
  // Puts the text (8-bit engine text) on the system clipboard, replacing what
  // was there. 1 on success; 0 for a null text, when there is no display or
  // when the clipboard refuses the text.
  static int SetText(const char* text);
};
