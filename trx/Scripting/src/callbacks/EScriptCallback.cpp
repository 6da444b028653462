/*
 * Connects script objects to the program: each twin stands for one script object and calls its
 * methods by name, and the registry keeps the twins by kind and lets them think. A twin notes the
 * current script when it is built, registers itself and makes the registry that script's listener.
 * Update then walks the lists, and Think calls OnThink only while the script still has a process.
 * Methods are looked up on first use and the answer is kept. When a script or its process goes,
 * the same listener deletes the script's dialogs through the dialog registry, which owns whatever
 * dialogs are still listed.
 */
#include "Scripting/callbacks/EScriptCallback.h"

#include "Scripting/host/ScriptManager.h"
#include "baselib/console/BLConsole.h"

#include <algorithm>

namespace {

EScriptCallbackRegistry* g_currentRegistry = nullptr;
EScriptCallbackRegistry::Query g_gameRunning = nullptr;
EScriptCallbackRegistry::Query g_editorRunning = nullptr;
SDialogRegistry* g_dialogRegistry = nullptr;

ScriptObject* CurrentScript() {
  ScriptManager* manager = ScriptManager::Existing();
  ScriptProcess* process = manager != nullptr ? manager->GetCurrentProcess() : nullptr;
  return process != nullptr ? process->script : nullptr;
}

// A query that was never set counts as a no, so the lists that depend on it stay idle.
bool Asked(EScriptCallbackRegistry::Query query) {
  return query != nullptr && query();
}

}  // namespace

EScriptCallback::EScriptCallback() = default;

// The script is taken from the process that is current during construction and stays null outside
// of one; such a twin is still registered, but its Think does nothing. Null names become empty
// strings. A kind outside kSystem to kMission is stored but not registered.
EScriptCallback::EScriptCallback(int kind, const char* className, const char* objectName)
    : m_kind(kind),
      m_script(CurrentScript()),
      m_className(className != nullptr ? className : ""),
      m_objectName(objectName != nullptr ? objectName : "") {
  if (m_kind < kSystem || m_kind > kMission) return;
  EScriptCallbackRegistry* registry = EScriptCallbackRegistry::GetInstance();
  registry->Add(this);
  if (m_script != nullptr) m_script->SetListener(registry);
}

// Existing() is used instead of GetInstance() so that a twin deleted after the registry does not
// create a new one.
EScriptCallback::~EScriptCallback() {
  if (m_kind == kNone) return;
  if (EScriptCallbackRegistry* registry = EScriptCallbackRegistry::Existing()) {
    registry->Remove(this);
  }
}

// The method is looked up by class name, while MethodCall addresses the object by its own name.
void EScriptCallback::BindCallbacks() {
  m_hasOnThink = m_script != nullptr && m_script->GetProcess() != nullptr &&
                 m_script->HasClassMethod(m_className.GetText(), "OnThink");
}

void EScriptCallback::EnsureBound() {
  if (m_bound) return;
  // Set before binding, so the lookup runs once even if it finds nothing; a method missing then
  // stays missing for this twin.
  m_bound = true;
  BindCallbacks();
}

bool EScriptCallback::HasOnThink() {
  EnsureBound();
  return m_hasOnThink;
}

// Builds the call as script text: for an object named Door and the method OnThink it gives
// Door.OnThink().
BLString EScriptCallback::MethodCall(const char* method) const {
  return BLString("%s.%s()", m_objectName, method);
}

void EScriptCallback::Think() {
  // The script object is looked for among the live processes before it is
  // touched: a twin may outlive its process (an object the script never
  // deleted).
  ScriptManager* manager = ScriptManager::Existing();
  if (m_script == nullptr || manager == nullptr ||
      manager->FindProcessByScript(m_script) == nullptr) {
    return;
  }
  // A terminated process refuses the call (and is not bound any more).
  if (m_script->GetProcess()->state == ScriptManager::kTerminated) {
    m_script->CallMethod(MethodCall("OnThink").GetText());
    return;
  }
  if (HasOnThink()) m_script->CallMethod(MethodCall("OnThink").GetText());
}

EEditorScriptCallback::EEditorScriptCallback(const char* className, const char* objectName)
    : EScriptCallback(kEditor, className, objectName) {}

void EEditorScriptCallback::BindCallbacks() {
  // The base part has to run here too: m_bound allows a single binding, and without this call
  // OnThink would never be found.
  EScriptCallback::BindCallbacks();
  const char* className = GetClassName().GetText();
  const char* objectName = GetObjectName().GetText();
  m_onPlaceObject.Bind(GetScript(), className, objectName, "OnPlaceObject");
  m_onObjectPlaced.Bind(GetScript(), className, objectName, "OnObjectPlaced");
  m_onFloorClicked.Bind(GetScript(), className, objectName, "OnFloorClicked");
}

int EEditorScriptCallback::OnPlaceObject(float x, float y, float z) {
  EnsureBound();
  return m_onPlaceObject.Call(x, y, z);
}

int EEditorScriptCallback::OnObjectPlaced() {
  EnsureBound();
  return m_onObjectPlaced.Call();
}

int EEditorScriptCallback::OnFloorClicked(float x, float y, float z) {
  EnsureBound();
  return m_onFloorClicked.Call(x, y, z);
}

// The first registry makes itself the current one, which is why GetInstance can ignore the result
// of new. Later ones do not replace it.
EScriptCallbackRegistry::EScriptCallbackRegistry() {
  if (g_currentRegistry == nullptr) g_currentRegistry = this;
}

EScriptCallbackRegistry::~EScriptCallbackRegistry() {
  if (g_currentRegistry == this) g_currentRegistry = nullptr;
}

EScriptCallbackRegistry* EScriptCallbackRegistry::GetInstance() {
  if (g_currentRegistry == nullptr) new EScriptCallbackRegistry();
  return g_currentRegistry;
}

EScriptCallbackRegistry* EScriptCallbackRegistry::Existing() {
  return g_currentRegistry;
}

EScriptCallbackRegistry* EScriptCallbackRegistry::MakeDefault() {
  return GetInstance();
}

void EScriptCallbackRegistry::SetActivityQueries(Query gameRunning, Query editorRunning) {
  g_gameRunning = gameRunning;
  g_editorRunning = editorRunning;
}

void EScriptCallbackRegistry::Add(EScriptCallback* twin) {
  if (twin == nullptr) return;
  const int kind = twin->GetKind();
  if (kind < EScriptCallback::kSystem || kind > EScriptCallback::kMission) return;
  // Kinds count from 1 and the lists from 0, so a kSystem twin (1) goes into list 0.
  m_twins[kind - 1].push_back(twin);
}

// Compares addresses only and searches every list, so the twin's kind is not read; an unknown twin
// is ignored.
void EScriptCallbackRegistry::Remove(EScriptCallback* twin) {
  for (std::vector<EScriptCallback*>& list : m_twins) {
    const auto found = std::find(list.begin(), list.end(), twin);
    if (found != list.end()) {
      list.erase(found);
      return;
    }
  }
}

const std::vector<EScriptCallback*>& EScriptCallbackRegistry::GetTwins(int kind) const {
  static const std::vector<EScriptCallback*> none;
  if (kind < EScriptCallback::kSystem || kind > EScriptCallback::kMission) return none;
  return m_twins[kind - 1];
}

// The kind is not checked here and must be a valid one. A twin added during the pass is not in the
// snapshot and first thinks in the next pass.
void EScriptCallbackRegistry::ThinkList(int kind) {
  // A twin may leave (or others come) while one thinks: each is visited
  // only while it is still registered.
  const std::vector<EScriptCallback*> snapshot = m_twins[kind - 1];
  for (EScriptCallback* twin : snapshot) {
    const std::vector<EScriptCallback*>& list = m_twins[kind - 1];
    if (std::find(list.begin(), list.end(), twin) != list.end()) twin->Think();
  }
}

void EScriptCallbackRegistry::Update() {
  ThinkList(EScriptCallback::kSystem);
  if (Asked(g_editorRunning)) ThinkList(EScriptCallback::kEditor);
  if (Asked(g_gameRunning)) {
    ThinkList(EScriptCallback::kCommand);
    ThinkList(EScriptCallback::kMission);
  }
}

void EScriptCallbackRegistry::OnScriptUnloaded(ScriptObject* script) {
  SDialogRegistry::GetInstance()->DeleteForScript(script);
  for (int kind : {EScriptCallback::kEditor, EScriptCallback::kSystem, EScriptCallback::kCommand,
                   EScriptCallback::kMission}) {
    std::vector<EScriptCallback*>& list = m_twins[kind - 1];
    for (auto it = list.begin(); it != list.end(); ++it) {
      if ((*it)->GetScript() == script) {
        list.erase(it);
        return;
      }
    }
  }
}

void EScriptCallbackRegistry::OnProcessUnloaded(ScriptObject* script) {
  OnScriptUnloaded(script);
}

void EScriptCallbackRegistry::OnProcessDestroyed(ScriptObject* script) {
  OnScriptUnloaded(script);
}

SDialogRegistry* SDialogRegistry::GetInstance() {
  if (g_dialogRegistry == nullptr) g_dialogRegistry = new SDialogRegistry();
  return g_dialogRegistry;
}

// Each dialog leaves the list before it is deleted, so the loop ends whatever the dialog's
// destructor does to the list. The global pointer is cleared only afterwards: a destructor that
// asks for the registry meanwhile gets this one, not a second one.
void SDialogRegistry::DestroyInstance() {
  SDialogRegistry* registry = g_dialogRegistry;
  if (registry == nullptr) return;
  while (!registry->m_dialogs.empty()) {
    SDialogBase* dialog = registry->m_dialogs.back();
    registry->m_dialogs.pop_back();
    delete dialog;
  }
  g_dialogRegistry = nullptr;
  delete registry;
}

void SDialogRegistry::Add(SDialogBase* dialog) {
  if (dialog != nullptr) m_dialogs.push_back(dialog);
}

void SDialogRegistry::Remove(SDialogBase* dialog) {
  const auto found = std::find(m_dialogs.begin(), m_dialogs.end(), dialog);
  if (found != m_dialogs.end()) m_dialogs.erase(found);
}

void SDialogRegistry::DeleteForScript(const ScriptObject* script) {
  // Without this check a null script would match every dialog that was made outside a script.
  if (script == nullptr) return;
  // Each deletion removes the dialog from the list: look again from the
  // start, so neighbours of one script are all found.
  for (;;) {
    const auto found = std::find_if(m_dialogs.begin(), m_dialogs.end(),
                                    [script](SDialogBase* d) { return d->GetScript() == script; });
    if (found == m_dialogs.end()) return;
    SDialogBase* dialog = *found;
    BLGetConsole()->PrintLog("unloaded script, force dialog delete");
    // Erased first, because the deletion may change the list and make the iterator invalid.
    m_dialogs.erase(found);
    delete dialog;
  }
}
