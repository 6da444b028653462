// EShaderCache: the engine shader effects of the objects, decals, markers,
// cursors, weather and the editor, by a family number (0..45) and, for the
// lit families 1..13, a 32-bit variant word. Each (family, variant) is
// created once through the engine's shader table and the id it gave, a
// failure (0) too, is handed out from then on.
//
// Variant word of the lit families, turned into the effect's parameter
// text in this order: bit 31 "ambient=1.0;" (clear: "ambient=0.0;"); bit 30
// "/doublesided;"; bits 0-4 v as "darken=%.2f;" with v x 0.05; bit 29
// "cullmode=front;", else bit 28 "cullmode=back;", else "cullmode=none;";
// the first of bits 27, 26, 25 the burn texture "fullburned01" .. "03".
// Bits 5-24 change no text but are part of the key.
//
// A base-library singleton; the console command "printshadercounters"
// prints the number of cached variants per family. Main thread only.
#pragma once

#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"

#include <cstdint>
#include <functional>
#include <map>

class EShaderCache : public BLSingleton {
 public:
  static constexpr int kFamilyCount = 46;
  static constexpr int kFirstLitFamily = 1;
  static constexpr int kLastLitFamily = 13;

  // The engine call that creates an effect: name, parameter text (null for
  // none), flags; the effect id, 0 on failure.
  using EffectFactory = std::function<int(const char* name, const char* parameters, int flags)>;
  // Where PrintCounters writes its lines.
  using LineSink = std::function<void(const char* line)>;

  static EShaderCache* GetInstance();
  static void DestroyInstance();

  ~EShaderCache() override = default;

  // The cached id of (family, variant); else for the lit families
  // CreateVariant, for the others CreateEffect when variant is 0 and 0
  // otherwise. A family outside 0..45 gives 0 and asks the engine nothing.
  int GetEffect(int family, uint32_t variant);
  // Creates the lit family's effect with the variant's parameter text and
  // caches the id; 0 for a family outside 0..45.
  int CreateVariant(int family, uint32_t variant);
  // Creates the family's effect without parameters under variant 0.
  int CreateEffect(int family);
  // For families 1..45, "Shader %s : %d" with the family's name and its
  // number of cached variants.
  void PrintCounters();

  // The parameter text of a lit family's variant word.
  static BLString BuildParameters(uint32_t variant);
  // The effect name of a family ("" for 0 and outside 0..45).
  static const char* GetFamilyName(int family);
  int GetCachedCount(int family) const;

  // Null restores the engine's shader table (Ostra::Shaders.CreateEffect),
  // and the console's print-and-log respectively.
  void SetEffectFactory(EffectFactory factory);
  void SetLineSink(LineSink sink);

 private:
  template <class T>
  friend class BLSingletonOf;
  EShaderCache();

  int Store(int family, uint32_t variant, int id);

  std::map<uint32_t, int> m_effects[kFamilyCount];
  BLString m_names[kFamilyCount];
  EffectFactory m_factory;
  LineSink m_sink;
};
