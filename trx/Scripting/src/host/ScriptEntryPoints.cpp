// Entry points: the functions compiled once per call text of a process,
// which the host calls through typed pointers, and their upkeep when inputs
// are undone.
#include "Scripting/host/ScriptManager.h"
#include "baselib/console/BLConsole.h"
#include "host/ScriptEntryCode.h"
#include "interp/ScriptInterpreter.h"

#include <string>
#include <utility>

namespace {

bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierPart(char c) {
  return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

// "name()" or "object.name()", blanks between the parts and one ';' at the
// end allowed: the expression "name" or "object.name". Anything else would
// paste more than names into code and is refused.
bool ParseCallText(const char* text, std::string* expression) {
  if (text == nullptr) return false;
  const char* p = text;
  const auto skipBlanks = [&p] {
    while (*p == ' ' || *p == '\t') ++p;
  };
  const auto takeName = [&p](std::string* name) {
    if (!IsIdentifierStart(*p)) return false;
    const char* first = p;
    while (IsIdentifierPart(*p)) ++p;
    name->assign(first, p);
    return true;
  };
  std::string object;
  std::string method;
  skipBlanks();
  if (!takeName(&method)) return false;
  skipBlanks();
  if (*p == '.') {
    ++p;
    skipBlanks();
    object = std::move(method);
    if (!takeName(&method)) return false;
    skipBlanks();
  }
  if (*p++ != '(') return false;
  skipBlanks();
  if (*p++ != ')') return false;
  skipBlanks();
  if (*p == ';') {
    ++p;
    skipBlanks();
  }
  if (*p != '\0') return false;
  *expression = object.empty() ? method : object + "." + method;
  return true;
}

}  // namespace

std::string ScriptEntryPointCode(const std::string& symbol, const std::string& namespaceName,
                                 const std::string& expression) {
  return "extern \"C\" int " + symbol +
         "() { return ::__trx::CallAsInt([] { return ::" + namespaceName + "::" + expression +
         "(); }); }\n";
}

std::string ScriptTypedEntryPointCode(const std::string& symbol, const std::string& namespaceName,
                                      const std::string& expression, const std::string& resultType,
                                      const std::string& parameters, const std::string& arguments) {
  // A void entry point discards whatever the method returns.
  const char* call = resultType == "void" ? ") { " : ") { return ";
  return "extern \"C\" " + resultType + " " + symbol + "(" + parameters + call +
         "::" + namespaceName + "::" + expression + "(" + arguments + "); }\n";
}

std::string ScriptEvalCode(const std::string& symbol, const std::string& expression) {
  // The line break ends a comment the expression may close with.
  return "extern \"C\" double " + symbol + "() { return ::__trx::CallAsDouble([] { return (" +
         expression + "\n); }); }\n";
}

ScriptEntryPoint* ScriptManager::MakeEntryPoint(ScriptProcess* process, const char* call) {
  if (process == nullptr) return nullptr;
  std::string expression;
  if (!ParseCallText(call, &expression)) {
    BLGetConsole()->PrintLog("?(%s): refused script call %s", process->namespaceName,
                             call != nullptr ? call : "");
    return nullptr;
  }
  for (const auto& entry : process->entryPoints) {
    if (entry->expression == expression) return entry.get();
  }
  auto entry = std::make_unique<ScriptEntryPoint>();
  entry->expression = std::move(expression);
  process->entryPoints.push_back(std::move(entry));
  return process->entryPoints.back().get();
}

ScriptEntryPoint* ScriptManager::MakeTypedEntryPoint(ScriptProcess* process, const char* object,
                                                     const char* method,
                                                     const std::string& resultType,
                                                     const std::string& parameters,
                                                     const std::string& arguments) {
  if (process == nullptr || method == nullptr) return nullptr;
  const std::string objectName = object != nullptr ? object : "";
  if (!IsScriptIdentifier(method) ||
      (!objectName.empty() && !IsScriptIdentifier(objectName.c_str()))) {
    BLGetConsole()->PrintLog("?(%s): refused script call %s", process->namespaceName, method);
    return nullptr;
  }
  const std::string expression = objectName.empty() ? method : objectName + "." + method;
  for (const auto& entry : process->entryPoints) {
    if (entry->typed && entry->expression == expression && entry->resultType == resultType &&
        entry->parameters == parameters && entry->arguments == arguments) {
      return entry.get();
    }
  }
  auto entry = std::make_unique<ScriptEntryPoint>();
  entry->expression = expression;
  entry->typed = true;
  entry->resultType = resultType;
  entry->parameters = parameters;
  entry->arguments = arguments;
  process->entryPoints.push_back(std::move(entry));
  return process->entryPoints.back().get();
}

void ScriptManager::CompileEntryPoints(ScriptProcess* process,
                                       const std::vector<ScriptEntryPoint*>& entries) {
  std::vector<ScriptEntryPoint*> pending;
  for (ScriptEntryPoint* entry : entries) {
    if (entry != nullptr && entry->symbol.empty()) pending.push_back(entry);
  }
  ScriptInterpreter* interpreter = process != nullptr ? GetInterpreter() : nullptr;
  if (pending.empty() || interpreter == nullptr) return;

  // Each name is new for the program's run: an undone extern "C" function
  // cannot be defined again under its old name.
  std::string code;
  for (ScriptEntryPoint* entry : pending) {
    entry->symbol = "__trx_entry_" + std::to_string(process->id) + "_" + std::to_string(++m_serial);
    code += entry->typed ? ScriptTypedEntryPointCode(
                               entry->symbol, process->namespaceName.GetText(), entry->expression,
                               entry->resultType, entry->parameters, entry->arguments)
                         : ScriptEntryPointCode(entry->symbol, process->namespaceName.GetText(),
                                                entry->expression);
  }
  ScriptProcess* previous = SetCurrentProcess(process);
  const size_t index = m_inputs.size();
  m_inputs.push_back(Input{process->id, pending});
  ++m_depth;
  const bool loaded = interpreter->Load(code);
  --m_depth;
  if (loaded) {
    for (ScriptEntryPoint* entry : pending) {
      void* address = interpreter->FindSymbol(entry->symbol.c_str());
      if (entry->typed) {
        entry->address = address;
      } else {
        entry->function = reinterpret_cast<int (*)()>(address);
      }
    }
  } else {
    RemoveInput(index);
  }
  SetCurrentProcess(previous);
}

ScriptProcess* ScriptManager::BeginScriptCall(ScriptProcess* process) {
  ScriptProcess* previous = SetCurrentProcess(process);
  ++m_depth;
  return previous;
}

void ScriptManager::EndScriptCall(ScriptProcess* previous) {
  --m_depth;
  SetCurrentProcess(previous);
}

int ScriptManager::CallEntryPoint(ScriptProcess* process, ScriptEntryPoint* entry) {
  if (process == nullptr || entry == nullptr || entry->function == nullptr) return 0;
  ScriptProcess* previous = SetCurrentProcess(process);
  ++m_depth;
  const int result = entry->function();
  --m_depth;
  SetCurrentProcess(previous);
  return result;
}

void ScriptManager::RemoveInput(size_t index) {
  if (index < m_inputs.size())
    m_inputs.erase(m_inputs.begin() + static_cast<std::ptrdiff_t>(index));
}

bool ScriptManager::UnloadInputsFrom(int index, size_t firstDying) {
  if (m_interpreter == nullptr || index < 0) return true;
  // The entry points that older processes compiled after the first dying
  // input go too; they are made again afterwards.
  std::vector<std::pair<ScriptProcess*, std::vector<ScriptEntryPoint*>>> remake;
  for (size_t i = static_cast<size_t>(index); i < m_inputs.size(); ++i) {
    ScriptProcess* owner = FindProcess(m_inputs[i].processId);
    if (owner == nullptr || m_inputs[i].entryPoints.empty()) continue;
    bool survives = false;
    for (size_t p = 0; p < firstDying && p < m_processes.size(); ++p) {
      if (m_processes[p].get() == owner) survives = true;
    }
    if (survives) remake.emplace_back(owner, m_inputs[i].entryPoints);
  }
  const bool undone = m_interpreter->Undo(m_interpreter->GetNumInputs() - index);
  m_inputs.resize(static_cast<size_t>(m_interpreter->GetNumInputs()));
  if (!undone) return false;
  for (auto& [owner, entries] : remake) {
    for (ScriptEntryPoint* entry : entries) {
      entry->symbol.clear();
      entry->function = nullptr;
      entry->address = nullptr;
    }
    CompileEntryPoints(owner, entries);
  }
  return true;
}
