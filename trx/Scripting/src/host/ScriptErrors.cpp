// The interpreter's errors, and the console's expressions (eval).
#include "Scripting/host/ScriptManager.h"
#include "baselib/app/BLApp.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "host/ScriptEntryCode.h"
#include "interp/ScriptInterpreter.h"
#include "platform/MessageBox.h"

#include <string>

void ScriptManager::OnInterpreterError(const char* message) {
  const char* text = message != nullptr ? message : "";
  const BLString name = m_current != nullptr ? m_current->namespaceName : BLString("unknown");
  if (m_current != nullptr) m_current->state = kFailed;
  BLGetConsole()->PrintLog("?(%s): %s", name, text);
  if (m_errorBoxSuppressed) return;
  const BLString boxText("(%s): %s", name, text);
  const platform::MessageBoxRequest request{boxText.GetText(), "Script Error",
                                            platform::MessageBoxButtons::AbortRetryIgnore,
                                            platform::MessageBoxIcon::Error};
  switch (platform::ShowMessageBox(request)) {
    case platform::MessageBoxResult::Abort:
      BLQuit();
      m_errorBoxSuppressed = true;
      break;
    case platform::MessageBoxResult::Ignore:
      m_errorBoxSuppressed = true;
      break;
    default:
      break;
  }
}

bool ScriptManager::Evaluate(const char* expression, double* value) {
  ScriptInterpreter* interpreter = GetInterpreter();
  if (expression == nullptr || interpreter == nullptr) return false;
  // At the top level, outside every process; what it registers for
  // destruction goes before its code does.
  ScriptProcess* previousProcess = SetCurrentProcess(nullptr);
  ScriptAtExitList destructors;
  ScriptAtExitList* previousList = ScriptAtExitList::SetCurrent(&destructors);
  const std::string symbol = "__trx_eval_" + std::to_string(++m_serial);
  const std::string code = ScriptEvalCode(symbol, expression);
  const size_t index = m_inputs.size();
  m_inputs.push_back(Input{});
  ++m_depth;
  bool done = interpreter->Load(code);
  if (done) {
    auto* function = reinterpret_cast<double (*)()>(interpreter->FindSymbol(symbol.c_str()));
    done = function != nullptr;
    if (done && value != nullptr) *value = function();
    destructors.RunAll();
    // Undone at once unless the expression loaded inputs of its own above
    // it; then it goes with the next unload below it.
    if (m_inputs.size() == index + 1 &&
        interpreter->GetNumInputs() == static_cast<int>(index) + 1) {
      interpreter->Undo(1);
      m_inputs.pop_back();
    }
  } else {
    RemoveInput(index);
  }
  --m_depth;
  ScriptAtExitList::SetCurrent(previousList);
  SetCurrentProcess(previousProcess);
  return done;
}

namespace {

bool EvalCommand(const BLString& args) {
  BLConsole* console = BLGetConsole();
  const std::string text = args.GetText();
  if (text.find_first_not_of(" \t") == std::string::npos) {
    console->Print("Usage: EVAL <expr>");
    return false;
  }
  ScriptManager* manager = ScriptManager::Existing();
  if (manager == nullptr) {
    console->Print("?EVAL failed: the script scheduler is not running");
    return false;
  }
  double value = 0.0;
  if (!manager->Evaluate(args.GetText(), &value)) return false;
  console->Print("eval: %s==%f", args, value);
  return true;
}

BLCommand g_evalCommand("eval", EvalCommand);

}  // namespace
