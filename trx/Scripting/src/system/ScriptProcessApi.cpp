// The scripts' Process and Input functions and the global snprintf and
// StrCompare.
#include "Scripting/host/ScriptManager.h"
#include "Scripting/interp/ScriptApi.h"
#include "Scripting/system/ScriptInputSource.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLFormat.h"
#include "baselib/text/BLString.h"

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

const ScriptInputSource* g_inputSource = nullptr;

// A spawned script is found on the base or the active mod's device only: a
// name with another device (or a host path) is not started; a name without
// one is looked for in the mod, then in the base.
int SpawnFromDevices(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  ScriptManager* manager = ScriptManager::GetInstance();
  const char* colon = std::strchr(name, ':');
  if (colon != nullptr) {
    const std::string device(name, colon);
    if (BLStrICmp(device.c_str(), "base") != 0 && BLStrICmp(device.c_str(), "mod") != 0) {
      return 0;
    }
    return manager->StartProcess(name, ScriptManager::kLow, 2);
  }
  const char* relative = name[0] == '/' ? name + 1 : name;
  for (const char* device : {"mod:/", "base:/"}) {
    const std::string url = std::string(device) + relative;
    if (BLFileSystem::GetInstance()->Exists(url.c_str())) {
      return manager->StartProcess(url.c_str(), ScriptManager::kLow, 2);
    }
  }
  return 0;
}

void ZeroPoint(float& x, float& y, float& z) {
  x = 0.0f;
  y = 0.0f;
  z = 0.0f;
}

}  // namespace

void ScriptInputSource::Set(const ScriptInputSource* source) {
  g_inputSource = source;
}

const ScriptInputSource* ScriptInputSource::Get() {
  return g_inputSource;
}

namespace Process {

enum ScriptPriority {
  PRIORITY_LOWEST = 0,
  PRIORITY_LOW = 1,
  PRIORITY_NORMAL = 2,
  PRIORITY_HIGH = 3,
  PRIORITY_REALTIME = 4
};

TRXSCRIPT_API void Kill(int pid) {
  if (pid <= 0) return;
  if (ScriptManager* manager = ScriptManager::Existing()) manager->KillProcess(pid);
}

TRXSCRIPT_API void Kill() {
  if (ScriptManager* manager = ScriptManager::Existing()) manager->KillCurrentProcess();
}

TRXSCRIPT_API void Sleep(int pid, int time) {
  if (pid <= 0) return;
  if (ScriptManager* manager = ScriptManager::Existing()) manager->SleepProcess(pid, time);
}

TRXSCRIPT_API void Boost(int pid, ScriptPriority priority) {
  if (pid <= 0) return;
  if (ScriptManager* manager = ScriptManager::Existing()) {
    manager->SetProcessPriority(pid, static_cast<int>(priority));
  }
}

TRXSCRIPT_API int Spawn(const char* fileName) {
  return SpawnFromDevices(fileName);
}

}  // namespace Process

namespace Input {

TRXSCRIPT_API int GetMouseX() {
  const ScriptInputSource* source = ScriptInputSource::Get();
  return source != nullptr ? source->GetMouseX() : 0;
}

TRXSCRIPT_API int GetMouseY() {
  const ScriptInputSource* source = ScriptInputSource::Get();
  return source != nullptr ? source->GetMouseY() : 0;
}

TRXSCRIPT_API bool LeftButtonPressed() {
  const ScriptInputSource* source = ScriptInputSource::Get();
  return source != nullptr && source->IsButtonDown(0);
}

TRXSCRIPT_API bool RightButtonPressed() {
  const ScriptInputSource* source = ScriptInputSource::Get();
  return source != nullptr && source->IsButtonDown(1);
}

TRXSCRIPT_API bool MiddleButtonPressed() {
  const ScriptInputSource* source = ScriptInputSource::Get();
  return source != nullptr && source->IsButtonDown(2);
}

TRXSCRIPT_API void GetFloorPos(float& x, float& y, float& z) {
  const ScriptInputSource* source = ScriptInputSource::Get();
  if (source == nullptr || !source->GetFloorPoint(&x, &y, &z)) ZeroPoint(x, y, z);
}

TRXSCRIPT_API void GetCommandPos(float& x, float& y, float& z) {
  const ScriptInputSource* source = ScriptInputSource::Get();
  if (source == nullptr || !source->GetCommandPoint(&x, &y, &z)) ZeroPoint(x, y, z);
}

}  // namespace Input

// At most count characters with the terminating zero, which is always
// written; -1 when the text had to be cut.
TRXSCRIPT_API int snprintf(char* buffer, unsigned int count, const char* format, ...) {
  if (buffer == nullptr || count == 0) return -1;
  va_list args;
  va_start(args, format);
  const size_t room = static_cast<size_t>(count) - 1;
  const int written = BLVsnprintf(buffer, room, format, args);
  va_end(args);
  if (written < 0) {
    buffer[room] = '\0';
    return -1;
  }
  buffer[written] = '\0';
  return written;
}

// -1 for a null text; otherwise -1, 0 or 1 by the first differing byte,
// unsigned.
TRXSCRIPT_API int StrCompare(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return -1;
  const int order = std::strcmp(a, b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
