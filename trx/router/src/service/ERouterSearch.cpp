// The search base: construction with the priority rule, the result hand-over
// and the common record.
#include "router/service/ERouterSearch.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "world/actors/ActorType.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <utility>

// The target is cloned, so the search keeps its own copy, while the actor stays a plain pointer.
// Terrain class and priority are taken from the actor once, here; without an actor they are 0 and
// the default priority.
ERouterSearch::ERouterSearch(int kind, EGenericObject* actor, const ERouteStart& start,
                             const ETarget* target, uint32_t flags)
    : m_kind(kind),
      m_actor(actor),
      m_terrainClass(actor != nullptr ? actor->GetTerrainClass() : 0),
      m_start(start),
      m_target(target != nullptr ? target->Clone() : nullptr),
      m_flags(flags),
      m_priority(PriorityOf(actor)) {}

// Sets just the kind, which SerializeFrom then compares with the kind in the record.
ERouterSearch::ERouterSearch(int kind) : m_kind(kind) {}

ERouterSearch::~ERouterSearch() = default;

// Any new value must lie between kPriorityAnimal and kPriorityDefault, or SerializeFrom refuses
// the saved search.
int ERouterSearch::PriorityOf(const EGenericObject* actor) {
  if (actor == nullptr || actor->GetType() != ACTOR_PERSON) return kPriorityDefault;
  const auto* person = dynamic_cast<const EPerson*>(actor);
  if (person == nullptr) return kPriorityDefault;
  switch (person->GetRole()) {
    case ROLE_CIVILIAN:
      return kPriorityCivilian;
    case ROLE_ANIMAL:
      return kPriorityAnimal;
    default:
      return kPriorityDefault;
  }
}

// Gives null without a scene and, through the cast, for an object of another class.
EGenericObject* ERouterSearch::FindGameObject(int id) {
  const EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return nullptr;
  return dynamic_cast<EGenericObject*>(scene->GetGameObject(id));
}

// Copies the path out on either success; otherwise the caller's path is untouched, so the returned
// state must be checked first.
ERouteState ERouterSearch::GetResult(ERouterPath& path) {
  if (m_state == ROUTE_SUCCESS || m_state == ROUTE_SUCCESS_LIMITED) path = m_path;
  return m_state;
}

// The order of writes must match SerializeFrom. The actor goes out as its ID, -1 for none, since a
// pointer means nothing after loading.
bool ERouterSearch::SerializeTo(ESerializer& serializer) const {
  serializer.WriteInt(m_kind);
  serializer.WriteInt(m_actor != nullptr ? m_actor->GetID() : -1);
  serializer.WriteVector(m_start.position);
  serializer.WriteMatrix3(m_start.rotation);
  serializer.WriteFloat(m_start.speed);
  if (!ETarget::Write(serializer, m_target.get())) return false;
  serializer.WriteInt(static_cast<int32_t>(m_flags));
  serializer.WriteInt(m_state);
  serializer.WriteInt(m_priority);
  if (!m_path.SerializeTo(serializer)) return false;
  return !serializer.Failed();
}

namespace {

// Returns false so that a caller can log and refuse in one statement.
bool SearchRecordFails(const char* member) {
  BLGetConsole()->PrintLog("ERouterSearch::SerializeFrom failed with !%s", member);
  return false;
}

}  // namespace

// Everything is read into locals first, so that a refused record leaves the
// search as it was. A target that cannot be read fails the record: reading
// on would take the rest of the target's bytes for the flags, the state and
// the path.
bool ERouterSearch::SerializeFrom(ESerializer& serializer) {
  int32_t kind = 0;
  serializer.ReadInt(&kind);
  int32_t actorId = -1;
  serializer.ReadInt(&actorId);
  ERouteStart start;
  serializer.ReadVector(&start.position);
  serializer.ReadMatrix3(&start.rotation);
  serializer.ReadFloat(&start.speed);
  if (serializer.Failed() || kind != m_kind) return SearchRecordFails("mKind");

  std::unique_ptr<ETarget> target;
  if (!ETarget::Read(serializer, target)) return SearchRecordFails("mTarget->SerializeFrom");

  int32_t flags = 0;
  // Held as an int so that a number outside the enum is refused before the cast.
  int32_t state = ROUTE_FAILED;
  int32_t priority = 0;
  serializer.ReadInt(&flags);
  serializer.ReadInt(&state);
  serializer.ReadInt(&priority);
  if (serializer.Failed() || state < ROUTE_FAILED || state > ROUTE_COMPUTING) {
    return SearchRecordFails("mState");
  }
  // The route finder divides its budget by the priorities.
  if (priority < kPriorityAnimal || priority > kPriorityDefault) {
    return SearchRecordFails("mPriority");
  }

  // The last read that can refuse the record; after it the members change together.
  ERouterPath path;
  if (!path.SerializeFrom(serializer)) return SearchRecordFails("mPath.SerializeFrom");

  // An actor that is not found does not fail the record: the search continues with null and
  // terrain class 0.
  m_actor = FindGameObject(actorId);
  m_terrainClass = m_actor != nullptr ? m_actor->GetTerrainClass() : 0;
  m_start = start;
  m_target = std::move(target);
  // The flags travel as a signed int: 0xFFFFFFFF is written as -1 and becomes 0xFFFFFFFF again
  // here.
  m_flags = static_cast<uint32_t>(flags);
  m_state = static_cast<ERouteState>(state);
  m_priority = priority;
  m_path = std::move(path);
  // The step counters are not in the record, so a loaded search starts counting from zero.
  m_stepsTaken = 0;
  m_stepAllowance = 0;
  return true;
}
