// Starting a process: the script file read through the file system, wrapped
// in the process's namespace and loaded as one input.
#include "Scripting/host/ScriptManager.h"
#include "Scripting/memfile/MemFile.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLSplitPath.h"
#include "interp/ScriptInterpreter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The file name as the string literal of a "#line" directive.
std::string LineFileLiteral(const char* file) {
  std::string literal = "\"";
  for (const char* c = file; *c != '\0'; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte == '"' || byte == '\\') {
      literal += '\\';
      literal += *c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      literal += octal;
    } else {
      literal += *c;
    }
  }
  return literal + "\"";
}

}  // namespace

int ScriptManager::StartProcess(const char* path, int priority, int flags) {
  auto* script = new ScriptObject();
  const int id = LoadProcess(path, script, priority, flags);
  if (id == 0) delete script;
  return id;
}

int ScriptManager::LoadProcess(const char* fileName, ScriptObject* script, int priority,
                               int flags) {
  const char* file = fileName != nullptr ? fileName : "";
  BLConsole* console = BLGetConsole();
  const int id = m_nextId;
  const BLSplitPath split{BLString(file)};
  const BLString namespaceName("_%s%x%x", split.name, id, m_tick);
  const BLString memFileName("%s%x%x", file, id, m_tick);

  std::vector<uint8_t> bytes;
  if (script == nullptr || !MemFile::ReadDeviceFile(file, &bytes)) {
    console->PrintLog("?Script file not found: %s", file);
    return 0;
  }
  // The name goes into code: a base name with other characters than those
  // of an identifier gives no namespace.
  ScriptInterpreter* interpreter = GetInterpreter();
  if (!IsScriptIdentifier(namespaceName.GetText()) || interpreter == nullptr) {
    console->PrintLog("?Could not load script %s", file);
    return 0;
  }

  // The file's lines keep their numbers: line 1 follows the namespace's
  // opening line. A zero byte ends the text.
  std::string text = std::string("namespace ") + namespaceName.GetText() +
                     " { const int PROCESS_ID=" + std::to_string(id) + ";\n#line 1 " +
                     LineFileLiteral(file) + "\n";
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  text.append(bytes.begin(), end);
  text += "\n};";
  MemFile::Register(memFileName.GetText(), text.c_str(), static_cast<int>(text.size()) + 1);

  auto record = std::make_unique<ScriptProcess>();
  ScriptProcess* process = record.get();
  process->script = script;
  process->id = id;
  process->priority = priority;
  process->state = kRunning;
  process->lastThink = m_tick;
  process->namespaceName = namespaceName;
  process->memFileName = memFileName;
  process->fileName = file;
  process->flags = flags;
  script->SetNamespaceName(namespaceName);
  script->SetProcess(process);
  ++m_nextId;
  m_processes.push_back(std::move(record));
  console->DebugPrint("Process %s (%i) started", file, id);

  // The input's place is taken first: a script that starts others while it
  // loads puts their inputs above its own.
  ScriptProcess* previous = SetCurrentProcess(process);
  process->firstInput = static_cast<int>(m_inputs.size());
  m_inputs.push_back(Input{id, {}});
  ++m_depth;
  const bool loaded = interpreter->Load(text);
  --m_depth;
  if (!loaded) {
    console->PrintLog("?Could not load script %s", file);
    RemoveInput(static_cast<size_t>(process->firstInput));
    script->SetProcess(nullptr);
    SetCurrentProcess(previous);
    for (auto it = m_processes.begin(); it != m_processes.end(); ++it) {
      if (it->get() == process) {
        (*it)->script = nullptr;
        m_processes.erase(it);
        break;
      }
    }
    MemFile::Unregister(memFileName.GetText());
    return 0;
  }
  ++m_numProcesses;
  script->Init();
  SetCurrentProcess(previous);
  return id;
}
