// What the base library needs of the script host: the scheduler of script
// processes that the commands run, ps, halt, resume, kill and boost drive.
// The host itself belongs to the scripting subsystem, which installs its
// factory before the start-up; until then the start-up makes a host that
// runs nothing (every start fails, the list is empty).
//
// The start-up creates the host as its last step and the shut-down destroys
// it first (BLApp.h). Main thread only.
#pragma once

class BLScriptHost {
 public:
  virtual ~BLScriptHost() = default;
  // Loads the script file at the virtual path and schedules it as a process
  // with the priority level and flags; the new process id (not 0), or 0 when
  // the file cannot be found or loaded (the host reports why).
  virtual int StartProcess(const char* path, int priority, int flags) = 0;
  // Prints every process on the console, then "%i process(es)." with the
  // count.
  virtual void ListProcesses() = 0;
  // Each false for an id of 0 or less, an id without a process, or a process
  // in a state the operation does not apply to.
  virtual bool HaltProcess(int pid) = 0;
  virtual bool ResumeProcess(int pid) = 0;
  virtual bool KillProcess(int pid) = 0;
  // level 0..4: lowest, low, normal, high, realtime.
  virtual bool SetProcessPriority(int pid, int level) = 0;
};

// Makes the host; owned by the base library from then on.
using BLScriptHostFactory = BLScriptHost* (*)();
// The factory of the next BLCreateScriptHost (null: the host that runs
// nothing).
void BLSetScriptHostFactory(BLScriptHostFactory factory);

// The host between its creation and destruction; null otherwise.
BLScriptHost* BLGetScriptHost();
// Creates the host with the installed factory unless one exists.
void BLCreateScriptHost();
void BLDestroyScriptHost();
