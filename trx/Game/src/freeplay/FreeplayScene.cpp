/*
 * Answers free play's questions about the scene: actors by id, name or type, the nearest path of a
 * prefix, a path's end nodes, and prototypes with the objects made from them. The helpers keep no
 * state of their own; singletons are fetched at the time of the call. A missing scene, actor or
 * prototype lookup comes back as null, false or an empty list, so callers test the result instead
 * of the scene.
 */
#include "freeplay/FreeplayScene.h"

#include "Game/freeplay/EFreeplay.h"
#include "objects/core/EGenericObject.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <cctype>
#include <limits>

namespace freeplay_scene {

EFreeplayServices& Services() {
  return *EFreeplayServices::Get();
}

EActor* FindActor(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && id >= 0 ? scene->GetActor(id) : nullptr;
}

// Also null when the actor exists but is of another class.
EGenericObject* FindObject(int id) {
  return dynamic_cast<EGenericObject*>(FindActor(id));
}

EActor* FindByName(const EScene& scene, ActorType type, const char* name) {
  const EScene::ActorMap* map = scene.GetActorMap(type);
  if (map == nullptr || name == nullptr) return nullptr;
  for (auto* node = map->GetFirst(); node != nullptr; node = map->GetNext(node))
    if (node->GetValue() != nullptr && BLStrICmp(node->GetValue()->GetName(), name) == 0)
      return node->GetValue();
  return nullptr;
}

void GetActors(ActorType type, std::vector<EActor*>& out) {
  // Cleared first, so that without a scene the caller does not keep an earlier result.
  out.clear();
  if (EScene* scene = EScene::GetInstance()) scene->GetActors(type, out);
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  if (text == nullptr) return false;
  for (; *prefix != '\0'; ++prefix, ++text) {
    if (*text == '\0') return false;
    // Only text is lowered, so a capital in prefix could never match: "CCar07" begins with "ccar"
    // but not with "CCar". The cast is needed because tolower is undefined for negative char
    // values.
    if (std::tolower(static_cast<unsigned char>(*text)) != static_cast<unsigned char>(*prefix))
      return false;
  }
  return true;
}

BLString LowerCase(const BLString& text) {
  std::string lower(text.GetText());
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return BLString(lower.c_str());
}

EPath* FindNearestPathByPrefix(const char* prefix, const OstVector_cl& point) {
  std::vector<EActor*> paths;
  GetActors(ACTOR_PATH, paths);
  EPath* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (EActor* actor : paths) {
    auto* path = dynamic_cast<EPath*>(actor);
    if (path == nullptr || !StartsWithNoCase(path->GetName(), prefix)) continue;
    const float distance = path->GetDistance(point);
    // The null test admits the first match whatever its distance.
    if (nearest == nullptr || distance < best) {
      nearest = path;
      best = distance;
    }
  }
  return nearest;
}

namespace {

OstVector_cl Normalised(OstVector_cl v) {
  const float length = v.GetLength();
  // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8); a zero vector stays zero instead of being
  // divided by 0.
  if (length > 0.0f) v *= 1.0f / length;
  return v;
}

OstVector_cl PointOf(const EPolygonPoint& p) {
  return OstVector_cl(p.x, p.y, p.z);
}

}  // namespace

bool GetLastDirection(const EPath& path, OstVector_cl& direction) {
  const auto* last = path.GetPolygon().GetPoints().GetTail();
  const auto* before = last != nullptr ? last->GetPrev() : nullptr;
  // On false, direction keeps its old value. Two last nodes in the same place give true with a
  // zero vector.
  if (before == nullptr) return false;
  direction = Normalised(PointOf(*last->GetValue()) - PointOf(*before->GetValue()));
  return true;
}

bool GetFirstNodes(const EPath& path, OstVector_cl& first, OstVector_cl& second) {
  const auto* head = path.GetPolygon().GetPoints().GetHead();
  const auto* next = head != nullptr ? head->GetNext() : nullptr;
  if (next == nullptr) return false;
  // Hands out the positions themselves, neither subtracted nor normalised.
  first = PointOf(*head->GetValue());
  second = PointOf(*next->GetValue());
  return true;
}

EPrototype* FindPrototype(const char* file) {
  EPrototypeLookup* lookup = EPrototypeLookup::GetInstance();
  // A null or empty name ends here, before the lookup is asked.
  return lookup != nullptr && file != nullptr && file[0] != '\0' ? lookup->FindPrototype(file)
                                                                 : nullptr;
}

EGenericObject* AddObject(EPrototype* prototype) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || prototype == nullptr) return nullptr;
  // Allocated only after both checks, so no object is made that has no scene to go to.
  auto* object = new EGenericObject(ACTOR_OBJECT, prototype);
  scene->AddActor(object, false);
  return object;
}

}  // namespace freeplay_scene
