// The effects' programs: lit model, terrain sector, unlit textured, blended
// decal, screen space, particle and shadow receive, all built from one pair
// of GLSL sources with the program's name defined. An effect's family picks
// the program (OstShadersAccess::Describe), its parameters the state:
// "cullmode" and "/doublesided" the culling, "blendmode" the blending,
// "ambient" and "darken" the lighting, "filename" a second layer that
// multiplies the colour, sampled at the second texture coordinates scaled
// by "texscale2", and the fade of "time"/"fadetime" the alpha; the family's
// tint ("PreviewHighlight": half-way yellow) is mixed into the colour before
// "darken". The values the callbacks marked changed become the draw's
// uniforms: the stage texture matrices (where the record's apply flag is
// set, as (u, v, 0, 1) x M), the scroll speeds times the time, the shader's
// primary colour, the custom constants and registers, the shadow pass and
// the time-gradient pass (type 5 with texture generation 4 on a fading
// shader), whose texel at the row vector (eye-space normal, 1) times its
// stage's texture matrix multiplies the lit programs' colour, modulated by
// the byte colour.
//
// Every call runs on the main thread with the engine's context current.
#pragma once

#include "render/gl/OstGL.h"

#include <cstdint>
#include <string>

#include "render/gl/OstGLCommon.h"
#include "render/gl/OstGLProgram.h"

class OstGLTextures_cl;
struct OstShaderInstance_t;

// What the caller knows of one draw.
struct OstGLEffectDraw_t {
  const float* clip = nullptr;    // column-major: world (screen space: pose) to clip
  const float* object = nullptr;  // uObject rows (OstGLScene_cl's block)
  int objectVectors = 0;
  GLuint texture = 0;  // the base texture; 0 for white
  float color[4] = {1, 1, 1, 1};
  bool vertexColor = false;  // attribute 3 carries colours
  bool layerUv = false;      // attribute 4 carries the second texture coordinates
  bool cullBack = false;     // the surface's own culling without a cullmode
  int blend = 0;             // the surface's own: 0 none, 1 alpha, 2 additive
  bool depthWrite = true;
};

class OstGLEffects_cl {
 public:
  OstGLEffects_cl();
  ~OstGLEffects_cl();
  OstGLEffects_cl(const OstGLEffects_cl&) = delete;
  OstGLEffects_cl& operator=(const OstGLEffects_cl&) = delete;

  bool Init(OstGLTextures_cl* textures, std::string& error);
  void DeInit();
  // Builds every program again when the effect libraries changed since the
  // last build; a build that fails keeps the programs that were.
  void Refresh();

  // Whether the effect draws with a program of its own (false: plain).
  static bool HasProgram(int effectId);
  // Binds the effect's program and sets its uniforms, blending, culling and
  // depth writes for one draw; false (nothing changed) for a plain effect.
  bool Apply(const OstGLView_t& view, int effectId, const OstGLEffectDraw_t& draw);
  // A terrain sector with the terrain's records (either may be null) and the
  // terrain effect whose shadow pass it receives (0: none). False when the
  // records change nothing, so the sector draws plain.
  bool ApplyTerrain(const OstGLView_t& view, const OstGLEffectDraw_t& draw,
                    const OstShaderInstance_t* lookup, const OstShaderInstance_t* detail,
                    int terrainEffect);
  // After the effect draws: program 0, texture units 1 to 3 empty, unit 0
  // active, no blending or culling, depth writes on, standard blend factors.
  void End();

  // The number of program builds, for tests.
  int Builds() const { return m_iBuilds; }

 private:
  static constexpr int kPrograms = 7;
  struct Shadow;
  bool BuildAll(std::string& error);
  void Common(OstGLProgram& p, const OstGLView_t& view, const OstGLEffectDraw_t& draw);
  void Stage(OstGLProgram& p, const OstShaderInstance_t* instance, int stage, const char* matrix,
             const char* scroll);
  bool ApplyShadow(OstGLProgram& p, const OstShaderInstance_t* instance);
  bool ApplyGradient(OstGLProgram& p, const OstGLView_t& view, const OstShaderInstance_t* instance);

  OstGLTextures_cl* m_pTextures = nullptr;
  OstGLProgram m_Programs[kPrograms];
  uint32_t m_uGeneration = 0;
  int m_iBuilds = 0;
};
