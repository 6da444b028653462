/*
 * Lets the configuration file work on the registered console variables. Loading and saving each
 * hand BLConfigFile an adapter that finds, sets and lists variables through the registry. The
 * adapter keeps no state of its own, so one made for a single call is enough.
 */
#include "app/AppStartup.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/xml/BLConfigFile.h"

namespace {

// The registered console variables as the configuration file sees them.
class RegisteredVariables : public BLConfigVariables {
 public:
  bool FindVariable(const char* name, BLString* value, int* flags) const override {
    const BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find(name);
    // An unknown name leaves value and flags as the caller passed them.
    if (var == nullptr) return false;
    *value = var->GetString();
    *flags = FileFlags(var->GetFlags());
    return true;
  }
  void SetVariable(const char* name, const char* value) override {
    // A name that is not registered is skipped.
    if (BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find(name)) var->SetString(value);
  }
  std::vector<Entry> ListVariables() const override {
    std::vector<Entry> entries;
    BLConsoleVarRegistry::GetInstance()->ForEach([&entries](BLConsoleVar& var) {
      entries.push_back({var.GetName(), BLString(var.GetString()), FileFlags(var.GetFlags())});
    });
    return entries;
  }

 private:
  static int FileFlags(int varFlags) {
    int flags = 0;
    // The qualified flags are the variable's, the others the configuration file's; each is
    // translated by itself, and further variable flags are not passed on.
    if ((varFlags & BLConsoleVar::kReadOnly) != 0) flags |= kReadOnly;
    if ((varFlags & BLConsoleVar::kPersistent) != 0) flags |= kPersistent;
    return flags;
  }
};

}  // namespace

namespace bl_app {

void LoadConfiguration() {
  RegisteredVariables variables;
  BLConfigFile::Load(variables);
}

bool SaveConfiguration() {
  RegisteredVariables variables;
  if (BLConfigFile::Save(variables)) return true;
  BLGetConsole()->PrintLog("?Could not write the configuration file %s",
                           BLConfigFile::Path(variables));
  return false;
}

}  // namespace bl_app
