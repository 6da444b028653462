#include "app/AppStartup.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/files/BLFileHost.h"

namespace {

// Change callbacks were chosen over copying the values once per frame: a
// "set" takes effect at the very next file operation, also between two
// operations of one frame, and nothing runs while nothing changes.
struct Binding {
  BLConsoleVar* var;
  void (*apply)(const BLConsoleVar& var, BLFileSettings& settings);
};

const Binding kBindings[] = {
    {&fs_execdir, [](const BLConsoleVar& v, BLFileSettings& s) { s.execDir = v.GetString(); }},
    {&fs_basepath, [](const BLConsoleVar& v, BLFileSettings& s) { s.basePath = v.GetString(); }},
    {&fs_langpath, [](const BLConsoleVar& v, BLFileSettings& s) { s.langPath = v.GetString(); }},
    {&fs_savepath, [](const BLConsoleVar& v, BLFileSettings& s) { s.savePath = v.GetString(); }},
    {&fs_modpath, [](const BLConsoleVar& v, BLFileSettings& s) { s.modPath = v.GetString(); }},
    {&tx_mod, [](const BLConsoleVar& v, BLFileSettings& s) { s.mod = v.GetString(); }},
    {&fs_nomissingmsg,
     [](const BLConsoleVar& v, BLFileSettings& s) { s.noMissingMsg = v.GetString(); }},
    {&s_language, [](const BLConsoleVar& v, BLFileSettings& s) { s.language = v.GetString(); }},
    {&s_debug, [](const BLConsoleVar& v, BLFileSettings& s) { s.debug = v.m_boolValue; }},
};

bool Changed(BLConsoleVar* var, int phase, const char* /*valueText*/) {
  if (phase != BLConsoleVar::kAfterChange) return true;
  for (const Binding& binding : kBindings) {
    if (binding.var == var) binding.apply(*var, BLGetFileSettings());
  }
  return true;
}

}  // namespace

namespace bl_app {

void BindFileSettings() {
  // None of these variables has a change callback of its own; one that
  // needs one must also keep the settings up to date.
  for (const Binding& binding : kBindings) {
    binding.apply(*binding.var, BLGetFileSettings());
    binding.var->SetCallback(Changed);
  }
}

}  // namespace bl_app
