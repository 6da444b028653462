// OstShaders_cl (Ostra::Shaders): effect ids, the engine's effect table, the
// shader callbacks and the assignment files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ostbase71/graphics/shaders/ShaderRecords.h"
#include "ostra71/OstraBase.h"

class OstBaseEntity_cl;
class OstTextureObject_cl;
class VShaderFXLib;
class VShaderFXLibManager;

// An effect's parameter text read: "key=value;" and "/flag;" items. Keys the
// effects do not know are ignored; a quote left open ends at ";".
struct OSTRA_API OstEffectParameters_t {
  float ambient = 0.0f;
  bool doubleSided = false;
  float darken = 0.0f;
  int cullMode = 0;  // 0 none, 1 front, 2 back
  std::string fileName;
  float time = 0.0f;
  float fadeTime = 0.0f;
  int blendMode[2] = {0, 0};  // source, destination as g_blendmode values
  float texScale2[2] = {1.0f, 1.0f};
  bool hasTime = false;
  bool hasCullMode = false;   // a cullmode item was given
  bool hasBlendMode = false;  // a blendmode item with two known factors was given

  static OstEffectParameters_t Parse(const char* text);
};

// What a pass (the shader's stage of the same index) holds beyond the stage
// record: its kind, its texture and the depth terms of a shadow pass.
struct OSTRA_API OstShaderPass_t {
  int type = 0;  // OST_SHADER_PASS_*
  OstTextureObject_cl* texture = nullptr;
  // A shadow pass compares depth = depthTerms[0] / q + depthTerms[1], q
  // being the distance along the shadow camera (plane Q), with the map.
  float depthTerms[2] = {0.0f, 1.0f};
  uint8_t debug = 0;
  float shift[2] = {0.0f, 0.0f};
};

constexpr int OST_SHADER_PASS_GRADIENT = 5;  // the time-of-day gradient
constexpr int OST_SHADER_PASS_SHADOW = 10;   // the sun's shadow map

// What a shader callback gets: the shader's render state (its stages are
// the passes) and named members for the rest. Values a per-frame callback
// changes hold for that frame; the next frame starts from the effect's own.
struct OSTRA_API OstShaderInstance_t {
  Shader_t* shader = nullptr;
  int primitive = 0;  // per-primitive callbacks: the primitive's number (1-based)
  float instanceCount = 0.0f;
  float scale[3] = {1, 1, 1};
  float second[3] = {0, 0, 0};
  float random[2] = {0, 0};
  bool changed = false;
  float registers[8][4] = {};
  float fadeValue = 1.0f;
  bool fading = false;
  float fadeStart = 0.0f;
  float fadeDuration = 0.0f;
  float position[3] = {0, 0, 0};
  float nearDistance = 0.0f, farDistance = 0.0f;
  int kind = 0;  // 8: multi-pass
  bool useCombiner = false;
  uint8_t combinerColor[4] = {0, 0, 0, 0};
  float colorF[4] = {1, 1, 1, 1};
  uint8_t colorB[4] = {255, 255, 255, 255};
  bool gradientVariant = false;
  uint8_t textureMatrixApply[8] = {};  // non-zero: the stage's texture matrix applies
  OstShaderPass_t passes[8];
};

// Per-primitive callbacks return 8 to be called again for another draw of
// the primitive, 4 (or anything else) to end it.
using OstShaderCallbackPerPrimitive = int (*)(OstShaderInstance_t* instance);
using OstShaderCallbackPerFrame = void (*)(OstShaderInstance_t* instance, float frameTime);

constexpr int OST_SHADER_CALL_AGAIN = 8;

// Every call comes from the main thread; the table lives from the first use
// to DeInit (Ostra::DeInit calls it too).
class OSTRA_API OstShaders_cl {
 public:
  OstShaders_cl();
  ~OstShaders_cl();
  OstShaders_cl(const OstShaders_cl&) = delete;
  OstShaders_cl& operator=(const OstShaders_cl&) = delete;

  // Ids 1, 2, 3... one per (effect name, parameter text); a name ending in
  // "_Occ" is the name without it. An unknown name gives 0, reported once.
  int CreateEffect(const char* name, const char* parameters = nullptr, int flags = 1,
                   void* reserved = nullptr);
  // The effect's name ("" for 0 or an unknown id) and its parameters.
  const char* GetEffectName(int effectId) const;
  const OstEffectParameters_t* GetEffectParameters(int effectId) const;
  // The shader the effect draws with: its table entry, or "Plain" when a tag
  // of its entry is excluded.
  const char* GetEffectShaderName(int effectId) const;
  // The effect's record for the callbacks; null for an unknown id.
  OstShaderInstance_t* GetShaderInstance(int effectId);

  // Whole entity (no surface) or the named surface of its model.
  bool AssignFXToEntity(OstBaseEntity_cl* entity, int effectId, const char* surface = nullptr);
  bool AssignFXToEntity(OstBaseEntity_cl* entity, const char* effectName, const char* parameters);
  void RemoveFXFromEntity(OstBaseEntity_cl* entity);

  // Loads through the texture manager, cached without case; flags are
  // ignored. A texture that does not load is not cached, so the next call
  // tries again. The cache holds the reference until DeInit.
  OstTextureObject_cl* LoadShaderTexture(const char* path, int flags0 = 0, int flags1 = 0,
                                         int flags2 = 0, void* callback = nullptr, int flags3 = 0);

  // Applies the file's "surface=effect;parameters" lines to the loaded
  // world's surfaces. An unknown surface is reported, a damaged line
  // skipped. The number of surfaces set; -1 when the file cannot be read.
  int LoadAssignmentFile(const char* fileName, bool reportMissing = true);
  // Tags separated by ';': effects whose entry carries any of them draw plain.
  void SetShaderExclusionTagString(const char* tags);

  // Keep the function under the name; registering again replaces it.
  bool RegisterShaderCallbackPerPrimitive(const char* name, OstShaderCallbackPerPrimitive fn);
  bool RegisterShaderCallbackPerFrame(const char* name, OstShaderCallbackPerFrame fn);

  // The effect libraries: the engine's table is library 0.
  int GetShaderFXLibCount() const;
  VShaderFXLib* GetShaderFXLibByIndex(int index) const;
  VShaderFXLib* FindShaderFXLib(const char* name) const;
  VShaderFXLib* LoadShaderFXLibFile2(const char* file, const char* name, int reload);
  bool FreeShaderFXLib(VShaderFXLib* lib);

  // Drops every effect, callback, cached texture and loaded library.
  void DeInit();

 private:
  friend struct OstShadersAccess;
  struct Effect;
  void EnsureTable();
  const Effect* Find(int effectId) const;

  std::vector<std::unique_ptr<Effect>> m_Effects;  // id n at n - 1
  std::map<std::pair<std::string, std::string>, int> m_Ids;
  std::set<std::string> m_ReportedUnknown;
  std::set<std::string> m_ExcludedTags;
  std::map<std::string, OstShaderCallbackPerPrimitive> m_PerPrimitive;
  std::map<std::string, OstShaderCallbackPerFrame> m_PerFrame;
  std::map<std::string, OstTextureObject_cl*> m_Textures;
  std::unique_ptr<VShaderFXLib> m_pTable;
  std::unique_ptr<VShaderFXLibManager> m_pLibs;
};

namespace Ostra {
OSTRA_API extern OstShaders_cl Shaders;
}
