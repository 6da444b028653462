#include "baselib/console/BLCommand.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/text/BLArgList.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

BLCommandRegistry* g_commandRegistry = nullptr;

// The executions in progress, shared by all command lines.
int g_nesting = 0;

struct NestingGuard {
  NestingGuard() { ++g_nesting; }
  ~NestingGuard() { --g_nesting; }
};

// The statements run for the line entered last (with everything its aliases
// and nested command lines ran), and whether it ran out of them.
int g_numCommands = 0;
bool g_outOfCommands = false;

constexpr size_t kMaxVarName = 127;

// One pass over the line: splits it into statements at "$ " and inserts the
// variables' values, both outside double quotes only. False (statements
// incomplete) when the values would make the statements together longer
// than maxLength.
bool SplitStatements(const char* line, size_t maxLength, std::vector<std::string>* statements) {
  std::string statement;
  std::string name;
  size_t numFinished = 0;  // characters in the finished statements
  bool quoted = false;
  bool collecting = false;
  auto finish = [&] {
    numFinished += statement.size();
    if (!statement.empty()) statements->push_back(std::move(statement));
    statement.clear();
  };
  // Inserts the value of the variable named name; false when it does not fit.
  auto insertValue = [&] {
    if (name.empty()) return true;
    const BLConsoleVarRegistry* vars = BLConsoleVarRegistry::Existing();
    const BLConsoleVar* var = vars != nullptr ? vars->Find(name.c_str()) : nullptr;
    if (var == nullptr) return true;
    const char* value = var->GetString();
    const size_t length = std::strlen(value);
    if (length > maxLength - std::min(maxLength, numFinished + statement.size())) return false;
    statement.append(value, length);
    return true;
  };
  for (const char* p = line; *p != 0; ++p) {
    const char c = *p;
    if (collecting) {
      if (c == ' ' || c == '$') {
        collecting = false;
        if (name.empty()) {
          if (c == ' ') {
            finish();
          } else {
            statement += '$';
          }
        } else {
          if (!insertValue()) return false;
          if (c == ' ' && !statement.empty()) statement += ' ';
        }
      } else if (name.size() < kMaxVarName) {
        name += c;
      }
      continue;
    }
    if (quoted) {
      statement += c;
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
      statement += c;
    } else if (c == '$') {
      collecting = true;
      name.clear();
    } else if (c != ' ' || !statement.empty()) {
      statement += c;
    }
  }
  if (collecting && !insertValue()) return false;
  finish();
  return numFinished <= maxLength;
}

}  // namespace

BLCommand::BLCommand(const char* name, Handler handler) : m_handler(handler), m_name(name) {
  BLCommandRegistry::GetInstance()->Register(this);
}

BLCommand::~BLCommand() {
  if (BLCommandRegistry* registry = BLCommandRegistry::Existing()) registry->Unregister(this);
}

bool BLCommand::Invoke(const BLString& args) const {
  if (m_handler == nullptr) return false;
  const BLString copy(args);
  return m_handler(copy);
}

BLCommandRegistry* BLCommandRegistry::GetInstance() {
  if (g_commandRegistry == nullptr) g_commandRegistry = new BLCommandRegistry();
  return g_commandRegistry;
}

BLCommandRegistry* BLCommandRegistry::Existing() {
  return g_commandRegistry;
}

void BLCommandRegistry::DestroyInstance() {
  BLCommandRegistry* registry = g_commandRegistry;
  g_commandRegistry = nullptr;
  delete registry;
}

void BLCommandRegistry::Register(BLCommand* command) {
  if (command == nullptr) return;
  m_commands.erase(command->GetName());
  m_commands.emplace(command->GetName(), command);
}

void BLCommandRegistry::Unregister(const char* name) {
  if (m_commands.erase(name != nullptr ? name : "") == 0) {
    BLGetConsole()->Print("?Cannot unregister unknown command %s", name);
  }
}

void BLCommandRegistry::Unregister(const BLCommand* command) {
  for (auto it = m_commands.begin(); it != m_commands.end(); ++it) {
    if (it->second == command) {
      m_commands.erase(it);
      return;
    }
  }
}

void BLCommandRegistry::SetActive(const char* name, bool active) {
  const auto it = m_commands.find(name != nullptr ? name : "");
  if (it == m_commands.end()) {
    BLGetConsole()->Print("?Cannot activate unknown command %s", name);
    return;
  }
  it->second->SetActive(active);
}

BLCommand* BLCommandRegistry::FindActive(const char* name) const {
  const auto it = m_commands.find(name != nullptr ? name : "");
  return it != m_commands.end() && it->second->IsActive() ? it->second : nullptr;
}

const BLString* BLCommandRegistry::FindAlias(const char* name) const {
  const auto it = m_aliases.find(name != nullptr ? name : "");
  return it != m_aliases.end() ? &it->second : nullptr;
}

bool BLCommandRegistry::Execute(const char* line) {
  const NestingGuard nesting;
  if (g_nesting == 1) {
    g_numCommands = 0;
    g_outOfCommands = false;
  }
  if (g_nesting > kMaxNesting) {
    BLGetConsole()->Print("?Recursive command sequence");
    return false;
  }
  // Once the entered line ran out of commands, nothing more of it runs, also
  // where a command runs a command line of its own.
  if (g_outOfCommands) return false;
  if (line == nullptr || *line == 0) return true;

  // The values of variables may make a line longer than it was written, but
  // not beyond the limit: "set v $v$$v$" would otherwise double v each time.
  std::vector<std::string> statements;
  if (!SplitStatements(line, std::max(kMaxExpandedLength, std::strlen(line)), &statements)) {
    BLGetConsole()->Print("?Command line longer than %d characters after expansion",
                          static_cast<int>(kMaxExpandedLength));
    return false;
  }
  for (const std::string& statement : statements) {
    if (g_outOfCommands) return false;
    if (++g_numCommands > kMaxCommandsPerLine) {
      BLGetConsole()->Print("?Command sequence too long: more than %d commands in one line",
                            kMaxCommandsPerLine);
      g_outOfCommands = true;
      return false;
    }
    const size_t nameEnd = std::min(statement.find(' '), statement.size());
    const std::string name = statement.substr(0, nameEnd);
    if (const BLCommand* command = FindActive(name.c_str())) {
      const size_t argsStart = std::min(nameEnd + 1, statement.size());
      if (!command->Invoke(BLString(statement.c_str() + argsStart))) return false;
    } else if (const BLString* alias = FindAlias(name.c_str())) {
      // Copied before it runs: the alias may redefine or remove itself.
      std::string expanded(alias->GetText());
      expanded.append(statement, nameEnd, std::string::npos);
      if (!Execute(expanded.c_str())) return false;
    } else {
      BLGetConsole()->Print("?unknown command '%s'", name.c_str());
      return false;
    }
  }
  return true;
}

void BLCommandRegistry::List() const {
  for (const auto& entry : m_commands) {
    if (entry.second->IsActive()) BLGetConsole()->Print("%s\n", entry.first);
  }
}

bool BLCommandRegistry::DefineAlias(const char* name, const char* text) {
  if (name == nullptr) name = "";
  if (m_commands.find(name) != m_commands.end()) {
    BLGetConsole()->Print("?Invalid alias identifier '%s'", name);
    return false;
  }
  const auto it = m_aliases.find(name);
  if (it != m_aliases.end()) {
    BLGetConsole()->Print("Note: alias '%s' has been redefined", name);
    it->second = text;
    return true;
  }
  m_aliases.emplace(BLString(name), BLString(text));
  return true;
}

bool BLCommandRegistry::RemoveAlias(const char* name) {
  return m_aliases.erase(name != nullptr ? name : "") > 0;
}

void BLCommandRegistry::ListAliases() const {
  BLConsole* console = BLGetConsole();
  console->SetDeferUpdate(true);
  for (const auto& entry : m_aliases) console->Print("%s: %s", entry.first, entry.second);
  console->SetDeferUpdate(false);
}

bool BLCommandRegistry::AliasCommand(const BLString& args) {
  const BLArgList list(args);
  if (list.GetCount() == 0) {
    ListAliases();
    return true;
  }
  const BLString& name = list.GetArg(0);
  if (list.GetCount() == 1) {
    if (RemoveAlias(name)) return true;
    BLGetConsole()->Print("?alias: unknown alias '%s'", name);
    return false;
  }
  // The raw text after the first argument, which ends, as the argument list
  // reads it, at the first space or comma outside quotes after it began.
  const char* p = args.GetText();
  while (*p == ' ' || *p == ',') ++p;
  for (bool quoted = false; *p != 0; ++p) {
    if (*p == '"') quoted = !quoted;
    if (!quoted && (*p == ' ' || *p == ',')) break;
  }
  if (*p != 0) ++p;  // the separating character
  return DefineAlias(name, p);
}
