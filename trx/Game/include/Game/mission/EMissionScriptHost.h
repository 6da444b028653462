// What the mission start needs of the script host beyond the base library's
// BLScriptHost (which starts and kills the processes): the process behind a
// mission's script object and one run of the scheduler, which unloads the
// processes killed. The scripting subsystem installs the real one; the
// default knows of no script object (every mission is a plain one) and runs
// nothing.
// Main thread only.
#pragma once

class EMission;

class EMissionScriptHost {
 public:
  virtual ~EMissionScriptHost() = default;

  // The process id of the mission's script object; 0 when it has none.
  virtual int GetScriptProcess(const EMission& mission) const {
    (void)mission;
    return 0;
  }
  // One tick of the scheduler.
  virtual void RunSchedulerOnce() {}

  // Never null; Set(nullptr) installs the default again.
  static EMissionScriptHost* Get();
  static void Set(EMissionScriptHost* host);
};
