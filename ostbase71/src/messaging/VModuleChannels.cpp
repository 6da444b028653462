// The log and parameter channels of every module record.
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/messaging/VSenderReceiver.h"
#include "ostbase71/core/VType.h"

#include <cstdarg>
#include <new>

namespace {

// The print buffers live for the whole process and are never destroyed, so
// a module may still print from its static destructors.
VString& PrintBuffer() {
  static VString* buffer = new VString;
  return *buffer;
}

VString& WarningBuffer() {
  static VString* buffer = new VString;
  return *buffer;
}

VBroadcaster* GetOrCreate(VBroadcaster*& slot) {
  if (!slot) slot = new (std::nothrow) VBroadcaster;
  return slot;
}

void SendFormatted(VModule& module, VString& buffer, int message, const char* format,
                   va_list args) {
  buffer.FormatArgList(format, args);
  VBroadcaster* log = module.GetLogBroadcaster();
  if (!log) return;
  // A receiver may print in turn, which rebuilds the shared buffer (and frees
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
  SendFormatted(*this, PrintBuffer(), 0, format, args);
  va_end(args);
}

void VModule::PrintWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  SendFormatted(*this, WarningBuffer(), 1, format, args);
  va_end(args);
}

VModuleCleanup::~VModuleCleanup() {
  if (!m_pModule) return;
  delete m_pModule->m_pParamBroadcaster;
  m_pModule->m_pParamBroadcaster = nullptr;
  delete m_pModule->m_pLogBroadcaster;
  m_pModule->m_pLogBroadcaster = nullptr;
}
