/*
 * Draws the engine's effects with seven GLSL programs that share one vertex and one fragment
 * source, told apart by a #define. BuildAll compiles them all and Refresh does so again when the
 * effect libraries change. For each draw Apply, or ApplyTerrain for a terrain sector, picks a
 * program, lets Common put its per-draw uniforms back to neutral values, then switches on what the
 * effect's record asks for: stage matrices and scroll, a second layer, a shadow map, a gradient.
 * Apply and ApplyTerrain also set blending, depth writes and culling, which stay in the context
 * until End puts them back. Texture units are fixed: 0 base, 1 shadow map, 2 layer, 3 gradient.
 */
#include "render/gl/OstGLEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "ostra71/render/OstShaders.h"
#include "ostra71/system/OstTimer.h"
#include "render/OstShadersAccess.h"
#include "render/gl/OstGLShaderCode.h"
#include "render/gl/OstGLTextures.h"

namespace {

// The programs in the order of OstEffectProgram_e after PLAIN.
constexpr const char* kProgramNames[] = {"LIT_MODEL", "TERRAIN_SECTOR", "UNLIT",         "DECAL",
                                         "SCREEN",    "PARTICLE",       "SHADOW_RECEIVE"};

// Positions go through the object's 3 x 4 matrix (rows 0..2 of uObject) and
// uClip. Terrain vertices carry (east, south): the stage matrices act on
// (u, v) = (south, east), and the textures are sampled at (v, u), so a
// texture over the whole terrain has its columns eastward and its rows
// southward.
const char* const kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUv2;
uniform mat4 uClip;
uniform vec4 uObject[21];
uniform mat4 uTexMatrix;
uniform mat4 uLayerMatrix;
uniform vec2 uScroll;
uniform vec2 uLayerScroll;
uniform vec2 uLayerScale;
uniform int uTerrain;
uniform int uLayerUv;
// Texture generation from world-space planes S and T (stage 0, the layer).
uniform int uTexGen;
uniform vec4 uTexPlanes[2];
uniform int uLayerGen;
uniform vec4 uLayerPlanes[2];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vLayerUv;
out vec4 vColor;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vWorld = vec3(dot(uObject[0], p), dot(uObject[1], p), dot(uObject[2], p));
  vNormal = vec3(dot(uObject[0].xyz, aNormal), dot(uObject[1].xyz, aNormal),
                 dot(uObject[2].xyz, aNormal));
  vec2 uv = uTerrain != 0 ? aUv.yx : aUv;
  vec2 uv2 = uLayerUv != 0 ? aUv2 : uv;
  vec4 w = vec4(vWorld, 1.0);
  if (uTexGen != 0) uv = vec2(dot(uTexPlanes[0], w), dot(uTexPlanes[1], w));
  if (uLayerGen != 0) uv2 = vec2(dot(uLayerPlanes[0], w), dot(uLayerPlanes[1], w));
  vec2 t = (uTexMatrix * vec4(uv, 0.0, 1.0)).xy + uScroll;
  vec2 l = (uLayerMatrix * vec4(uv2 * uLayerScale, 0.0, 1.0)).xy + uLayerScroll;
  vUv = uTerrain != 0 ? t.yx : t;
  vLayerUv = uTerrain != 0 ? l.yx : l;
  vColor = aColor;
  gl_Position = uClip * vec4(vWorld, 1.0);
}
)";

// The lighting is the scene program's (colour x intensity x N.L / max(d, 1)
// per light plus the ambient colours), with the effect's "ambient" added.
// The shadow map holds the depth the shadow camera saw; a fragment farther
// than that along the shadow camera is darkened by the pass colour.
const char* const kFragmentDeclarations = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec2 vLayerUv;
in vec4 vColor;
uniform vec4 uObject[21];
uniform sampler2D uTexture;
uniform sampler2D uLayer;
uniform int uLayerOn;
uniform vec4 uColor;
uniform int uVertexColor;
uniform vec3 uAmbient;
uniform float uDarken;
uniform vec4 uTint;
uniform float uFade;
uniform vec3 uEye;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform vec4 uConstants[16];
uniform vec4 uRegisters[8];
#if defined(LIT_MODEL) || defined(TERRAIN_SECTOR) || defined(SHADOW_RECEIVE)
// The time-of-day gradient: the eye-space normal (its components along the
// view camera's forward, left and up axes) as the row vector (n, 1) times
// the pass's texture matrix gives the texel, modulated by the pass colour.
uniform sampler2D uGradient;
uniform int uGradientOn;
uniform mat4 uGradientMatrix;
uniform mat3 uEyeAxes;
uniform vec4 uGradientColor;
#endif
#ifdef SHADOW_RECEIVE
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform vec4 uShadowPlanes[4];
uniform vec2 uShadowDepth;
uniform vec3 uShadowDark;
#endif
out vec4 fragColor;
)";

// The order matters: textures and colours multiply first, then light, gradient and shadow, then
// the tint, so that darkening also acts on the tint, and fog comes last so that nothing alters it.
// uObject[4].y switches the lighting on and uObject[3] holds the ambient colour. LightSum,
// SurfaceNormal and ApplyFog must come from the shared code, which BuildAll puts between the
// declarations and this text. Points behind the shadow camera (q <= 0) or outside its picture stay
// lit.
const char* const kFragmentMain = R"(
void main() {
  vec4 color = texture(uTexture, vUv) * uColor;
  if (uVertexColor != 0) color *= vColor;
  if (uLayerOn != 0) color *= texture(uLayer, vLayerUv);
#if defined(LIT_MODEL) || defined(SHADOW_RECEIVE)
  if (uObject[4].y > 0.5) {
    color.rgb *= clamp(LightSum(SurfaceNormal()) + uObject[3].rgb + uAmbient, 0.0, 1.0);
  }
#endif
#if defined(LIT_MODEL) || defined(TERRAIN_SECTOR) || defined(SHADOW_RECEIVE)
  if (uGradientOn != 0) {
    vec3 e = transpose(uEyeAxes) * SurfaceNormal();
    vec2 g = (uGradientMatrix * vec4(e, 1.0)).xy;
    color *= texture(uGradient, g) * uGradientColor;
  }
#endif
#ifdef SHADOW_RECEIVE
  if (uShadowOn != 0) {
    vec4 w = vec4(vWorld, 1.0);
    float q = dot(uShadowPlanes[3], w);
    if (q > 0.0) {
      // S/Q and T/Q run over -1..1 across the shadow camera's picture, S
      // towards its left (the picture's low u), T upwards.
      vec2 st = vec2(0.5 - 0.5 * dot(uShadowPlanes[0], w) / q,
                     0.5 + 0.5 * dot(uShadowPlanes[1], w) / q);
      float depth = uShadowDepth.x / q + uShadowDepth.y;
      if (all(greaterThanEqual(st, vec2(0.0))) && all(lessThanEqual(st, vec2(1.0))) &&
          depth <= 1.0) {
        float lit = texture(uShadowMap, vec3(st, depth));
        color.rgb *= mix(vec3(1.0) - uShadowDark, vec3(1.0), lit);
      }
    }
  }
#endif
  color.rgb = mix(color.rgb, uTint.rgb, uTint.a);
  color.rgb *= 1.0 - uDarken;
  color.a *= uFade;
  color.rgb = ApplyFog(color.rgb);
  fragColor = color;
}
)";

// Sent for a stage without a matrix of its own, so its coordinates pass through unchanged.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A g_blendmode value as a GL blend factor.
GLenum BlendFactor(int mode) {
  // The mode is the index, so the order of the entries is fixed: a blendMode of {2, 0} gives
  // GL_DST_COLOR and GL_ZERO, which multiplies the picture by the drawn colour.
  static const GLenum kFactors[11] = {GL_ZERO,
                                      GL_ONE,
                                      GL_DST_COLOR,
                                      GL_SRC_COLOR,
                                      GL_ONE_MINUS_DST_COLOR,
                                      GL_ONE_MINUS_SRC_COLOR,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_ALPHA,
                                      GL_DST_ALPHA,
                                      GL_ONE_MINUS_DST_ALPHA,
                                      GL_SRC_ALPHA_SATURATE};
  // A mode outside 0..10 falls back to GL_ONE instead of reading past the table.
  return mode >= 0 && mode <= 10 ? kFactors[mode] : GL_ONE;
}

// PLAIN has no program, so the indices are shifted down by one and LIT_MODEL gets 0. Callers must
// rule out PLAIN first: Apply returns early for it, and ApplyTerrain passes fixed values.
int ProgramIndex(OstEffectProgram_e program) {
  return static_cast<int>(program) - 1;
}

// The first shadow pass of the shader: type 10 with texture generation 2 in
// its stage, and a texture; -1 for none.
int ShadowPass(const OstShaderInstance_t* instance, const Shader_t* shader) {
  // A record that no callback marked changed counts as having no shadow pass.
  if (!instance || !shader || !instance->changed) return -1;
  for (int i = 0; i < 8; ++i)
    if (instance->passes[i].type == OST_SHADER_PASS_SHADOW && shader->stages[i].texgen_s == 2 &&
        instance->passes[i].texture)
      return i;
  // Callers use the result as an index only after testing that it is not negative.
  return -1;
}

// The first time-gradient pass of a fading shader: type 5 with texture
// generation 4 (the eye-space normal) in its stage, and a texture; -1 for
// none.
int GradientPass(const OstShaderInstance_t* instance) {
  // Unlike the shadow pass, the gradient also needs the shader to be fading.
  if (!instance || !instance->shader || !instance->changed || !instance->fading) return -1;
  for (int i = 0; i < 8; ++i)
    if (instance->passes[i].type == OST_SHADER_PASS_GRADIENT &&
        instance->shader->stages[i].texgen_s == 4 && instance->passes[i].texture)
      return i;
  return -1;
}

// Asks less than GradientPass: neither a texture nor a fade is needed, so Stage leaves such a
// stage's matrix alone even when the gradient itself is not drawn. The instance and its shader
// must not be null, which Stage tests first.
bool IsGradientStage(const OstShaderInstance_t* instance, int stage) {
  return instance->passes[stage].type == OST_SHADER_PASS_GRADIENT &&
         instance->shader->stages[stage].texgen_s == 4;
}

// Names of the "filename" layers that did not load, so a missing file is
// asked for once.
std::set<std::string>& MissingLayers() {
  // One set for the whole process, shared by all objects of the class. Init and DeInit empty it
  // and Refresh does not, so a layer that failed to load is left out until the next Init.
  static std::set<std::string> missing;
  return missing;
}

}  // namespace

OstGLEffects_cl::OstGLEffects_cl() = default;
OstGLEffects_cl::~OstGLEffects_cl() = default;

// Builds into a local array and moves the programs over only once all seven have succeeded. A
// failure at any of them therefore leaves m_Programs as it was, with the program's name and log in
// error.
bool OstGLEffects_cl::BuildAll(std::string& error) {
  OstGLProgram built[kPrograms];
  for (int i = 0; i < kPrograms; ++i) {
    // GLSL wants #version ahead of everything but comments and white space, so the head goes
    // first; the #define after it selects the #if blocks of the fragment source.
    const std::string head = std::string("#version 330\n#define ") + kProgramNames[i] + "\n";
    const std::string vertex = head + kVertexBody;
    const std::string fragment =
        head + kFragmentDeclarations + kOstGLSharedFragmentCode + kFragmentMain;
    if (!built[i].Build(vertex.c_str(), fragment.c_str())) {
      error = std::string("effect program ") + kProgramNames[i] + ": " + built[i].Log();
      return false;
    }
  }
  for (int i = 0; i < kPrograms; ++i) {
    m_Programs[i] = std::move(built[i]);
    // glUniform acts on the program in use, so each one is bound before its samplers are set. The
    // units are stored in the program, which is why the draws never set them again.
    glUseProgram(m_Programs[i].Id());
    glUniform1i(m_Programs[i].Uniform("uTexture"), 0);
    // The shadow sampler needs a unit of its own: samplers of different types in one program must
    // not share a unit at draw time, and they all start at 0.
    glUniform1i(m_Programs[i].Uniform("uShadowMap"), 1);
    glUniform1i(m_Programs[i].Uniform("uLayer"), 2);
    glUniform1i(m_Programs[i].Uniform("uGradient"), 3);
  }
  glUseProgram(0);
  // Counts complete builds only; a failed one returned earlier.
  ++m_iBuilds;
  return true;
}

// Keeps the pointer without taking ownership, so textures must outlive the use of this object or
// DeInit must come first.
bool OstGLEffects_cl::Init(OstGLTextures_cl* textures, std::string& error) {
  m_pTextures = textures;
  MissingLayers().clear();
  // Noted before the build, so the first Refresh does not build the same generation again.
  m_uGeneration = OstShadersAccess::LibraryGeneration();
  return BuildAll(error);
}

// Needs the GL context still current, as the programs are given up here. With m_pTextures null,
// Apply and ApplyTerrain return false until the next Init.
void OstGLEffects_cl::DeInit() {
  for (OstGLProgram& p : m_Programs) p.Reset();
  MissingLayers().clear();
  m_pTextures = nullptr;
}

void OstGLEffects_cl::Refresh() {
  const uint32_t generation = OstShadersAccess::LibraryGeneration();
  if (generation == m_uGeneration) return;
  // Stored before the build, so a build that fails is not tried again on each call but waits for
  // the next change of the libraries.
  m_uGeneration = generation;
  std::string error;
  BuildAll(error);  // on failure the programs that were stay
}

bool OstGLEffects_cl::HasProgram(int effectId) {
  return OstShadersAccess::Describe(effectId).program != OstEffectProgram_e::PLAIN;
}

// Uniforms keep their values in a program from draw to draw, so every switch a later step may turn
// on is turned off here. Without that, a shadow or layer of one draw would show up on the next. It
// must run before Stage, ApplyShadow and ApplyGradient, which also need the program it binds.
void OstGLEffects_cl::Common(OstGLProgram& p, const OstGLView_t& view,
                             const OstGLEffectDraw_t& draw) {
  const OstRenderView_t& v = *view.view;
  glUseProgram(p.Id());
  // The draw's own matrix wins over the view's, as screen-space draws need.
  glUniformMatrix4fv(p.Uniform("uClip"), 1, GL_FALSE, draw.clip ? draw.clip : view.viewProjection);
  // Five rows for draws without an object: the first three are the identity matrix, the fourth a
  // black ambient, and the fifth has y = 0, which turns the lighting off in the shader. The light
  // entries after them are then not read by the lighting step.
  static const float kNoObject[5 * 4] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                         1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (draw.object)
    glUniform4fv(p.Uniform("uObject"), draw.objectVectors, draw.object);
  else
    glUniform4fv(p.Uniform("uObject"), 5, kNoObject);
  glUniform3f(p.Uniform("uEye"), v.eye.x, v.eye.y, v.eye.z);
  glUniform1i(p.Uniform("uFogMode"), v.fogMode);
  glUniform3fv(p.Uniform("uFogColor"), 1, v.fogColor);
  glUniform3f(p.Uniform("uFogParams"), v.fogStart, v.fogEnd, v.fogDensity);
  glUniform1i(p.Uniform("uVertexColor"), draw.vertexColor ? 1 : 0);
  glUniform1i(p.Uniform("uLayerUv"), draw.layerUv ? 1 : 0);
  // From here to uLayerScale come the neutral values: no layer, shadow or gradient, no darkening
  // or tint, and a full fade.
  glUniform1i(p.Uniform("uTerrain"), 0);
  glUniform1i(p.Uniform("uLayerOn"), 0);
  glUniform1i(p.Uniform("uShadowOn"), 0);
  glUniform1i(p.Uniform("uGradientOn"), 0);
  glUniform3f(p.Uniform("uAmbient"), 0, 0, 0);
  glUniform1f(p.Uniform("uDarken"), 0.0f);
  glUniform4f(p.Uniform("uTint"), 0.0f, 0.0f, 0.0f, 0.0f);
  glUniform1f(p.Uniform("uFade"), 1.0f);
  glUniform2f(p.Uniform("uLayerScale"), 1.0f, 1.0f);
  // ApplyTerrain draws with this colour as it is; Apply replaces it with one scaled by the
  // shader's primary colour.
  glUniform4fv(p.Uniform("uColor"), 1, draw.color);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, draw.texture ? draw.texture : m_pTextures->White());
}

// The stage's texture matrix where the record asks for it to apply, its
// scroll speeds times the time (the whole turns taken off, which change no
// texel of a repeating texture) and its texture generation.
void OstGLEffects_cl::Stage(OstGLProgram& p, const OstShaderInstance_t* instance, int stage,
                            const char* matrix, const char* scroll) {
  // A time-gradient pass's matrix and generation are the gradient's own.
  const Shader_t* shader = instance && instance->shader && !IsGradientStage(instance, stage)
                               ? instance->shader
                               : nullptr;
  // A null record, an unchanged one in Apply, or a gradient stage ends up with the identity, no
  // scroll and no generation, which also clears what the last draw left in these uniforms.
  const bool apply = shader && instance->textureMatrixApply[stage];
  // The matrix is stored for row vectors and sent untransposed, so GL reads its rows as columns
  // and the shader's M * v equals v x M. Element 12 thus shifts u and element 13 shifts v.
  glUniformMatrix4fv(p.Uniform(matrix), 1, GL_FALSE,
                     apply ? shader->stages[stage].texturematrix : kIdentity);
  float offset[2] = {0, 0};
  if (shader) {
    // The product and its remainder are taken in double, since a float would lose the fraction as
    // the time grows. A speed of 0.25 at time 1002 gives 250.5 turns and an offset of 0.5; a
    // negative speed gives a negative offset.
    const double t = Ostra::Timer.GetTime();
    for (int k = 0; k < 2; ++k)
      offset[k] = static_cast<float>(
          std::fmod(static_cast<double>(shader->stages[stage].texturescroll[k]) * t, 1.0));
  }
  glUniform2fv(p.Uniform(scroll), 1, offset);
  // Object- or eye-linear generation (modes 1 and 2) takes the coordinates
  // from the world position; a shadow pass's planes are the receive's.
  const bool linear = shader && instance->passes[stage].type != OST_SHADER_PASS_SHADOW &&
                      (shader->stages[stage].texgen_s == 1 || shader->stages[stage].texgen_s == 2);
  // The matrix name tells which set of uniforms is meant, the layer's or the base texture's, so a
  // caller must pass exactly "uLayerMatrix" for the layer.
  const bool layer = std::strcmp(matrix, "uLayerMatrix") == 0;
  glUniform1i(p.Uniform(layer ? "uLayerGen" : "uTexGen"), linear ? 1 : 0);
  if (linear) {
    // Gathered into one array because glUniform4fv takes both planes as consecutive vectors.
    float planes[8];
    std::memcpy(planes, shader->stages[stage].plane_s, sizeof(float) * 4);
    std::memcpy(planes + 4, shader->stages[stage].plane_t, sizeof(float) * 4);
    glUniform4fv(p.Uniform(layer ? "uLayerPlanes" : "uTexPlanes"), 2, planes);
  }
}

// Works on the program that Common bound. On each false return uShadowOn is still 0 and unit 0 is
// active, so the draw goes on without a shadow.
bool OstGLEffects_cl::ApplyShadow(OstGLProgram& p, const OstShaderInstance_t* instance) {
  const int pass = ShadowPass(instance, instance ? instance->shader : nullptr);
  if (pass < 0) return false;
  const OstShaderPass_t& sp = instance->passes[pass];
  // A shadow map's depth texture; any other texture as it is.
  GLuint name = m_pTextures->GetDepth(sp.texture);
  if (!name) name = m_pTextures->Get(sp.texture);
  if (!name || name == m_pTextures->White()) return false;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, name);
  // Only a depth texture with compare mode serves as a shadow map.
  GLint compare = 0, depthBits = 0;
  // These queries read the texture bound to the active unit, so the binding has to come first. A
  // sampler2DShadow gives undefined results on a depth texture without compare mode, hence the
  // test below.
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_SIZE, &depthBits);
  if (compare != GL_COMPARE_REF_TO_TEXTURE || depthBits <= 0) {
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    return false;
  }
  const ShaderStage_t& st = instance->shader->stages[pass];
  // The order S, T, R, Q is what the shader indexes: entries 0 and 1 are divided by entry 3.
  float planes[16];
  std::memcpy(planes, st.plane_s, sizeof(float) * 4);
  std::memcpy(planes + 4, st.plane_t, sizeof(float) * 4);
  std::memcpy(planes + 8, st.plane_r, sizeof(float) * 4);
  std::memcpy(planes + 12, st.plane_q, sizeof(float) * 4);
  glUniform4fv(p.Uniform("uShadowPlanes"), 4, planes);
  // The shader computes depth = x / q + y from these two terms. With (-1.01, 1.01), q = 1 gives 0
  // and q = 101 gives 1; anything farther is left lit.
  glUniform2fv(p.Uniform("uShadowDepth"), 1, sp.depthTerms);
  // The pass colour the callback wrote is the darkness: the combiner's
  // constant colour on a shader with combiners, else the byte colour.
  const uint8_t* c = instance->useCombiner ? instance->combinerColor : instance->colorB;
  // Bytes become 0..1: a component of 102 gives 0.4, so a fully shadowed fragment keeps 0.6 of
  // that colour and a fully lit one all of it.
  glUniform3f(p.Uniform("uShadowDark"), c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
  glUniform1i(p.Uniform("uShadowOn"), 1);
  glActiveTexture(GL_TEXTURE0);
  return true;
}

// Like ApplyShadow it needs Common to have run, and a false return leaves uGradientOn at 0.
bool OstGLEffects_cl::ApplyGradient(OstGLProgram& p, const OstGLView_t& view,
                                    const OstShaderInstance_t* instance) {
  const int pass = GradientPass(instance);
  if (pass < 0) return false;
  const GLuint name = m_pTextures->Get(instance->passes[pass].texture);
  if (!name) return false;
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, name);
  glActiveTexture(GL_TEXTURE0);
  // Row-major data read as column-major: the row vector (n, 1) times M.
  glUniformMatrix4fv(p.Uniform("uGradientMatrix"), 1, GL_FALSE,
                     instance->shader->stages[pass].texturematrix);
  // The camera's axes are the rotation's columns, so n's eye components
  // are the rotation's transpose times n.
  glUniformMatrix3fv(p.Uniform("uEyeAxes"), 1, GL_TRUE, view.view->rotation.m);
  const uint8_t* c = instance->colorB;
  // The alpha is used too: the shader multiplies all four components, so this byte also scales the
  // fragment's opacity.
  glUniform4f(p.Uniform("uGradientColor"), c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f,
              c[3] / 255.0f);
  glUniform1i(p.Uniform("uGradientOn"), 1);
  return true;
}

bool OstGLEffects_cl::Apply(const OstGLView_t& view, int effectId, const OstGLEffectDraw_t& draw) {
  const OstEffectDraw_t e = OstShadersAccess::Describe(effectId);
  // Leaves before any GL call, so the caller can go on with its plain drawing.
  if (e.program == OstEffectProgram_e::PLAIN || !m_pTextures) return false;
  OstEffectProgram_e program = e.program;
  // SHADOW_RECEIVE compiles the same lighting and gradient code as LIT_MODEL plus the shadow step.
  // If ApplyShadow later finds no usable map, the model therefore still comes out as a lit one.
  if (program == OstEffectProgram_e::LIT_MODEL && e.receivesShadow &&
      ShadowPass(e.instance, e.shader) >= 0)
    program = OstEffectProgram_e::SHADOW_RECEIVE;
  OstGLProgram& p = m_Programs[ProgramIndex(program)];
  if (!p.Id()) return false;
  Common(p, view, draw);
  const OstEffectParameters_t& params = *e.params;
  // Without a change mark the record's matrices, scroll, constants and registers are not used; the
  // fade and the primary colour below apply either way.
  const OstShaderInstance_t* drawn = e.instance->changed ? e.instance : nullptr;
  // Overrides the fog mode that Common took from the view.
  if (program == OstEffectProgram_e::SCREEN) glUniform1i(p.Uniform("uFogMode"), 0);
  glUniform3f(p.Uniform("uAmbient"), params.ambient, params.ambient, params.ambient);
  // Clamped because the shader multiplies by 1 - uDarken, which would turn negative above 1. A
  // darken of 0.25 leaves 0.75 of the colour.
  glUniform1f(p.Uniform("uDarken"), std::min(1.0f, std::max(0.0f, params.darken)));
  glUniform4fv(p.Uniform("uTint"), 1, e.tint);
  const float fade = e.instance->fading ? e.instance->fadeValue : 1.0f;
  glUniform1f(p.Uniform("uFade"), fade);
  float color[4];
  // The primary colour is on a 0..255 scale: a draw colour of 0.5 with a component of 51 gives
  // 0.1.
  for (int k = 0; k < 4; ++k) color[k] = draw.color[k] * e.shader->primarycolor[k] / 255.0f;
  glUniform4fv(p.Uniform("uColor"), 1, color);
  if (drawn) {
    glUniform4fv(p.Uniform("uConstants"), 16, &e.shader->customconst[0][0]);
    glUniform4fv(p.Uniform("uRegisters"), 8, &e.instance->registers[0][0]);
  }
  Stage(p, drawn, 0, "uTexMatrix", "uScroll");
  // Stage 1 of the same record drives the layer here, while ApplyTerrain takes the layer from
  // stage 0 of a second record.
  Stage(p, drawn, 1, "uLayerMatrix", "uLayerScroll");
  if (!params.fileName.empty() && !MissingLayers().count(params.fileName)) {
    OstTextureObject_cl* layer = Ostra::Shaders.LoadShaderTexture(params.fileName.c_str());
    if (layer) {
      glActiveTexture(GL_TEXTURE2);
      // Unit 2 is the one BuildAll gave uLayer; unit 0 is made active again right after, as the
      // other steps leave it.
      glBindTexture(GL_TEXTURE_2D, m_pTextures->Get(layer));
      glActiveTexture(GL_TEXTURE0);
      glUniform1i(p.Uniform("uLayerOn"), 1);
      glUniform2fv(p.Uniform("uLayerScale"), 1, params.texScale2);
    } else {
      MissingLayers().insert(params.fileName);
    }
  }
  if (program == OstEffectProgram_e::SHADOW_RECEIVE) ApplyShadow(p, drawn);
  if (program == OstEffectProgram_e::LIT_MODEL || program == OstEffectProgram_e::TERRAIN_SECTOR ||
      program == OstEffectProgram_e::SHADOW_RECEIVE)
    ApplyGradient(p, view, drawn);

  // Blending: the family's, "blendmode" over it, alpha blending for a fade.
  int blend = draw.blend;
  bool depthWrite = draw.depthWrite;
  // Decals blend and leave the depth buffer alone; a surface that asks for additive blending keeps
  // it. Particles below are additive whatever the draw says.
  if (program == OstEffectProgram_e::DECAL) {
    if (blend == 0) blend = 1;
    depthWrite = false;
  } else if (program == OstEffectProgram_e::PARTICLE) {
    blend = 2;
    depthWrite = false;
  }
  // The fade only scales alpha, so an opaque surface would not fade at all without blending.
  if (blend == 0 && fade < 1.0f) blend = 1;
  GLenum src = GL_SRC_ALPHA, dst = blend == 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
  // Comes last, so an effect's own factors win over the family's and switch blending on even for
  // an opaque surface.
  if (params.hasBlendMode) {
    blend = blend ? blend : 1;
    src = BlendFactor(params.blendMode[0]);
    dst = BlendFactor(params.blendMode[1]);
  }
  if (blend) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(src, dst);
  } else {
    glDisable(GL_BLEND);
  }
  // glClear obeys the depth mask as well, so one left off would keep the next depth clear from
  // working; End turns it on again.
  glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);

  // Culling: "/doublesided" draws both sides, "cullmode" names the side
  // left out, else the surface decides.
  int cull = draw.cullBack ? 2 : 0;
  // A doublesided effect wins over its cullmode, and a cullmode of 0 draws both sides even where
  // the surface would cull.
  if (params.doubleSided)
    cull = 0;
  else if (params.hasCullMode)
    cull = params.cullMode;
  if (cull) {
    glEnable(GL_CULL_FACE);
    // Mode 1 leaves out front faces; any other value but 0 leaves out back faces.
    glCullFace(cull == 1 ? GL_FRONT : GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  return true;
}

bool OstGLEffects_cl::ApplyTerrain(const OstGLView_t& view, const OstGLEffectDraw_t& draw,
                                   const OstShaderInstance_t* lookup,
                                   const OstShaderInstance_t* detail, int terrainEffect) {
  if (!m_pTextures) return false;
  // The lookup record counts only with its apply flag set. Otherwise a null goes to Stage below,
  // and its scroll is dropped too.
  const bool lookupMatrix = lookup && lookup->shader && lookup->textureMatrixApply[0];
  const bool detailLayer = detail && detail->shader && detail->passes[0].texture;
  const OstEffectDraw_t e = OstShadersAccess::Describe(terrainEffect);
  const bool shadow = e.program != OstEffectProgram_e::PLAIN && e.receivesShadow &&
                      ShadowPass(e.instance, e.shader) >= 0;
  // Judged apart from the shadow, so an effect that receives none can still bring in its gradient.
  const bool gradient = e.program != OstEffectProgram_e::PLAIN && GradientPass(e.instance) >= 0;
  if (!lookupMatrix && !detailLayer && !shadow && !gradient) return false;
  // SHADOW_RECEIVE also holds the layer and gradient code, so one program can serve all of them at
  // once.
  OstGLProgram& p = m_Programs[ProgramIndex(shadow ? OstEffectProgram_e::SHADOW_RECEIVE
                                                   : OstEffectProgram_e::TERRAIN_SECTOR)];
  if (!p.Id()) return false;
  Common(p, view, draw);
  // Has to follow Common, which sets it to 0.
  glUniform1i(p.Uniform("uTerrain"), 1);
  Stage(p, lookupMatrix ? lookup : nullptr, 0, "uTexMatrix", "uScroll");
  // Both records use their stage 0; the uniform names keep the lookup's matrix and the detail's
  // apart.
  Stage(p, detailLayer ? detail : nullptr, 0, "uLayerMatrix", "uLayerScroll");
  if (detailLayer) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m_pTextures->Get(detail->passes[0].texture));
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(p.Uniform("uLayerOn"), 1);
  }
  if (shadow) ApplyShadow(p, e.instance);
  // The instance goes in directly, since GradientPass and ShadowPass test the change mark
  // themselves.
  if (gradient) ApplyGradient(p, view, e.instance);
  // Sectors are drawn opaque: draw.blend and any blendmode of the terrain effect have no say here.
  glDisable(GL_BLEND);
  glDepthMask(draw.depthWrite ? GL_TRUE : GL_FALSE);
  if (draw.cullBack) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  return true;
}

void OstGLEffects_cl::End() {
  glUseProgram(0);
  // Unit 0 comes last so that it is the active one afterwards, which texture calls outside the
  // effects rely on.
  for (GLenum unit : {GL_TEXTURE3, GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  // Set although culling is off, because the side is remembered and would apply as soon as other
  // code in this context enables culling. The blend equation needs no reset, as only GL_FUNC_ADD,
  // the GL default, is set here.
  glCullFace(GL_BACK);
  glDepthMask(GL_TRUE);
}
