/*
 * Holds two process-wide callbacks, one told of failures and one that can declare an allocation
 * failed; while null, they do nothing.
 */
#include "baselib/text/BLAllocFailure.h"

#include <atomic>

namespace {

std::atomic<BLAllocReport> g_allocReport{nullptr};
std::atomic<BLAllocFailureHook> g_failureHook{nullptr};

}  // namespace

BLAllocReport BLSetAllocReport(BLAllocReport report) {
  // Hands back the previous callback, so that a caller can restore it.
  return g_allocReport.exchange(report);
}

void BLReportFailure(const char* message, int code, const char* file, int line) {
  // Loaded once, so that a concurrent reset to null cannot fall between test and call.
  const BLAllocReport report = g_allocReport.load();
  if (report) report(message, code, file, line);
}

void BLReportOutOfMemory(const char* file, int line) {
  BLReportFailure("Out of memory", 1, file, line);
}

BLAllocFailureHook BLSetAllocFailureHook(BLAllocFailureHook hook) {
  return g_failureHook.exchange(hook);
}

bool BLAllocFails(size_t sizeBytes) {
  const BLAllocFailureHook hook = g_failureHook.load();
  return hook != nullptr && hook(sizeBytes);
}
