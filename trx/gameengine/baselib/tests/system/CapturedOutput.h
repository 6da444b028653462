// Captures the console lines and error records of the system area while it
// lives, from any thread.
#pragma once

#include "baselib/system/BLSystemOutput.h"

#include <mutex>
#include <string>
#include <vector>

// One object at a time: the static callbacks find it through s_current, and its destructor clears
// that pointer. The previous print and error functions are kept in the object and put back at its
// end.
class CapturedOutput {
 public:
  struct Error {
    std::string message;
    int code;
  };

  CapturedOutput() {
    std::lock_guard<std::mutex> hold(s_mutex);
    s_current = this;
    m_print = BLSetSystemPrint(Print);
    m_report = BLSetSystemError(Report);
  }
  ~CapturedOutput() {
    std::lock_guard<std::mutex> hold(s_mutex);
    BLSetSystemPrint(m_print);
    BLSetSystemError(m_report);
    s_current = nullptr;
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Returns a copy made under the lock, so a test can look through the lines while other threads
  // still print.
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> hold(s_mutex);
    return m_lines;
  }
  std::vector<Error> Errors() const {
    std::lock_guard<std::mutex> hold(s_mutex);
    return m_errors;
  }

 private:
  // Runs on whichever thread prints. The callback carries no context argument, hence the static
  // pointer; text that arrives after the destructor has cleared it is dropped.
  static void Print(const char* text) {
    std::lock_guard<std::mutex> hold(s_mutex);
    if (s_current != nullptr) s_current->m_lines.emplace_back(text);
  }
  static void Report(const char* message, int code, const char*, int) {
    std::lock_guard<std::mutex> hold(s_mutex);
    if (s_current != nullptr) s_current->m_errors.push_back({message, code});
  }

  static inline std::mutex s_mutex;
  static inline CapturedOutput* s_current = nullptr;
  BLSystemPrintFunction m_print = nullptr;
  BLSystemErrorFunction m_report = nullptr;
  std::vector<std::string> m_lines;
  std::vector<Error> m_errors;
};
