// The decals as the program's seams ask for them: a blood pool, a dirt spot
// or a footprint laid and handed to the current scene's lists (which own
// and update them from then on), and an empty one for the save-game stream
// to read its record into. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"
#include "world/scene/ESceneStream.h"

class EGenericObject;
class ESceneEffect;
struct EObjectMarkTrail;

namespace decals {

// EPersonServices::PlaceBloodSpot: a pool under the person; nothing without
// a scene.
void PlaceBloodSpot(EGenericObject& person, const OstVector_cl& position, float fullSize,
                    float lifetimeSec, bool atFullSize);
// EObjectFireServices::PlaceDirtSpot: a burn mark of the owner that waits
// delaySec before it fades, with the owner's texture name (null or empty:
// one of the burned spots); nothing without a scene.
void PlaceDirtSpot(EGenericObject& owner, const OstVector_cl& position, float size, float delaySec,
                   const char* textureName);
// EObjectMarkServices::AddTrail: a footprint or skid mark; nothing without
// a scene.
void AddTrail(const EObjectMarkTrail& trail);
// ESceneStreamServices::CreateEffect: an empty decal of the kind.
ESceneEffect* CreateEmpty(ESceneStreamServices::Effect kind);

}  // namespace decals
