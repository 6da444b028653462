#include "Scripting/host/ScriptObject.h"

#include "Scripting/host/ScriptManager.h"
#include "baselib/core/BLError.h"
#include "interp/ScriptInterpreter.h"

ScriptObject::~ScriptObject() = default;

void ScriptObject::Init() {
  m_hasOnLoad = HasFunction("OnLoad");
  m_hasOnUnload = HasFunction("OnUnload");
  m_hasOnThink = HasFunction("OnThink");
  // The three entry points in one input.
  ScriptManager* manager = ScriptManager::Existing();
  if (manager != nullptr && m_process != nullptr) {
    std::vector<ScriptEntryPoint*> entries;
    const std::pair<bool, const char*> calls[] = {
        {m_hasOnLoad, "OnLoad()"}, {m_hasOnUnload, "OnUnload()"}, {m_hasOnThink, "OnThink()"}};
    for (const auto& [has, call] : calls) {
      if (!has) continue;
      ScriptEntryPoint* entry = manager->MakeEntryPoint(m_process, call);
      m_calls.emplace_back(call, entry);
      entries.push_back(entry);
    }
    manager->CompileEntryPoints(m_process, entries);
  }
  OnLoad();
}

bool ScriptObject::OnLoad() {
  return !m_hasOnLoad || CallMethod("OnLoad()") != 0;
}

void ScriptObject::OnThink() {
  if (m_hasOnThink) CallMethod("OnThink()");
}

void ScriptObject::OnUnload() {
  if (m_hasOnUnload) CallMethod("OnUnload()");
  if (m_listener != nullptr) m_listener->OnProcessUnloaded(this);
}

ScriptEntryPoint* ScriptObject::EntryPointFor(const char* call) {
  const std::string text = call != nullptr ? call : "";
  for (const auto& [known, entry] : m_calls) {
    if (known == text) return entry;
  }
  ScriptManager* manager = ScriptManager::Existing();
  if (manager == nullptr) return nullptr;
  ScriptEntryPoint* entry = manager->MakeEntryPoint(m_process, call);
  m_calls.emplace_back(text, entry);
  if (entry != nullptr) manager->CompileEntryPoints(m_process, {entry});
  return entry;
}

int ScriptObject::CallMethod(const char* call) {
  if (m_process != nullptr && m_process->state == ScriptManager::kTerminated) {
    BLError error("Function call on terminated script", 3, __FILE__, __LINE__);
    return 0;
  }
  ScriptManager* manager = ScriptManager::Existing();
  if (manager == nullptr || m_process == nullptr) return 0;
  return manager->CallEntryPoint(m_process, EntryPointFor(call));
}

bool ScriptObject::HasFunction(const char* name) {
  ScriptManager* manager = ScriptManager::Existing();
  return manager != nullptr && manager->HasInterpreter() &&
         manager->GetInterpreter()->HasFunction(m_namespaceName.GetText(), name);
}

bool ScriptObject::HasClassMethod(const char* className, const char* method) {
  ScriptManager* manager = ScriptManager::Existing();
  return manager != nullptr && manager->HasInterpreter() &&
         manager->GetInterpreter()->HasClassMethod(m_namespaceName.GetText(), className, method);
}

bool ScriptObject::SetListener(ScriptProcessListener* listener) {
  if (m_listener != nullptr) return false;
  m_listener = listener;
  return true;
}
