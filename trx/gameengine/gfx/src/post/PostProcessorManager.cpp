/*
 * Owns the registered post processors, keeps at most one of them active and passes the render
 * hooks on to it. Processors are keyed by name; registering one hands over ownership and
 * initialises it, and unregistering deletes it. m_active is either null or points to a processor
 * in the map, which is why removal deactivates first. The console command reaches the same methods
 * by splitting its arguments into a subcommand and its values.
 */
#include "gfx/post/PostProcessorManager.h"

#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLArgList.h"
#include "gfx/post/PostProcessor.h"
#include "gfx/post/VPPMotionBlur.h"
#include "gfx/post/VPPNightvision.h"
#include "gfx/post/VPPPerceptionCore.h"

namespace {

BLSingletonGuard<PostProcessorManager> g_postProcessorManagerGuard;

// The command's own lines go to the console only.
void PrintUsage() {
  BLConsole* console = BLGetConsole();
  console->Print("usage: postprocessor [command] [arg1] [arg2] ...");
  console->Print(" type 'postprocessor help' for more help");
}

void PrintHelp() {
  static const char* const kLines[] = {
      "usage: postprocessor [command] [arg1] [arg2] ...",
      "the following commands are available:",
      "   help            = prints command list",
      "   list            = lists available processors",
      "   activate [name] = activate processor [name]",
      "   deactivate      = deactivates the current active processor",
      "   set [var] [val] = set the variable [var] of the active",
      "                     processor to [val]. if no arguments given",
      "                     it prints the active processors configuration",
  };
  for (const char* line : kLines) BLGetConsole()->Print("%s", line);
}

BLCommand g_postprocessorCommand("postprocessor", PostProcessorManager::Command);

}  // namespace

PostProcessorManager* PostProcessorManager::GetInstance() {
  return BLSingletonOf<PostProcessorManager>::Get();
}

PostProcessorManager* PostProcessorManager::Existing() {
  return BLSingletonOf<PostProcessorManager>::Peek();
}

void PostProcessorManager::CreateInstance() {
  BLSingletonOf<PostProcessorManager>::Create();
}

void PostProcessorManager::DestroyInstance() {
  BLSingletonOf<PostProcessorManager>::Destroy();
}

PostProcessorManager::PostProcessorManager() {
  PostProcessor* builtIn[] = {new VPPPerceptionCore, new VPPMotionBlur, new VPPNightvision};
  // Ownership passes only when registration succeeds, so a refused processor is deleted here.
  for (PostProcessor* processor : builtIn)
    if (!RegisterProcessor(processor)) delete processor;
}

PostProcessorManager::~PostProcessorManager() {
  // Deactivation runs while the processor is still a whole object, so its own hooks are reached.
  // The loop then takes the first entry each time, because unregistering removes that entry, until
  // the map is empty.
  if (m_active) DeactivateProcessor();
  while (auto* node = m_processors.GetFirst()) UnregisterProcessor(node->GetValue());
}

bool PostProcessorManager::RegisterProcessor(PostProcessor* processor) {
  if (processor == nullptr) return false;
  // The name is the key, so a second processor with the same name is refused and stays with the
  // caller, even if it is a different object.
  if (m_processors.Find(processor->GetName()) != nullptr) {
    BLGetConsole()->PrintLog(
        "?PostProcessorManager::RegisterProcessor(): Processor '%s' already registered",
        processor->GetName().GetText());
    return false;
  }
  // Without memory for the entry the caller keeps the processor.
  if (m_processors.Insert(processor->GetName(), processor) == nullptr) return false;
  // Comes after the insertion, so a refused processor is not initialised.
  processor->Initialize();
  return true;
}

void PostProcessorManager::UnregisterProcessor(PostProcessor* processor) {
  if (processor == nullptr) return;
  auto* node = m_processors.Find(processor->GetName());
  // The pointer is compared as well as the name: another object that merely shares a registered
  // name must not cause the registered one to be removed.
  if (node == nullptr || node->GetValue() != processor) {
    BLGetConsole()->PrintLog("?PostProcessorManager::UnregisterProcessor(): Unknown processor '%s'",
                             processor->GetName().GetText());
    return;
  }
  // Must precede the delete: it calls the processor's hooks and clears m_active, which would
  // otherwise be left dangling.
  if (processor == m_active) DeactivateProcessor();
  m_processors.Remove(node);
  delete processor;
}

void PostProcessorManager::UnregisterProcessor(const char* name) {
  PostProcessor* processor = FindProcessor(name);
  if (processor == nullptr) {
    BLGetConsole()->PrintLog("?PostProcessorManager::UnregisterProcessor(): Unknown processor '%s'",
                             name ? name : "");
    return;
  }
  UnregisterProcessor(processor);
}

PostProcessor* PostProcessorManager::FindProcessor(const char* name) const {
  return m_processors.Get(BLString(name));
}

bool PostProcessorManager::ActivateProcessor(const char* name) {
  PostProcessor* processor = FindProcessor(name);
  if (processor == nullptr) {
    BLGetConsole()->PrintLog("?PostProcessorManager::ActivateProcessor(): unknown processor '%s'",
                             name ? name : "");
    return false;
  }
  // Asking for the active processor succeeds without a reload. A variable read only in OnLoad,
  // such as lightsteps of Nightvision, needs a deactivate and a new activate to take effect.
  if (processor == m_active) {
    BLGetConsole()->PrintLog(
        "!PostProcessorManager::ActivateProcessor(): processor '%s' already active",
        processor->GetName().GetText());
    return true;
  }
  // The old processor is let go before the new one loads. If Activate then fails, no processor is
  // active; the old one is not brought back.
  if (m_active) DeactivateProcessor();
  if (!processor->Activate()) return false;
  m_active = processor;
  return true;
}

void PostProcessorManager::DeactivateProcessor() {
  if (m_active == nullptr) {
    BLGetConsole()->PrintLog("!PostProcessorManager::DeactivateProcessor(): no active processor");
    return;
  }
  PostProcessor* processor = m_active;
  // Cleared before the hooks run, so a nested call from one of them finds no active processor and
  // does not unload the same one twice.
  m_active = nullptr;
  processor->Deactivate();
}

void PostProcessorManager::PreRender() {
  if (m_active) m_active->PreRender();
}

void PostProcessorManager::PostRender() {
  if (m_active) m_active->PostRender();
}

void PostProcessorManager::ListProcessors() const {
  BLConsole* console = BLGetConsole();
  console->PrintLog("postprocessor: available processors");
  for (auto* node = m_processors.GetFirst(); node != nullptr; node = m_processors.GetNext(node)) {
    const PostProcessor* processor = node->GetValue();
    // A plus marks the active processor, a minus the others.
    console->PrintLog(processor == m_active ? " + %s" : " - %s", processor->GetName().GetText());
  }
}

bool PostProcessorManager::SetActiveVariable(const char* name, const char* text) {
  BLConsole* console = BLGetConsole();
  if (m_active == nullptr) {
    console->PrintLog("?postprocessor: no active processor");
    return false;
  }
  // Tested here because SetVariable only logs an unknown name and returns nothing, while the
  // command has to report failure.
  if (!m_active->HasVariable(name)) {
    console->PrintLog("?postprocessor: unknown variable '%s'", name);
    return false;
  }
  console->PrintLog("postprocessor: setting variable '%s' of processor '%s' to '%s'", name,
                    m_active->GetName().GetText(), text);
  // Reaches the processor at once through OnVariableChanged. The change is held in memory and is
  // not written to the configuration file.
  m_active->SetVariable(name, text);
  return true;
}

bool PostProcessorManager::Command(const BLString& args) {
  const BLArgList list(args);
  BLConsole* console = BLGetConsole();
  // Has to come first, since argument 0 is read right after it.
  if (list.GetCount() == 0) {
    PrintUsage();
    return false;
  }
  // Argument 0 is the subcommand and is included in the counts below: "activate MotionBlur" has 2
  // and "set feedback 0.1" has 3.
  const BLString& command = list.GetArg(0);
  PostProcessorManager* manager = GetInstance();
  if (command == "help") {
    PrintHelp();
    return true;
  }
  if (command == "list") {
    manager->ListProcessors();
    return true;
  }
  if (command == "activate") {
    if (list.GetCount() != 2) {
      console->Print("postprocessor: bad argument count");
      PrintUsage();
      return false;
    }
    console->Print("postprocessor: activating processor '%s'", list.GetArg(1).GetText());
    return manager->ActivateProcessor(list.GetArg(1).GetText());
  }
  if (command == "deactivate") {
    console->Print("postprocessor: deactivating active processor");
    // Reported as success even when nothing was active; DeactivateProcessor then just logs that.
    manager->DeactivateProcessor();
    return true;
  }
  if (command == "set") {
    // A bare "set" prints the configuration. A name without a value makes a count of 2 and ends in
    // the bad argument message.
    if (list.GetCount() == 1) {
      if (PostProcessor* active = manager->GetActiveProcessor()) {
        active->PrintConfiguration();
        return true;
      }
      console->Print("?postprocessor: no active processor");
      return false;
    }
    if (list.GetCount() != 3) {
      console->Print("?postprocessor: bad argument count");
      PrintUsage();
      return false;
    }
    return manager->SetActiveVariable(list.GetArg(1).GetText(), list.GetArg(2).GetText());
  }
  console->Print("?postprocessor: unknown command '%s'", command.GetText());
  PrintUsage();
  return false;
}
