#include "baselib/system/BLSystemOutput.h"

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace {

void PrintToStderr(const char* text) { std::fprintf(stderr, "%s\n", text); }

// The line the error record writes to the log file.
void ReportToStderr(const char* message, int code, const char* sourceFile, int line) {
  std::fprintf(stderr, "*** EXCEPTION %x at %s (%i): %s\n", static_cast<unsigned>(code), sourceFile,
               line, message);
}

std::atomic<BLSystemPrintFunction> g_print{PrintToStderr};
std::atomic<BLSystemErrorFunction> g_report{ReportToStderr};

const char* OrUnknown(const char* text) { return text != nullptr ? text : "UNKNOWN"; }

}  // namespace

BLSystemPrintFunction BLSetSystemPrint(BLSystemPrintFunction print) {
  return g_print.exchange(print != nullptr ? print : PrintToStderr);
}

BLSystemErrorFunction BLSetSystemError(BLSystemErrorFunction report) {
  return g_report.exchange(report != nullptr ? report : ReportToStderr);
}

void BLSystemPrint(const char* text) { g_print.load()(text != nullptr ? text : ""); }

void BLSystemReportError(const char* message, int code, const char* sourceFile, int line) {
  g_report.load()(OrUnknown(message), code, OrUnknown(sourceFile), line);
}

void BLSystemThrowError(const char* message, int code, const char* sourceFile, int line) {
  BLSystemReportError(message, code, sourceFile, line);
  throw std::runtime_error(OrUnknown(message));
}
