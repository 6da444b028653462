// The console variables of the sun, the time of day and the sun's shadow
// map. Registered by static objects at start-up; all but the shift values
// are persistent. (tx_shadow itself is the scene's, world/scene/ESceneVars.h.)
#pragma once

#include "baselib/console/BLConsoleVar.h"

// The sun on (bool, on); its change handler accepts every value.
extern BLConsoleVar tx_sun;
// The sun's position: its height (int, 32000) and the point it stands
// above (floats 32000, 16000, 4000).
extern BLConsoleVar tx_sunheight;
extern BLConsoleVar tx_sunx;
extern BLConsoleVar tx_suny;
extern BLConsoleVar tx_sunz;
// Sunrise and sunset in hours (5, 21) and how long each lasts (3, 2).
extern BLConsoleVar tx_sunrise;
extern BLConsoleVar tx_sunset;
extern BLConsoleVar tx_sunrise_duration;
extern BLConsoleVar tx_sunset_duration;

// The shadow map: rendered every frame (bool, on); its camera's near and
// far planes (10000, 14000), depth scale and offset (2, 4), size (int 512,
// read-only), reach and height (ints 8000, 10000), fading at dusk (on), the
// darkness of object and terrain shadows (texts "64", "128": the low 8 bits
// of their value), the debug view (off), the picture centre (0.5, 0.5), the
// field-of-view scale (1.3) and the near offset (0, read by nothing).
extern BLConsoleVar tx_shadowupdate;
extern BLConsoleVar r_ds_near;
extern BLConsoleVar r_ds_far;
extern BLConsoleVar r_ds_zscale;
extern BLConsoleVar r_ds_zoffs;
extern BLConsoleVar r_ds_size;
extern BLConsoleVar tx_shadowdist;
extern BLConsoleVar tx_shadowheight;
extern BLConsoleVar tx_shadow_fading;
extern BLConsoleVar tx_shadow_object;
extern BLConsoleVar tx_shadow_terrain;
extern BLConsoleVar r_ds_debug;
extern BLConsoleVar r_ds_centerx;
extern BLConsoleVar r_ds_centery;
extern BLConsoleVar r_ds_fovscale;
extern BLConsoleVar r_ds_nearoffset;
// The shadow map's debug screen mask (int, 0: none), the depth fill pass
// (on), the texel shift of the projection (0.4995 each, not saved) and the
// strength scale of the multi-pass shadow (0.4).
extern BLConsoleVar tx_dbgpbuffer;
extern BLConsoleVar tx_depthfill;
extern BLConsoleVar ds_shiftx;
extern BLConsoleVar ds_shifty;
extern BLConsoleVar tx_atishadowscale;
