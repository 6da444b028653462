// The console commands that unload, load, reload and list the engine's
// shader-effect libraries while the game runs ("unload_shaders",
// "load_shaders <file>", "reload_shaders <file>", "shader_info <name>").
// They act on the engine's shader manager through EShaderLibraries, which
// tests replace. Each command counts as executed, also when it failed; a
// failure prints its "?" line.
// Main thread only.
#pragma once

class VShaderFXLib;

class EShaderLibraries {
 public:
  virtual ~EShaderLibraries() = default;
  // Frees every loaded library (the engine's own table stays); false when
  // the engine refuses.
  virtual bool FreeAll();
  // Loads the library file (resolved by the file system inside its device
  // root); false when it cannot be read or parsed.
  virtual bool Load(const char* file);
  // The loaded library of that name; null for none.
  virtual VShaderFXLib* Find(const char* name);

  // Never null; Set(nullptr) installs the engine's again.
  static EShaderLibraries* Get();
  static void Set(EShaderLibraries* libraries);
};
