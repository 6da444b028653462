// The log viewer client of the window layer.
#include "ostbase71/graphics/window/OGWLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "graphics/window/OGWState.h"
#include "platform/LocalSocket.h"

namespace {

constexpr char kViewerName[] = "RIvaRuveda";
constexpr uint32_t kTextIdentifier = 4711;
constexpr uint32_t kAnswerIdentifier = 4712;
constexpr size_t kBufferBytes = 32768;

struct LogState {
  platform::LocalConnection* viewer = nullptr;
  char* printBuffer = nullptr;  // kBufferBytes, from the first successful OGWLogInit
  char sendBuffer[kBufferBytes] = {};
  bool haveAnswer = false;
  std::string answer;
};

LogState& Log() {
  static LogState state;
  return state;
}

void ForgetViewer() {
  LogState& l = Log();
  platform::CloseLocalSocket(l.viewer);
  l.viewer = nullptr;
}

// Takes every frame that has arrived; the viewer's answer is kept by its
// size, whatever bytes it holds.
void ReadAnswers() {
  LogState& l = Log();
  for (;;) {
    uint32_t id = 0;
    std::string data;
    const platform::LocalReceive r = platform::ReceiveLocalFrame(l.viewer, &id, &data);
    if (r == platform::LocalReceive::Nothing) return;
    if (r == platform::LocalReceive::Closed) {
      ForgetViewer();
      return;
    }
    if (id == kAnswerIdentifier) {
      l.answer = std::move(data);
      l.haveAnswer = true;
    }
  }
}

void ReleaseLog() {
  LogState& l = Log();
  ForgetViewer();
  delete[] l.printBuffer;
  l.printBuffer = nullptr;
  l.haveAnswer = false;
  l.answer.clear();
}

const bool g_bLogHooked = (OGWState().hooks.releaseLog = &ReleaseLog, true);

}  // namespace

long OGWLogInit() {
  LogState& l = Log();
  ForgetViewer();
  l.viewer = platform::ConnectLocalSocket(kViewerName);
  if (!l.viewer) return VERR_NOWINDOW;
  if (!l.printBuffer) {
    l.printBuffer = new (std::nothrow) char[kBufferBytes];
    if (!l.printBuffer) return OGWERR_NOMEMORY;
  }
  return 0;
}

void OGWLogMessage(const char* text) {
  LogState& l = Log();
  if (!l.viewer || !text) return;
  const size_t length = strnlen(text, kBufferBytes - 1);
  std::memcpy(l.sendBuffer, text, length);
  l.sendBuffer[length] = '\0';
  if (!platform::SendLocalFrame(l.viewer, kTextIdentifier, l.sendBuffer, length + 1)) {
    ForgetViewer();
  }
}

void OGWLogPrint(const char* format, ...) {
  LogState& l = Log();
  if (!l.printBuffer || !l.viewer || !format) return;
  va_list args;
  va_start(args, format);
  // Bounded: a longer result is cut, never written past the buffer.
  const int n = std::vsnprintf(l.printBuffer, kBufferBytes, format, args);
  va_end(args);
  if (n < 0) return;
  OGWLogMessage(l.printBuffer);
}

void OGWLogDeleteLine() {
  OGWLogMessage("OGW_LOG_DELETELINE");
}

void OGWLogQuit() {
  OGWLogMessage("OGW_LOG_QUIT");
  ForgetViewer();
}

void OGWLogReset() {
  OGWLogMessage("OGW_LOG_RESET");
}

void OGWLogHide() {
  OGWLogMessage("OGW_LOG_HIDE");
}

void OGWLogShow() {
  OGWLogMessage("OGW_LOG_SHOW");
}

void OGWLogOnTop(bool onTop) {
  OGWLogMessage(onTop ? "OGW_LOG_ONTOP" : "OGW_LOG_NOTONTOP");
}

void OGWLogDisableQuit(bool disable) {
  OGWLogMessage(disable ? "OGW_LOG_DISABLEQUIT" : "OGW_LOG_ENABLEQUIT");
}

char* OGWLogDump(unsigned long timeoutMs) {
  LogState& l = Log();
  // An answer that came earlier, or arrived unasked, is not this one.
  if (l.viewer) ReadAnswers();
  l.haveAnswer = false;
  l.answer.clear();
  OGWLogMessage("OGW_LOG_DUMP");
  const unsigned long start = OGWGetTimer();
  while (static_cast<uint32_t>(OGWGetTimer() - start) < static_cast<uint32_t>(timeoutMs)) {
    if (l.viewer) ReadAnswers();
    if (l.haveAnswer) {
      l.haveAnswer = false;
      char* text = static_cast<char*>(std::malloc(l.answer.size() + 1));
      if (!text) return nullptr;
      std::memcpy(text, l.answer.data(), l.answer.size());
      text[l.answer.size()] = '\0';
      l.answer.clear();
      return text;
    }
    if (OGWProcessMessage() == OGWERR_QUIT) {
      // The quit belongs to the caller's loop: put it back for it.
      platform::PostQuitMessage(0);
      return nullptr;
    }
    // The viewer answers from another process; give it the processor.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return nullptr;
}
