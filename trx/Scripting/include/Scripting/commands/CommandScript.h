// CommandScript: the base class of the scripts' unit commands. Its
// constructor makes the command (an ECommandScript of the class and object,
// which binds the class's CheckTarget, PushActions and
// PushActionsWithPosition and registers under the object's name) together
// with the command's think twin (EScriptCallback, kind 3: OnThink while a
// game runs); the destructor deletes both. The setters forward to the
// command. Not copyable: the command has one owner.
//
// Main thread only.
#pragma once

#include "Scripting/interp/ScriptApi.h"

class ECommandScript;

class TRXSCRIPT_API CommandScript {
 public:
  CommandScript(const char* Class_, const char* Object_);
  virtual ~CommandScript();
  CommandScript(const CommandScript&) = delete;
  CommandScript& operator=(const CommandScript&) = delete;

  void SetBitmapName(const char* Name);
  void SetActionCursor(const char* Name);
  void SetIcon(const char* Name);
  void SetCursor(const char* Name);
  void SetCommandName(const char* Name);
  void SetInfotextVisible(bool Visible);
  void SetValidTargets(int Types_);
  void SetDoubleClickable(bool DblClickable_);
  void SetActivationByLeftClick(bool byLeftClick_);

  // --- The host's ---
  ECommandScript* GetCommand() const { return m_command; }

 private:
  ECommandScript* m_command;
};
