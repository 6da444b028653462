/*
 * Keeps the unit commands findable by name, with one command in force per name and those it pushed
 * aside waiting in a second list. Commands enter and leave by themselves: an ECommandScript
 * registers while it binds and unregisters in its destructor. Script-made commands come from
 * processes that LoadCommands starts and UnloadCommands kills, while the manager deletes the
 * others in its own destructor. The registry pointer and the shutdown flag are shared by the whole
 * file.
 */
#include "actions/commands/ECommandManager.h"

#include "actions/commands/ECommandScript.h"
#include "actions/commands/ECommandScriptHost.h"
#include "baselib/files/BLFileSystem.h"
#include "commands/BuiltInCommands.h"
#include "commands/CommandRegistryAccess.h"

#include <cstring>
#include <vector>

namespace {

ECommandManager* g_registry = nullptr;
bool g_shuttingDown = false;

}  // namespace

ECommandManager* GetCommandRegistry() {
  if (g_registry == nullptr) {
    g_registry = new ECommandManager();
    // The pointer must be set before this call: each built-in asks GetCommandRegistry for the
    // manager while it is constructed, and a pointer still null would make a second manager, and
    // so on without end.
    g_registry->CreateBuiltInCommands();
  }
  return g_registry;
}

void DestroyCommandRegistry() {
  // The pointer stays set during the delete, so dying commands still find the manager; the
  // shutdown flag makes their unregistering return at once.
  delete g_registry;
  g_registry = nullptr;
}

ECommandManager* FindCommandRegistry() {
  return g_registry;
}

bool LeavesCommandFolder(const char* name) {
  // A ".." counts anywhere, so "a..b" is refused as well as "../a"; an empty name passes.
  if (name == nullptr || std::strstr(name, "..") != nullptr) return true;
  if (std::strchr(name, ':') != nullptr) return true;
  return name[0] == '/' || name[0] == '\\';
}

bool ECommandManager::IsShuttingDown() {
  return g_shuttingDown;
}

ECommandManager::~ECommandManager() {
  g_shuttingDown = true;
  // Collected first: deleting walks no container that the deletion changes
  // (unregistering does nothing while shutting down, but stays safe).
  std::vector<ECommandScript*> owned;
  for (auto* node = m_commands.GetFirst(); node != nullptr; node = m_commands.GetNext(node))
    if (!node->GetValue()->IsMadeByScript()) owned.push_back(node->GetValue());
  for (auto* node = m_displaced.GetHead(); node != nullptr; node = node->GetNext())
    if (!node->GetValue()->IsMadeByScript()) owned.push_back(node->GetValue());
  for (ECommandScript* command : owned) delete command;
  // Lowered again because the flag belongs to the file, not to the manager: a later
  // GetCommandRegistry makes a new one, whose commands must be able to unregister.
  g_shuttingDown = false;
  m_commands.Clear();
  m_displaced.Clear();
}

void ECommandManager::CreateBuiltInCommands() {
  // Each registers itself while it binds; the manager owns them from then.
  new ECommandGo();
  new ECommandTestFindPath();
}

void ECommandManager::LoadCommands() {
  BLFileSystem* fs = BLFileSystem::GetInstance();
  // The names first: a starting script touches the file system itself.
  std::vector<BLString> scripts;
  BLFSFind* find = fs->FindFirst(kScriptPattern, true);
  if (find != nullptr) {
    do {
      if (!find->IsDirectory()) scripts.push_back(find->GetName());
    } while (fs->FindNext(find));
    // The search is closed before the first script starts, so no open search is held while scripts
    // run.
    fs->FindClose(find);
  }
  ECommandScriptHost* host = ECommandScriptHost::Get();
  for (const BLString& name : scripts) {
    if (LeavesCommandFolder(name.GetText())) continue;
    BLString path;
    path.Format("%s%s", kScriptFolder, name.GetText());
    host->StartProcess(path.GetText(), kScriptPriority, 0);
  }
}

// Finds the processes through the commands they made, displaced ones included, and kills each
// once. Three commands of process 7 and one of process 9 give the list 7, 9 and two kills. A
// process without a command in either container is not reached.
void ECommandManager::UnloadCommands() {
  std::vector<int> processes;
  const auto note = [&processes](const ECommandScript* command) {
    if (command->IsMadeByScript() && command->GetProcessId() != 0) {
      for (int id : processes)
        if (id == command->GetProcessId()) return;
      processes.push_back(command->GetProcessId());
    }
  };
  for (auto* node = m_commands.GetFirst(); node != nullptr; node = m_commands.GetNext(node))
    note(node->GetValue());
  for (auto* node = m_displaced.GetHead(); node != nullptr; node = node->GetNext())
    note(node->GetValue());
  ECommandScriptHost* host = ECommandScriptHost::Get();
  for (int id : processes) host->KillProcess(id);
  host->RemoveTerminatedProcesses();
}

void ECommandManager::SwitchMod() {
  UnloadCommands();
  LoadCommands();
}

ECommandScript* ECommandManager::FindCommand(const char* name) const {
  if (name == nullptr) return nullptr;
  auto* node = m_commands.Find(BLString(name));
  return node != nullptr ? node->GetValue() : nullptr;
}

void ECommandManager::RegisterCommand(ECommandScript* command) {
  if (command == nullptr) return;
  // The same id means the same command registering again, which changes nothing. A different id
  // under the name moves the older command to the displaced list, from which UnregisterCommand can
  // bring it back.
  if (auto* node = m_commands.Find(command->GetName())) {
    if (node->GetValue()->GetCommandId() == command->GetCommandId()) return;
    // The value is read from the node before Remove takes the node away.
    m_displaced.Add(node->GetValue());
    m_commands.Remove(node);
  }
  m_commands.Insert(command->GetName(), command);
}

void ECommandManager::UnregisterCommand(ECommandScript* command) {
  if (g_shuttingDown || command == nullptr) return;
  auto* node = m_commands.Find(command->GetName());
  // Ids are compared because the name may by now belong to another command. If command 2 displaced
  // command 1, removing 2 puts 1 back in force; if 1 goes first, the entry of 2 stays and only the
  // waiting 1 is dropped by the loop below.
  if (node != nullptr && node->GetValue()->GetCommandId() == command->GetCommandId()) {
    m_commands.Remove(node);
    for (auto* waiting = m_displaced.GetTail(); waiting != nullptr; waiting = waiting->GetPrev()) {
      ECommandScript* older = waiting->GetValue();
      if (BLStrICmp(older->GetName().GetText(), command->GetName().GetText()) == 0) {
        m_commands.Insert(older->GetName(), older);
        m_displaced.Erase(waiting);
        break;
      }
    }
    return;
  }
  for (auto* waiting = m_displaced.GetHead(); waiting != nullptr; waiting = waiting->GetNext()) {
    if (waiting->GetValue()->GetCommandId() == command->GetCommandId()) {
      m_displaced.Erase(waiting);
      return;
    }
  }
}
