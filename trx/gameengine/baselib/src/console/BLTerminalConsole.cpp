/*
 * Writes console lines to one file descriptor and runs commands read from another. AddLine only
 * counts the lines not yet written; Refresh writes that many from the end of the line array and
 * resets the count, so a later refresh does not repeat them. PumpInput has to be called again and
 * again: each call takes what input is ready without waiting and passes completed lines to
 * SubmitInput, which echoes and executes them.
 */
#include "baselib/console/BLTerminalConsole.h"

#include "baselib/console/BLCommand.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// The colours of the marks, close to the ones the console's window shows.
const char* MarkColour(char mark) {
  switch (mark) {
    case '?':
      return "\x1b[31m";  // dark red
    case '!':
      return "\x1b[33m";  // olive
    case '&':
      return "\x1b[32m";  // green
    case '>':
      return "\x1b[32;2m";
    case '|':
      return "\x1b[36m";  // teal
    default:
      return nullptr;
  }
}

constexpr const char* kColourOff = "\x1b[0m";

}  // namespace

// Colour depends on the output alone, so output sent to a file or pipe gets no escape codes even
// when input comes from a terminal.
BLTerminalConsole::BLTerminalConsole(Input input, int inputFd, int outputFd)
    : m_inputFd(inputFd),
      m_outputFd(outputFd),
      m_readInput(input == Input::kAlways ||
                  (input == Input::kWhenTerminal && isatty(inputFd) == 1)),
      m_colour(isatty(outputFd) == 1) {}

void BLTerminalConsole::AddLine(const BLString& text) {
  BLConsole::AddLine(text);
  // The cap matters while updates are deferred: beyond kNumLines the oldest unwritten lines have
  // already left the array, and Refresh would start at a negative index.
  m_numPending = std::min(m_numPending + 1, kNumLines);
}

void BLTerminalConsole::CopyFrom(BLConsole& other) {
  std::lock_guard<std::recursive_mutex> hold(GetLock());
  // The lines taken over were shown where they were printed; the refresh at
  // the end of the copy writes nothing.
  m_numPending = 0;
  BLConsole::CopyFrom(other);
}

void BLTerminalConsole::Clear() {
  std::lock_guard<std::recursive_mutex> hold(GetLock());
  BLConsole::Clear();
  // Otherwise the next refresh would write the emptied lines as blank ones.
  m_numPending = 0;
}

void BLTerminalConsole::Refresh() {
  std::lock_guard<std::recursive_mutex> hold(GetLock());
  const LineArray& lines = GetLines();
  for (int i = kNumLines - m_numPending; i < kNumLines; ++i)
    WriteLine(*lines[static_cast<size_t>(i)]);
  m_numPending = 0;
}

void BLTerminalConsole::WriteLine(const BLString& line) {
  std::string text(line.GetText());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const char* colour = m_colour && !text.empty() ? MarkColour(text[0]) : nullptr;
  // The colour replaces the mark: "?bad" appears as "bad" in dark red. Without colour the mark
  // stays, as the only sign of the line's kind.
  if (colour != nullptr) text = colour + text.substr(1) + kColourOff;
  text += '\n';
  WriteAll(text);
}

void BLTerminalConsole::WriteAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(m_outputFd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed or broken output loses the line, not the program
    // write may take only part of the text, so the loop goes on from the first byte not yet
    // written.
    done += static_cast<size_t>(n);
  }
}

int BLTerminalConsole::PumpInput() {
  if (!m_readInput || m_inputEnded || !IsEnabled()) return 0;
  pollfd ready = {m_inputFd, POLLIN, 0};
  // A hang-up or error also goes on to read, whose result then shows that the input has ended.
  if (poll(&ready, 1, 0) <= 0 || (ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return 0;
  char buffer[4096];
  const ssize_t n = read(m_inputFd, buffer, sizeof buffer);
  if (n <= 0) {
    // End of input or a lasting error stops all later reads; an interrupted or empty read is
    // simply tried again on the next call.
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) m_inputEnded = true;
    return 0;
  }
  int numSubmitted = 0;
  for (ssize_t i = 0; i < n; ++i) {
    const char c = buffer[i];
    if (c == '\n') {
      if (!m_input.empty() && m_input.back() == '\r') m_input.pop_back();
      // The line is taken out and the input state reset before the command runs, since the command
      // may itself set the input text.
      const BLString line(m_input.c_str());
      m_input.clear();
      m_dropping = false;
      SubmitInput(line);
      // An unfinished line stays in m_input until a later call brings its newline.
      ++numSubmitted;
    } else if (static_cast<int>(m_input.size()) < kMaxInputLength && !m_dropping) {
      m_input += c;
    } else {
      // Stays set until the newline, so the tail of an overlong line is not appended even if the
      // input text is shortened meanwhile. The part that fitted is still submitted.
      m_dropping = true;
    }
  }
  return numSubmitted;
}

bool BLTerminalConsole::SubmitInput(const BLString& line) {
  // An empty line counts as success and leaves history, output and scroll position alone.
  if (line.Length() == 0) return true;
  // Kept apart from the input text, which the command may change.
  const BLString command(line);
  AddHistory(command);
  SetScrollPos(kNumLines - GetVisibleLineCount());
  Print(">%s", command);
  m_input.clear();
  SetHistoryCursor(-1);
  return BLCommandRegistry::GetInstance()->Execute(command);
}

void BLTerminalConsole::SetInputText(const BLString& text) {
  m_input.assign(text.GetText(), static_cast<size_t>(std::min(text.Length(), kMaxInputLength)));
}

BLString BLTerminalConsole::GetInputText() {
  return BLString(m_input.c_str());
}

void BLTerminalConsole::ScrollUp(int numLines) {
  SetScrollPos(std::max(0, GetScrollPos() - numLines));
  Refresh();
}

void BLTerminalConsole::ScrollDown(int numLines) {
  // The last position is the one where the newest line is still at the bottom of the visible part;
  // ScrollUp stops at 0.
  SetScrollPos(std::min(kNumLines - GetVisibleLineCount(), GetScrollPos() + numLines));
  Refresh();
}
