#include "baselib/core/BLError.h"

#include "baselib/core/BLLogFile.h"
#include "baselib/text/BLAllocFailure.h"

#include <cstdlib>
#include <cstring>

namespace {

const char kUnknown[] = "UNKNOWN";

// The record is made when memory has run out, so its copies may fail: a
// failed copy stays null and the accessors fall back to the shared text.
char* CopyText(const char* text) {
  if (text == nullptr) text = kUnknown;
  if (BLAllocFails(std::strlen(text) + 1)) return nullptr;
  return strdup(text);
}

const char* OrUnknown(const char* text) {
  return text != nullptr ? text : kUnknown;
}

// Writing the line may itself allocate (the log path is a string) and fail;
// that failure would make a record again, and the log writer's lock is held
// by then. One line per thread at a time breaks the loop.
thread_local bool t_writing = false;

void WriteLine(const char* message, int code, const char* file, int line) {
  if (t_writing) return;
  t_writing = true;
  BLLogFile::GetInstance()->Printf("*** EXCEPTION %x at %s (%i): %s", code, file, line, message);
  t_writing = false;
}

void ReportFromBelow(const char* message, int code, const char* file, int line) {
  BLError record(message, code, file, line);
}

// The strings and the pool below report their failures through the record
// from the start of the program on.
const bool g_reportInstalled = (BLSetAllocReport(ReportFromBelow), true);

}  // namespace

BLError::BLError(const char* message, int code, const char* file, int line)
    : m_message(CopyText(message)), m_code(code), m_file(CopyText(file)), m_line(line) {
  (void)g_reportInstalled;
  WriteLine(OrUnknown(message), code, OrUnknown(file), line);
}

BLError::BLError(const BLError& other)
    : m_message(CopyText(other.GetMessage())),
      m_code(other.m_code),
      m_file(CopyText(other.GetFile())),
      m_line(other.m_line) {}

BLError& BLError::operator=(const BLError& other) {
  if (this == &other) return *this;
  char* message = CopyText(other.GetMessage());
  char* file = CopyText(other.GetFile());
  std::free(m_message);
  std::free(m_file);
  m_message = message;
  m_file = file;
  m_code = other.m_code;
  m_line = other.m_line;
  return *this;
}

BLError::~BLError() {
  std::free(m_message);
  std::free(m_file);
}
