#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/text/BLArgList.h"

#include <cstring>
#include <vector>

namespace {

// Constant-initialised, so variables constructed in any order find it.
BLConsoleVarRegistry* g_varRegistry = nullptr;

}  // namespace

BLConsoleVarRegistry* BLConsoleVarRegistry::GetInstance() {
  if (g_varRegistry == nullptr) g_varRegistry = new BLConsoleVarRegistry();
  return g_varRegistry;
}

BLConsoleVarRegistry* BLConsoleVarRegistry::Existing() {
  return g_varRegistry;
}

void BLConsoleVarRegistry::DestroyInstance() {
  BLConsoleVarRegistry* registry = g_varRegistry;
  g_varRegistry = nullptr;
  delete registry;
}

BLConsoleVarRegistry::~BLConsoleVarRegistry() {
  DeleteAutoVars();
}

void BLConsoleVarRegistry::DeleteAutoVars() {
  std::vector<BLConsoleVar*> owned;
  for (auto it = m_vars.begin(); it != m_vars.end();) {
    if ((it->second->GetFlags() & BLConsoleVar::kAutoVar) != 0) {
      owned.push_back(it->second);
      it = m_vars.erase(it);
    } else {
      ++it;
    }
  }
  // Out of the tree first, so their destructors find nothing to remove.
  for (BLConsoleVar* var : owned) delete var;
}

BLConsoleVar* BLConsoleVarRegistry::Find(const char* name) const {
  const auto it = m_vars.find(name != nullptr ? name : "");
  return it != m_vars.end() ? it->second : nullptr;
}

bool BLConsoleVarRegistry::Register(BLConsoleVar* var) {
  return var != nullptr && m_vars.emplace(var->GetName(), var).second;
}

void BLConsoleVarRegistry::Unregister(BLConsoleVar* var) {
  if (var == nullptr) return;
  for (auto it = m_vars.begin(); it != m_vars.end(); ++it) {
    if (it->second == var) {
      m_vars.erase(it);
      return;
    }
  }
}

void BLConsoleVarRegistry::ForEach(const std::function<void(BLConsoleVar&)>& visit) const {
  for (const auto& entry : m_vars) visit(*entry.second);
}

void BLConsoleVarRegistry::PrintVar(const BLConsoleVar& var) const {
  char flags[4] = "---";
  if ((var.GetFlags() & BLConsoleVar::kReadOnly) != 0) flags[0] = 'r';
  if ((var.GetFlags() & BLConsoleVar::kPersistent) != 0) flags[1] = 'p';
  if ((var.GetFlags() & BLConsoleVar::kAutoVar) != 0) flags[2] = 'a';
  BLConsole* console = BLGetConsole();
  if (var.GetType() == "b") {
    console->Print("[%s][%s] %s = %s", var.GetType(), flags, var.GetName(),
                   var.m_boolValue ? "on" : "off");
  } else {
    console->Print("[%s][%s] %s = \"%s\"", var.GetType(), flags, var.GetName(), var.GetString());
  }
}

void BLConsoleVarRegistry::List() const {
  BLConsole* console = BLGetConsole();
  console->SetDeferUpdate(true);
  for (const auto& entry : m_vars) PrintVar(*entry.second);
  console->SetDeferUpdate(false);
}

void BLConsoleVarRegistry::Set(const BLString& argumentLine) {
  // Leading spaces would make the name end at once: "set  x 1" would
  // otherwise create a variable without a name holding "x 1".
  const char* start = argumentLine.GetText();
  while (*start == ' ') ++start;
  const BLString line(start);

  const BLArgList args(line);
  if (args.GetCount() == 0) {
    List();
    return;
  }
  const char* space = std::strchr(line.GetText(), ' ');
  const BLString value(space != nullptr ? space + 1 : "");
  if (value.Length() > kMaxValueLength) {
    const BLString name =
        space != nullptr ? line.Left(static_cast<int>(space - line.GetText())) : line;
    BLGetConsole()->Print("?Value for %s longer than %d characters", name, kMaxValueLength);
    return;
  }

  BLConsoleVar* var = Find(args.GetArg(0));
  if (var == nullptr) {
    // The new variable is named by the text up to the first space, which
    // differs from the first argument when it holds a comma or a quote; a
    // variable of that name is the one meant.
    const BLString name =
        space != nullptr ? line.Left(static_cast<int>(space - line.GetText())) : line;
    var = Find(name);
    if (var == nullptr) {
      var = new BLConsoleVar(name, value.GetText(), BLConsoleVar::kAutoVar, nullptr);
      BLGetConsole()->PrintLog("Created autovar '%s'", name);
      return;
    }
  }
  if (args.GetCount() > 1) {
    if ((var->GetFlags() & BLConsoleVar::kReadOnly) != 0) {
      BLGetConsole()->Print("?%s is read only.", var->GetName());
      return;
    }
    var->SetString(value);
    return;
  }
  PrintVar(*var);
}
