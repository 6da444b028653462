// OstMessage_cl (Ostra::Message): texts shown in the next rendered frame.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "ostra71/OstraBase.h"
#include "ostra71/math/OstVector.h"

// A queued text: a 2D text at screen pixel (x, y) (origin top left, y down),
// or a 3D text at a world point that is drawn at its projection and not at
// all when the point is behind the camera.
struct OstMessageText_t {
  bool is3D;
  int x, y;
  OstVector_cl point;
  std::string text;
};

// Texts queue up until the frame that shows them has been rendered
// (ClearTexts). The queue holds at most OST_MAX_MESSAGE_TEXTS texts; later
// ones are dropped. The headless engine only records them.
constexpr int OST_MAX_MESSAGE_TEXTS = 4096;

class OSTRA_API OstMessage_cl {
 public:
  // Formats like the Windows C runtime (VString::Format) and queues the text.
  void Print(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
  // The form with a leading layer number, which is ignored.
  void Print(int layer, int x, int y, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  // A null text is ignored; the trailing flag is ignored.
  void DrawMessage3D(const OstVector_cl& point, const char* text, int flag = 0);

  int GetNumTexts() const { return static_cast<int>(m_Texts.size()); }
  // Null outside 0..GetNumTexts()-1.
  const OstMessageText_t* GetText(int index) const;
  // Empties the queue; the engine calls it when the outermost render of a
  // frame is finished.
  void ClearTexts() { m_Texts.clear(); }

 private:
  void Add2D(int x, int y, const char* format, va_list args);

  std::vector<OstMessageText_t> m_Texts;
};

namespace Ostra {
OSTRA_API extern OstMessage_cl Message;
}
