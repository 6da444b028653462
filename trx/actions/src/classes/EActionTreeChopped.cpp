/*
 * Fells a tree over several steps and leaves a log in its place. Init records the pose and works
 * out the fall axis. The first Update ends at once for an owner too low to be a tree and puts a
 * destroyed bush there; otherwise it creates a hidden log, whose search for a clear heading can
 * also turn the fall. Later steps tilt the owner until the fall time is over, then Land swaps it
 * for the log and the action lingers with its dust effect. Saving stores the log as an object id.
 */
#include "actions/classes/EActionTreeChopped.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionVars.h"
#include "classes/ActionParticleEffects.h"
#include "classes/FindPathSupport.h"
#include "classes/VehicleActionSupport.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstBoundingBox.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

using vehicle_actions::GameObject;
using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionTreeChopped> kTreeChoppedRegistration("EActionTreeChopped");

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int kLogTerrainClass = 10;
// A table value from this on picks the second fall sound.
constexpr int kSecondSoundFrom = 32384;
// Seconds the tree stays after its fall.
constexpr float kLingerSeconds = 5.0f;
// The log turns in steps of 10 degrees to each side; past 170 it is moved.
constexpr float kLogTurnDegrees = 10.0f;
constexpr float kLogTurnLimitDegrees = 170.0f;

// The scene object made from the prototype, or null without it.
EGenericObject* AddObject(const char* prototypePath) {
  EScene* scene = EScene::GetInstance();
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(prototypePath);
  if (scene == nullptr || prototype == nullptr) return nullptr;
  auto* object = new EGenericObject(ACTOR_OBJECT, prototype);
  // The scene holds the object from here on, so it is removed through DeleteActor, as Land does.
  scene->AddActor(object, false);
  return object;
}

bool IsFinitePoint(const OstVector_cl& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

EActionTreeChopped::~EActionTreeChopped() {
  DestroyActionEffect(m_dust);
}

// Builds the rotation by the axis-angle formula and needs an axis of length 1, since another
// length would distort the result. An angle of 0 gives c = 1 and t = 0, hence the identity. For
// the axis (0, 1, 0) and 90 degrees the rows are (0, 0, 1), (0, 1, 0) and (-1, 0, 0), which take
// an upright (0, 0, 1) to (1, 0, 0).
OstMatrix3x3_cl EActionTreeChopped::AxisAngle(const OstVector_cl& axis, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const float t = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  return OstMatrix3x3_cl(t * x * x + c, t * x * y - s * z, t * x * z + s * y,  //
                         t * x * y + s * z, t * y * y + c, t * y * z - s * x,  //
                         t * x * z - s * y, t * y * z + s * x, t * z * z + c);
}

// The fourth power lets the tree start slowly and speed up: at half the time it leans 0.0625 of 90
// degrees, about 5.6, and at nine tenths about 59. Update passes a t below 1.
float EActionTreeChopped::FallAngle(float t) {
  return t * t * t * t * 1.5707964f;
}

bool EActionTreeChopped::Init(EGenericObject* owner, const OstVector_cl& direction) {
  if (!SetOwner(owner) || owner == nullptr) return false;
  m_basePosition = owner->GetObjectPosition();
  // PlaceLog may move m_basePosition to find room for the log; this copy keeps the spot where the
  // tree stood for the cleanup entry in Land.
  m_treePosition = m_basePosition;
  m_fallTime = tx_chop_time.m_floatValue;
  m_elapsed = 0.0f;
  m_landed = false;
  m_heading = VectorToHeading(direction) * kDegreesPerRadian;
  const OstVector_cl d = HeadingToVector(m_heading * kRadiansPerDegree);
  // The axis is the fall direction turned a quarter in the ground plane, so the top tips along d:
  // d = (1, 0, 0) gives the axis (0, 1, 0).
  m_fallAxis = OstVector_cl(-d.y, d.x, d.z);
  m_treeRotation = owner->GetObjectRotation();
  owner->SetPlacement(PLACEMENT_NONE);
  owner->SetPositionOffset(m_basePosition.z);
  m_firstStep = true;
  return true;
}

int EActionTreeChopped::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinishedHide;
  if (m_firstStep) {
    m_firstStep = false;
    const OstBoundingBox_cl& box = owner->GetBounds();
    if (box.maxZ - box.minZ < kTreeHeight) return ReplaceBush(*owner);
  }
  // Must run before the step's time is added: an elapsed time above zero marks a fall already
  // begun, so an action loaded in mid-fall makes no second log or sound.
  if (m_elapsed == 0.0f) StartFall(*owner);

  m_elapsed += StepSeconds();
  if (m_elapsed < m_fallTime) {
    // The tilt is set whole from the elapsed share of the time, so uneven steps add up no error.
    // With a fall time of 0 this division is not reached.
    owner->SetRotation(AxisAngle(m_fallAxis, FallAngle(m_elapsed / m_fallTime)));
    return kRunning;
  }
  // If no effect could be created the pointer stays null and the next step tries again.
  if (m_dust == nullptr) {
    m_dust = CreateActionEffect(kDustEffect);
    if (m_dust != nullptr) {
      // The fall direction taken back from the axis (-d.y, d.x, d.z).
      const float degrees = std::atan2(-m_fallAxis.x, m_fallAxis.y) * kDegreesPerRadian;
      m_dust->SetPosition(owner->GetPosition());
      m_dust->SetOrientation(OstVector_cl(degrees, 0.0f, 0.0f));
    }
  }
  if (!m_landed) Land(*owner);
  // With a fall time of 3 the action ends once more than 8 seconds have passed. Land has hidden
  // the owner by then; the wait keeps m_dust, which the destructor destroys.
  return m_elapsed > m_fallTime + kLingerSeconds ? kFinishedHide : kRunning;
}

// Both ways out end the action in its first step, so a bush has no fall and no sound. Without the
// prototype the owner is just hidden.
int EActionTreeChopped::ReplaceBush(EGenericObject& owner) {
  owner.Hide();
  m_log = AddObject(kDestroyedBushPrototype);
  if (m_log == nullptr) return kFinishedHide;
  m_log->SetTerrainClass(kLogTerrainClass);
  m_log->SetPlacement(PLACEMENT_NONE);
  m_log->SetPosition(m_basePosition);
  m_log->SetPositionOffset(m_basePosition.z);
  return kFinishedHide;
}

void EActionTreeChopped::StartFall(EGenericObject& owner) {
  if (m_log == nullptr) {
    m_log = AddObject(kLogPrototype);
    if (m_log != nullptr) {
      m_log->SetPlacement(PLACEMENT_ALIGNED_SAMPLED);
      m_log->SetPositionOffset(0.0f);
      m_log->SetTerrainClass(kLogTerrainClass);
      // The owner is hidden while PlaceLog tries out poses for the log, and shown again for the
      // fall. The heading that comes back replaces the axis from Init, so tree and log agree;
      // without a log the axis from Init stays.
      owner.Hide();
      const OstVector_cl d = HeadingToVector(PlaceLog() * kRadiansPerDegree);
      m_fallAxis = OstVector_cl(-d.y, d.x, d.z);
      owner.Show();
    }
  }
  const char* sound = Ostra::Game.GetRand() >= kSecondSoundFrom
                          ? "mod:Audio/FX/misc/treefall02.wav"
                          : "mod:Audio/FX/misc/treefall01.wav";
  EObjectSoundServices::Get()->PlaySample3D(sound, owner.GetObjectPosition(), false);
}

// Looks for a heading where the log fits, starting at m_heading, and returns the heading for the
// fall in degrees. Each collision widens a by 10, so blocked tries go to offsets 0, -10, +20, -30
// and on to +160 and -170. If 90 is blocked and 80 is free, log and tree both take 80. A round
// either ends the loop or adds 20 to a, so the search comes to an end. Needs m_log to be set.
float EActionTreeChopped::PlaceLog() {
  EObjectRouteServices* route = EObjectRouteServices::Get();
  auto collides = [&](float degrees) {
    // The log itself is the probe. UpdatePlacement comes before the pose is read back, so the test
    // uses the log as placed and not the raw base position.
    m_log->SetPositionAndRotation(m_basePosition, find_path::HeadingRotation(degrees));
    m_log->UpdatePlacement();
    return route->HasCollision(m_log, m_log->GetObjectPosition(), m_log->GetObjectRotation(), 0,
                               0.0f);
  };
  float a = 0.0f;
  float fallDegrees = m_heading;
  for (;;) {
    // With a clear first try a stays 0, the second test repeats the same angle, and the heading is
    // kept.
    const bool first = collides(m_heading + a);
    if (first) a += kLogTurnDegrees;
    const float lastDegrees = m_heading - a;
    const bool second = collides(lastDegrees);
    if (second) a += kLogTurnDegrees;
    if (a > kLogTurnLimitDegrees) {
      // Blocked all round: the log goes to a free place, the tree falls
      // along its heading.
      OstVector_cl free = m_basePosition;
      // If no free place is found, m_basePosition stays and the log waits there; Land tests it
      // again.
      if (route->FindFreePosition(m_log, free, 500.0f, 0.5f, 0)) m_basePosition = free;
      fallDegrees = m_heading;
      m_log->SetPositionAndRotation(m_basePosition, find_path::HeadingRotation(lastDegrees));
      break;
    }
    if (!first || !second) {
      fallDegrees = lastDegrees;
      m_log->SetPositionAndRotation(m_basePosition, find_path::HeadingRotation(lastDegrees));
      break;
    }
  }
  m_log->UpdatePlacement();
  // The log stays hidden during the fall, until Land shows it.
  m_log->Hide();
  return fallDegrees;
}

void EActionTreeChopped::Land(EGenericObject& owner) {
  EObjectGameServices* game = EObjectGameServices::Get();
  const bool freeplay = game->IsFreeplay();
  // In freeplay the cleanup gets the pose saved by Init, because the owner has been tilted since.
  if (freeplay) game->AddCleanupForChoppedTree(&owner, m_treePosition, m_treeRotation);
  owner.Hide();
  if (m_log != nullptr) {
    m_log->Show();
    // The log was placed before the fall began, so its spot is tested again now that it appears.
    // It is moved if it collides, and removed if there is no room.
    EObjectRouteServices* route = EObjectRouteServices::Get();
    if (route->HasCollision(m_log, m_log->GetObjectPosition(), m_log->GetObjectRotation(), 0,
                            0.0f)) {
      OstVector_cl free = m_log->GetObjectPosition();
      if (route->FindFreePosition(m_log, free, 500.0f, 0.5f, 0)) {
        m_log->SetPosition(free);
        m_log->UpdatePlacement();
      } else {
        if (EScene* scene = EScene::GetInstance()) scene->DeleteActor(m_log);
        // Cleared along with the deletion, so that neither the cleanup below nor a later save
        // touches the deleted object.
        m_log = nullptr;
      }
    }
    if (freeplay && m_log != nullptr) game->AddCleanupForObject(m_log);
  }
  m_landed = true;
}

void EActionTreeChopped::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_fallTime;
  callback.Parameters[1].fValue = m_elapsed;
}

// The order of the writes is the format: SerializeFrom has to read the same fields in the same
// order. An id of -1 stands for no log.
bool EActionTreeChopped::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteVector(m_basePosition);
  serializer.WriteVector(m_fallAxis);
  serializer.WriteMatrix3(m_treeRotation);
  serializer.WriteVector(m_treePosition);
  serializer.WriteFloat(m_fallTime);
  serializer.WriteFloat(m_elapsed);
  serializer.WriteBool(m_landed);
  serializer.WriteFloat(m_heading);
  serializer.WriteInt(m_log != nullptr ? m_log->GetID() : -1);
  WriteActionEffect(serializer, m_dust);
  serializer.WriteBool(m_firstStep);
  return !serializer.Failed();
}

bool EActionTreeChopped::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  // The values go to locals first, so a failed read or a refused value leaves this class's members
  // as they were.
  OstVector_cl base, axis, treePosition;
  OstMatrix3x3_cl rotation;
  float fallTime = 0.0f, elapsed = 0.0f, heading = 0.0f;
  bool landed = false, firstStep = false;
  int logId = -1;
  serializer.ReadVector(&base);
  serializer.ReadVector(&axis);
  serializer.ReadMatrix3(&rotation);
  serializer.ReadVector(&treePosition);
  serializer.ReadFloat(&fallTime);
  serializer.ReadFloat(&elapsed);
  serializer.ReadBool(&landed);
  serializer.ReadFloat(&heading);
  serializer.ReadInt(&logId);
  if (serializer.Failed()) return false;
  ParticleEffect* dust = nullptr;
  if (!ReadActionEffect(serializer, dust, kDustEffect)) {
    // Until it is handed to m_dust the effect belongs to this function, so each failing exit from
    // here on destroys it.
    DestroyActionEffect(dust);
    return false;
  }
  serializer.ReadBool(&firstStep);
  if (serializer.Failed() || !IsFinitePoint(base) || !IsFinitePoint(axis) ||
      !IsFinitePoint(treePosition) || !std::isfinite(fallTime) || !std::isfinite(elapsed) ||
      !std::isfinite(heading) || elapsed < 0.0f) {
    DestroyActionEffect(dust);
    return false;
  }
  for (float value : rotation.m) {
    if (!std::isfinite(value)) {
      DestroyActionEffect(dust);
      return false;
    }
  }
  m_basePosition = base;
  m_fallAxis = axis;
  m_treeRotation = rotation;
  m_treePosition = treePosition;
  m_fallTime = fallTime;
  m_elapsed = elapsed;
  m_landed = landed;
  m_heading = heading;
  // The log is a plain object of the scene, which the landing may delete:
  // the id of the tree itself or of any other kind is not taken.
  EGenericObject* log = GameObject(logId);
  m_log = log != nullptr && log->GetType() == ACTOR_OBJECT && log != GetOwner() ? log : nullptr;
  // The effect held so far is destroyed before the pointer is replaced, or it would be left
  // without an owner.
  DestroyActionEffect(m_dust);
  m_dust = dust;
  m_firstStep = firstStep;
  return true;
}
