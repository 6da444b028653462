// The particle effects that actions own: made and destroyed through the
// particle manager, and saved as a presence flag followed, when present, by
// the effect's packed state.
//
// Main thread only.
#pragma once

class ESerializer;
class ParticleEffect;

// A new effect of the name from the particle manager; null when none is made.
ParticleEffect* CreateActionEffect(const char* name);
// Destroys the effect through the manager and forgets it (nothing for null).
void DestroyActionEffect(ParticleEffect*& effect);
// bool present, then the effect's state when present.
void WriteActionEffect(ESerializer& serializer, ParticleEffect* effect);
// The existing effect is destroyed; when the stream says one was present, a
// new effect of the name takes the saved state (a state that cannot be
// taken is still read past). False when the stream failed.
bool ReadActionEffect(ESerializer& serializer, ParticleEffect*& effect, const char* name);
