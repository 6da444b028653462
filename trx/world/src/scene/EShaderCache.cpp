/*
 * Creates engine effects on demand and keeps their ids per family and 32-bit variant, so that
 * GetEffect asks the engine once for a pair. On a miss, a lit family turns the variant's bits into
 * a parameter text, while other families are served for variant 0 alone. An installed factory
 * takes the place of the engine call, and an installed sink that of the console log.
 */
#include "world/scene/EShaderCache.h"

#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "ostra71/render/OstShaders.h"

#include <cstdio>

namespace {

BLSingletonGuard<EShaderCache> g_shaderCacheGuard;

// Indexed by family number, so the order must match the family constants. Entry 0 is an empty
// name, which is why PrintCounters starts at 1.
const char* const kFamilyNames[EShaderCache::kFamilyCount] = {
    "",
    "Light_Default",
    "Light_NoCast",
    "Light_NoRecv",
    "ShinyLight_Default",
    "ShinyLight_NoCast",
    "ShinyLight_NoRecv",
    "LightBurn_Default",
    "LightBurn_NoCast",
    "LightBurn_NoRecv",
    "Light_Default_Occ",
    "Light_NoRecv_Occ",
    "ShinyLight_Default_Occ",
    "ShinyLight_NoRecv_Occ",
    "Brush",
    "Preview",
    "PreviewHighlight",
    "VObject",
    "Lightsource0",
    "Lightsource1",
    "Corona",
    "Smut",
    "Fog",
    "Dust",
    "StormFlash",
    "Rain",
    "Snow",
    "Selector",
    "Selector2",
    "Cursor",
    "LitPolygon",
    "LitPolygon_glow",
    "Crosshair",
    "CrosshairSmall",
    "FakeShadow",
    "FakeShadow2",
    "FakeShadow3",
    "FootPrint",
    "Bloodspot",
    "Bloodspot2",
    "Dirtspot",
    "Dirtspot2",
    "Selection",
    "Water stream",
    "SelectorBusy",
    "SelectorBusy2",
};

bool ValidFamily(int family) {
  return family >= 0 && family < EShaderCache::kFamilyCount;
}

bool PrintShaderCounters(const BLString&) {
  EShaderCache::GetInstance()->PrintCounters();
  return true;
}

BLCommand g_printShaderCounters("printshadercounters", PrintShaderCounters);

}  // namespace

EShaderCache* EShaderCache::GetInstance() {
  return BLSingletonOf<EShaderCache>::Get();
}

void EShaderCache::DestroyInstance() {
  BLSingletonOf<EShaderCache>::Destroy();
}

EShaderCache::EShaderCache() {
  for (int f = 0; f < kFamilyCount; ++f) m_names[f] = kFamilyNames[f];
}

const char* EShaderCache::GetFamilyName(int family) {
  return ValidFamily(family) ? kFamilyNames[family] : "";
}

int EShaderCache::GetCachedCount(int family) const {
  return ValidFamily(family) ? static_cast<int>(m_effects[family].size()) : 0;
}

void EShaderCache::SetEffectFactory(EffectFactory factory) {
  m_factory = std::move(factory);
}

void EShaderCache::SetLineSink(LineSink sink) {
  m_sink = std::move(sink);
}

// The low five bits give the darkening in steps of 0.05, up to 1.55, and the high bits pick the
// options. Variant 0xA0000003 has the ambient bit, the front culling bit and 3 steps, which gives
// "ambient=1.0;darken=0.15;cullmode=front;".
BLString EShaderCache::BuildParameters(uint32_t variant) {
  BLString text = (variant & 0x80000000u) != 0 ? "ambient=1.0;" : "ambient=0.0;";
  if ((variant & 0x40000000u) != 0) text += "/doublesided;";
  char darken[32];
  std::snprintf(darken, sizeof(darken), "darken=%.2f;", static_cast<double>(variant & 31u) * 0.05);
  text += darken;
  // Front culling wins when both culling bits are set. The burn textures below are ranked in the
  // same way, and with none of their bits set no filename is added.
  if ((variant & 0x20000000u) != 0) {
    text += "cullmode=front;";
  } else if ((variant & 0x10000000u) != 0) {
    text += "cullmode=back;";
  } else {
    text += "cullmode=none;";
  }
  if ((variant & 0x08000000u) != 0) {
    text += "filename=\"Textures\\fullburned01.dds\";";
  } else if ((variant & 0x04000000u) != 0) {
    text += "filename=\"Textures\\fullburned02.dds\";";
  } else if ((variant & 0x02000000u) != 0) {
    text += "filename=\"Textures\\fullburned03.dds\";";
  }
  return text;
}

// Keeps whatever id the engine or factory gave, 0 included, so GetEffect does not ask again for
// that pair.
int EShaderCache::Store(int family, uint32_t variant, int id) {
  m_effects[family][variant] = id;
  return id;
}

int EShaderCache::GetEffect(int family, uint32_t variant) {
  if (!ValidFamily(family)) return 0;
  const auto found = m_effects[family].find(variant);
  if (found != m_effects[family].end()) return found->second;
  if (family >= kFirstLitFamily && family <= kLastLitFamily) return CreateVariant(family, variant);
  // Families outside the lit range take no parameters, so another variant is refused with 0 and
  // leaves no entry in the map.
  if (variant != 0) return 0;
  return CreateEffect(family);
}

namespace {

int CallEngine(const EShaderCache::EffectFactory& factory, const char* name,
               const char* parameters) {
  if (factory) return factory(name, parameters, 1);
  return Ostra::Shaders.CreateEffect(name, parameters, 1, nullptr);
}

}  // namespace

// Does not look in the map first: a direct call creates the effect again and replaces the stored
// id. GetEffect is the way to reuse one.
int EShaderCache::CreateVariant(int family, uint32_t variant) {
  if (!ValidFamily(family)) return 0;
  const BLString parameters = BuildParameters(variant);
  return Store(family, variant, CallEngine(m_factory, m_names[family], parameters));
}

int EShaderCache::CreateEffect(int family) {
  if (!ValidFamily(family)) return 0;
  return Store(family, 0, CallEngine(m_factory, m_names[family], nullptr));
}

void EShaderCache::PrintCounters() {
  char line[256];
  for (int f = 1; f < kFamilyCount; ++f) {
    std::snprintf(line, sizeof(line), "Shader %s : %d", m_names[f].GetText(),
                  static_cast<int>(m_effects[f].size()));
    if (m_sink) {
      m_sink(line);
    } else {
      BLGetConsole()->PrintLog("%s", line);
    }
  }
}
