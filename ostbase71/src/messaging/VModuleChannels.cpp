// The log and parameter channels of every module record.
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/messaging/VSenderReceiver.h"
#include "ostbase71/core/VType.h"

#include <cstdarg>
#include <new>

namespace {

// Each thread formats its prints and warnings in buffers of its own, so that
// threads printing at once never share a text. A thread's buffers are freed
// when it ends; whatever it prints after that (from a later thread-local
// destructor, or on the main thread from the static destructors, which run
// after the thread-local ones) is formatted in a buffer for that one message.
struct PrintBuffers {
  ~PrintBuffers();
  VString print;
  VString warning;
};

// Trivially destructible, so it can still be read once the buffers are gone.
thread_local bool t_buffersGone = false;
thread_local PrintBuffers t_buffers;

PrintBuffers::~PrintBuffers() {
  t_buffersGone = true;
}

VBroadcaster* GetOrCreate(VBroadcaster*& slot) {
  if (!slot) slot = new (std::nothrow) VBroadcaster;
  return slot;
}

void SendFormatted(VModule& module, int message, const char* format, va_list args) {
  VString late;
  VString& buffer = t_buffersGone ? late : message == 0 ? t_buffers.print : t_buffers.warning;
  buffer.FormatArgList(format, args);
  VBroadcaster* log = module.GetLogBroadcaster();
  if (!log) return;
  // A receiver may print in turn, which rebuilds the thread's buffer (and frees
  // its text) while later receivers of this message are still to be served;
  // they all get a copy that lives until this delivery ends.
  const VString text(buffer);
  log->Send(message, const_cast<char*>(text.AsChar()));
}

}  // namespace

VBroadcaster* VModule::GetLogBroadcaster() {
  return GetOrCreate(m_pLogBroadcaster);
}

VBroadcaster* VModule::GetParamBroadcaster() {
  return GetOrCreate(m_pParamBroadcaster);
}

void VModule::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  SendFormatted(*this, 0, format, args);
  va_end(args);
}

void VModule::PrintWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  SendFormatted(*this, 1, format, args);
  va_end(args);
}

VModuleCleanup::~VModuleCleanup() {
  if (!m_pModule) return;
  delete m_pModule->m_pParamBroadcaster;
  m_pModule->m_pParamBroadcaster = nullptr;
  delete m_pModule->m_pLogBroadcaster;
  m_pModule->m_pLogBroadcaster = nullptr;
}
