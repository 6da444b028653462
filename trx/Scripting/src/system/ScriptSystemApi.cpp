// The scripts' System functions: console and log output, console variables
// and commands, the clock.
#include "Scripting/interp/ScriptApi.h"
#include "Scripting/system/ScriptSystemClock.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/text/BLFormat.h"
#include "baselib/text/BLString.h"
#include "ostbase71/core/VAssert.h"

#include <chrono>
#include <cstdarg>
#include <thread>

namespace {

class SteadyScriptClock final : public ScriptSystemClock {
 public:
  unsigned int GetTickCount() override {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<unsigned int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  }
  void Sleep(int milliseconds) override {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

ScriptSystemClock* g_systemClock = nullptr;

// The output functions' own buffers: 1023 characters and the zero.
constexpr int kOutputBufferSize = 1024;
char g_printBuffer[kOutputBufferSize];
char g_errorBuffer[kOutputBufferSize];
char g_logBuffer[kOutputBufferSize];
char g_logFileBuffer[kOutputBufferSize];

// Formats into the buffer, cut at its last character.
const char* FormatInto(char* buffer, const char* format, va_list args) {
  if (format == nullptr) {
    buffer[0] = '\0';
    return buffer;
  }
  const int written = BLVsnprintf(buffer, kOutputBufferSize - 1, format, args);
  buffer[written < 0 ? kOutputBufferSize - 1 : written] = '\0';
  return buffer;
}

// An existing variable through its typed setter, unless it is read-only
// (refused as the console's set refuses it); an unknown name is created by
// the console's assignment.
template <class Setter>
bool SetVariable(const char* name, const BLString& assignment, Setter set) {
  if (*name == '\0') return false;
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::GetInstance();
  BLConsoleVar* var = registry->Find(name);
  if (var == nullptr) {
    registry->Set(assignment);
    return true;
  }
  if ((var->GetFlags() & BLConsoleVar::kReadOnly) != 0) {
    BLGetConsole()->Print("?%s is read only.", var->GetName());
    return false;
  }
  return set(var);
}

BLConsoleVar* FindVariable(const char* name) {
  return name != nullptr ? BLConsoleVarRegistry::GetInstance()->Find(name) : nullptr;
}

}  // namespace

void ScriptSystemClock::Set(ScriptSystemClock* clock) {
  g_systemClock = clock;
}

ScriptSystemClock* ScriptSystemClock::Get() {
  static SteadyScriptClock steady;
  return g_systemClock != nullptr ? g_systemClock : &steady;
}

namespace System {

// The "!" mark gives the warning colour whatever the text begins with.
TRXSCRIPT_API void Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  BLGetConsole()->Print("!%s", FormatInto(g_printBuffer, format, args));
  va_end(args);
}

TRXSCRIPT_API void Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  BLGetConsole()->PrintLog("?%s", FormatInto(g_errorBuffer, format, args));
  va_end(args);
}

TRXSCRIPT_API void Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  BLGetConsole()->PrintLog("!%s", FormatInto(g_logBuffer, format, args));
  va_end(args);
}

TRXSCRIPT_API void LogFile(const char* format, ...) {
  va_list args;
  va_start(args, format);
  BLLogFile::GetInstance()->Printf("!%s", FormatInto(g_logFileBuffer, format, args));
  va_end(args);
}

// Stops in the debugger when one is attached; without one the script goes
// on (a break signal would end the program).
TRXSCRIPT_API void Break() {
  VDebugBreak();
}

TRXSCRIPT_API void Sleep(int time) {
  ScriptSystemClock::Get()->Sleep(time);
}

TRXSCRIPT_API unsigned int GetTickCount() {
  return ScriptSystemClock::Get()->GetTickCount();
}

TRXSCRIPT_API int GetEnvInt(const char* name) {
  const BLConsoleVar* var = FindVariable(name);
  return var != nullptr ? var->GetInt() : 0;
}

TRXSCRIPT_API const char* GetEnvString(const char* name) {
  const BLConsoleVar* var = FindVariable(name);
  return var != nullptr ? var->GetString() : nullptr;
}

TRXSCRIPT_API float GetEnvFloat(const char* name) {
  const BLConsoleVar* var = FindVariable(name);
  return var != nullptr ? var->m_floatValue : 0.0f;
}

TRXSCRIPT_API bool SetEnv(const char* name, int value) {
  if (name == nullptr) return false;
  return SetVariable(name, BLString("%s %i", name, value),
                     [value](BLConsoleVar* var) { return var->SetInt(value); });
}

TRXSCRIPT_API bool SetEnv(const char* name, const char* value) {
  if (name == nullptr) return false;
  const char* text = value != nullptr ? value : "";
  return SetVariable(name, BLString("%s %s", name, text),
                     [text](BLConsoleVar* var) { return var->SetString(text); });
}

TRXSCRIPT_API bool SetEnv(const char* name, float value) {
  if (name == nullptr) return false;
  return SetVariable(name, BLString("%s %f", name, static_cast<double>(value)),
                     [value](BLConsoleVar* var) { return var->SetFloat(value); });
}

TRXSCRIPT_API bool Execute(const char* line) {
  return line != nullptr && BLCommandRegistry::GetInstance()->Execute(line);
}

}  // namespace System
