// Starting a process: the script file read through the file system, wrapped
// in the process's namespace and loaded as one input.
#include "Scripting/host/ScriptManager.h"
#include "Scripting/memfile/MemFile.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLSplitPath.h"
#include "baselib/files/BLFileSystem.h"
#include "interp/ScriptInterpreter.h"
#include "loader/ScriptPreprocessor.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

enum ScriptFileRead { kScriptRead, kScriptMissing, kScriptUnreadable };

// The script file through the file system's devices only (as the memory
// files read). A file above the size limit, or one whose read comes back
// short, is unreadable; nothing is allocated for it.
ScriptFileRead ReadScriptFile(const char* url, std::vector<uint8_t>* bytes) {
  const char* colon = std::strchr(url, ':');
  if (colon == nullptr || colon - url < 2) return kScriptMissing;
  const BLString deviceName(std::string(url, colon).c_str());
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFSDevice* device = fs->GetDevice(deviceName.GetText());
  if (device == nullptr || device == fs->GetDefaultDevice() ||
      BLStrICmp(deviceName.GetText(), "local") == 0 || !fs->Exists(url)) {
    return kScriptMissing;
  }
  BLFile* opened = fs->Open(url, BLFM_READ);
  if (opened == nullptr) return kScriptMissing;
  ScriptFileRead result = kScriptMissing;
  if (!opened->HasError()) {
    const int size = opened->GetSize();
    result = kScriptUnreadable;
    if (size >= 0 && size <= MemFile::kMaxDeviceFileSize) {
      bytes->assign(static_cast<size_t>(size), 0);
      if (size == 0 || opened->Read(bytes->data(), size) == size) result = kScriptRead;
    }
  }
  fs->Close(opened);
  if (result != kScriptRead) bytes->clear();
  return result;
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
  const ScriptFileRead read = script != nullptr ? ReadScriptFile(file, &bytes) : kScriptMissing;
  if (read == kScriptMissing) {
    console->PrintLog("?Script file not found: %s", file);
    return 0;
  }
  // The name goes into code: a base name with other characters than those
  // of an identifier gives no namespace.
  ScriptInterpreter* interpreter = GetInterpreter();
  if (read == kScriptUnreadable || !IsScriptIdentifier(namespaceName.GetText()) ||
      interpreter == nullptr) {
    console->PrintLog("?Could not load script %s", file);
    return 0;
  }

  // Line 1 of the text is the namespace's opening line, so line k of the
  // file is line k + 1; a zero byte ends the file's text.
  std::string text = std::string("namespace ") + namespaceName.GetText() +
                     " { const int PROCESS_ID=" + std::to_string(id) + ";\n";
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  text.append(bytes.begin(), end);
  text += "\n};";
  const ScriptPreprocessResult preprocessed = ScriptPreprocess(&text);
  if (preprocessed == ScriptPreprocessResult::kTemplate) return 0;
  if (preprocessed != ScriptPreprocessResult::kDone) {
    console->PrintLog("?Could not load script %s", file);
    return 0;
  }
  // The compiler names the file in its errors, from its first line on.
  const size_t firstLineEnd = text.find('\n');
  text.insert(firstLineEnd == std::string::npos ? text.size() : firstLineEnd + 1,
              "#line 1 " + LineFileLiteral(file) + "\n");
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
