/*
 * Defines the console variables for the sun and the shadows as global objects, each with its name,
 * default, flags and an optional callback. They are constructed in the order written here, but C++
 * fixes no order against globals of other source files, so another global's constructor must not
 * count on them. Nothing here reads the values back.
 */
#include "environment/sky/SkyVars.h"

namespace {

// A short name for the flag that the definitions below share, combined with others by a bitwise
// or.
constexpr int kSkyVarPersistent = BLConsoleVar::kPersistent;

// Every value of tx_sun is taken; the sun reads it where it draws.
bool AcceptSunSwitch(BLConsoleVar*, int, const char*) {
  return true;
}

}  // namespace

// The one variable here with a callback; the others pass nullptr.
BLConsoleVar tx_sun("tx_sun", true, kSkyVarPersistent, AcceptSunSwitch);
BLConsoleVar tx_sunheight("tx_sunheight", 32000, kSkyVarPersistent, nullptr);
BLConsoleVar tx_sunx("tx_sunx", 32000.0f, kSkyVarPersistent, nullptr);
BLConsoleVar tx_suny("tx_suny", 16000.0f, kSkyVarPersistent, nullptr);
BLConsoleVar tx_sunz("tx_sunz", 4000.0f, kSkyVarPersistent, nullptr);
BLConsoleVar tx_sunrise("tx_sunrise", 5.0f, kSkyVarPersistent, nullptr);
BLConsoleVar tx_sunset("tx_sunset", 21.0f, kSkyVarPersistent, nullptr);
BLConsoleVar tx_sunrise_duration("tx_sunrise_duration", 3.0f, kSkyVarPersistent, nullptr);
BLConsoleVar tx_sunset_duration("tx_sunset_duration", 2.0f, kSkyVarPersistent, nullptr);

BLConsoleVar tx_shadowupdate("tx_shadowupdate", true, kSkyVarPersistent, nullptr);
BLConsoleVar r_ds_near("r_ds_near", 10000.0f, kSkyVarPersistent, nullptr);
BLConsoleVar r_ds_far("r_ds_far", 14000.0f, kSkyVarPersistent, nullptr);
BLConsoleVar r_ds_zscale("r_ds_zscale", 2.0f, kSkyVarPersistent, nullptr);
BLConsoleVar r_ds_zoffs("r_ds_zoffs", 4.0f, kSkyVarPersistent, nullptr);
// Adds kReadOnly to the shared flag, the only definition here to do so.
BLConsoleVar r_ds_size("r_ds_size", 512, BLConsoleVar::kReadOnly | kSkyVarPersistent, nullptr);
BLConsoleVar tx_shadowdist("tx_shadowdist", 8000, kSkyVarPersistent, nullptr);
BLConsoleVar tx_shadowheight("tx_shadowheight", 10000, kSkyVarPersistent, nullptr);
BLConsoleVar tx_shadow_fading("tx_shadow_fading", true, kSkyVarPersistent, nullptr);
// This default and the next are text, not numbers: "64" and 64 are different argument types to the
// constructor.
BLConsoleVar tx_shadow_object("tx_shadow_object", "64", kSkyVarPersistent, nullptr);
BLConsoleVar tx_shadow_terrain("tx_shadow_terrain", "128", kSkyVarPersistent, nullptr);
BLConsoleVar r_ds_debug("r_ds_debug", false, kSkyVarPersistent, nullptr);
BLConsoleVar r_ds_centerx("r_ds_centerx", 0.5f, kSkyVarPersistent, nullptr);
BLConsoleVar r_ds_centery("r_ds_centery", 0.5f, kSkyVarPersistent, nullptr);
BLConsoleVar r_ds_fovscale("r_ds_fovscale", 1.3f, kSkyVarPersistent, nullptr);
BLConsoleVar r_ds_nearoffset("r_ds_nearoffset", 0.0f, kSkyVarPersistent, nullptr);
BLConsoleVar tx_dbgpbuffer("tx_dbgpbuffer", 0, kSkyVarPersistent, nullptr);
BLConsoleVar tx_depthfill("tx_depthfill", true, kSkyVarPersistent, nullptr);
// Flags of 0 leave these two without kPersistent, unlike the variables above.
BLConsoleVar ds_shiftx("ds_shiftx", 0.4995f, 0, nullptr);
BLConsoleVar ds_shifty("ds_shifty", 0.4995f, 0, nullptr);
BLConsoleVar tx_atishadowscale("tx_atishadowscale", 0.4f, kSkyVarPersistent, nullptr);
