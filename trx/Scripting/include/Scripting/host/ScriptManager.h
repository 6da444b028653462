// ScriptManager: the script host. It owns the interpreter (made on first
// use, again after each full reset), loads each script file as a process in
// a namespace of its own, schedules the processes' OnThink calls by priority
// once a frame from the update chain, lets them sleep, halt, resume and end,
// unloads ended processes, and turns the interpreter's errors into console
// lines and the "Script Error" box.
//
// It answers the base library's BLScriptHost (the program installs
// ScriptManager::CreateHost with BLSetScriptHostFactory before BLInit) and,
// while it exists, the unit commands' ECommandScriptHost.
//
// Inputs: every process's code is one input of the interpreter, each entry
// point compilation another; they form a stack. Unloading a process and
// every process after it is one Undo of all inputs from the process's first;
// entry points of older processes among them are compiled again (under new
// names: an undone extern "C" name cannot be defined again). Nothing is
// unloaded while script code runs; the next tick does it.
//
// Main thread only.
#pragma once

#include "Scripting/host/ScriptObject.h"
#include "Scripting/interp/ScriptAtExitList.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/text/BLString.h"

#include <memory>
#include <string>
#include <vector>

class ScriptCommandHost;
class ScriptInterpreter;

// A function compiled for a call of the script: the host calls it through
// the typed pointer.
struct ScriptEntryPoint {
  // What it calls inside the process's namespace ("OnThink", "obj.OnThink").
  std::string expression;
  // Its extern "C" name in the interpreter; empty before it is compiled.
  std::string symbol;
  // Null when its compilation failed.
  int (*function)() = nullptr;
  // A typed entry point: its result type, parameter list and the call's
  // arguments as code (host pointers wrapped in the API's classes); its
  // address is called through the matching function pointer type.
  bool typed = false;
  std::string resultType;
  std::string parameters;
  std::string arguments;
  void* address = nullptr;
};

struct ScriptProcess {
  ScriptProcess() = default;
  ScriptProcess(const ScriptProcess&) = delete;
  ScriptProcess& operator=(const ScriptProcess&) = delete;

  // Owned; deleted with the record.
  ScriptObject* script = nullptr;
  int id = 0;
  int priority = 0;
  int state = 0;
  // The tick of the last OnThink.
  int lastThink = 0;
  BLString namespaceName;
  BLString memFileName;
  BLString fileName;
  // Milliseconds the listing shows; nothing measures it.
  int runTime = 0;
  int sleepTicks = 0;
  // The start flags; kept, nothing reads them.
  int flags = 0;

  // The host's: the index of the process's first input, the destructors its
  // code registered, and its entry points.
  int firstInput = 0;
  ScriptAtExitList atExit;
  std::vector<std::unique_ptr<ScriptEntryPoint>> entryPoints;
};

// Told of each process whose record goes (unloaded by the scheduler, or
// cleared with all the others): its script objects' destructors have run
// and no script code is on the stack, so what the process owned on the
// game's side may go now.
class ScriptProcessEndObserver {
 public:
  virtual ~ScriptProcessEndObserver() = default;
  virtual void OnProcessEnded(int processId) = 0;
};

class ScriptManager : public BLScriptHost {
 public:
  enum State { kRunning = 1, kHalted = 2, kSleeping = 3, kTerminated = 4, kFailed = 5 };
  enum Priority { kLowest = 0, kLow = 1, kNormal = 2, kHigh = 3, kRealtime = 4 };

  // The host, made on first use.
  static ScriptManager* GetInstance();
  // The host when it exists; never makes one.
  static ScriptManager* Existing();
  static void DestroyInstance();
  // For BLSetScriptHostFactory: the host, owned by the base library then.
  static BLScriptHost* CreateHost();
  // Loads the interpreter's libraries (clang and its LLVM, kept apart from
  // every other library). The program does it first, before the GL driver
  // brings an LLVM of its own; otherwise the first interpreter does it.
  static bool PrepareInterpreter();
  // An API input compiled after trxscript into every interpreter made from
  // now on (tests add a header of their own classes).
  static void AddApiInput(const char* text);
  // Ticks between two OnThink calls: 25, 10, 5, 2, 0 for the levels 0 .. 4,
  // 25 for any other value.
  static int GetThinkInterval(int priority);
  // For every host made from now on, until removed; in the order added.
  static void AddProcessEndObserver(ScriptProcessEndObserver* observer);
  static void RemoveProcessEndObserver(ScriptProcessEndObserver* observer);

  ~ScriptManager() override;

  // --- BLScriptHost ---
  // A new script object loaded from the file (LoadProcess); deleted again
  // when loading fails.
  int StartProcess(const char* path, int priority, int flags) override;
  void ListProcesses() override;
  bool HaltProcess(int pid) override;
  bool ResumeProcess(int pid) override;
  bool KillProcess(int pid) override;
  bool SetProcessPriority(int pid, int priority) override;

  // Reads the file through the file system's devices, wraps it in the
  // namespace "_<name><id><tick>" with PROCESS_ID, keeps the text as the
  // memory file "<file><id><tick>" and loads it as one input; the process
  // runs its static initialisation current. The id, or 0 ("?Script file
  // not found: %s", "?Could not load script %s").
  int LoadProcess(const char* fileName, ScriptObject* script, int priority, int flags);
  bool KillCurrentProcess();
  bool SleepProcess(int pid, int ticks);
  ScriptProcess* FindProcess(int pid);
  ScriptObject* FindScript(int pid);
  ScriptProcess* FindProcessByScript(const ScriptObject* script);

  // One scheduler step (the update chain runs it once a frame); nothing
  // while script code runs.
  void Tick();
  // Unloads the terminated processes at the end of the list, as a tick does
  // after its walk; nothing while script code runs.
  void UnloadTerminated();
  // ClearProcesses, and the interpreter goes (a new one on next use).
  void Reset();
  // Deletes every process without OnUnload or notification; their script
  // objects' destructors run first, newest process first.
  void ClearProcesses();

  ScriptProcess* GetCurrentProcess() const { return m_current; }
  // Returns the one before.
  ScriptProcess* SetCurrentProcess(ScriptProcess* process);

  // Every error the interpreter reports: "?(%s): %s" with the current
  // process's namespace ("unknown" without one), which becomes failed; the
  // "Script Error" box unless an earlier Abort or Ignore suppressed it.
  void OnInterpreterError(const char* message);
  // The expression's value, compiled as one input at the top level and
  // undone at once; false when it does not compile (reported).
  bool Evaluate(const char* expression, double* value);

  // The entry point of a call text for the process's script (made once per
  // text by ScriptObject); null for a refused text.
  ScriptEntryPoint* MakeEntryPoint(ScriptProcess* process, const char* call);
  // The typed entry point of "object.method" ("method" for a function of the
  // namespace; object empty) with the signature's code; null for a name
  // that is no identifier. Compiled with CompileEntryPoints.
  ScriptEntryPoint* MakeTypedEntryPoint(ScriptProcess* process, const char* object,
                                        const char* method, const std::string& resultType,
                                        const std::string& parameters,
                                        const std::string& arguments);
  // Compiles the entry points not yet compiled as one input.
  void CompileEntryPoints(ScriptProcess* process, const std::vector<ScriptEntryPoint*>& entries);
  // Around a call of script code the host makes itself (typed entry
  // points): the process current and no tick or unload meanwhile. Begin
  // returns the process that was current before, for End.
  ScriptProcess* BeginScriptCall(ScriptProcess* process);
  void EndScriptCall(ScriptProcess* previous);
  // Calls the entry point with the process current; 0 when it has none.
  int CallEntryPoint(ScriptProcess* process, ScriptEntryPoint* entry);

  // The interpreter, made when there is none; null when that fails.
  ScriptInterpreter* GetInterpreter();
  bool HasInterpreter() const { return m_interpreter != nullptr; }
  int GetTickCount() const { return m_tick; }
  int GetNumProcesses() const { return m_numProcesses; }
  int GetNextProcessId() const { return m_nextId; }
  const std::vector<std::unique_ptr<ScriptProcess>>& GetProcesses() const { return m_processes; }
  bool IsErrorBoxSuppressed() const { return m_errorBoxSuppressed; }
  // Tests: the suppression lasts for the program otherwise.
  void SetErrorBoxSuppressed(bool suppressed) { m_errorBoxSuppressed = suppressed; }

 private:
  // An input of the interpreter: the process it belongs to (0: none) and
  // the entry points it compiled.
  struct Input {
    int processId = 0;
    std::vector<ScriptEntryPoint*> entryPoints;
  };

  ScriptManager();
  // Undoes every input from index on; compiles the entry points of the
  // processes before firstDying again. False when the interpreter failed.
  bool UnloadInputsFrom(int index, size_t firstDying);
  void RemoveInput(size_t index);
  void DestroyInterpreter();
  static void NotifyProcessEnded(int processId);

  std::vector<std::unique_ptr<ScriptProcess>> m_processes;
  int m_numProcesses = 0;
  ScriptProcess* m_current = nullptr;
  int m_nextId = 1;
  int m_tick = 0;
  bool m_errorBoxSuppressed = false;
  std::unique_ptr<ScriptInterpreter> m_interpreter;
  std::vector<Input> m_inputs;
  // Script code on the stack (loads and calls), and a tick's walk.
  int m_depth = 0;
  bool m_walking = false;
  // Makes every generated name unique for the program's run.
  int m_serial = 0;
  std::unique_ptr<ScriptCommandHost> m_commandHost;
};
