// How the lowest areas of the base library report a failed allocation.
//
// The error record that logs such failures lies above the text area, so the
// strings and the pool cannot call it directly: the error record installs a
// report function here during static start-up, and until then (or in a
// program that never links it) a failure is only returned, not reported.
//
// Tests make chosen allocations fail through a failure hook, which every
// allocation of the strings, the pool and the containers consults first.
#pragma once

#include <cstddef>

// Writes one failure: message, code (1 out of memory, 2 invalid argument or
// state), source path and line.
using BLAllocReport = void (*)(const char* message, int code, const char* file, int line);
// Installs the report function (null: none); returns the previous one.
BLAllocReport BLSetAllocReport(BLAllocReport report);
// Reports message with code, file and line through the installed function.
void BLReportFailure(const char* message, int code, const char* file, int line);
// Reports "Out of memory" (code 1).
void BLReportOutOfMemory(const char* file, int line);

// True when an allocation of sizeBytes must fail (tests only).
using BLAllocFailureHook = bool (*)(size_t sizeBytes);
// Installs the hook (null: no allocation fails); returns the previous one.
BLAllocFailureHook BLSetAllocFailureHook(BLAllocFailureHook hook);
// Asked before every allocation: true when the hook says it fails.
bool BLAllocFails(size_t sizeBytes);

// The source path the string buffers report with: they are the character
// arrays of the array template, which reports its failed Alloc at line 102.
inline constexpr const char* kBLArraySource = "gameengine\\baselib\\array";
inline constexpr int kBLArrayAllocLine = 102;
