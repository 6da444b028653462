// What free play's events, clean-up tasks and railway ask of the scene:
// actors by id (which may be gone at any step), name tests without case,
// the nearest path of a name prefix, prototypes and new objects made from
// them. Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/actors/ActorType.h"

#include <vector>

class EActor;
class EFreeplayServices;
class EGenericObject;
class EPath;
class EPrototype;
class EScene;

namespace freeplay_scene {

// The names free play looks for (lower case): accident cars begin with
// it, the suicide's path is it.
constexpr char kAccidentCarPrefix[] = "ccar";
constexpr char kDrowningPath[] = "drowning";

// The installed free-play services (never null).
EFreeplayServices& Services();

// The scene's actor of the id; null without a scene, for -1 and once the
// actor is gone.
EActor* FindActor(int id);
EGenericObject* FindObject(int id);
// The first actor of the type whose name equals name without case.
EActor* FindByName(const EScene& scene, ActorType type, const char* name);
// The actors of the type in the scene's order (empty without a scene).
void GetActors(ActorType type, std::vector<EActor*>& out);

// prefix is lower case.
bool StartsWithNoCase(const char* text, const char* prefix);
inline bool StartsWithNoCase(const BLString& text, const char* prefix) {
  return StartsWithNoCase(text.GetText(), prefix);
}
BLString LowerCase(const BLString& text);

// Of the scene's paths whose name begins with prefix (lower case), the one
// nearest to the point (EPath::GetDistance; the first wins ties); null for
// none.
EPath* FindNearestPathByPrefix(const char* prefix, const OstVector_cl& point);
// The unit direction from the path's second-last node to its last; false
// when it has fewer than two nodes.
bool GetLastDirection(const EPath& path, OstVector_cl& direction);
// The unit direction from the first node to the second (first minus
// second); false when it has fewer than two nodes.
bool GetFirstNodes(const EPath& path, OstVector_cl& first, OstVector_cl& second);

// The prototype of the file (the installed lookup); null, with the
// lookup's own message, when it is not found.
EPrototype* FindPrototype(const char* file);
// A new game object of type 2 from the prototype, added to the scene; null
// without a scene or prototype.
EGenericObject* AddObject(EPrototype* prototype);

}  // namespace freeplay_scene
