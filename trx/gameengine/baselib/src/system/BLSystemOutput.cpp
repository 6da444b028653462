#include "baselib/system/BLSystemOutput.h"

#include "baselib/core/BLError.h"

#include <atomic>
#include <cstdio>

namespace {

void PrintToStderr(const char* text) {
  std::fprintf(stderr, "%s\n", text);
}

// The error record writes its line to the log file.
void ReportToErrorRecord(const char* message, int code, const char* sourceFile, int line) {
  BLError(message, code, sourceFile, line);
}

std::atomic<BLSystemPrintFunction> g_print{PrintToStderr};
std::atomic<BLSystemErrorFunction> g_systemErrorReport{ReportToErrorRecord};

const char* TextOrUnknown(const char* text) {
  return text != nullptr ? text : "UNKNOWN";
}

}  // namespace

BLSystemPrintFunction BLSetSystemPrint(BLSystemPrintFunction print) {
  return g_print.exchange(print != nullptr ? print : PrintToStderr);
}

BLSystemErrorFunction BLSetSystemError(BLSystemErrorFunction report) {
  return g_systemErrorReport.exchange(report != nullptr ? report : ReportToErrorRecord);
}

void BLSystemPrint(const char* text) {
  g_print.load()(text != nullptr ? text : "");
}

void BLSystemReportError(const char* message, int code, const char* sourceFile, int line) {
  g_systemErrorReport.load()(TextOrUnknown(message), code, TextOrUnknown(sourceFile), line);
}

void BLSystemThrowError(const char* message, int code, const char* sourceFile, int line) {
  // An installed hook (a test's) sees the error too; the record itself writes
  // the log line, and its thrown copy does not write it again.
  const BLSystemErrorFunction report = g_systemErrorReport.load();
  if (report != ReportToErrorRecord)
    report(TextOrUnknown(message), code, TextOrUnknown(sourceFile), line);
  const BLError error(TextOrUnknown(message), code, TextOrUnknown(sourceFile), line);
  throw error;
}
