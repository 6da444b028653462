// The renderer's console variables ("r_") and the others of their group.
// Each checks its range before a change (a refused value keeps the old one
// and prints its line) and passes an accepted change to the engine core:
// while the engine is running (QuenvikWrapper::IsRunning) unless the
// variable says otherwise. Their start-up values go into the engine's
// start-up record and first renderer calls (QuenvikWrapper::Init).
#pragma once

#include "baselib/console/BLConsoleVar.h"

extern BLConsoleVar r_clearscreen;
extern BLConsoleVar r_fullscreen;
extern BLConsoleVar r_xres;
extern BLConsoleVar r_yres;
extern BLConsoleVar r_colorbits;
extern BLConsoleVar r_depthbits;
extern BLConsoleVar r_stencil;
extern BLConsoleVar r_fov;
extern BLConsoleVar r_hwocclusion;
extern BLConsoleVar r_shader_exclusion;
extern BLConsoleVar r_clipnear;
extern BLConsoleVar r_clipfar;
extern BLConsoleVar r_tex_bits;
extern BLConsoleVar r_tex_filter;
extern BLConsoleVar r_tex_detail;
extern BLConsoleVar r_tex_mipbias;
extern BLConsoleVar r_tex_anisotropic;
extern BLConsoleVar r_tex_compression;
extern BLConsoleVar r_obj_detail;
extern BLConsoleVar r_obj_shadows;
extern BLConsoleVar r_obj_shadowdetail;
extern BLConsoleVar r_obj_shadowing;
extern BLConsoleVar r_obj_selfshadowing;
extern BLConsoleVar r_modellight_detail;
extern BLConsoleVar r_debug;
extern BLConsoleVar r_wireframe;
extern BLConsoleVar r_world_shadows;
extern BLConsoleVar r_worldlight_perpixel;
extern BLConsoleVar r_modellight_perpixel;
extern BLConsoleVar r_cs_enabled;
extern BLConsoleVar r_cs_lightingdetail;
extern BLConsoleVar r_cs_detail;
extern BLConsoleVar r_cs_morphing;
extern BLConsoleVar r_cs_collisionaccuracy;
extern BLConsoleVar r_cr_distscale;
extern BLConsoleVar r_cr_distfade;
extern BLConsoleVar r_cr_distfadestart;
extern BLConsoleVar r_cr_distfadeend;
extern BLConsoleVar r_hf_uselod;
extern BLConsoleVar r_hf_detail;
extern BLConsoleVar r_hf_collisionaccuracy;
extern BLConsoleVar r_light_volumetric;
extern BLConsoleVar r_light_specular;
extern BLConsoleVar r_light_specdetail;
extern BLConsoleVar r_df_type;
extern BLConsoleVar r_df_start;
extern BLConsoleVar r_df_end;
extern BLConsoleVar r_df_exp;
extern BLConsoleVar r_df_red;
extern BLConsoleVar r_df_green;
extern BLConsoleVar r_df_blue;
extern BLConsoleVar r_geomem_loc;
extern BLConsoleVar r_geomem_size;
extern BLConsoleVar r_usevbo;

// Engine reports of type 3 and above reach the console while on.
extern BLConsoleVar s_ostralog;
extern BLConsoleVar s_sshotkey;
extern BLConsoleVar fs_sshotpath;

// The engine's geometry memory location for r_geomem_loc: 0 gives 1 (system
// memory), 1 gives 2 (AGP memory), any other value 4 (video memory).
int GeometryMemoryLocationCode(int variableValue);

// The settings several variables make up, applied as one engine call.
void ApplyCurvedSurfaces();
void ApplyHeightfields();
void ApplyCoronaFade();
// By r_df_type (only while the engine runs and a world is loaded): 1 linear,
// 2 exponential, 3 squared exponential; 0 sets linear 10000..20000 white and
// then switches the fog off.
void ApplyDepthFog();
// After every successful world load (the world layer calls it): depth fog,
// corona distance scale, corona fade.
void RefreshWorldSettings();
