// ScriptObject: the game's side of a loaded script, one per script process
// (ScriptManager.h), and ScriptProcessListener, told when its process is
// unloaded and destroyed.
//
// A script is called through typed entry points: each call text ("OnThink()",
// "mission.OnThink();") is compiled once, on its first use, into a function
// of the process's namespace; every later call goes straight through it. A
// text is taken only when it names a function, or an object and its method,
// by identifiers, with no arguments; anything else is refused with a "?" line
// and no code is made for it.
//
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"

#include <string>
#include <utility>
#include <vector>

class ScriptObject;
struct ScriptEntryPoint;
struct ScriptProcess;

class ScriptProcessListener {
 public:
  virtual ~ScriptProcessListener() = default;
  // The process was killed (after the script's OnUnload).
  virtual void OnProcessUnloaded(ScriptObject* script) { (void)script; }
  // The scheduler removes the process's code (only for the first process of
  // a run unloaded together).
  virtual void OnProcessDestroyed(ScriptObject* script) { (void)script; }
};

class ScriptObject {
 public:
  ScriptObject() = default;
  ScriptObject(const ScriptObject&) = delete;
  ScriptObject& operator=(const ScriptObject&) = delete;

  // --- Virtual operations, in slot order ---
  // Looks up OnLoad, OnUnload and OnThink in the process's namespace, makes
  // their entry points, then calls OnLoad (the loader ignores its result).
  virtual void Init();
  virtual ~ScriptObject();

  // True without an OnLoad; else whether the script's OnLoad answers non-zero.
  bool OnLoad();
  void OnThink();
  // The script's OnUnload, then the listener's OnProcessUnloaded.
  void OnUnload();

  // The call's result (0 for a void function, a refused text or a failed
  // compilation). A call on a terminated process is refused with the error
  // record "Function call on terminated script" (code 3) and gives 0. The
  // process is current while the script runs; the one before is current
  // again afterwards.
  int CallMethod(const char* call);
  bool HasFunction(const char* name);
  bool HasClassMethod(const char* className, const char* method);

  // Only when none is set; false (the first kept) otherwise.
  bool SetListener(ScriptProcessListener* listener);
  ScriptProcessListener* GetListener() const { return m_listener; }
  void SetProcess(ScriptProcess* process) { m_process = process; }
  ScriptProcess* GetProcess() const { return m_process; }
  void SetNamespaceName(const BLString& name) { m_namespaceName = name; }
  const BLString& GetNamespaceName() const { return m_namespaceName; }
  bool HasOnLoad() const { return m_hasOnLoad; }
  bool HasOnUnload() const { return m_hasOnUnload; }
  bool HasOnThink() const { return m_hasOnThink; }

 private:
  // The entry point of a call text, made on its first use (null: refused).
  ScriptEntryPoint* EntryPointFor(const char* call);

  BLString m_namespaceName;
  ScriptProcess* m_process = nullptr;
  ScriptProcessListener* m_listener = nullptr;
  bool m_hasOnLoad = false;
  bool m_hasOnUnload = false;
  bool m_hasOnThink = false;
  // The call texts met so far and their entry points (owned by the process).
  std::vector<std::pair<std::string, ScriptEntryPoint*>> m_calls;
};
