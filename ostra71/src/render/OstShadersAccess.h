// The render's calls into Ostra::Shaders.
#pragma once

#include <cstdint>
#include <set>

struct OstEffectParameters_t;
struct OstShaderInstance_t;
struct Shader_t;

// The program an effect draws with; PLAIN is the back end's own textured
// (lit for models) drawing, for effect 0, unknown ids and excluded effects.
enum class OstEffectProgram_e : int {
  PLAIN,
  LIT_MODEL,
  TERRAIN_SECTOR,
  UNLIT,
  DECAL,
  SCREEN,
  PARTICLE,
  SHADOW_RECEIVE,
};

// What a drawing back end needs of one effect for a draw.
struct OstEffectDraw_t {
  OstEffectProgram_e program = OstEffectProgram_e::PLAIN;
  const OstEffectParameters_t* params = nullptr;
  // The record the callbacks wrote; shader is its render state when a
  // callback marked it changed, else the effect's own.
  const OstShaderInstance_t* instance = nullptr;
  const Shader_t* shader = nullptr;
  bool receivesShadow = false;  // not a "_NoRecv" family
  // The colour mixed into the drawn colour (red, green, blue) and its share
  // (0 keeps the colour as drawn).
  float tint[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct OstShadersAccess {
  // Once per frame, after the hook and before drawing: every effect starts
  // from its own values again, the fading effects take this frame's fade,
  // then the per-frame callback of each effect in use runs.
  static void RunPerFrame(const std::set<int>& effectsInUse, float frameTime);
  // As a primitive with the effect is submitted: its per-primitive callback,
  // again while it returns 8. The draws made (1 without a callback).
  static int RunPerPrimitive(int effectId, int primitive);
  // As terrain sector n (1-based) is submitted: the terrain's per-primitive
  // callbacks ("TextureLookup", then "DetailUpdate"), each with the
  // terrain's own record and the sector number.
  static void RunTerrainSector(int sector);

  // The effect's program and values; PLAIN for 0, an unknown id or an
  // excluded effect.
  static OstEffectDraw_t Describe(int effectId);
  // One call of the effect's per-primitive callback with the primitive's
  // number: what it returned, or -1 when the effect names none (or none is
  // registered).
  static int CallPerPrimitive(int effectId, int primitive);
  // The terrain's records for sector n (1-based): each callback that is
  // registered runs once with the sector number on a record that starts
  // from the defaults. Null for a callback that is not registered.
  static void TerrainSectorRecords(int sector, const OstShaderInstance_t** lookup,
                                   const OstShaderInstance_t** detail);
  // The ids of the terrain's effects ("Terrain" in every variant made).
  static void AddTerrainEffects(std::set<int>& out);
  // Rises whenever the effect libraries changed, so a back end builds its
  // programs again.
  static uint32_t LibraryGeneration();
};
