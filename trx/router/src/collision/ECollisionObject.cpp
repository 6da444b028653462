/*
 * Gives a collision volume what does not depend on its shape: an id, an owner, a type, a plan
 * outline and one speed factor per terrain class. The constructor takes the factors from the
 * owner's terrain, and GetSpeedFactor later picks one by the mover's class. The type is derived
 * from the owner by UpdateType and is only as fresh as its last call; IsMergeable relies on it.
 * Ids come from one counter shared by all volumes, which reading a record also moves forward.
 */
#include "router/collision/ECollisionObject.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstMessage.h"
#include "platform/TextCase.h"
#include "router/geometry/RouterGeometry.h"
#include "world/actors/EActor.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/ETerrainSpecs.h"
#include "world/scene/EScene.h"

namespace {

// The last id handed out. TakeNextId increments before it returns, so the first id is 1, and
// SerializeFrom can refuse 0 and below.
int32_t g_lastCollisionObjectId = 0;

// Names of obstacles the map marks as never to be merged begin with it.
const char* const kUnmergeablePrefix = "s1";

// Objects that units carry, use, enter or move keep a box of their own.
constexpr uint32_t kUnmergeableFlags = OF_PERSON_ENCLOSED | OF_USABLE | OF_PORTABLE |
                                       OF_TRANSPORTABLE | OF_PULLABLE | OF_CUTABLE |
                                       OF_RECOVERABLE | OF_FLOTSAM;

// The result of GetSegmentDistance for an outline without edges, so that it compares as farther
// than anything on a map.
constexpr float kNoSegmentDistance = 1e30f;

bool IsGameObjectOwner(uint32_t type) {
  return type == ACTOR_OBJECT || type == ACTOR_HOUSE || type == ACTOR_VEHICLE ||
         type == ACTOR_PERSON || type == ACTOR_OPEN_HOUSE;
}

// The prototype's surface terrain for the burn state: 1 the normal one, 2
// the half-burnt one, every other state the burnt one.
const ETerrainSpec* BurnStateTerrain(const EGenericObject& object) {
  const EPrototype* prototype = object.GetPrototype();
  if (prototype == nullptr) return nullptr;
  switch (object.GetBurnStatus()) {
    case OBS_NORMAL:
      return prototype->terrain[0];
    case OBS_HALFBURNED:
      return prototype->terrain[1];
    default:
      return prototype->terrain[2];
  }
}

// The terrain whose factors a volume of the owner carries; null for none.
const ETerrainSpec* FactorTerrainOf(const EActor& owner) {
  // The type only selects the branch; the cast still decides, and an owner that fails it yields no
  // terrain.
  if (IsGameObjectOwner(owner.GetType())) {
    const auto* object = dynamic_cast<const EGenericObject*>(&owner);
    return object != nullptr ? BurnStateTerrain(*object) : nullptr;
  }
  if (owner.GetType() == ACTOR_VIRTUAL) {
    // The area keeps only its terrain's name and nine of its values; the
    // table's entry gives all sixteen.
    const auto* area = dynamic_cast<const EVirtualObject*>(&owner);
    const ETerrainSpecs* table = ETerrainSpecs::GetInstance();
    if (area == nullptr || table == nullptr) return nullptr;
    return table->FindSpec(area->GetTerrain().name.GetText());
  }
  return nullptr;
}

void LogObjectReadFailure() {
  BLGetConsole()->PrintLog("ECollisionObject::SerializeFrom failed");
}

}  // namespace

ECollisionObject::ECollisionObject() = default;

ECollisionObject::ECollisionObject(EActor* owner, bool isStatic)
    : m_id(TakeNextId()), m_static(isStatic), m_owner(owner) {
  // Static volumes and volumes without an owner take no terrain, so they keep the default factors
  // and an empty-handed lookup ends the same way. The type must be set before the early return,
  // since it is needed in either case.
  const ETerrainSpec* terrain = owner != nullptr && !isStatic ? FactorTerrainOf(*owner) : nullptr;
  ECollisionObject::UpdateType();
  if (terrain == nullptr) return;
  // The terrain's column number becomes the index that GetSpeedFactor looks up with the mover's
  // terrain class, so both must count the classes alike.
  for (int c = 0; c < kNumSpeedFactors; ++c) m_speedFactors[c] = terrain->GetColumnValue(c);
  m_label = terrain->GetName();
}

// --- The id counter ---

int ECollisionObject::GetLastId() {
  return g_lastCollisionObjectId;
}

// The next volume gets id 1 again. Volumes that are still alive keep their ids, so new ones can
// repeat them.
void ECollisionObject::ResetIdCounter() {
  g_lastCollisionObjectId = 0;
}

int ECollisionObject::TakeNextId() {
  return ++g_lastCollisionObjectId;
}

// --- Virtual operations ---

bool ECollisionObject::SerializeTo(ESerializer& serializer) {
  // The order of these writes is the record's format and must match SerializeFrom. The owner goes
  // out as its actor id, with -1 for none, because a pointer means nothing after a load. The label
  // is not part of the record.
  serializer.WriteInt(m_id);
  serializer.WriteInt(m_type);
  serializer.WriteInt(m_owner != nullptr ? m_owner->GetID() : -1);
  if (!m_outline.SerializeTo(serializer)) return false;
  for (float factor : m_speedFactors) serializer.WriteFloat(factor);
  serializer.WriteBool(m_static);
  return !serializer.Failed();
}

bool ECollisionObject::SerializeFrom(ESerializer& serializer) {
  int32_t id = 0;
  int32_t type = 0;
  int32_t ownerId = -1;
  serializer.ReadInt(&id);
  serializer.ReadInt(&type);
  serializer.ReadInt(&ownerId);
  // The outline goes into a scratch polygon, so that a failed read leaves
  // this object as it was.
  ERouterPolygon outline;
  if (serializer.Failed() || !outline.SerializeFrom(serializer)) {
    LogObjectReadFailure();
    return false;
  }
  float factors[kNumSpeedFactors];
  for (float& factor : factors) serializer.ReadFloat(&factor);
  bool isStatic = false;
  serializer.ReadBool(&isStatic);
  // The upper limit matters beyond this volume: an accepted id may become the counter from which
  // TakeNextId goes on.
  if (serializer.Failed() || id <= 0 || id > kMaxRecordId) {
    LogObjectReadFailure();
    return false;
  }

  m_id = id;
  m_type = type;
  EScene* scene = EScene::GetInstance();
  // The owner is looked up by id, so it has to be in the scene before its volumes are read.
  m_owner = scene != nullptr && ownerId != -1 ? scene->GetActor(ownerId) : nullptr;
  m_outline = outline;
  for (int c = 0; c < kNumSpeedFactors; ++c) m_speedFactors[c] = factors[c];
  m_static = isStatic;
  // Keeps later ids clear of loaded ones: with the counter at 12, reading id 40 raises it to 40
  // and the next new volume gets 41. A smaller id leaves it alone.
  if (id > g_lastCollisionObjectId) g_lastCollisionObjectId = id;
  return true;
}

// The type in the record is replaced by one worked out from the owner as it is now.
void ECollisionObject::AfterLoad() {
  UpdateType();
}

bool ECollisionObject::IsPointInside(const OstVector_cl&) const {
  return false;
}

int ECollisionObject::GetTimeStamp() const {
  return 0;
}

void ECollisionObject::DebugDraw() {}

void ECollisionObject::UpdateType() {
  // Static is the answer unless a case below says otherwise, so houses and plain objects end up
  // static, as does a volume with the static flag, whatever its owner.
  m_type = kTypeStatic;
  if (m_owner == nullptr || m_static) return;
  switch (m_owner->GetType()) {
    case ACTOR_VEHICLE:
    case ACTOR_PERSON: {
      const auto* unit = dynamic_cast<const EGenericObject*>(m_owner);
      // A snapshot of the unit's movement: the type stays as it is when the unit starts or stops,
      // until this runs again.
      m_type = unit != nullptr && unit->IsMoving() ? kTypeMoving : kTypeStanding;
      break;
    }
    case ACTOR_VIRTUAL:
      m_type = kTypeVirtual;
      break;
    default:
      break;
  }
}

// --- Queries ---

float ECollisionObject::GetSpeedFactor(const EActor* mover) const {
  if (mover == nullptr) return 0.0f;
  const uint32_t type = mover->GetType();
  if (type != ACTOR_OBJECT && type != ACTOR_HOUSE && type != ACTOR_VEHICLE &&
      type != ACTOR_PERSON) {
    return 0.0f;
  }
  const auto* object = dynamic_cast<const EGenericObject*>(mover);
  if (object == nullptr) return 0.0f;
  const int moverClass = object->GetTerrainClass();
  // The class is used directly as an array index, so a class outside the table must end here; like
  // every other refusal it gives 0.
  if (moverClass < 0 || moverClass >= kNumSpeedFactors) return 0.0f;
  return m_speedFactors[moverClass];
}

bool ECollisionObject::HasSameSpeedFactors(const ECollisionObject& other) const {
  for (int c = 0; c < kNumSpeedFactors; ++c) {
    if (m_speedFactors[c] != other.m_speedFactors[c]) return false;
  }
  return true;
}

bool ECollisionObject::IsMergeable() const {
  // Tests the stored type, so UpdateType must have run since the owner or the static flag last
  // changed.
  if (m_type != kTypeStatic || m_owner == nullptr) return false;
  if (m_owner->GetType() != ACTOR_OBJECT && m_owner->GetType() != ACTOR_HOUSE) return false;
  const auto* object = dynamic_cast<const EGenericObject*>(m_owner);
  if (object == nullptr) return false;
  if ((object->GetObjectFlags() & kUnmergeableFlags) != 0) return false;
  if (object->IsPhysicsOnLoad()) return false;
  if (object->GetFireObjects().GetSize() > 0) {
    // A box that burns must keep its factors through every burn state.
    const EPrototype* prototype = object->GetPrototype();
    // Compares the terrain entries themselves, not their values: all three burn states must point
    // to the same entry.
    if (prototype == nullptr || prototype->terrain[0] != prototype->terrain[1] ||
        prototype->terrain[1] != prototype->terrain[2]) {
      return false;
    }
  }
  if (object->GetParentHouseId() != -1) return false;
  return !platform::StartsWithNoCase(object->GetName().GetText(), kUnmergeablePrefix);
}

float ECollisionObject::GetDistance(const OstVector_cl& p) const {
  return m_outline.GetDistance(p);
}

float ECollisionObject::GetSegmentDistance(const OstVector_cl& a, const OstVector_cl& b) const {
  // An end inside settles it at 0. A segment that passes through with both ends outside is left to
  // the edge distances below.
  if (m_outline.IsInside(a) || m_outline.IsInside(b)) return 0.0f;
  float best = kNoSegmentDistance;
  const int numPoints = m_outline.GetNumPoints();
  // The last edge wraps round: with four points, edge 3 runs from point 3 to point 0. The second
  // bound keeps the index within the points and the remainder from dividing by zero.
  for (int i = 0; i < m_outline.GetNumEdges() && i < numPoints; ++i) {
    const float d = RouterGeometry::SegmentDistance(a, b, m_outline.GetPoint(i),
                                                    m_outline.GetPoint((i + 1) % numPoints));
    if (d < best) best = d;
  }
  return best;
}

// --- Debug drawing ---

void ECollisionObject::DrawLabel(const OstVector_cl& at) const {
  Ostra::Message.DrawMessage3D(at, m_label.GetText());
}

void ECollisionObject::DrawOutline() const {
  const int n = m_outline.GetNumPoints();
  if (n < 2) return;
  for (int i = 0; i < n; ++i) {
    Ostra::Game.DrawSingleLine(m_outline.GetPoint(i), m_outline.GetPoint((i + 1) % n), 255, 255, 0,
                               1.0f);
  }
}
