/*
 * Passes each report to the callbacks in the order they were added, then to an optional text file.
 */
#include "ostra71/system/OstError.h"

namespace Ostra {
OstError_cl Error;
}

OstError_cl::~OstError_cl() {
  if (m_pOutput) std::fclose(m_pOutput);
}

void OstError_cl::AddCallback(OstErrorCallback callback, void* user) {
  if (callback) m_Callbacks.push_back({callback, user});
}

bool OstError_cl::SetOutput(const char* fileName) {
  if (m_pOutput) {
    std::fclose(m_pOutput);
    m_pOutput = nullptr;
  }
  if (!fileName) return true;
  // Truncates an existing file. The previous output is already closed, so a failed open leaves no
  // output at all.
  m_pOutput = std::fopen(fileName, "w");
  return m_pOutput != nullptr;
}

void OstError_cl::Report(int type, const char* text) {
  if (!text) text = "";
  // A callback may add another; index so that growth does not invalidate.
  for (size_t i = 0; i < m_Callbacks.size(); ++i) {
    // Copied because the call may grow the vector and move its elements.
    const Callback c = m_Callbacks[i];
    c.fn(text, type, c.user);
  }
  if (m_pOutput) {
    std::fputs(text, m_pOutput);
    std::fputc('\n', m_pOutput);
    // Flushed per report, so the lines survive a crash.
    std::fflush(m_pOutput);
  }
}

void OstError_cl::Reset() {
  m_Callbacks.clear();
  SetOutput(nullptr);
  m_iReportStatus = 1;
}
