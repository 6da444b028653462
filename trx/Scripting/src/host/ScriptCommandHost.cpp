/*
 * Connects the game's commands to methods of script classes. BindCommand needs a current script
 * process; it checks which of three methods the class has and hands out plain function pointers
 * with a Binding as their context. When one of them is called later, the Binding looks up its
 * process, binds the script methods on first use and makes the call. The remaining methods pass
 * process control on to the script manager.
 */
#include "host/ScriptCommandHost.h"

#include "Scripting/host/ScriptManager.h"
#include "Scripting/host/ScriptTypedEntry.h"
#include "interp/ScriptInterpreter.h"
#include "ostra71/math/OstVector.h"

#include <string>

// One command's methods. The entries bind on the first call of any of
// them; every call first makes sure the process that made the command
// still exists (process ids are never reused).
struct ScriptCommandHost::Binding {
  ScriptManager* manager = nullptr;
  ScriptObject* script = nullptr;
  int processId = 0;
  // Both names are copies, because the entries bind after BindCommand has returned and the
  // caller's strings may be gone by then.
  std::string className;
  std::string objectName;
  bool bound = false;
  ScriptTypedEntry<bool, EGenericObject*, EActor*, int> checkTarget;
  ScriptTypedEntry<void, EGenericObject*, EActor*, int> pushActions;
  ScriptTypedEntry<void, EGenericObject*, float, float, float> pushActionsWithPosition;

  bool Reachable() {
    // This test must come before script is used, because script was taken from the process and may
    // not outlive it. Once the process has gone, CheckTarget answers false and the push calls do
    // nothing.
    if (manager->FindProcess(processId) == nullptr) return false;
    if (!bound) {
      // Set before the binding, so it is attempted once, whatever the outcome.
      bound = true;
      const char* cls = className.c_str();
      const char* obj = objectName.c_str();
      checkTarget.Bind(script, cls, obj, "CheckTarget");
      pushActions.Bind(script, cls, obj, "PushActions");
      pushActionsWithPosition.Bind(script, cls, obj, "PushActionsWithPosition");
    }
    return true;
  }

  static bool CheckTarget(void* self, EGenericObject* object, EActor* target, int childId) {
    auto* binding = static_cast<Binding*>(self);
    return binding->Reachable() && binding->checkTarget.Call(object, target, childId);
  }
  static void PushActions(void* self, EGenericObject* object, EActor* target, int childId) {
    auto* binding = static_cast<Binding*>(self);
    if (binding->Reachable()) binding->pushActions.Call(object, target, childId);
  }
  static void PushActionsWithPosition(void* self, EGenericObject* object,
                                      const OstVector_cl& position) {
    auto* binding = static_cast<Binding*>(self);
    if (binding->Reachable()) {
      binding->pushActionsWithPosition.Call(object, position.x, position.y, position.z);
    }
  }
};

ScriptCommandHost::ScriptCommandHost(ScriptManager* manager) : m_manager(manager) {}

ScriptCommandHost::~ScriptCommandHost() = default;

int ScriptCommandHost::StartProcess(const char* path, int priority, int flags) {
  return m_manager->StartProcess(path, priority, flags);
}

bool ScriptCommandHost::KillProcess(int processId) {
  return m_manager->KillProcess(processId);
}

void ScriptCommandHost::RemoveTerminatedProcesses() {
  m_manager->UnloadTerminated();
}

// Zero stands for no current process.
int ScriptCommandHost::GetRunningProcess() {
  const ScriptProcess* current = m_manager->GetCurrentProcess();
  return current != nullptr ? current->id : 0;
}

bool ScriptCommandHost::BindCommand(const char* className, const char* objectName,
                                    ECommandScriptEntryPoints* entryPoints) {
  if (entryPoints == nullptr) return false;
  *entryPoints = ECommandScriptEntryPoints();
  // The entry points have been reset by now, so a false result below leaves no earlier binding in
  // them.
  ScriptProcess* process = m_manager->GetCurrentProcess();
  if (process == nullptr || process->script == nullptr || className == nullptr ||
      objectName == nullptr || !IsScriptIdentifier(className) || !IsScriptIdentifier(objectName)) {
    return false;
  }
  ScriptObject* script = process->script;
  auto binding = std::make_unique<Binding>();
  binding->manager = m_manager;
  binding->script = script;
  binding->processId = process->id;
  binding->className = className;
  binding->objectName = objectName;
  // This raw pointer comes back as self in the static functions. m_bindings takes ownership below,
  // and moving the unique_ptr does not change the Binding's address.
  entryPoints->scriptObject = binding.get();
  // Which methods the class has is known now; their code comes on first use.
  if (script->HasClassMethod(className, "CheckTarget")) {
    entryPoints->checkTarget = &Binding::CheckTarget;
  }
  if (script->HasClassMethod(className, "PushActions")) {
    entryPoints->pushActions = &Binding::PushActions;
  }
  if (script->HasClassMethod(className, "PushActionsWithPosition")) {
    entryPoints->pushActionsWithPosition = &Binding::PushActionsWithPosition;
  }
  // A class with none of the three methods is still recorded and reported as bound; it just has no
  // functions filled in.
  m_bindings.push_back(std::move(binding));
  return true;
}
