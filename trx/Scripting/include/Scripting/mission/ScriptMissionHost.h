// The script host as the mission reaches it (Game/mission/EMissionScriptHost.h).
// The program makes one and installs it with EMissionScriptHost::Set.
//
// A mission made by a script's MissionScript is tied to the process being
// loaded: its class and object name, the process id, and the mission's
// twin of kind 4, which thinks the object's OnThink while a game runs.
// Binding hands out the host's own functions, with the binding record as
// the script object, for the methods the class has (one lookup each). The
// functions compile the script's methods as typed entry points on their
// first call, all in one input (never inside the loading input, which is
// where the mission is made). Every call first makes sure that the process
// still exists and has not ended.
//
// The process owns its mission: when the process's record goes, its
// missions are deleted. A mission deleted earlier (the Game deletes one it
// no longer needs) detaches, and the host forgets it.
//
// Main thread only.
#pragma once

#include "Game/mission/EMissionScriptHost.h"
#include "Scripting/host/ScriptManager.h"

#include <map>
#include <memory>

class ScriptMissionHost : public EMissionScriptHost, public ScriptProcessEndObserver {
 public:
  ScriptMissionHost();
  ~ScriptMissionHost() override;
  ScriptMissionHost(const ScriptMissionHost&) = delete;
  ScriptMissionHost& operator=(const ScriptMissionHost&) = delete;

  // --- EMissionScriptHost ---
  bool AttachScript(EMission& mission, const char* className, const char* objectName) override;
  void DetachScript(EMission& mission) override;
  bool HasClassMethod(const EMission& mission, const char* method) const override;
  void BindEntryPoints(EMission& mission, EMissionEntryPoints* entryPoints) override;
  // Also true for a mission whose process has gone.
  bool RefuseTerminatedCall(const EMission& mission) override;
  int GetScriptProcess(const EMission& mission) const override;
  void RunSchedulerOnce() override;

  // --- ScriptProcessEndObserver: the process's missions are deleted ---
  void OnProcessEnded(int processId) override;

  // The newest mission the process made and still owns; null when none.
  EMission* FindMission(int processId) const;

  struct Binding;

 private:
  Binding* Find(const EMission& mission) const;

  std::map<const EMission*, std::unique_ptr<Binding>> m_bindings;
};
