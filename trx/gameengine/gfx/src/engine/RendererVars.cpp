// The renderer variables with their range checks and what a change does.
// The callbacks run twice per change: before it (false refuses the value,
// which then stays as it was) and after it, when the new value is applied.
#include "gfx/engine/RendererVars.h"

#include "engine/EngineSeams.h"

#include "gfx/engine/QuenvikWrapper.h"

#include "baselib/console/BLConsole.h"

#include "ostra71/game/Ostra.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Combined with "|" in the definitions below. A variable given 0, such as those for depth fog and
// coronas, has neither flag.
constexpr int kP = BLConsoleVar::kPersistent;
constexpr int kR = BLConsoleVar::kReadOnly;
// BuildStartupRecord multiplies r_geomem_size by the same number, so the two have to stay equal.
constexpr int kBytesPerMiB = 1048576;

// Callbacks treat every other phase as the one after the change, when the variable already holds
// its new value.
bool Before(int phase) {
  return phase == BLConsoleVar::kBeforeChange;
}
// Parses the proposed text, since the variable still holds its old value during the check. Null or
// text without a leading number counts as 0, and "12abc" as 12. A range that includes 0 therefore
// accepts such text, while one that starts at 1 refuses it.
int IntOf(const char* text) {
  return std::atoi(text ? text : "");
}
float FloatOf(const char* text) {
  return static_cast<float>(std::atof(text ? text : ""));
}

// Existing() may return null, so a variable can change before there is a wrapper. This and the
// next two tests then answer false, and callbacks relying on them skip the engine.
bool EngineInitialized() {
  const QuenvikWrapper* wrapper = QuenvikWrapper::Existing();
  return wrapper && wrapper->IsEngineInitialized();
}
// Wider than EngineInitialized: it also holds when only a video mode is set. It decides whether a
// restart message is due.
bool InitializedOrModeSet() {
  const QuenvikWrapper* wrapper = QuenvikWrapper::Existing();
  return wrapper && (wrapper->IsEngineInitialized() || wrapper->IsVideoModeSet());
}
bool Running() {
  const QuenvikWrapper* wrapper = QuenvikWrapper::Existing();
  return wrapper && wrapper->IsRunning();
}
// Asks through the replaceable table, so a swapped worldLoaded also steers the fog and corona
// callbacks.
bool WorldLoaded() {
  return GetEngineWorldCalls().worldLoaded();
}

BLConsole& Console() {
  return *BLGetConsole();
}

// The common refusals: the value outside lo..hi prints the line to the
// console and the log file (or to the console only) and is refused.
template <class... Args>
bool IntInRange(const char* text, int lo, int hi, bool consoleOnly, const char* line,
                const Args&... args) {
  // Both ends belong to the range. A null line refuses silently, which callers use when they print
  // their own text, for instance one with the variable's name or several lines. The extra
  // arguments fill the placeholders in the line.
  const int value = IntOf(text);
  if (value >= lo && value <= hi) return true;
  if (line && consoleOnly) Console().Print(line, args...);
  if (line && !consoleOnly) Console().PrintLog(line, args...);
  return false;
}

void PrintRestartHint(const BLConsoleVar* var) {
  Console().Print("%s: Use 'restartvideo' to make the change take effect.\n", var->GetName());
}

void PrintReloadWorldHint() {
  Console().Print("!TODO: unload/reload world\n");
}

// The mode variables take effect with the next restartvideo.
bool ModeVariable(BLConsoleVar* var, int phase, const char*) {
  // While the engine is not running no hint is needed, because Start goes through
  // ChangeScreenMode, which reads the size and the bits afresh.
  if (!Before(phase) && Running()) PrintRestartHint(var);
  return true;
}

// The engine takes all five curved surface settings in one call, so a change to one of them sends
// the whole set again. Variables with a range check call this after their own check.
bool CurvedSurfaceVariable(BLConsoleVar*, int phase, const char*) {
  if (!Before(phase) && Running()) ApplyCurvedSurfaces();
  return true;
}

// Works like CurvedSurfaceVariable, for the height field settings.
bool HeightfieldVariable(BLConsoleVar*, int phase, const char*) {
  if (!Before(phase) && Running()) ApplyHeightfields();
  return true;
}

// Coronas depend on a loaded world, not on Running(). A change made without a world is kept in the
// variable and sent later by RefreshWorldSettings.
bool CoronaFadeVariable(BLConsoleVar*, int phase, const char*) {
  if (!Before(phase) && WorldLoaded()) ApplyCoronaFade();
  return true;
}

// Shared by r_obj_shadows and r_world_shadows, since the engine takes both flags together.
bool ShadowsVariable(BLConsoleVar* var, int phase, const char*) {
  if (Before(phase) || !Running()) return true;
  Ostra::Renderer.SetShadows(r_obj_shadows.m_boolValue, r_world_shadows.m_boolValue);
  // The pointer tells which variable changed; the reload message is for object shadows alone.
  if (var == &r_obj_shadows) Console().Print("!r_obj_shadows: map must be reloaded\n");
  return true;
}

// Sends both flags together, whichever changed, and names the changed one in the reload message.
bool PerPixelVariable(BLConsoleVar* var, int phase, const char*) {
  if (Before(phase) || !Running()) return true;
  Ostra::Renderer.SetPerPixelLighting(r_modellight_perpixel.m_boolValue,
                                      r_worldlight_perpixel.m_boolValue);
  Console().Print("!%s: map must be reloaded\n", var->GetName());
  return true;
}

bool SpecularityVariable(BLConsoleVar* var, int phase, const char* text) {
  if (Before(phase)) {
    // r_light_specular is a switch and passes unchecked; only r_light_specdetail has a range.
    // Comparing the pointer lets both share this callback.
    return var != &r_light_specdetail ||
           IntInRange(text, 0, 2, false,
                      "?r_light_specdetail: allowed values are in range %i to %i", 0, 2);
  }
  if (Running()) {
    // Init makes the same call, so a change to these arguments has to be made in both places.
    Ostra::Renderer.SetSpecularity(r_light_specular.m_boolValue, r_light_specdetail.m_intValue, 0);
  }
  return true;
}

bool DepthFogVariable(BLConsoleVar*, int phase, const char*) {
  // No test for a running engine is needed here, because ApplyDepthFog makes it.
  if (!Before(phase)) ApplyDepthFog();
  return true;
}

// Below 0 refused with "?<name>: allowed values are in range 0 to ...".
bool DepthFogDistance(BLConsoleVar* var, int phase, const char* text) {
  if (Before(phase)) {
    // r_df_exp is a fraction and has to be compared as a float: read as an int, "-0.5" would
    // become 0 and pass. The start and end distances are whole numbers.
    const bool negative = var == &r_df_exp ? FloatOf(text) < 0.0f : IntOf(text) < 0;
    if (negative) {
      Console().PrintLog("?%s: allowed values are in range 0 to ...", var->GetName());
      return false;
    }
    return true;
  }
  ApplyDepthFog();
  return true;
}

bool DepthFogColour(BLConsoleVar* var, int phase, const char* text) {
  if (Before(phase)) {
    // The null line keeps IntInRange quiet, so the refusal below can carry the name of the colour
    // variable.
    if (IntInRange(text, 0, 255, false, nullptr)) return true;
    Console().PrintLog("?%s: allowed values are in range 0 to 255", var->GetName());
    return false;
  }
  ApplyDepthFog();
  return true;
}

// Called by both geometry memory variables after a change, because location and size travel in one
// call. With the defaults, 2 and 16, the engine gets location code 4 and 16777216 bytes.
void ApplyGeometryMemory() {
  Ostra::Renderer.SetFastGeomMemory(true, GeometryMemoryLocationCode(r_geomem_loc.m_intValue),
                                    r_geomem_size.m_intValue * kBytesPerMiB);
  // Before the engine or a video mode is up no message is needed, since Init will read the new
  // values into the start-up record.
  if (InitializedOrModeSet())
    Console().PrintLog("App must be restarted to make the change take effect");
}

// This and the functions below give the engine's member calls the plain signatures that
// EngineWorldCalls holds.
bool EngineWorldLoaded() {
  return Ostra::Game.GetContainerEntity() != nullptr;
}
void EngineLinearFog(float start, float end, uint8_t r, uint8_t g, uint8_t b) {
  Ostra::World.EnableLinearDepthFog(start, end, r, g, b);
}
void EngineExpFog(float density, uint8_t r, uint8_t g, uint8_t b) {
  Ostra::World.EnableExpDepthFog(density, r, g, b);
}
void EngineExp2Fog(float density, uint8_t r, uint8_t g, uint8_t b) {
  Ostra::World.EnableExp2DepthFog(density, r, g, b);
}
void EngineDisableFog() {
  Ostra::World.DisableDepthFog();
}

}  // namespace

// The list fills the members by position. EngineExpFog and EngineExp2Fog have the same signature,
// so swapping them would still compile and exchange fog types 2 and 3.
EngineWorldCalls DefaultEngineWorldCalls() {
  return EngineWorldCalls{EngineWorldLoaded, EngineLinearFog, EngineExpFog, EngineExp2Fog,
                          EngineDisableFog};
}

// Built on first use and handed out by reference, so single entries can be replaced. ApplyDepthFog
// and WorldLoaded look it up on each call.
EngineWorldCalls& GetEngineWorldCalls() {
  static EngineWorldCalls calls = DefaultEngineWorldCalls();
  return calls;
}

// Maps the variable's 0, 1 and 2 to the engine's 1, 2 and 4; any other number also gives 4.
// BuildStartupRecord and ApplyGeometryMemory both use it, so start-up and later changes agree.
int GeometryMemoryLocationCode(int variableValue) {
  if (variableValue == 0) return 1;
  if (variableValue == 1) return 2;
  return 4;
}

// Reads the variables themselves, so it must run after a change; in the check phase it would send
// the old value again. The same holds for the other Apply functions.
void ApplyCurvedSurfaces() {
  Ostra::Renderer.SetCurvedSurfaces(r_cs_enabled.m_boolValue, r_cs_detail.m_intValue,
                                    r_cs_lightingdetail.m_intValue, r_cs_morphing.m_boolValue,
                                    r_cs_collisionaccuracy.m_intValue);
}

void ApplyHeightfields() {
  Ostra::Renderer.SetHeightfields(true, r_hf_uselod.m_boolValue, r_hf_detail.m_intValue,
                                  r_hf_collisionaccuracy.m_intValue);
}

void ApplyCoronaFade() {
  Ostra::Renderer.SetCoronaFadeOutDistance(
      r_cr_distfade.m_boolValue, r_cr_distfadestart.m_floatValue, r_cr_distfadeend.m_floatValue);
}

// Does nothing unless the engine runs and a world is loaded, so callbacks can call it at any time.
// It sends the complete fog state from all the r_df variables, whichever of them changed.
void ApplyDepthFog() {
  if (!Running() || !WorldLoaded()) return;
  const EngineWorldCalls& world = GetEngineWorldCalls();
  // DepthFogColour refuses numbers outside 0 to 255, so narrowing to a byte keeps the value.
  const auto r = static_cast<uint8_t>(r_df_red.m_intValue);
  const auto g = static_cast<uint8_t>(r_df_green.m_intValue);
  const auto b = static_cast<uint8_t>(r_df_blue.m_intValue);
  switch (r_df_type.m_intValue) {
    // Type 1 uses the start and end distances; types 2 and 3 ignore them and use the density in
    // r_df_exp.
    case 1:
      world.linearFog(static_cast<float>(r_df_start.m_intValue),
                      static_cast<float>(r_df_end.m_intValue), r, g, b);
      break;
    case 2:
      world.expFog(r_df_exp.m_floatValue, r, g, b);
      break;
    case 3:
      world.exp2Fog(r_df_exp.m_floatValue, r, g, b);
      break;
    // Type 0 lands here. The linear call switches fog on, so disableFog has to come second for the
    // fog to end up off.
    default:
      world.linearFog(10000.0f, 20000.0f, 255, 255, 255);
      world.disableFog();
      break;
  }
}

// Changes made without a world were skipped by the fog and corona callbacks, so this sends the
// current values once a world is there. The fog part checks for a world itself; the two corona
// calls do not, so the caller has to see to it.
void RefreshWorldSettings() {
  ApplyDepthFog();
  Ostra::Renderer.EnableCoronaDistanceScale(r_cr_distscale.m_boolValue);
  ApplyCoronaFade();
}

// Screen and view.
BLConsoleVar r_clearscreen("r_clearscreen", true, kP, [](BLConsoleVar* v, int phase, const char*) {
  if (!Before(phase) && EngineInitialized())
    Ostra::Renderer.SetScreenBlanking(v->m_boolValue, 0, 0, 0, 0);
  return true;
});
// Unlike the size and bit variables below, this one switches at once, without waiting for
// restartvideo.
BLConsoleVar r_fullscreen("r_fullscreen", false, kP, [](BLConsoleVar*, int phase, const char*) {
  if (!Before(phase) && Running()) QuenvikWrapper::GetInstance()->ChangeScreenMode();
  return true;
});
BLConsoleVar r_xres("r_xres", 800, kP, ModeVariable);
BLConsoleVar r_yres("r_yres", 600, kP, ModeVariable);
BLConsoleVar r_colorbits("r_colorbits", 32, kP, ModeVariable);
BLConsoleVar r_depthbits("r_depthbits", 24, kP, ModeVariable);
// BuildStartupRecord reads this one, while ChangeScreenMode takes the size and the bits.
BLConsoleVar r_stencil("r_stencil", true, kP, ModeVariable);
BLConsoleVar r_fov("r_fov", 160, kP, [](BLConsoleVar* v, int phase, const char* text) {
  if (Before(phase)) {
    // Text without a number counts as 0 and is refused along with zero and negative values.
    if (IntOf(text) > 0) return true;
    Console().PrintLog("?r_fov: allowed values are > 0");
    return false;
  }
  if (Running()) Ostra::Renderer.SetPerspective(static_cast<float>(v->m_intValue));
  return true;
});
BLConsoleVar r_hwocclusion("r_hwocclusion", false, kP, [](BLConsoleVar* v, int phase, const char*) {
  if (!Before(phase) && Running()) Ostra::Renderer.SetUseHardwareOcclusion(v->m_boolValue);
  return true;
});
BLConsoleVar r_shader_exclusion("r_shader_exclusion", "", kR | kP,
                                [](BLConsoleVar* v, int phase, const char*) {
                                  if (Before(phase) || !Running()) return true;
                                  // The whole string is rebuilt, GPU tags first, as in
                                  // ChangeScreenMode. Sending the variable alone would drop the
                                  // tags found for the graphics card.
                                  const BLString tags("%s;%s",
                                                      QuenvikWrapper::GetInstance()->GetGPUTags(),
                                                      v->GetString());
                                  Ostra::Shaders.SetShaderExclusionTagString(tags.GetText());
                                  return true;
                                });
BLConsoleVar r_clipnear("r_clipnear", 0.5f, kP, [](BLConsoleVar* v, int phase, const char*) {
  if (!Before(phase) && Running()) Ostra::Renderer.SetNearPlane(v->m_floatValue);
  return true;
});
// The start-up record takes this distance as an int; Init and this callback send the float.
BLConsoleVar r_clipfar("r_clipfar", 32000.0f, kP, [](BLConsoleVar* v, int phase, const char*) {
  if (!Before(phase) && Running()) Ostra::Renderer.SetFarPlane(v->m_floatValue);
  return true;
});

// Textures.
BLConsoleVar r_tex_bits("r_tex_bits", 32, kP, [](BLConsoleVar* v, int phase, const char* text) {
  if (Before(phase)) {
    const int bits = IntOf(text);
    // The allowed values are three single numbers, not a range, so IntInRange does not fit: 24
    // lies between them and is refused.
    if (bits == 0 || bits == 16 || bits == 32) return true;
    Console().Print("?r_tex_bits: allowed values are 16, 32 or 0 = desktop colordepth\n");
    return false;
  }
  if (Running()) {
    PrintReloadWorldHint();
    Ostra::Renderer.SetInternalTextureColorBits(v->m_intValue);
  }
  return true;
});
BLConsoleVar r_tex_filter("r_tex_filter", 1, kP, [](BLConsoleVar* v, int phase, const char* text) {
  if (Before(phase)) {
    // The three numbers serve only the message; the check itself uses 0 and 2.
    return IntInRange(text, 0, 2, false,
                      "?r_tex_filter: allowed values are %i = disabled, %i = bilinear and %i = "
                      "trilinear",
                      0, 1, 2);
  }
  if (Running()) {
    PrintReloadWorldHint();
    Ostra::Renderer.SetHardwareFiltering(v->m_intValue);
  }
  return true;
});
BLConsoleVar r_tex_detail("r_tex_detail", 2, kP, [](BLConsoleVar* v, int phase, const char* text) {
  if (Before(phase)) {
    return IntInRange(text, 0, 2, true, "?r_texdetail: allowed values are in range %i to %i\n", 0,
                      2);
  }
  if (Running()) {
    PrintReloadWorldHint();
    Ostra::Renderer.SetTextureDetail(v->m_intValue);
  }
  return true;
});
BLConsoleVar r_tex_mipbias("r_tex_mipbias", 0.0f, kP,
                           [](BLConsoleVar* v, int phase, const char* text) {
                             if (Before(phase)) {
                               const float bias = FloatOf(text);
                               // Both ends are allowed: "-8" and "8" pass, "8.5" is refused.
                               if (bias >= -8.0f && bias <= 8.0f) return true;
                               Console().PrintLog(
                                   "?r_tex_mipbias: allowed values are in range -8.0 to 8.0");
                               return false;
                             }
                             if (Running()) Ostra::Renderer.SetTextureLODBias(v->m_floatValue);
                             return true;
                           });
BLConsoleVar r_tex_anisotropic("r_tex_anisotropic", 1.0f, kP,
                               [](BLConsoleVar* v, int phase, const char* text) {
                                 if (Before(phase)) {
                                   const float a = FloatOf(text);
                                   // 1.0 is the lowest value and means disabled, so "0" and text
                                   // without a number are refused.
                                   if (a >= 1.0f && a <= 256.0f) return true;
                                   Console().PrintLog(
                                       "?r_tex_anisotropic: allowed values are in range 1.0f = "
                                       "disabled to 256.0f");
                                   return false;
                                 }
                                 if (Running()) Ostra::Renderer.SetMaxAnisotropy(v->m_floatValue);
                                 return true;
                               });
// Has no callback, so a change is neither checked nor applied at once. BuildStartupRecord reads it
// at the next engine start.
BLConsoleVar r_tex_compression("r_tex_compression", true, kP, nullptr);

// Objects, shadows and lighting.
BLConsoleVar r_obj_detail("r_obj_detail", 4, kP, [](BLConsoleVar* v, int phase, const char* text) {
  if (Before(phase))
    return IntInRange(text, 0, 4, false, "?r_objdetail: allowed values are in range %i to %i", 0,
                      4);
  if (Running()) Ostra::Renderer.SetObjectLevelOfDetail(v->m_intValue);
  return true;
});
BLConsoleVar r_obj_shadows("r_obj_shadows", true, kP, ShadowsVariable);
// Carries kReadOnly without kPersistent, unlike r_obj_shadowing below, which has both.
// BuildStartupRecord reads the two of them.
BLConsoleVar r_obj_shadowdetail("r_obj_shadowdetail", 4, kR, nullptr);
BLConsoleVar r_obj_shadowing("r_obj_shadowing", true, kR | kP, nullptr);
BLConsoleVar r_obj_selfshadowing("r_obj_selfshadowing", false, kP,
                                 [](BLConsoleVar* v, int phase, const char*) {
                                   if (!Before(phase) && Running())
                                     Ostra::Renderer.SetAllowModelSelfShadowing(v->m_boolValue);
                                   return true;
                                 });
BLConsoleVar r_modellight_detail("r_modellight_detail", 1, kP,
                                 [](BLConsoleVar* v, int phase, const char* text) {
                                   if (Before(phase)) {
                                     // Refusals go to the console only, not to the log file.
                                     return IntInRange(
                                         text, 0, 4, true,
                                         "?r_modellight_detail: allowed values are in range %i to "
                                         "%i\n",
                                         0, 4);
                                   }
                                   if (Running())
                                     Ostra::Renderer.SetModelLightingDetail(v->m_intValue);
                                   return true;
                                 });
// One switch drives two renderer settings, and BuildStartupRecord copies it into the two matching
// fields.
BLConsoleVar r_debug("r_debug", false, kP, [](BLConsoleVar* v, int phase, const char*) {
  if (!Before(phase) && Running()) {
    Ostra::Renderer.SetVisibility(v->m_boolValue);
    Ostra::Renderer.SetShowShadowSilhouettes(v->m_boolValue);
  }
  return true;
});
// Has no persistent flag, unlike r_debug above.
BLConsoleVar r_wireframe("r_wireframe", false, 0, [](BLConsoleVar* v, int phase, const char*) {
  if (!Before(phase)) Ostra::Renderer.SetHardwareLineMode(v->m_boolValue);
  return true;
});
BLConsoleVar r_world_shadows("r_world_shadows", true, kP, ShadowsVariable);
BLConsoleVar r_worldlight_perpixel("r_worldlight_perpixel", false, kP, PerPixelVariable);
BLConsoleVar r_modellight_perpixel("r_modellight_perpixel", false, kP, PerPixelVariable);

// Curved surfaces.
BLConsoleVar r_cs_enabled("r_cs_enabled", true, kP, CurvedSurfaceVariable);
BLConsoleVar r_cs_lightingdetail(
    "r_cs_lightingdetail", 2, kP, [](BLConsoleVar* v, int phase, const char* text) {
      if (Before(phase)) {
        return IntInRange(text, 0, 2, false,
                          "?r_cs_lightingdetail: allowed values are in range %i to %i", 0, 2);
      }
      // The check is done at this point, so the phase is the one after the change and the shared
      // callback sends all five settings.
      return CurvedSurfaceVariable(v, phase, text);
    });
BLConsoleVar r_cs_detail("r_cs_detail", 2, kP, [](BLConsoleVar* v, int phase, const char* text) {
  if (Before(phase))
    return IntInRange(text, 0, 4, false, "?r_cs_detail: allowed values are in range %i to %i", 0,
                      4);
  return CurvedSurfaceVariable(v, phase, text);
});
BLConsoleVar r_cs_morphing("r_cs_morphing", false, kP, CurvedSurfaceVariable);
// The range stops at 2 here, while r_hf_collisionaccuracy for height fields goes up to 4.
BLConsoleVar r_cs_collisionaccuracy(
    "r_cs_collisionaccuracy", 2, kP, [](BLConsoleVar* v, int phase, const char* text) {
      if (Before(phase)) {
        return IntInRange(text, 0, 2, false,
                          "?r_cs_collisionaccuracy: allowed values are in range %i to %i", 0, 2);
      }
      return CurvedSurfaceVariable(v, phase, text);
    });

// Coronas, while a world is loaded.
BLConsoleVar r_cr_distscale("r_cr_distscale", false, 0,
                            [](BLConsoleVar* v, int phase, const char*) {
                              if (!Before(phase) && WorldLoaded())
                                Ostra::Renderer.EnableCoronaDistanceScale(v->m_boolValue);
                              return true;
                            });
// The switch and both distances go to the engine together; the defaults are off, 0 and 1000.
BLConsoleVar r_cr_distfade("r_cr_distfade", false, 0, CoronaFadeVariable);
BLConsoleVar r_cr_distfadestart("r_cr_distfadestart", 0.0f, 0, CoronaFadeVariable);
BLConsoleVar r_cr_distfadeend("r_cr_distfadeend", 1000.0f, 0, CoronaFadeVariable);

// Height fields.
BLConsoleVar r_hf_uselod("r_hf_uselod", true, kP, HeightfieldVariable);
// A refused value returns from the check; an accepted one reaches HeightfieldVariable in the
// second phase, which sends the level of detail switch along with both numbers.
BLConsoleVar r_hf_detail("r_hf_detail", 3, kP, [](BLConsoleVar* v, int phase, const char* text) {
  if (Before(phase))
    return IntInRange(text, 0, 4, false, "?r_hf_detail: allowed values are in range %i to %i", 0,
                      4);
  return HeightfieldVariable(v, phase, text);
});
// Refused outside 0..4 without a line.
BLConsoleVar r_hf_collisionaccuracy("r_hf_collisionaccuracy", 4, kP,
                                    [](BLConsoleVar* v, int phase, const char* text) {
                                      if (Before(phase))
                                        return IntInRange(text, 0, 4, false, nullptr);
                                      return HeightfieldVariable(v, phase, text);
                                    });

// Lights.
BLConsoleVar r_light_volumetric("r_light_volumetric", true, kP,
                                [](BLConsoleVar* v, int phase, const char*) {
                                  if (!Before(phase) && Running())
                                    Ostra::Renderer.SetVolumetricLighting(v->m_boolValue);
                                  return true;
                                });
// Shares its callback with r_light_specdetail, since switch and detail form one engine call.
BLConsoleVar r_light_specular("r_light_specular", true, kP, SpecularityVariable);
BLConsoleVar r_light_specdetail("r_light_specdetail", 2, kP, SpecularityVariable);

// Depth fog.
BLConsoleVar r_df_type("r_df_type", 0, 0, [](BLConsoleVar* v, int phase, const char* text) {
  if (Before(phase)) {
    // The null line leaves the refusal to the list below, which explains each allowed number.
    if (IntInRange(text, 0, 3, true, nullptr)) return true;
    BLConsole& console = Console();
    console.Print("?r_df_type: allowed values are in range 0 to 3");
    console.Print("?\t\t\t 0 = no depth fog");
    console.Print("?\t\t\t 1 = linear depth fog");
    console.Print("?\t\t\t 2 = exponential depth fog");
    console.Print("?\t\t\t 3 = exponential^2 depth fog");
    return false;
  }
  return DepthFogVariable(v, phase, text);
});
// Start and end matter for fog type 1 only. With another type a change is stored and the fog of
// that type is sent again.
BLConsoleVar r_df_start("r_df_start", 5, 0, DepthFogDistance);
BLConsoleVar r_df_end("r_df_end", 8000, 0, DepthFogDistance);
// The density for types 2 and 3. Its default of 0.0004 would be lost if it were read as an int.
BLConsoleVar r_df_exp("r_df_exp", 0.0004f, 0, DepthFogDistance);
// The default colour is white, 255 in all three parts, and a change to one part sends all three.
BLConsoleVar r_df_red("r_df_red", 255, 0, DepthFogColour);
BLConsoleVar r_df_green("r_df_green", 255, 0, DepthFogColour);
BLConsoleVar r_df_blue("r_df_blue", 255, 0, DepthFogColour);

// Geometry memory and vertex buffers: the engine takes them at start-up.
BLConsoleVar r_geomem_loc("r_geomem_loc", 2, kP, [](BLConsoleVar*, int phase, const char* text) {
  if (Before(phase)) {
    // The range test stays silent so that the lines below can name the kind of memory behind each
    // number.
    if (IntInRange(text, 0, 2, true, nullptr)) return true;
    BLConsole& console = Console();
    console.Print("?r_geomem_loc: allowed values are in range 0 to 2");
    console.Print("?\t\t\t 0 = system memory");
    console.Print("?\t\t\t 1 = AGP memory");
    console.Print("?\t\t\t 2 = video memory");
    return false;
  }
  ApplyGeometryMemory();
  return true;
});
// Counts MiB from 1 to 64. The lower limit refuses 0 and text without a number; the upper one
// keeps the byte count within an int.
BLConsoleVar r_geomem_size("r_geomem_size", 16, kP, [](BLConsoleVar*, int phase, const char* text) {
  if (Before(phase))
    return IntInRange(text, 1, 64, true, "?r_geomem_size: allowed values are in range 1 to 64");
  ApplyGeometryMemory();
  return true;
});
// Only Init passes this value to the renderer, so a change while the engine is up gets the restart
// message and nothing else.
BLConsoleVar r_usevbo("r_usevbo", true, kP, [](BLConsoleVar*, int phase, const char*) {
  if (!Before(phase) && InitializedOrModeSet())
    Console().PrintLog("App must be restarted to make the change take effect");
  return true;
});

// The other variables of the group.
BLConsoleVar s_ostralog("s_ostralog", true, kP, nullptr);
BLConsoleVar s_sshotkey("s_sshotkey", "Keyboard0.PrintScreen", kP, nullptr);
BLConsoleVar fs_sshotpath("fs_sshotpath", "base:Screenshots/", kP, nullptr);

// Kept for the configuration file; nothing reads them.
namespace {
// Shared by sv_mcastgroups and cl_mcastgroups, so their defaults cannot drift apart.
constexpr const char* kMulticastGroups = "239.255.42.1:59332,239.255.42.2:59333";
BLConsoleVar sv_gameport("sv_gameport", 59331, kP, nullptr);
BLConsoleVar sv_maxclients("sv_maxclients", 32, kP, nullptr);
BLConsoleVar sv_mcastgroups("sv_mcastgroups", kMulticastGroups, kP, nullptr);
BLConsoleVar cl_gameport("cl_gameport", 59331, kP, nullptr);
BLConsoleVar cl_mcastgroups("cl_mcastgroups", kMulticastGroups, kP, nullptr);
BLConsoleVar in_viewsmoothing("in_viewsmoothing", 0.1f, kP, nullptr);
BLConsoleVar as_speedadaption("as_speedadaption", true, kP, nullptr);
BLConsoleVar pl_pushstrength("pl_pushstrength", 25.0f, kP, nullptr);
BLConsoleVar ph_rbmobnet_priolow("ph_rbmobnet_priolow", 1, kP, nullptr);
BLConsoleVar ph_rbmobnet_priohigh("ph_rbmobnet_priohigh", 5, kP, nullptr);
BLConsoleVar ph_rbmobnet_masslow("ph_rbmobnet_masslow", 0.3f, kP, nullptr);
BLConsoleVar ph_rbmobnet_masshigh("ph_rbmobnet_masshigh", 2.0f, kP, nullptr);
}  // namespace
