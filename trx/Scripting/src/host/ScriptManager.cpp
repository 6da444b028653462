#include "Scripting/host/ScriptManager.h"

#include "Scripting/memfile/MemFile.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/UpdateChain.h"
#include "host/ScriptCommandHost.h"
#include "interp/ScriptApiHeader.h"
#include "interp/ScriptInterpreter.h"

#include <algorithm>

namespace {

ScriptManager* g_scriptManager = nullptr;

std::vector<ScriptProcessEndObserver*>& EndObservers() {
  static std::vector<ScriptProcessEndObserver*> observers;
  return observers;
}

std::vector<std::string>& ExtraApiInputs() {
  static std::vector<std::string> inputs;
  return inputs;
}

int TickScriptManager() {
  if (ScriptManager* manager = ScriptManager::Existing()) manager->Tick();
  return 0;
}

const char* PriorityName(int priority) {
  static constexpr const char* kNames[] = {"LOWEST", "LOW", "NORMAL", "HIGH", "REALTIME"};
  return priority >= 0 && priority <= 4 ? kNames[priority] : "UNKNOWN";
}

const char* StateLetter(int state) {
  static constexpr const char* kLetters[] = {"R", "H", "S", "Z", "E"};
  return state >= 1 && state <= 5 ? kLetters[state - 1] : "?";
}

}  // namespace

ScriptManager* ScriptManager::GetInstance() {
  if (g_scriptManager == nullptr) new ScriptManager();
  return g_scriptManager;
}

ScriptManager* ScriptManager::Existing() {
  return g_scriptManager;
}

void ScriptManager::DestroyInstance() {
  delete g_scriptManager;
}

BLScriptHost* ScriptManager::CreateHost() {
  return GetInstance();
}

bool ScriptManager::PrepareInterpreter() {
  return ScriptInterpreter::LoadEngine();
}

void ScriptManager::AddApiInput(const char* text) {
  if (text != nullptr) ExtraApiInputs().emplace_back(text);
}

int ScriptManager::GetThinkInterval(int priority) {
  static constexpr int kIntervals[] = {25, 10, 5, 2, 0};
  return priority >= 0 && priority <= 4 ? kIntervals[priority] : 25;
}

void ScriptManager::AddProcessEndObserver(ScriptProcessEndObserver* observer) {
  if (observer != nullptr) EndObservers().push_back(observer);
}

void ScriptManager::RemoveProcessEndObserver(ScriptProcessEndObserver* observer) {
  auto& observers = EndObservers();
  observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void ScriptManager::NotifyProcessEnded(int processId) {
  // An observer may remove itself meanwhile.
  const std::vector<ScriptProcessEndObserver*> observers = EndObservers();
  for (ScriptProcessEndObserver* observer : observers) {
    const auto& current = EndObservers();
    if (std::find(current.begin(), current.end(), observer) != current.end()) {
      observer->OnProcessEnded(processId);
    }
  }
}

ScriptManager::ScriptManager() : m_commandHost(std::make_unique<ScriptCommandHost>(this)) {
  g_scriptManager = this;
  ECommandScriptHost::Set(m_commandHost.get());
  UpdateChain::GetInstance()->Add(&TickScriptManager);
  Reset();
}

ScriptManager::~ScriptManager() {
  UpdateChain::GetInstance()->Remove(&TickScriptManager);
  ClearProcesses();
  DestroyInterpreter();
  if (ECommandScriptHost::Get() == m_commandHost.get()) ECommandScriptHost::Set(nullptr);
  if (g_scriptManager == this) g_scriptManager = nullptr;
}

ScriptInterpreter* ScriptManager::GetInterpreter() {
  if (m_interpreter == nullptr) {
    std::vector<std::string> inputs;
    inputs.push_back(std::string("#line 1 \"trxscript\"\n") + kScriptApiHeader);
    for (const std::string& extra : ExtraApiInputs()) inputs.push_back(extra);
    ScriptProcess* previous = SetCurrentProcess(nullptr);
    m_interpreter = ScriptInterpreter::Create(
        inputs, [this](const char* message) { OnInterpreterError(message); });
    SetCurrentProcess(previous);
  }
  return m_interpreter.get();
}

void ScriptManager::DestroyInterpreter() {
  m_inputs.clear();
  m_interpreter.reset();
}

ScriptProcess* ScriptManager::SetCurrentProcess(ScriptProcess* process) {
  ScriptProcess* previous = m_current;
  m_current = process;
  // What the script's code registers for destruction belongs to it.
  ScriptAtExitList::SetCurrent(process != nullptr ? &process->atExit : nullptr);
  return previous;
}

ScriptProcess* ScriptManager::FindProcess(int pid) {
  if (pid <= 0) return nullptr;
  for (const auto& process : m_processes) {
    if (process->id == pid) return process.get();
  }
  return nullptr;
}

ScriptObject* ScriptManager::FindScript(int pid) {
  ScriptProcess* process = FindProcess(pid);
  return process != nullptr ? process->script : nullptr;
}

ScriptProcess* ScriptManager::FindProcessByScript(const ScriptObject* script) {
  if (script == nullptr) return nullptr;
  for (const auto& process : m_processes) {
    if (process->script == script) return process.get();
  }
  return nullptr;
}

bool ScriptManager::HaltProcess(int pid) {
  ScriptProcess* process = FindProcess(pid);
  if (process == nullptr || (process->state != kRunning && process->state != kSleeping)) {
    return false;
  }
  process->state = kHalted;
  return true;
}

bool ScriptManager::ResumeProcess(int pid) {
  ScriptProcess* process = FindProcess(pid);
  if (process == nullptr || process->state != kHalted) return false;
  process->state = kRunning;
  process->lastThink = m_tick - GetThinkInterval(process->priority);
  return true;
}

bool ScriptManager::SleepProcess(int pid, int ticks) {
  ScriptProcess* process = FindProcess(pid);
  if (process == nullptr || process->state != kRunning) return false;
  process->state = kSleeping;
  process->sleepTicks = ticks;
  return true;
}

bool ScriptManager::SetProcessPriority(int pid, int priority) {
  ScriptProcess* process = FindProcess(pid);
  if (process == nullptr || process->state == kTerminated) return false;
  process->priority = priority;
  return true;
}

bool ScriptManager::KillProcess(int pid) {
  ScriptProcess* process = FindProcess(pid);
  if (process == nullptr || process->state == kTerminated) return false;
  process->script->OnUnload();
  process->state = kTerminated;
  BLGetConsole()->DebugPrintLog("Process %s (%i) terminated", process->fileName, process->id);
  return true;
}

bool ScriptManager::KillCurrentProcess() {
  return m_current != nullptr && KillProcess(m_current->id);
}

void ScriptManager::Tick() {
  if (m_depth > 0 || m_walking) return;
  m_walking = true;
  const int tick = ++m_tick;
  // The successor is taken before a record is visited: a process started
  // while the last one thinks is first visited in the next tick.
  for (size_t i = 0; i < m_processes.size(); ++i) {
    const bool hasNext = i + 1 < m_processes.size();
    ScriptProcess* process = m_processes[i].get();
    SetCurrentProcess(process);
    if (process->state == kRunning) {
      if (tick - process->lastThink >= GetThinkInterval(process->priority)) {
        process->script->OnThink();
        process->lastThink = tick;
      }
    } else {
      process->lastThink = tick + 1;
      if (process->state == kSleeping && --process->sleepTicks <= 0) {
        process->state = kRunning;
        process->sleepTicks = 0;
      }
    }
    if (!hasNext) break;
  }
  SetCurrentProcess(nullptr);
  m_walking = false;
  UnloadTerminated();
}

void ScriptManager::UnloadTerminated() {
  if (m_depth > 0 || m_walking) return;
  // The run: the terminated records at the end of the list. One before a
  // live process waits, because unloading it would unload the live one.
  size_t first = m_processes.size();
  while (first > 0 && m_processes[first - 1]->state == kTerminated) --first;
  if (first == m_processes.size()) return;
  ScriptProcess* head = m_processes[first].get();

  // The script objects' destructors, newest first, while their code is
  // still there.
  for (size_t i = m_processes.size(); i-- > first;) {
    SetCurrentProcess(m_processes[i].get());
    m_processes[i]->atExit.RunAll();
  }
  SetCurrentProcess(head);
  if (!UnloadInputsFrom(head->firstInput, first)) {
    SetCurrentProcess(nullptr);
    return;
  }
  if (ScriptProcessListener* listener = head->script->GetListener()) {
    listener->OnProcessDestroyed(head->script);
  }
  for (size_t i = first; i < m_processes.size(); ++i) {
    NotifyProcessEnded(m_processes[i]->id);
    MemFile::Unregister(m_processes[i]->memFileName.GetText());
    delete m_processes[i]->script;
    --m_numProcesses;
  }
  SetCurrentProcess(nullptr);
  m_processes.erase(m_processes.begin() + static_cast<std::ptrdiff_t>(first), m_processes.end());
  if (m_numProcesses == 0) {
    BLGetConsole()->DebugPrint("Script scheduler is idle, forcing full reset.");
    Reset();
  }
}

void ScriptManager::Reset() {
  ClearProcesses();
  DestroyInterpreter();
  SetCurrentProcess(nullptr);
}

void ScriptManager::ClearProcesses() {
  for (size_t i = m_processes.size(); i-- > 0;) {
    SetCurrentProcess(m_processes[i].get());
    m_processes[i]->atExit.RunAll();
  }
  SetCurrentProcess(nullptr);
  for (const auto& process : m_processes) {
    NotifyProcessEnded(process->id);
    MemFile::Unregister(process->memFileName.GetText());
    delete process->script;
  }
  m_processes.clear();
  m_numProcesses = 0;
  // Their inputs stay in the interpreter, no longer anyone's.
  for (Input& input : m_inputs) input = Input();
}

void ScriptManager::ListProcesses() {
  int total = 0;
  for (const auto& process : m_processes) total += process->runTime;
  const float divisor = static_cast<float>(std::max(total, 1)) * 0.01f;
  BLConsole* console = BLGetConsole();
  for (const auto& process : m_processes) {
    const char* mark = process->state == kRunning ? "" : process->state == kFailed ? "?" : "!";
    const char* priority =
        process->state == kTerminated ? "TERMINATED" : PriorityName(process->priority);
    const int seconds = process->runTime / 1000;
    console->Print("%s%4i (%s)\t %10s %s [%02i:%02i:%02i] (%3.2f%%) \"%s\"", mark, process->id,
                   process->namespaceName, priority, StateLetter(process->state), seconds / 3600,
                   seconds / 60 % 60, seconds % 60, process->runTime / divisor, process->fileName);
  }
  console->Print("%i process(es).", m_numProcesses);
}
