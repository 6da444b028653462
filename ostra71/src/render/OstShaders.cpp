/*
 * Turns effect names and parameter texts into numbered effects and runs the callbacks that animate
 * them. CreateEffect looks a name up in a fixed table and returns an id, which is the effect's
 * place in m_Effects plus one; 0 stands for no effect. On the render's side RunPerFrame must come
 * first in a frame, since it puts each effect back to its base state before the per-frame
 * callbacks change it; the per-primitive calls and Describe then work on that state. Callbacks are
 * tied to effects only by name, so an effect whose callback is not registered is drawn without it.
 * DeInit drops everything, after which ids start again at 1.
 */
#include "ostra71/render/OstShaders.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/system/OstError.h"
#include "ostra71/system/OstTimer.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/texture/OstTextureObject.h"
#include "ostra71/world/OstWorld.h"
#include "render/OstShadersAccess.h"
#include "system/OstFileRead.h"
#include "world/OstWorldState.h"

namespace Ostra {
OstShaders_cl Shaders;
}

// The engine's effects: the name, the tags that exclude it, the callbacks
// its shader names (per frame, per primitive) and the program it draws with.
// Named outside the anonymous namespace, as OstShaders_cl::Effect keeps a
// pointer to its row.
namespace OstShadersTable {
struct TableEntry {
  const char* name;
  const char* tags;
  const char* perFrame;
  const char* perPrimitive;
  OstEffectProgram_e program;
};
}  // namespace OstShadersTable

namespace {

using OstShadersTable::TableEntry;
using P = OstEffectProgram_e;

// An empty callback name means none: registration refuses empty names, so looking one up finds
// nothing. Some names carry meaning elsewhere: Describe reads the "_NoRecv" ending,
// AddTerrainEffects looks for "Terrain", and the two terrain callbacks must match
// kTerrainCallbacks.
constexpr TableEntry kTable[] = {
    {"Light_Default", "tx_noshadow", "ModelLightUpdate", "", P::LIT_MODEL},
    {"Light_NoCast", "tx_noshadow", "ModelLightUpdate", "", P::LIT_MODEL},
    {"Light_NoRecv", "tx_noshadow", "ModelLightUpdate", "", P::LIT_MODEL},
    {"Light_Default_Fade", "tx_noshadow", "ModelFadeLightUpdate", "", P::LIT_MODEL},
    {"ShinyLight_Default", "GF;GF2;tx_noshadow", "ModelLightUpdate", "", P::LIT_MODEL},
    {"ShinyLight_NoCast", "GF;GF2;tx_noshadow", "ModelLightUpdate", "", P::LIT_MODEL},
    {"ShinyLight_NoRecv", "GF;GF2;tx_noshadow", "ModelLightUpdate", "", P::LIT_MODEL},
    {"LightBurn_Default", "tx_noshadow", "ModelLightUpdate", "", P::LIT_MODEL},
    {"LightBurn_NoCast", "tx_noshadow", "ModelLightUpdate", "", P::LIT_MODEL},
    {"LightBurn_NoRecv", "tx_noshadow", "ModelLightUpdate", "", P::LIT_MODEL},
    {"Brush", "", "", "", P::UNLIT},
    {"Preview", "", "", "", P::LIT_MODEL},
    {"PreviewHighlight", "", "", "", P::LIT_MODEL},
    {"VObject", "", "", "", P::LIT_MODEL},
    {"Lightsource0", "", "", "", P::PARTICLE},
    {"Lightsource1", "", "", "", P::PARTICLE},
    {"Corona", "", "", "", P::PARTICLE},
    {"Smut", "", "", "", P::DECAL},
    {"Fog", "", "", "", P::PARTICLE},
    {"Dust", "", "", "", P::PARTICLE},
    {"StormFlash", "", "", "", P::PARTICLE},
    {"Rain", "", "", "", P::PARTICLE},
    {"Snow", "", "", "", P::PARTICLE},
    {"Selector", "", "", "", P::UNLIT},
    {"Selector2", "", "", "", P::UNLIT},
    {"Cursor", "", "", "", P::UNLIT},
    {"LitPolygon", "", "", "", P::PARTICLE},
    {"LitPolygon_glow", "", "", "", P::PARTICLE},
    {"Crosshair", "", "", "", P::SCREEN},
    {"CrosshairSmall", "", "", "", P::SCREEN},
    {"FakeShadow", "", "", "", P::DECAL},
    {"FakeShadow2", "", "", "", P::DECAL},
    {"FakeShadow3", "", "", "", P::DECAL},
    {"FootPrint", "", "", "", P::DECAL},
    {"Bloodspot", "", "", "", P::DECAL},
    {"Bloodspot2", "", "", "", P::DECAL},
    {"Dirtspot", "", "", "", P::DECAL},
    {"Dirtspot2", "", "", "", P::DECAL},
    {"Selection", "", "", "", P::UNLIT},
    {"Water stream", "", "", "", P::UNLIT},
    {"SelectorBusy", "", "", "", P::UNLIT},
    {"SelectorBusy2", "", "", "", P::UNLIT},
    {"Sphere", "", "", "", P::UNLIT},
    {"Arrow", "", "", "", P::UNLIT},
    {"ForceField", "", "", "", P::UNLIT},
    {"Liquid0", "", "ChangeScrollSpeed", "", P::UNLIT},
    {"River0", "", "ChangeScrollSpeed", "", P::UNLIT},
    {"DetailPoly", "", "DetailPolygonUpdate", "", P::UNLIT},
    {"BlendDetailPoly", "", "DetailPolygonUpdate", "", P::DECAL},
    {"Copse", "", "BreezeForTrees", "CopseCallback", P::UNLIT},
    {"GrassLayer", "", "GrassLayerDistFade", "", P::UNLIT},
    {"Terrain", "", "TerrainLightUpdate", "TextureLookup", P::TERRAIN_SECTOR},
    {"TerrainDetail", "", "", "DetailUpdate", P::TERRAIN_SECTOR},
};

// The effects that mix a colour into what their program draws (red, green,
// blue, share): a highlighted preview part is drawn half-way yellow, so it
// stands out from the parts around it, which "Preview" draws as they are.
struct EffectTint {
  const char* name;
  float tint[4];
};
constexpr EffectTint kTints[] = {
    {"PreviewHighlight", {1.0f, 0.85f, 0.0f, 0.5f}},
};

// Stands for drawing without an effect. Describe compares against it, so no row of the table may
// have this name.
constexpr const char* kPlain = "Plain";
// Rises with every change of the loaded effect libraries.
uint32_t g_libraryGeneration = 0;
// A per-primitive callback that keeps asking is stopped after this many draws.
constexpr int kMaxCallbackPasses = 4096;

std::string Lower(const char* s) {
  std::string out(s ? s : "");
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char above 127 can have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Cuts at semicolons, trims, lowers and drops empty pieces: "GF; GF2;;tx_noshadow" gives gf, gf2
// and tx_noshadow. The closing zero is treated as a separator so that the last tag is stored too.
std::vector<std::string> SplitTags(const char* text) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = text ? text : "";; ++p) {
    if (*p == ';' || *p == '\0') {
      const std::string t = Trim(cur);
      if (!t.empty()) out.push_back(Lower(t.c_str()));
      cur.clear();
      if (*p == '\0') break;
    } else {
      cur += *p;
    }
  }
  return out;
}

// "4,8" sets both numbers, while "4" sets the first and leaves the second at its former value. The
// comma must follow the first number directly.
void TwoNumbers(const std::string& v, float out[2]) {
  const char* p = v.c_str();
  char* end = nullptr;
  out[0] = std::strtof(p, &end);
  if (end && *end == ',') out[1] = std::strtof(end + 1, nullptr);
}

// A blend factor by its g_blendmode keyword ("src_alpha") or its value.
bool BlendFactor(const std::string& text, int& out) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  char value = 0;
  if (VShaderFXLib::g_blendmode.GetCharEnumFromName(t.c_str(), value)) {
    out = value;
    return true;
  }
  char* end = nullptr;
  const long n = std::strtol(t.c_str(), &end, 10);
  // The whole text must be a number from 0 to 10: "3x" stops at the x and is refused, and a word
  // without digits stops at its first letter.
  if (!end || *end != '\0' || n < 0 || n > 10) return false;
  out = static_cast<int>(n);
  return true;
}

// "source,destination": both factors known, else none.
bool BlendFactors(const std::string& v, int out[2]) {
  const size_t comma = v.find(',');
  if (comma == std::string::npos) return false;
  // Read into a local pair first, so a text with only one good factor leaves the caller's pair
  // unchanged.
  int f[2] = {0, 0};
  if (!BlendFactor(v.substr(0, comma), f[0]) || !BlendFactor(v.substr(comma + 1), f[1]))
    return false;
  out[0] = f[0], out[1] = f[1];
  return true;
}

}  // namespace

// Reads items such as key=value or /flag, separated by semicolons. Keys are compared without
// regard to case, unknown items are skipped, and of a repeated key the last one counts. A number
// that cannot be read becomes 0, as std::strtof returns that.
OstEffectParameters_t OstEffectParameters_t::Parse(const char* text) {
  OstEffectParameters_t out;
  const std::string s(text ? text : "");
  size_t i = 0;
  while (i < s.size()) {
    // One item up to ';', a quoted value running over ';' only when it is
    // closed before the end of the text.
    size_t end = i;
    bool quoted = false;
    size_t quoteAt = std::string::npos;
    while (end < s.size()) {
      if (s[end] == '"') {
        if (!quoted) {
          // The closing quote is looked up in advance. In filename="a;b.dds";time=2 the first
          // semicolon is inside the value, so two items come out; in filename="a;time=2 there is
          // no closing quote and the first semicolon ends the item.
          const size_t close = s.find('"', end + 1);
          if (close == std::string::npos) break;  // unclosed: ends at ';'
          quoted = true, quoteAt = close;
        } else if (end == quoteAt) {
          quoted = false;
        }
      }
      if (s[end] == ';' && !quoted) break;
      ++end;
    }
    // Reached with a character other than a semicolon only after an unclosed quote; the item then
    // runs to the next semicolon or to the end of the text.
    if (end < s.size() && s[end] != ';') end = s.find(';', end);
    if (end == std::string::npos) end = s.size();
    const std::string item = Trim(s.substr(i, end - i));
    i = end + 1;
    if (item.empty()) continue;
    if (item[0] == '/') {
      if (Lower(item.c_str() + 1) == "doublesided") out.doubleSided = true;
      continue;
    }
    const size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Lower(Trim(item.substr(0, eq)).c_str());
    std::string value = Trim(item.substr(eq + 1));
    if (!value.empty() && value[0] == '"') {
      value.erase(0, 1);
      // The closing quote is optional here, because an item with an unclosed quote still arrives
      // with its opening one.
      if (!value.empty() && value.back() == '"') value.pop_back();
    }
    if (key == "ambient") {
      out.ambient = std::strtof(value.c_str(), nullptr);
    } else if (key == "darken") {
      out.darken = std::strtof(value.c_str(), nullptr);
    } else if (key == "cullmode") {
      const std::string m = Lower(value.c_str());
      // Any other word gives 0 but still counts as a given cull mode.
      out.cullMode = m == "front" ? 1 : m == "back" ? 2 : 0;
      out.hasCullMode = true;
    } else if (key == "filename") {
      out.fileName = value;
    } else if (key == "time") {
      out.time = std::strtof(value.c_str(), nullptr), out.hasTime = true;
    } else if (key == "fadetime") {
      out.fadeTime = std::strtof(value.c_str(), nullptr);
    } else if (key == "blendmode") {
      out.hasBlendMode = BlendFactors(value, out.blendMode);
    } else if (key == "texscale2") {
      TwoNumbers(value, out.texScale2);
    }
  }
  return out;
}

// One name with one parameter text. The base members are set once by CreateEffect; current and
// instance are the working copies that callbacks may change and that RunPerFrame restores.
// instance.shader points at current within the same object, so an effect must stay at one address;
// m_Effects therefore holds it by pointer.
struct OstShaders_cl::Effect {
  int id = 0;
  std::string name;  // the table's spelling
  std::string text;
  const TableEntry* entry = nullptr;
  VSingleShader* shader = nullptr;  // in the engine's library
  OstEffectParameters_t params;
  Shader_t base;     // the render state the effect starts each frame with
  Shader_t current;  // what the callbacks change
  OstShaderInstance_t baseInstance;
  OstShaderInstance_t instance;
  float tint[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // no colour mixed in
};

OstShaders_cl::OstShaders_cl() = default;
// At process exit the texture manager may be gone already: the cached
// textures are left to it (Ostra::DeInit has released them in any orderly
// shut-down).
OstShaders_cl::~OstShaders_cl() {
  // Emptied without releasing, so that the release loop in DeInit finds nothing left to touch.
  m_Textures.clear();
  DeInit();
}

// Builds the engine's own library on first use: for each row one shader and one effect of the same
// name, whose single fallback refers to that shader.
void OstShaders_cl::EnsureTable() {
  if (m_pTable) return;
  m_pTable = std::make_unique<VShaderFXLib>();
  for (const TableEntry& e : kTable) {
    VSingleShader* s = m_pTable->CreateNewShader();
    s->m_sName = e.name;
    s->m_sExclusion = e.tags;
    s->m_sPerFrameCallback = e.perFrame;
    s->m_sPerPolygonCallback = e.perPrimitive;
    VShaderEffect* fx = m_pTable->CreateNewEffect();
    fx->SetNameAndDescr(e.name, "");
    VEffectFallback* fb = fx->CreateNewFallback();
    fb->SetFallbackName("default");
    // The shader just created is the last one, so its index is the count minus one: 0 for the
    // first row.
    const int index = m_pTable->GetNumOfSingleShaders() - 1;
    fb->SetShaderIndices(&index, 1);
  }
}

const OstShaders_cl::Effect* OstShaders_cl::Find(int effectId) const {
  // Ids run from 1 to the number of effects; 0 and ids out of range give null.
  if (effectId < 1 || effectId > static_cast<int>(m_Effects.size())) return nullptr;
  return m_Effects[static_cast<size_t>(effectId) - 1].get();
}

// Returns the same id for the same effect and parameter text, and makes a new effect otherwise.
// The parameters are compared as raw text, so "time=2" and "time = 2" become two effects, while
// the name's case makes no difference.
int OstShaders_cl::CreateEffect(const char* name, const char* parameters, int flags,
                                void* reserved) {
  (void)flags;
  (void)reserved;
  EnsureTable();
  std::string wanted(name ? name : "");
  // "Light_Default_OCC" is looked up as "Light_Default". The size test also keeps a bare "_occ"
  // from becoming an empty name.
  if (wanted.size() > 4 && Lower(wanted.c_str()).compare(wanted.size() - 4, 4, "_occ") == 0)
    wanted.resize(wanted.size() - 4);
  const TableEntry* entry = nullptr;
  for (const TableEntry& e : kTable)
    if (Lower(e.name) == Lower(wanted.c_str())) entry = &e;
  if (!entry) {
    // insert reports whether the name is new, so an unknown name is reported once and not on each
    // request, until DeInit clears the set.
    if (m_ReportedUnknown.insert(Lower(name)).second) {
      const std::string line = std::string("?Unknown shader effect ") + (name ? name : "(null)");
      Ostra::Error.Report(OST_REPORT_WARNING, line.c_str());
    }
    return 0;
  }
  const std::pair<std::string, std::string> key(entry->name, parameters ? parameters : "");
  auto found = m_Ids.find(key);
  if (found != m_Ids.end()) return found->second;
  auto fx = std::make_unique<Effect>();
  fx->id = static_cast<int>(m_Effects.size()) + 1;
  fx->name = entry->name;
  fx->text = key.second;
  fx->entry = entry;
  fx->shader = m_pTable->GetShaderByIndex(m_pTable->GetShaderIndexByName(entry->name));
  fx->params = OstEffectParameters_t::Parse(parameters);
  fx->base = fx->shader ? fx->shader->m_Shader : Shader_t();
  // The parameters decide the culling in every case: double-sided wins over a cull mode, and with
  // neither the value is 0, whatever the table's shader holds.
  fx->base.faceculling = static_cast<uint8_t>(fx->params.doubleSided ? 0 : fx->params.cullMode);
  fx->current = fx->base;
  fx->baseInstance.fadeStart = fx->params.time;
  fx->baseInstance.fadeDuration = fx->params.fadeTime;
  fx->baseInstance.fading = fx->params.hasTime;
  fx->instance = fx->baseInstance;
  // Set after the copy, since baseInstance has no pointer to this effect's working state.
  fx->instance.shader = &fx->current;
  for (const EffectTint& t : kTints)
    if (std::strcmp(t.name, entry->name) == 0) std::copy(t.tint, t.tint + 4, fx->tint);
  m_Ids.emplace(key, fx->id);
  m_Effects.push_back(std::move(fx));
  // After the push the size equals the new effect's id.
  return static_cast<int>(m_Effects.size());
}

const char* OstShaders_cl::GetEffectName(int effectId) const {
  const Effect* e = Find(effectId);
  return e ? e->name.c_str() : "";
}

const OstEffectParameters_t* OstShaders_cl::GetEffectParameters(int effectId) const {
  const Effect* e = Find(effectId);
  return e ? &e->params : nullptr;
}

// One excluded tag among the effect's tags is enough to give the plain name. With "tx_noshadow"
// excluded, "Light_Default" becomes plain while "Brush", which has no tags, keeps its own.
const char* OstShaders_cl::GetEffectShaderName(int effectId) const {
  const Effect* e = Find(effectId);
  if (!e) return kPlain;
  for (const std::string& tag : SplitTags(e->entry->tags))
    if (m_ExcludedTags.count(tag)) return kPlain;
  return e->name.c_str();
}

// The caller may change the returned instance, but the next RunPerFrame overwrites such changes.
OstShaderInstance_t* OstShaders_cl::GetShaderInstance(int effectId) {
  const Effect* e = Find(effectId);
  return e ? &m_Effects[static_cast<size_t>(effectId) - 1]->instance : nullptr;
}

// A null surface name applies the effect to the whole entity, otherwise only the named surface is
// changed.
bool OstShaders_cl::AssignFXToEntity(OstBaseEntity_cl* entity, int effectId, const char* surface) {
  if (!entity) return false;
  if (surface) return entity->AssignSurfaceEffect(surface, effectId);
  entity->AssignEffect(effectId);
  return true;
}

bool OstShaders_cl::AssignFXToEntity(OstBaseEntity_cl* entity, const char* effectName,
                                     const char* parameters) {
  if (!entity) return false;
  const int id = CreateEffect(effectName, parameters);
  // Also done when the name is unknown: the entity then gets id 0 and the call returns false.
  entity->AssignEffect(id);
  return id != 0;
}

void OstShaders_cl::RemoveFXFromEntity(OstBaseEntity_cl* entity) {
  if (entity) entity->RemoveEffects();
}

// The cache holds a single reference per texture and DeInit releases it; a repeated request
// returns the same pointer without adding another. A failed load is not remembered, so the next
// request tries again.
OstTextureObject_cl* OstShaders_cl::LoadShaderTexture(const char* path, int, int, int, void*, int) {
  if (!path || !*path) return nullptr;
  std::string key = Lower(path);
  // With case and slashes evened out, "Textures\Env.DDS" and "textures/env.dds" share one entry.
  // The load itself uses the path as given.
  std::replace(key.begin(), key.end(), '\\', '/');
  auto found = m_Textures.find(key);
  if (found != m_Textures.end()) return found->second;
  OstTextureObject_cl* t = Ostra::TextureManager.LoadTexture(path);
  if (t) m_Textures.emplace(key, t);
  return t;
}

// Applies lines of the form surface = effect; parameters to the world's surfaces. Returns how many
// lines were applied, or -1 when the file cannot be read or is larger than 4 MB. Blank lines,
// lines starting with # and lines without a surface or an effect are passed over.
int OstShaders_cl::LoadAssignmentFile(const char* fileName, bool reportMissing) {
  std::vector<unsigned char> bytes;
  const char* why = nullptr;
  if (!OstReadFileLimited(fileName, 4u << 20, bytes, why)) {
    if (reportMissing) {
      const std::string line = std::string("?Could not load shader assignments ") +
                               (fileName ? fileName : "(null)") + ": " + (why ? why : "");
      Ostra::Error.Report(OST_REPORT_WARNING, line.c_str());
    }
    return -1;
  }
  int applied = 0;
  const std::string text(bytes.begin(), bytes.end());
  size_t start = 0;
  // The last line needs no line break: its end is then the text's size, and start moves one past
  // that, which stops the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    // A zero byte inside the line is refused because the names go on as C strings and would be cut
    // off there.
    if (eq == std::string::npos || eq == 0 || line.find('\0') != std::string::npos) continue;
    const std::string surface = Trim(line.substr(0, eq));
    const std::string rest = line.substr(eq + 1);
    const size_t semi = rest.find(';');
    // Without a semicolon semi is npos, and substr then takes the whole rest as the effect. "wall
    // = Liquid0; time=2" gives the effect "Liquid0" and the parameters " time=2".
    const std::string effect = Trim(rest.substr(0, semi));
    const std::string params = semi == std::string::npos ? "" : rest.substr(semi + 1);
    if (surface.empty() || effect.empty()) continue;
    OstWorldSurface_cl* s = Ostra::World.GetSurfaceHandle(surface.c_str());
    if (!s) {
      const std::string report = "?Shader assignments: unknown surface " + surface;
      Ostra::Error.Report(OST_REPORT_WARNING, report.c_str());
      continue;
    }
    OstWorldAccess::SetSurfaceEffect(s, CreateEffect(effect.c_str(), params.c_str()));
    // Counts lines whose surface was found, including those whose effect name is unknown and which
    // therefore set id 0.
    ++applied;
  }
  return applied;
}

// Replaces the former tags instead of adding to them. Tags are checked whenever a shader name is
// asked for, so effects made earlier follow the change at once.
void OstShaders_cl::SetShaderExclusionTagString(const char* tags) {
  m_ExcludedTags.clear();
  m_ExclusionText = tags ? tags : "";
  for (const std::string& t : SplitTags(tags)) m_ExcludedTags.insert(t);
}

bool OstShaders_cl::RegisterShaderCallbackPerPrimitive(const char* name,
                                                       OstShaderCallbackPerPrimitive fn) {
  if (!name || !*name || !fn) return false;
  m_PerPrimitive[name] = fn;
  return true;
}

bool OstShaders_cl::RegisterShaderCallbackPerFrame(const char* name, OstShaderCallbackPerFrame fn) {
  if (!name || !*name || !fn) return false;
  m_PerFrame[name] = fn;
  return true;
}

// The engine's own table counts as one even before it is built. Empty slots of the manager are
// skipped, in step with GetShaderFXLibByIndex.
int OstShaders_cl::GetShaderFXLibCount() const {
  int n = 1;
  if (m_pLibs)
    for (int i = 0; i < m_pLibs->GetNumOfLibs(); ++i)
      if (m_pLibs->GetLibByIndex(i)) ++n;
  return n;
}

VShaderFXLib* OstShaders_cl::GetShaderFXLibByIndex(int index) const {
  if (index == 0) {
    // The table is built on demand, which this const method can do only by casting the const away.
    const_cast<OstShaders_cl*>(this)->EnsureTable();
    return m_pTable.get();
  }
  if (!m_pLibs || index < 0) return nullptr;
  // Counts only filled slots from 1 on: with slots A, empty, B, index 1 gives A and index 2 gives
  // B.
  int n = 0;
  for (int i = 0; i < m_pLibs->GetNumOfLibs(); ++i)
    if (VShaderFXLib* lib = m_pLibs->GetLibByIndex(i))
      if (++n == index) return lib;
  return nullptr;
}

// Searches the loaded libraries only; the engine's own table is reached through index 0.
VShaderFXLib* OstShaders_cl::FindShaderFXLib(const char* name) const {
  if (!name) return nullptr;
  return m_pLibs ? m_pLibs->GetLibByName(name) : nullptr;
}

// A file that cannot be read or holds nothing is refused before the manager
// sees it, so a reload that fails that way keeps the library loaded before.
VShaderFXLib* OstShaders_cl::LoadShaderFXLibFile2(const char* file, const char* name, int reload) {
  std::vector<unsigned char> bytes;
  const char* why = nullptr;
  // The bytes serve only as a test that the file is readable, not empty and at most 64 MB; the
  // manager then loads it again by its name.
  if (!file || !*file || !OstReadFileLimited(file, 64u << 20, bytes, why) || bytes.empty())
    return nullptr;
  if (!m_pLibs) m_pLibs = std::make_unique<VShaderFXLibManager>();
  VShaderFXLib* lib = m_pLibs->LoadOSFFile(file, name && *name ? name : nullptr, nullptr,
                                           OSF_LOADSAVE_DEFAULT, reload);
  if (lib) ++g_libraryGeneration;
  return lib;
}

// Null frees every loaded library; the engine's own table stays.
bool OstShaders_cl::FreeShaderFXLib(VShaderFXLib* lib) {
  // The second half of the test matters before the table is built: both pointers are then null,
  // and a null argument must go on to mean all libraries.
  if (lib == m_pTable.get() && lib) return false;
  if (!m_pLibs) return lib == nullptr;
  const bool freed = lib ? m_pLibs->ReleaseLib(lib->GetLibName()) > 0 : true;
  if (!lib) m_pLibs->ReleaseLib(nullptr);
  if (freed) ++g_libraryGeneration;
  return freed;
}

void OstShaders_cl::DeInit() {
  // The effects go before the table, since each points at a shader that the table's library owns.
  // Ids and pointers handed out earlier have no meaning after this, and callbacks must be
  // registered again.
  m_Effects.clear();
  m_Ids.clear();
  m_ReportedUnknown.clear();
  m_ExcludedTags.clear();
  m_ExclusionText.clear();
  m_PerPrimitive.clear();
  m_PerFrame.clear();
  for (auto& t : m_Textures) t.second->Release();
  m_Textures.clear();
  m_pTable.reset();
  if (m_pLibs) m_pLibs->DeInit();
  m_pLibs.reset();
}

// ---- the render's side

void OstShadersAccess::RunPerFrame(const std::set<int>& inUse, float frameTime) {
  OstShaders_cl& s = Ostra::Shaders;
  for (auto& fx : s.m_Effects) {
    fx->current = fx->base;
    fx->instance = fx->baseInstance;
    // The copy above has overwritten this pointer, so it is set anew each frame.
    fx->instance.shader = &fx->current;
    if (fx->instance.fading && fx->instance.fadeDuration > 0.0f) {
      // With time=10 and fadetime=4, a timer at 12 gives 0.5; before 10 the value is 0 and from 14
      // on it is 1. The test for a positive duration keeps the division away from zero.
      const float t = (Ostra::Timer.GetTime() - fx->instance.fadeStart) / fx->instance.fadeDuration;
      fx->instance.fadeValue = std::min(1.0f, std::max(0.0f, t));
    }
  }
  for (int id : inUse) {
    // Ids that match no effect, such as 0, are skipped.
    if (id < 1 || id > static_cast<int>(s.m_Effects.size())) continue;
    OstShaders_cl::Effect& fx = *s.m_Effects[static_cast<size_t>(id) - 1];
    auto cb = s.m_PerFrame.find(fx.entry->perFrame);
    if (cb != s.m_PerFrame.end()) cb->second(&fx.instance, frameTime);
  }
}

// Calls the callback until it stops asking for more and returns the number of calls: one that asks
// twice and then stops gives 3. Without a callback the answer is 1, a single plain pass. The state
// is not reset between primitives, so what a callback leaves behind is seen by the next one in the
// frame.
int OstShadersAccess::RunPerPrimitive(int effectId, int primitive) {
  OstShaders_cl& s = Ostra::Shaders;
  if (effectId < 1 || effectId > static_cast<int>(s.m_Effects.size())) return 1;
  OstShaders_cl::Effect& fx = *s.m_Effects[static_cast<size_t>(effectId) - 1];
  auto cb = s.m_PerPrimitive.find(fx.entry->perPrimitive);
  if (cb == s.m_PerPrimitive.end()) return 1;
  fx.instance.primitive = primitive;
  int passes = 0;
  while (passes < kMaxCallbackPasses) {
    ++passes;
    if (cb->second(&fx.instance) != OST_SHADER_CALL_AGAIN) break;
  }
  return passes;
}

namespace {

// The terrain's passes: the base texture and the detail layer, each with a
// record that starts every sector from the defaults.
struct TerrainRecords {
  Shader_t shaders[2];
  OstShaderInstance_t instances[2];
};

TerrainRecords& Terrain() {
  static TerrainRecords records;
  return records;
}

constexpr const char* kTerrainCallbacks[2] = {"TextureLookup", "DetailUpdate"};

}  // namespace

// Runs the base callback and then the detail callback for one sector. A callback that is not
// registered leaves its record as it was, which is why TerrainSectorRecords returns null for it.
void OstShadersAccess::RunTerrainSector(int sector) {
  OstShaders_cl& s = Ostra::Shaders;
  TerrainRecords& t = Terrain();
  for (int k = 0; k < 2; ++k) {
    auto cb = s.m_PerPrimitive.find(kTerrainCallbacks[k]);
    if (cb == s.m_PerPrimitive.end()) continue;
    t.shaders[k].InitialiseDefault();
    t.instances[k] = OstShaderInstance_t();
    // Assigning a new instance cleared the link to its shader, so it is made again before the
    // callback can use it.
    t.instances[k].shader = &t.shaders[k];
    t.instances[k].primitive = sector;
    for (int passes = 0; passes < kMaxCallbackPasses; ++passes)
      if (cb->second(&t.instances[k]) != OST_SHADER_CALL_AGAIN) break;
  }
}

// The pointers lead into the shared records and hold this sector's values only until another
// sector is run.
void OstShadersAccess::TerrainSectorRecords(int sector, const OstShaderInstance_t** lookup,
                                            const OstShaderInstance_t** detail) {
  RunTerrainSector(sector);
  const OstShaders_cl& s = Ostra::Shaders;
  TerrainRecords& t = Terrain();
  const OstShaderInstance_t** out[2] = {lookup, detail};
  for (int k = 0; k < 2; ++k)
    *out[k] = s.m_PerPrimitive.count(kTerrainCallbacks[k]) ? &t.instances[k] : nullptr;
}

// Gives the draw pass what it needs for one effect. An unknown id or an effect excluded by its
// tags returns the structure as constructed. The pointers lead into the effect itself, so they
// must not be kept past DeInit.
OstEffectDraw_t OstShadersAccess::Describe(int effectId) {
  OstEffectDraw_t d;
  OstShaders_cl& s = Ostra::Shaders;
  if (effectId < 1 || effectId > static_cast<int>(s.m_Effects.size())) return d;
  OstShaders_cl::Effect& fx = *s.m_Effects[static_cast<size_t>(effectId) - 1];
  if (std::strcmp(s.GetEffectShaderName(effectId), kPlain) == 0) return d;
  d.program = fx.entry->program;
  d.params = &fx.params;
  d.instance = &fx.instance;
  // The changed flag decides: changes to the working state are drawn only when it is set.
  d.shader = fx.instance.changed ? &fx.current : &fx.base;
  const std::string name = Lower(fx.name.c_str());
  // The length test comes first because size() - 7 would wrap around for shorter names.
  // "Light_NoRecv" has its last seven characters at position 5 and so receives no shadow.
  d.receivesShadow = name.size() < 7 || name.compare(name.size() - 7, 7, "_norecv") != 0;
  std::copy(fx.tint, fx.tint + 4, d.tint);
  return d;
}

// Makes one call and passes the callback's answer on, so the caller does the repeating that
// RunPerPrimitive does itself. -1 means that there is no such effect or no registered callback.
int OstShadersAccess::CallPerPrimitive(int effectId, int primitive) {
  OstShaders_cl& s = Ostra::Shaders;
  if (effectId < 1 || effectId > static_cast<int>(s.m_Effects.size())) return -1;
  OstShaders_cl::Effect& fx = *s.m_Effects[static_cast<size_t>(effectId) - 1];
  auto cb = s.m_PerPrimitive.find(fx.entry->perPrimitive);
  if (cb == s.m_PerPrimitive.end()) return -1;
  fx.instance.primitive = primitive;
  return cb->second(&fx.instance);
}

// Adds to the set without clearing it. There may be several such effects, one for each parameter
// text, and with their ids in the set RunPerFrame runs their callback.
void OstShadersAccess::AddTerrainEffects(std::set<int>& out) {
  for (const auto& fx : Ostra::Shaders.m_Effects)
    if (Lower(fx->name.c_str()) == "terrain") out.insert(fx->id);
}

// A caller that keeps the last number it saw can tell from a different one that the loaded
// libraries have changed.
uint32_t OstShadersAccess::LibraryGeneration() {
  return g_libraryGeneration;
}
