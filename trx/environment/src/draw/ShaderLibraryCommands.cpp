/*
 * Offers console commands that unload, load, reload and describe shader libraries. The handlers
 * reach the engine through EShaderLibraries::Get, which returns the instance installed with Set
 * or, without one, a default that forwards to the engine's shader manager. Failures to free or
 * load are logged, and the handlers return true all the same.
 */
#include "environment/draw/ShaderLibraryCommands.h"

#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostra71/render/OstShaders.h"

namespace {

// Returns a reference so that Set can write through it. The local static is ready on first use,
// whatever the order in which other statics are built.
EShaderLibraries*& InstalledLibraries() {
  static EShaderLibraries* installed = nullptr;
  return installed;
}

// Printing a null pointer with %s is undefined, so null names are printed as empty text.
const char* OrEmpty(const char* text) {
  return text != nullptr ? text : "";
}

void UnloadLibraries() {
  if (!EShaderLibraries::Get()->FreeAll()) BLGetConsole()->PrintLog("?freeing shaders failed");
}

void LoadLibrary(const BLString& file) {
  if (!EShaderLibraries::Get()->Load(file.GetText())) {
    BLGetConsole()->PrintLog("?reload of shaders failed");
  }
}

bool UnloadShaders(const BLString&) {
  UnloadLibraries();
  return true;
}

bool LoadShaders(const BLString& file) {
  LoadLibrary(file);
  return true;
}

// The load runs also when the unload failed.
bool ReloadShaders(const BLString& file) {
  UnloadLibraries();
  LoadLibrary(file);
  return true;
}

bool ShaderInfo(const BLString& name) {
  const VShaderFXLib* lib = EShaderLibraries::Get()->Find(name.GetText());
  // An unknown name prints nothing.
  if (lib == nullptr) return true;
  BLConsole* console = BLGetConsole();
  console->PrintLog("Shader Library: %s", OrEmpty(lib->GetLibName()));
  console->PrintLog("Number of effects: %d", lib->GetNumOfEffects());
  for (int e = 0; e < lib->GetNumOfEffects(); ++e) {
    const VShaderEffect* effect = lib->GetEffectByIndex(e);
    // A null entry is skipped though the printed number counts it, so the list can be shorter than
    // that number.
    if (effect == nullptr) continue;
    console->PrintLog("- %s", OrEmpty(effect->GetEffectName()));
    console->PrintLog("  fallbacks: %d", effect->GetFallbackCount());
    for (int f = 0; f < effect->GetFallbackCount(); ++f) {
      const VEffectFallback* fallback = effect->GetFallback(f);
      console->PrintLog("  - %s", fallback != nullptr ? OrEmpty(fallback->GetFallbackName()) : "");
    }
  }
  console->PrintLog("loaded: %s", lib->IsLoaded() ? "yes" : "no");
  return true;
}

BLCommand g_unloadShaders("unload_shaders", &UnloadShaders);
BLCommand g_loadShaders("load_shaders", &LoadShaders);
BLCommand g_reloadShaders("reload_shaders", &ReloadShaders);
BLCommand g_shaderInfo("shader_info", &ShaderInfo);

}  // namespace

bool EShaderLibraries::FreeAll() {
  return Ostra::Shaders.FreeShaderFXLib(nullptr);
}

bool EShaderLibraries::Load(const char* file) {
  return Ostra::Shaders.LoadShaderFXLibFile2(file, "", 1) != nullptr;
}

VShaderFXLib* EShaderLibraries::Find(const char* name) {
  return Ostra::Shaders.FindShaderFXLib(name);
}

EShaderLibraries* EShaderLibraries::Get() {
  static EShaderLibraries engine;
  EShaderLibraries* installed = InstalledLibraries();
  return installed != nullptr ? installed : &engine;
}

// The pointer is kept but not deleted here, so the caller must keep the instance alive while it is
// installed. Null brings the default back.
void EShaderLibraries::Set(EShaderLibraries* libraries) {
  InstalledLibraries() = libraries;
}
