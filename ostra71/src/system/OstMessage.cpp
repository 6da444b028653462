/*
 * Collects formatted 2D texts and 3D point texts in one list, which a reader walks by index
 * through GetText until it gets null. Both Print forms go through Add2D; the layer and flag
 * arguments change nothing.
 */
#include "ostra71/system/OstMessage.h"

#include "ostbase71/Oadt/VString.h"

namespace Ostra {
OstMessage_cl Message;
}

void OstMessage_cl::Add2D(int x, int y, const char* format, va_list args) {
  // A text beyond OST_MAX_MESSAGE_TEXTS is dropped without a report, so the oldest ones stay.
  if (!format || static_cast<int>(m_Texts.size()) >= OST_MAX_MESSAGE_TEXTS) return;
  VString text;
  text.FormatArgList(format, args);
  m_Texts.push_back({false, x, y, OstVector_cl(), text.AsChar()});
}

void OstMessage_cl::Print(int x, int y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Add2D(x, y, format, args);
  va_end(args);
}

void OstMessage_cl::Print(int layer, int x, int y, const char* format, ...) {
  (void)layer;
  va_list args;
  va_start(args, format);
  Add2D(x, y, format, args);
  va_end(args);
}

void OstMessage_cl::DrawMessage3D(const OstVector_cl& point, const char* text, int flag) {
  (void)flag;
  if (!text || static_cast<int>(m_Texts.size()) >= OST_MAX_MESSAGE_TEXTS) return;
  m_Texts.push_back({true, 0, 0, point, text});
}

const OstMessageText_t* OstMessage_cl::GetText(int index) const {
  if (index < 0 || index >= GetNumTexts()) return nullptr;
  // Points into the list itself, so don't keep it across a later Print.
  return &m_Texts[static_cast<size_t>(index)];
}
