// The sun's three per-frame shader callbacks: the shadow darkness of the
// console variables, faded around sunrise and sunset, written as the pass
// colour; the shadow map with the texture planes of the shadow camera on
// every shadow pass; the scene's shader texture with a matrix of the sun
// and the day time on every time-gradient pass.
#include "environment/sky/ESun.h"

#include "environment/sky/EFloorTextureInfo.h"
#include "environment/sky/SkyVars.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EObjectGameServices.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

constexpr int kMultiPassKind = 8;
constexpr uint8_t kShadowTexGen = 2;
constexpr uint8_t kGradientTexGen = 4;

enum class SunCallback { kModel, kModelFade, kTerrain };

// The shaders whose first shadow pass got the texel shift.
std::set<const OstShaderInstance_t*>& ShiftedShaders() {
  static std::set<const OstShaderInstance_t*> shaders;
  return shaders;
}

// The share of the darkness left near sunrise and sunset: 1 outside the
// fading hours, falling to 0 towards each of them and rising again after.
float ShadowFade(float t) {
  const float r = tx_sunrise.m_floatValue / 24.0f;
  const float dr = tx_sunrise_duration.m_floatValue / 24.0f;
  const float s = tx_sunset.m_floatValue / 24.0f;
  const float ds = tx_sunset_duration.m_floatValue / 24.0f;
  float o = 1.0f;
  if (r - dr <= t && t <= r && dr > 0.0f) {
    o = 1.0f - (t - (r - dr)) / dr;
  } else if (r <= t && t <= r + dr && dr > 0.0f) {
    o = (t - r) / dr;
  } else if (s - ds <= t && t <= s && ds > 0.0f) {
    o = 1.0f - (t - (s - ds)) / ds;
  } else if (s <= t && t <= s + ds && ds > 0.0f) {
    o = (t - s) / ds;
  } else {
    return 1.0f;
  }
  return o * o * (3.0f - 2.0f * o);
}

uint8_t ColorByte(float value) {
  if (!(value > 0.0f)) return 0;
  return static_cast<uint8_t>(std::min(value, 255.0f));
}

void SetPlane(float* plane, float scale, const OstVector_cl& axis, const OstVector_cl& origin) {
  plane[0] = scale * axis.x;
  plane[1] = scale * axis.y;
  plane[2] = scale * axis.z;
  plane[3] = -scale * axis.Dot(origin);
}

// The shadow camera's projection on a shadow pass: the map, the planes S,
// T, R and Q and the depth terms of the near and far planes.
void WriteShadowPass(const ESun& sun, OstShaderPass_t& pass, ShaderStage_t& stage) {
  const OstVector_cl& p = sun.GetShadowPosition();
  const OstMatrix3x3_cl& rotation = sun.GetShadowRotation();
  const float f = sun.GetShadowPerspective();
  const float aspect =
      static_cast<float>(r_xres.m_intValue) / static_cast<float>(std::max(1, r_yres.m_intValue));
  SetPlane(stage.plane_s, f / 160.0f, rotation.GetColumn(1), p);
  SetPlane(stage.plane_t, f * aspect / 160.0f, rotation.GetColumn(2), p);
  const float r[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::memcpy(stage.plane_r, r, sizeof r);
  SetPlane(stage.plane_q, 1.0f, rotation.GetColumn(0), p);
  pass.texture = sun.GetShadowMap();
  const float nearPlane = r_ds_near.m_floatValue;
  const float farPlane = r_ds_far.m_floatValue;
  const float range = farPlane - nearPlane;
  if (range != 0.0f) {
    pass.depthTerms[0] = -nearPlane * farPlane / range;
    pass.depthTerms[1] = farPlane / range;
  }
  if (tx_dbgpbuffer.m_intValue == 2) pass.debug = 0;
}

// The gradient looked up across by the surface's turn to the sun and along
// by the day time: the inverse eye matrix with the sun in its first column
// (or the fixed column 0, 0, 1 on a shader of the other variant) and the
// day time in its fourth row.
void WriteGradientPass(const ESun& sun, const OstShaderInstance_t& instance, OstShaderPass_t& pass,
                       ShaderStage_t& stage) {
  if (EFloorTextureInfo* info = EFloorTextureInfo::GetSceneTexture()) {
    if (OstTextureObject_cl* texture = info->GetTexture()) pass.texture = texture;
  }
  stage.texgen_s = stage.texgen_t = stage.texgen_r = kGradientTexGen;
  float m[16];
  OstRenderer_cl::GetInverseEyeMatrix(m);
  const OstVector_cl& d = sun.GetDirection();
  const float toSun[3] = {d.x, -d.z, -d.y};
  for (int row = 0; row < 3; ++row) {
    float* e = m + row * 4;
    e[0] = instance.gradientVariant ? (row == 2 ? 1.0f : 0.0f)
                                    : e[0] * toSun[0] + e[1] * toSun[1] + e[2] * toSun[2];
    e[1] = 0.0f;
  }
  m[13] = sun.GetDayTime();
  std::memcpy(stage.texturematrix, m, sizeof m);
}

void ApplySun(OstShaderInstance_t* instance, const BLConsoleVar& darknessVar,
              SunCallback callback) {
  ESun* sun = ESun::GetCurrent();
  if (instance == nullptr || instance->shader == nullptr || sun == nullptr) return;
  Shader_t& shader = *instance->shader;
  const int passes = std::clamp(static_cast<int>(shader.numstages), 0, V_SHADER_MAX_STAGES);
  const bool multiPass = shader.numstages > 2 && instance->kind == kMultiPassKind;

  int a = darknessVar.m_intValue & 0xFF;
  if (multiPass) {
    a = ColorByte(static_cast<float>(a) * sun->GetShadowStrength() *
                  tx_atishadowscale.m_floatValue);
  }
  if (tx_shadow_fading.m_boolValue) {
    a = static_cast<int>(ShadowFade(sun->GetDayTime()) * static_cast<float>(a));
  }

  // The pass colour of the first time-gradient or shadow pass.
  float c = 255.0f;
  float b = 255.0f;
  for (int i = 0; i < passes; ++i) {
    const OstShaderPass_t& pass = instance->passes[i];
    const uint8_t texGen = shader.stages[i].texgen_s;
    if (pass.type == OST_SHADER_PASS_GRADIENT && texGen == kGradientTexGen && instance->fading) {
      if (callback == SunCallback::kModelFade) {
        const float elapsed = EObjectGameServices::Get()->GetGameTime() - instance->fadeStart;
        b = instance->fadeDuration > 0.0f
                ? std::max(0.0f, (1.0f - elapsed / instance->fadeDuration) * 255.0f)
                : 0.0f;
      } else {
        c = (1.0f - instance->fadeValue) * 255.0f;
      }
      break;
    }
    if (!instance->useCombiner && pass.type == OST_SHADER_PASS_SHADOW && texGen == kShadowTexGen) {
      c = static_cast<float>(a);
      break;
    }
  }

  const uint8_t cb = ColorByte(c);
  const uint8_t alpha = callback == SunCallback::kModelFade ? ColorByte(b) : 255;
  if (instance->useCombiner) {
    const uint8_t dark = static_cast<uint8_t>(a);
    instance->combinerColor[0] = instance->combinerColor[1] = instance->combinerColor[2] = dark;
    instance->combinerColor[3] = 0;
    instance->colorB[0] = instance->colorB[1] = instance->colorB[2] = cb;
    instance->colorB[3] = alpha;
  } else if (shader.numfragmentconst > 0) {
    // A shader with fragment constants takes its colour as floats.
    instance->colorF[0] = instance->colorF[1] = instance->colorF[2] = cb / 255.0f;
    instance->colorF[3] = alpha / 255.0f;
  } else {
    instance->colorB[0] = instance->colorB[1] = instance->colorB[2] = cb;
    instance->colorB[3] = callback != SunCallback::kModelFade && multiPass ? 0 : alpha;
  }

  bool firstShadow = true;
  for (int i = 0; i < passes; ++i) {
    OstShaderPass_t& pass = instance->passes[i];
    if (pass.type == OST_SHADER_PASS_SHADOW) {
      WriteShadowPass(*sun, pass, shader.stages[i]);
      if (firstShadow && ShiftedShaders().insert(instance).second) {
        pass.shift[0] = ds_shiftx.m_floatValue;
        pass.shift[1] = ds_shifty.m_floatValue;
      }
      firstShadow = false;
    } else if (pass.type == OST_SHADER_PASS_GRADIENT) {
      WriteGradientPass(*sun, *instance, pass, shader.stages[i]);
    }
  }
  instance->changed = true;
}

}  // namespace

void ESun::ModelLightUpdate(OstShaderInstance_t* instance, float) {
  ApplySun(instance, tx_shadow_object, SunCallback::kModel);
}

void ESun::ModelFadeLightUpdate(OstShaderInstance_t* instance, float) {
  ApplySun(instance, tx_shadow_object, SunCallback::kModelFade);
}

void ESun::TerrainLightUpdate(OstShaderInstance_t* instance, float) {
  ApplySun(instance, tx_shadow_terrain, SunCallback::kTerrain);
}

void ESun::ForgetShiftedShaders() {
  ShiftedShaders().clear();
}
