// What the host tests give scripts: a base class to derive from, a host
// object overriding it, a log of what scripts report, a call from one
// script into another, and an actor and an object of a small scene (the
// binary's scene, current from its start to its end); declared once for the
// host (exported) and, as text, for the interpreter.
#pragma once

#include "Scripting/interp/ScriptApi.h"
#include "Scripting_test/ApiText.h"

#include <utility>
#include <vector>

class EActor;
class EGenericObject;
class ECommandScript;

#define SCRIPTING_HOST_TEST_API(EXPORT)            \
  class EXPORT HostProbeBase {                     \
   public:                                         \
    HostProbeBase();                               \
    virtual ~HostProbeBase();                      \
    virtual int Value() const;                     \
    int Twice() const;                             \
  };                                               \
  EXPORT const HostProbeBase* HostProbeOverride(); \
  EXPORT void HostNote(int processId, int what);   \
  EXPORT int HostCallInner(int processId);         \
  EXPORT int HostCurrentProcess();                 \
  EXPORT EActor* HostTestActor();                  \
  EXPORT EGenericObject* HostTestObject();         \
  /* A unit command of the running process */      \
  EXPORT void* HostMakeCommand(const char* className, const char* objectName);

SCRIPTING_HOST_TEST_API(TRXSCRIPT_API)

inline const char* ScriptHostTestApiText() {
  return SCRIPTING_TEST_API_TEXT(SCRIPTING_HOST_TEST_API);
}

namespace host_test {

// (process id, what) as scripts noted them with HostNote, oldest first.
std::vector<std::pair<int, int>>& Notes();
int CountNotes(int processId, int what);
// What HostCallInner saw: the current process's id before and after the
// call (HostCurrentProcess answers the unit commands' host's running
// process).
struct NestedCall {
  int before = 0;
  int after = 0;
};
NestedCall& LastNestedCall();
// The commands HostMakeCommand made, oldest first (the test deletes them).
std::vector<ECommandScript*>& Commands();

}  // namespace host_test
