/*
 * Holds the current sound services: Get returns the built-in instance until Set installs another,
 * and null restores it.
 */
#include "objects/core/EObjectSoundServices.h"

namespace {

EObjectSoundServices g_defaultSounds;
EObjectSoundServices* g_sounds = &g_defaultSounds;

}  // namespace

EObjectSoundServices* EObjectSoundServices::Get() {
  return g_sounds;
}

void EObjectSoundServices::Set(EObjectSoundServices* services) {
  g_sounds = services != nullptr ? services : &g_defaultSounds;
}
