/*
 * Gives a script a command object to configure: the constructor makes one ThinkingCommand, the
 * setters pass their values straight to it, and the destructor deletes it. The command carries a
 * twin of kind kCommand, which puts the script object on the list of those that think while the
 * game runs.
 */
#include "Scripting/commands/CommandScript.h"

#include "Scripting/callbacks/EScriptCallback.h"
#include "actions/commands/ECommandScript.h"

#include <memory>

namespace {

// The command with its think twin: the command has no OnThink of its own.
class ThinkingCommand final : public ECommandScript {
 public:
  ThinkingCommand(const char* className, const char* objectName)
      : ECommandScript(className, objectName),
        m_think(
            std::make_unique<EScriptCallback>(EScriptCallback::kCommand, className, objectName)) {}

 private:
  // Owned by the command and registered by its own constructor. As a member it is destroyed before
  // the ECommandScript part, so it is off the think list by then.
  std::unique_ptr<EScriptCallback> m_think;
};

}  // namespace

CommandScript::CommandScript(const char* Class_, const char* Object_)
    : m_command(new ThinkingCommand(Class_, Object_)) {}

CommandScript::~CommandScript() {
  delete m_command;
}

void CommandScript::SetBitmapName(const char* Name) {
  m_command->SetBitmapName(Name);
}
void CommandScript::SetActionCursor(const char* Name) {
  m_command->SetActionCursor(Name);
}
void CommandScript::SetIcon(const char* Name) {
  m_command->SetIcon(Name);
}
void CommandScript::SetCursor(const char* Name) {
  m_command->SetCursor(Name);
}
void CommandScript::SetCommandName(const char* Name) {
  m_command->SetCommandName(Name);
}
void CommandScript::SetInfotextVisible(bool Visible) {
  m_command->SetInfotextVisible(Visible);
}
void CommandScript::SetValidTargets(int Types_) {
  m_command->SetValidTargets(Types_);
}
void CommandScript::SetDoubleClickable(bool DblClickable_) {
  m_command->SetDoubleClickable(DblClickable_);
}
void CommandScript::SetActivationByLeftClick(bool byLeftClick_) {
  m_command->SetActivationByLeftClick(byLeftClick_);
}
