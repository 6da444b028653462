// The registry's configuration file operations live here, with the XML model
// they use: the console area lies below the xml area and includes nothing of
// it. The library is one archive, so every program that calls them links
// this file.
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/xml/BLConfigFile.h"

namespace {

int ConfigFlags(const BLConsoleVar& var) {
  int flags = 0;
  if ((var.GetFlags() & BLConsoleVar::kReadOnly) != 0) flags |= BLConfigVariables::kReadOnly;
  if ((var.GetFlags() & BLConsoleVar::kPersistent) != 0) flags |= BLConfigVariables::kPersistent;
  return flags;
}

}  // namespace

bool BLConsoleConfigVariables::FindVariable(const char* name, BLString* value, int* flags) const {
  const BLConsoleVar* var = m_registry.Find(name);
  if (var == nullptr) return false;
  *value = var->GetString();
  *flags = ConfigFlags(*var);
  return true;
}

void BLConsoleConfigVariables::SetVariable(const char* name, const char* value) {
  if (BLConsoleVar* var = m_registry.Find(name)) var->SetString(value);
}

std::vector<BLConfigVariables::Entry> BLConsoleConfigVariables::ListVariables() const {
  std::vector<Entry> entries;
  m_registry.ForEach([&entries](BLConsoleVar& var) {
    entries.push_back({var.GetName(), BLString(var.GetString()), ConfigFlags(var)});
  });
  return entries;
}

void BLConsoleVarRegistry::LoadConfig() {
  BLConsoleConfigVariables variables(*this);
  BLConfigFile::Load(variables);
}

bool BLConsoleVarRegistry::SaveConfig() {
  const BLConsoleConfigVariables variables(*this);
  if (BLConfigFile::Save(variables)) return true;
  BLGetConsole()->PrintLog("?Could not save the configuration to %s",
                           BLConfigFile::Path(variables));
  return false;
}
