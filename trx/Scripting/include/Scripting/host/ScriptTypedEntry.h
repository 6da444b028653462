// Typed entry points: a script method called by the host with arguments
// and a result, through a function compiled once per binding. The thunk
// generator serves the twins' callbacks and the seams of the floors below
// (the unit commands' and the missions' entry points).
//
// Results: void, int, bool, float, double, const char*. Arguments: int,
// bool, float, const char* as they are, and host pointers (EActor*,
// EGenericObject*, EPerson*, EVehicle*, ESerializer*, ActionCallback*)
// wrapped in temporaries of the API's classes (Actor, GameObject, Person,
// Vehicle, ScriptSerializer) for the call: the script's method may take the
// handle by pointer (null for a null host pointer), by reference or by
// value (trxscript's __trx::HandleArg). Arguments pass as values, never as
// code.
//
// Main thread only.
#pragma once

#include "Scripting/host/ScriptManager.h"
#include "Scripting/host/ScriptObject.h"
#include "baselib/core/BLError.h"

#include <string>
#include <type_traits>

class EActor;
class EGenericObject;
class EPerson;
class EVehicle;
class ESerializer;
struct ActionCallback;

template <class T>
struct ScriptEntryType;
#define TRX_SCRIPT_ENTRY_TYPE(TYPE, NAME, WRAP)                      \
  template <>                                                        \
  struct ScriptEntryType<TYPE> {                                     \
    static const char* Name() { return NAME; }                       \
    static std::string Use(const std::string& name) { return WRAP; } \
  };
TRX_SCRIPT_ENTRY_TYPE(void, "void", name)
TRX_SCRIPT_ENTRY_TYPE(int, "int", name)
TRX_SCRIPT_ENTRY_TYPE(bool, "bool", name)
TRX_SCRIPT_ENTRY_TYPE(float, "float", name)
TRX_SCRIPT_ENTRY_TYPE(double, "double", name)
TRX_SCRIPT_ENTRY_TYPE(const char*, "const char*", name)
#define TRX_SCRIPT_HANDLE_ARG(HANDLE, HOST) "::__trx::HandleArg<" HANDLE ", " HOST ">(" + name + ")"
TRX_SCRIPT_ENTRY_TYPE(EActor*, "EActor*", TRX_SCRIPT_HANDLE_ARG("Actor", "EActor"))
TRX_SCRIPT_ENTRY_TYPE(EGenericObject*, "EGenericObject*",
                      TRX_SCRIPT_HANDLE_ARG("GameObject", "EGenericObject"))
TRX_SCRIPT_ENTRY_TYPE(EPerson*, "EPerson*", TRX_SCRIPT_HANDLE_ARG("Person", "EPerson"))
TRX_SCRIPT_ENTRY_TYPE(EVehicle*, "EVehicle*", TRX_SCRIPT_HANDLE_ARG("Vehicle", "EVehicle"))
TRX_SCRIPT_ENTRY_TYPE(ESerializer*, "ESerializer*",
                      TRX_SCRIPT_HANDLE_ARG("ScriptSerializer", "ESerializer"))
// The actions' callback record is the script's ActionCallback itself.
TRX_SCRIPT_ENTRY_TYPE(ActionCallback*, "ActionCallback*", name)
#undef TRX_SCRIPT_HANDLE_ARG
#undef TRX_SCRIPT_ENTRY_TYPE

template <class R, class... A>
class ScriptTypedEntry {
 public:
  // Binds "object.method" of the script's class (a function of the
  // namespace when className and object are empty); false, and Call gives
  // R() without touching the interpreter, when the script has no such
  // method or its thunk does not compile. Not during the script's loading
  // input: owners bind right after it.
  bool Bind(ScriptObject* script, const char* className, const char* object, const char* method) {
    ScriptEntryPoint* entry = Prepare(script, className, object, method);
    if (entry == nullptr) return false;
    ScriptManager::Existing()->CompileEntryPoints(script->GetProcess(), {entry});
    return Adopt(entry);
  }

  // Bind in two steps, for an owner that binds many methods with one
  // compilation: Prepare makes the entry point (null, and the entry stays
  // unbound, when the script has no such method), the owner compiles all
  // of them at once (ScriptManager::CompileEntryPoints), and Adopt takes
  // the compiled one (false when it did not compile).
  ScriptEntryPoint* Prepare(ScriptObject* script, const char* className, const char* object,
                            const char* method) {
    m_script = script;
    m_entry = nullptr;
    ScriptManager* manager = ScriptManager::Existing();
    if (manager == nullptr || script == nullptr || script->GetProcess() == nullptr ||
        method == nullptr) {
      return nullptr;
    }
    const bool member = className != nullptr && *className != '\0';
    if (member ? !script->HasClassMethod(className, method) : !script->HasFunction(method)) {
      return nullptr;
    }
    std::string parameters;
    std::string arguments;
    int index = 0;
    ((AppendParameter<A>(&parameters, &arguments, index++)), ...);
    return manager->MakeTypedEntryPoint(script->GetProcess(), member ? object : "", method,
                                        ScriptEntryType<R>::Name(), parameters, arguments);
  }
  bool Adopt(ScriptEntryPoint* entry) {
    m_entry = entry != nullptr && entry->address != nullptr ? entry : nullptr;
    return m_entry != nullptr;
  }

  // The entry point belongs to the process: it is looked at only while the
  // script's process lives.
  bool IsBound() const {
    ScriptManager* manager = ScriptManager::Existing();
    return m_entry != nullptr && manager != nullptr &&
           manager->FindProcessByScript(m_script) != nullptr && m_entry->address != nullptr;
  }

  // R() when unbound or the process is terminated (refused as every call
  // on it is).
  R Call(A... args) {
    if (!IsBound()) return R();
    ScriptManager* manager = ScriptManager::Existing();
    ScriptProcess* process = m_script->GetProcess();
    if (process->state == ScriptManager::kTerminated) {
      BLError error("Function call on terminated script", 3, __FILE__, __LINE__);
      return R();
    }
    auto* function = reinterpret_cast<R (*)(A...)>(m_entry->address);
    ScriptProcess* previous = manager->BeginScriptCall(process);
    if constexpr (std::is_void_v<R>) {
      function(args...);
      manager->EndScriptCall(previous);
    } else {
      R result = function(args...);
      manager->EndScriptCall(previous);
      return result;
    }
  }

 private:
  template <class T>
  static void AppendParameter(std::string* parameters, std::string* arguments, int index) {
    const std::string name = "a" + std::to_string(index);
    if (!parameters->empty()) {
      *parameters += ", ";
      *arguments += ", ";
    }
    *parameters += std::string(ScriptEntryType<T>::Name()) + " " + name;
    *arguments += ScriptEntryType<T>::Use(name);
  }

  ScriptObject* m_script = nullptr;
  ScriptEntryPoint* m_entry = nullptr;
};
