// OstError_cl (Ostra::Error): where the engine's reports go.
#pragma once

#include <cstdio>
#include <vector>

#include "ostra71/OstraBase.h"

// Report types: 1 warning, 2 error; any other value is a system message.
constexpr int OST_REPORT_WARNING = 1;
constexpr int OST_REPORT_ERROR = 2;

// Receives the report text (valid during the call only), its type and the
// user value given to AddCallback. The result is not used.
using OstErrorCallback = int (*)(const char* text, int type, void* user);

// Every setter may be called before Ostra::Init; Ostra::DeInit removes the
// callbacks and closes the output file.
class OSTRA_API OstError_cl {
 public:
  OstError_cl() = default;
  OstError_cl(const OstError_cl&) = delete;
  OstError_cl& operator=(const OstError_cl&) = delete;
  ~OstError_cl();

  // Callbacks run in the order they were added, before the report is written
  // to the output file. A null callback is ignored.
  void AddCallback(OstErrorCallback callback, void* user = nullptr);
  // A host file that receives every report as a line ("ostra.log"), created
  // anew; null closes it. False when the file cannot be created.
  bool SetOutput(const char* fileName);
  // 0: never show a dialog (the headless engine never does).
  void SetReportStatus(int status) { m_iReportStatus = status; }
  int GetReportStatus() const { return m_iReportStatus; }

  // Hands a report to the callbacks and the output file.
  void Report(int type, const char* text);

 private:
  friend struct OstraCoreAccess;
  void Reset();

  struct Callback {
    OstErrorCallback fn;
    void* user;
  };
  std::vector<Callback> m_Callbacks;
  FILE* m_pOutput = nullptr;
  int m_iReportStatus = 1;
};

namespace Ostra {
OSTRA_API extern OstError_cl Error;
}
