/*
 * Keeps a fixed number of printed lines and a bounded command history, and turns printf-style
 * calls into console lines, log entries or both. The print methods format into one shared buffer
 * under the recursive lock, hand the text to AddLine and then refresh, unless updates are
 * deferred. BLGetConsole gives the console last set with BLSetConsole; while none is set, a
 * startup console stands in, which keeps no lines and only forwards text to its callback.
 */
#include "baselib/console/BLConsole.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/system/BLSystemOutput.h"

#include <algorithm>
#include <atomic>

BLConsole::BLConsole() {
  // Both arrays are filled to full size with empty strings here and keep that size, so the indexed
  // copies and the removal at the front always find an element.
  m_lines.reserve(kNumLines);
  for (int i = 0; i < kNumLines; ++i) m_lines.push_back(new BLString());
  m_history.reserve(kNumHistory);
  for (int i = 0; i < kNumHistory; ++i) m_history.push_back(new BLString());
  m_formatBuffer.Reserve(kMaxPrintLength);
}

BLConsole::~BLConsole() {
  for (BLString* line : m_lines) delete line;
  for (BLString* entry : m_history) delete entry;
}

void BLConsole::SetHistoryCount(int count) {
  // AddHistory adds this count to begin(), so it must stay within the array.
  m_historyCount = std::clamp(count, 0, kNumHistory);
}

void BLConsole::AddLine(const BLString& text) {
  // The oldest line goes as the new one comes in, so the count stays at kNumLines and the newest
  // line is always last.
  delete m_lines.front();
  m_lines.erase(m_lines.begin());
  m_lines.push_back(new BLString(text));
  if (m_outputCallback) m_outputCallback(*m_lines.back());
}

void BLConsole::AddHistory(const BLString& command) {
  // Only the first m_historyCount slots hold commands; searching further would match the blank
  // spares.
  const auto used = m_history.begin() + m_historyCount;
  const auto found = std::find_if(m_history.begin(), used,
                                  [&command](const BLString* entry) { return *entry == command; });
  if (found != used) {
    // A repeated command moves to the newest place instead of being stored twice: with a, b, c in
    // use, adding a gives b, c, a and the count stays 3.
    std::rotate(found, found + 1, used);
    return;
  }
  if (m_historyCount < kNumHistory) {
    *m_history[static_cast<size_t>(m_historyCount++)] = command;
    return;
  }
  delete m_history.front();
  m_history.erase(m_history.begin());
  m_history.push_back(new BLString(command));
}

void BLConsole::CopyFrom(BLConsole& other) {
  if (&other == this) return;
  // The other console may still be printed into by another thread.
  std::scoped_lock hold(m_lock, other.m_lock);
  m_historyCount = other.m_historyCount;
  m_historyCursor = other.m_historyCursor;
  // The texts are copied into this console's own strings, so each console goes on deleting only
  // what it allocated.
  for (int i = 0; i < kNumLines; ++i)
    *m_lines[static_cast<size_t>(i)] = *other.m_lines[static_cast<size_t>(i)];
  for (int i = 0; i < m_historyCount; ++i) {
    *m_history[static_cast<size_t>(i)] = *other.m_history[static_cast<size_t>(i)];
  }
  m_outputCallback = other.m_outputCallback;
  Refresh();
}

void BLConsole::Clear() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  for (BLString* line : m_lines) *line = "";
}

bool BLConsole::DebugOn() {
  return s_debug.m_boolValue;
}

void BLConsole::Format(const char* format, va_list args) {
  // The buffer is shared by all print methods, so callers must hold m_lock until they have
  // finished with the text.
  char* buffer = m_formatBuffer.GetBuffer();
  const int length = BLVsnprintf(buffer, kMaxPrintLength, format, args);
  // On overflow the runtime leaves the text unterminated.
  buffer[length < 0 ? kMaxPrintLength : length] = 0;
}

void BLConsole::PrintV(const char* format, va_list args) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  Format(format, args);
  // Copied out of the shared buffer first: the lock is recursive, so an output callback that
  // prints on this thread would overwrite the buffer.
  const BLString text(m_formatBuffer.GetText());
  AddLine(text);
  if (!m_deferUpdate) Refresh();
}

void BLConsole::PrintLogV(const char* format, va_list args) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  Format(format, args);
  BLString text(m_formatBuffer.GetText());
  const int length = text.Length();
  // Only one newline is taken off: "done\n\n" still ends in one.
  if (length > 0 && text[length - 1] == '\n') text.Delete(length - 1, 1);
  BLLogFile::GetInstance()->Printf("%s", text);
  AddLine(text);
  if (!m_deferUpdate) Refresh();
}

void BLConsole::LogV(const char* format, va_list args) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  Format(format, args);
  BLLogFile::GetInstance()->Printf("%s", m_formatBuffer);
}

void BLConsole::PrintChecked(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintV(format, args);
  va_end(args);
}

void BLConsole::PrintLogChecked(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintLogV(format, args);
  va_end(args);
}

void BLConsole::LogChecked(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(format, args);
  va_end(args);
}

void BLConsole::SetDeferUpdate(bool defer) {
  m_deferUpdate = defer;
  // Ending the deferral refreshes once for everything printed meanwhile, which is how List avoids
  // a refresh for each variable.
  if (!defer) Refresh();
}

void BLConsole::SetOutputCallback(OutputCallback callback) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_outputCallback = callback;
}

void BLLogConsole::AddLine(const BLString& text) {
  if (OutputCallback callback = GetOutputCallback()) callback(text);
}

namespace {

std::atomic<BLConsole*> g_console{nullptr};

// The timers, threads and the class registry lie below the console; their
// lines reach it through their print hook from static start-up on.
void PrintSystemLine(const char* text) {
  // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
  // stands.
  BLGetConsole()->Print("%s", text);
}

struct SystemPrintInstaller {
  SystemPrintInstaller() { BLSetSystemPrint(PrintSystemLine); }
} g_systemPrintInstaller;

}  // namespace

BLLogConsole* BLGetStartupConsole() {
  // Never deleted: static destructors may still print at exit.
  static BLLogConsole* const console = new BLLogConsole();
  return console;
}

BLConsole* BLGetConsole() {
  BLConsole* console = g_console.load(std::memory_order_acquire);
  return console != nullptr ? console : BLGetStartupConsole();
}

void BLSetConsole(BLConsole* console) {
  // The release store pairs with the acquire load in BLGetConsole, so a thread that sees the
  // pointer also sees the console built. The previous console is not deleted, and null brings back
  // the startup console.
  g_console.store(console, std::memory_order_release);
}
