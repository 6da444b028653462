/*
 * Makes an owner use the equipment in its hands on a target, such as shears, chainsaw, axe, hose,
 * jump pad or road block. The first Update goes to FirstStep, which checks the conditions and
 * starts animation and sound, or ends the action at once. Later updates run the road block phases,
 * lay the jump pad, swing the axe or count time until Done applies the result. The equipment held
 * at the moment selects the jump pad and road block branches, while the tool remembered by Init
 * decides the axe swings and the result. Effects, unfinished road blocks and the sound are given
 * up in the destructor.
 */
#include "actions/classes/EActionUseEquipment.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "classes/ActionParticleEffects.h"
#include "classes/PersonActionSupport.h"
#include "classes/VehicleActionSupport.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/EPersonServices.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/math/OstMath.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/GroundHeight.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <vector>

using vehicle_actions::GameObject;
using vehicle_actions::IsPerson;
using vehicle_actions::IsVehicle;
using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionUseEquipment> kUseEquipmentRegistration("EActionUseEquipment");

const char* const kShearsSound = "mod:Audio/FX/Shears.wav";
const char* const kChainsawStart = "mod:Audio/FX/equipment/chainsaw01.wav";
const char* const kChainsawLoop = "mod:Audio/FX/equipment/chainsaw02.wav";
const char* const kAxeSound = "mod:Audio/FX/equipment/axe01.wav";
const char* const kRoadBlockSound = "mod:/Audio/FX/equipment/Roadblock01.wav";
constexpr int kJumpPadTerrainClass = 10;
// Where the tool's chips fly, in the owner's axes (at a building's door
// higher and further on).
const OstVector_cl kToolTip(40.0f, 0.0f, 70.0f);
const OstVector_cl kDoorToolTip(60.0f, 0.0f, 90.0f);

int EquipmentOf(EGenericObject& owner) {
  return static_cast<int>(owner.GetHeldEquipment());
}

// Callers cast to EOpenHouse with static_cast on the strength of this answer, so both the type
// number and the class are checked.
bool IsBuilding(const EGenericObject& object) {
  return object.GetType() == ACTOR_OPEN_HOUSE &&
         dynamic_cast<const EOpenHouse*>(&object) != nullptr;
}

// The excess vector's length from the owner to the target's collision
// boxes; "out of reach" without a box to measure against.
float ExcessTo(EGenericObject& owner, EGenericObject& target) {
  OstVector_cl excess(0.0f, 0.0f, 0.0f);
  float distance = 0.0f;
  // If the route service gives no answer, the plain distance between owner and target is used
  // instead.
  if (!EObjectRouteServices::Get()->GetDistanceToObject(&target, owner.GetObjectPosition(), excess,
                                                        distance, 0)) {
    return owner.GetDistanceTo(target);
  }
  return excess.GetLength();
}

// A hidden scene object from the prototype at the owner's place with the
// rotation; null without the prototype.
EGenericObject* AddEquipmentObject(const char* path, const OstVector_cl& position,
                                   const OstMatrix3x3_cl& rotation) {
  EScene* scene = EScene::GetInstance();
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(path);
  if (scene == nullptr || prototype == nullptr) return nullptr;
  auto* object = new EGenericObject(ACTOR_OBJECT, prototype);
  // From here on the object is in the scene, so the caller has to remove it again or mean it to
  // stay. Showing or hiding it is also left to the caller.
  scene->AddActor(object, false);
  object->SetPlacement(PLACEMENT_NONE);
  object->SetPositionAndRotation(position, rotation);
  object->SetPositionOffset(position.z);
  return object;
}

// Whether the scene still holds the connection (compared by address only:
// a connection removed elsewhere, with the person at its end, is not read).
bool IsLiveHose(const EScene& scene, const ESceneFireHose* hose) {
  const EScene::FireHoseMap& hoses = scene.GetFireHoses();
  for (auto* node = hoses.GetFirst(); node != nullptr; node = hoses.GetNext(node)) {
    if (node->GetValue() == hose) return true;
  }
  return false;
}

// The pointer is taken by reference and comes back null, so a second call does nothing.
void DeleteFromScene(EGenericObject*& object) {
  if (object == nullptr) return;
  if (EScene* scene = EScene::GetInstance()) scene->DeleteActor(object);
  object = nullptr;
}

}  // namespace

// Both road block objects are deleted if the action ends early. A finished block survives because
// RoadBlockStep has set m_roadBlockTest to null by then.
EActionUseEquipment::~EActionUseEquipment() {
  DestroyActionEffect(m_splinters);
  DestroyActionEffect(m_sawdust);
  DeleteFromScene(m_roadBlock);
  DeleteFromScene(m_roadBlockTest);
  EObjectSoundServices::Get()->StopSample(m_sound);
}

bool EActionUseEquipment::Init(EGenericObject* owner, EGenericObject* target, int childId,
                               float timeSec) {
  if (!SetOwner(owner) || owner == nullptr || target == nullptr) return false;
  m_duration = timeSec;
  m_elapsed = 0.0f;
  m_swing = true;
  m_targetId = target->GetID();
  m_childId = childId;
  // Kept apart from the equipment in hand, so that Done can apply the right result even if the
  // owner holds something else by then.
  m_tool = EquipmentOf(*owner);
  m_roadBlock = m_roadBlockTest = nullptr;
  m_roadBlockPhase = 0;
  // A jump pad is accepted only for an open house whose jump pad state is 0.
  if (m_tool == EQUIP_JUMPPAD) {
    SetInterruptible(false);
    const auto* house = dynamic_cast<const EOpenHouse*>(target);
    if (house == nullptr || target->GetType() != ACTOR_OPEN_HOUSE) return false;
    if (house->GetJumppadState() != 0) return false;
  }
  return true;
}

int EActionUseEquipment::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  // The target is looked up by id at each step, so one that has gone from the scene ends the
  // action quietly instead of leaving a stale pointer.
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr) {
    SetIdleAnimationOf(owner);
    return kFinished;
  }
  const int equipment = EquipmentOf(*owner);
  if (m_firstStep) {
    const int result = FirstStep(*owner, *target, equipment);
    // Cleared whatever the result is, so the reach checks and starting sounds happen once.
    m_firstStep = false;
    return result;
  }
  if (equipment == EQUIP_JUMPPAD && owner->IsAnimationFinished()) {
    LayJumpPad(*owner, *target);
    return kFinished;
  }
  // Phase 2 takes the equipment away from the owner, so the test on m_roadBlockTest is what
  // carries the action on into phase 3. The timer below plays no part for road blocks.
  if (equipment == EQUIP_ROADBLOCK || m_roadBlockTest != nullptr) return RoadBlockStep(*owner);
  if (m_tool == EQUIP_FIREAXE && owner->IsAnimationFinished()) Swing(*owner, *target);
  m_elapsed += StepSeconds();
  // The first step returns before the timer, so even a duration of 0 needs a second update to get
  // to Done.
  if (m_elapsed < m_duration) return kRunning;
  return Done(*owner, *target);
}

int EActionUseEquipment::FirstStep(EGenericObject& owner, EGenericObject& target, int equipment) {
  EObjectSoundServices* sounds = EObjectSoundServices::Get();
  switch (equipment) {
    case EQUIP_FIRE_EXTINGUISHER:
    case EQUIP_FLASHGRENADE:
      // Nothing to start for these two: the action just lets its time run out.
      return kRunning;
    case EQUIP_SHEARS:
      if (owner.GetDistanceTo(target) > kReach) return kAbandonQueue;
      owner.SetAnimation("usescissors", true, false);
      // Only a vehicle has a slice animation and gets the sound, and the action cannot be
      // interrupted while it is being cut.
      if (IsVehicle(&target)) {
        SetInterruptible(false);
        EObjectVehicleServices::Get()->PlayChildAnimation(&target, "slice");
        m_sound = sounds->PlaySample3D(kShearsSound, target.GetObjectPosition(), true);
      }
      return kRunning;
    case EQUIP_CHAINSAW:
      // Measured to the target's collision boxes, unlike the shears' plain distance. Being out of
      // reach finishes this action without giving up the queue.
      if (ExcessTo(owner, target) > kReach) return kFinished;
      owner.SetAnimation("usesaw", true, false);
      if (m_sawdust == nullptr) {
        m_sawdust = CreateActionEffect(kSawdustEffect);
        if (m_sawdust != nullptr) {
          // The offset is turned into the owner's direction: an unrotated owner at (100, 200, 0)
          // has the sawdust at (140, 200, 70).
          m_sawdust->SetPosition(owner.GetObjectPosition() + owner.GetObjectRotation() * kToolTip);
        }
      }
      m_sound =
          sounds->PlaySample3DAndReplace(kChainsawStart, kChainsawLoop, target.GetObjectPosition());
      return kRunning;
    case EQUIP_JUMPPAD:
      if (!JumpPadFits(owner, target)) return kAbandonQueue;
      owner.SetAnimation("putobj03", true, false);
      return kRunning;
    case EQUIP_ROADBLOCK:
      // Nothing is laid yet. This only creates the hidden objects, and RoadBlockStep takes over at
      // the next update.
      PrepareRoadBlock(owner);
      return kRunning;
    case EQUIP_FIREHOSE:
      return UseHose(owner, target);
    case EQUIP_FIREAXE:
      return FirstStepAxe(owner, target);
    default:
      SetIdleAnimationOf(&owner);
      return kRunning;
  }
}

// For a building the reach is measured to a door, for anything else to the target's collision
// boxes. A child id that is not a door is reset to 0, which here and in Done means the entrance
// door.
int EActionUseEquipment::FirstStepAxe(EGenericObject& owner, EGenericObject& target) {
  const bool building = IsBuilding(target);
  float excess = 0.0f;
  if (building) {
    auto& house = static_cast<EOpenHouse&>(target);
    if (m_childId != 0 && !house.IsDoor(m_childId)) m_childId = 0;
    OstVector_cl door(0.0f, 0.0f, 0.0f);
    house.GetChildPosition(door, m_childId != 0 ? m_childId : house.GetEntranceDoorID());
    OstVector_cl d = door - owner.GetObjectPosition();
    // Height is left out, so a door 30 and 40 units away on the ground and 90 up counts as 50
    // away.
    d.z = 0.0f;
    excess = d.GetLength();
  } else {
    // A burning object is not chopped, but a building is not tested for fire.
    if (target.IsBurning()) return kAbandonQueue;
    excess = ExcessTo(owner, target);
  }
  if (excess > kReach) return kFinished;
  owner.SetAnimation(building ? "useaxedoor" : "useaxe", true, false);
  return kRunning;
}

// Works as a switch: a target with a live hose loses it, and a target without one gets a new
// connection to the owner. Either way it is done in a single step.
int EActionUseEquipment::UseHose(EGenericObject& owner, EGenericObject& target) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || owner.GetDistanceTo(target) > kHoseReach) return kAbandonQueue;
  ESceneFireHose* held = target.GetFireHose();
  // The hose may have been removed elsewhere while the target still points to it. It has to be
  // checked against the scene's list before its id is read below.
  if (held != nullptr && !IsLiveHose(*scene, held)) {
    target.SetFireHose(nullptr);
    held = nullptr;
  }
  if (ESceneFireHose* hose = held) {
    // The target lets go of the hose before the scene removes it, so its pointer does not outlast
    // the object. The id is still read from the local pointer.
    target.ClearFlag(OF_HAS_HOSE);
    target.SetFireHose(nullptr);
    scene->RemoveFireHose(hose->GetID());
    return kFinished;
  }
  target.SetFlag(OF_HAS_HOSE);
  ESceneFireHose* hose = scene->AddFireHose(&owner, &target);
  // The target keeps the pointer only if the scene finds the very same hose under its id.
  if (hose != nullptr && scene->GetFireHose(hose->GetID()) == hose) {
    target.SetFireHose(hose);
  }
  return kFinished;
}

// Called each time an axe animation has ended, and alternates between the two halves of a stroke.
// FirstStepAxe plays the first half and Init sets m_swing, so the first call is a hit with sound
// and splinters; the next one goes back to the first half.
void EActionUseEquipment::Swing(EGenericObject& owner, EGenericObject& target) {
  const bool building = IsBuilding(target);
  if (m_swing) {
    m_sound =
        EObjectSoundServices::Get()->PlaySample3D(kAxeSound, target.GetObjectPosition(), false);
    // The effect is created at the first hit and only restarted afterwards, so it keeps the place
    // and rotation it was given then.
    if (m_splinters != nullptr) {
      m_splinters->Restart();
    } else if ((m_splinters = CreateActionEffect(kSplintersEffect)) != nullptr) {
      const OstMatrix3x3_cl& rotation = owner.GetObjectRotation();
      m_splinters->SetPosition(owner.GetObjectPosition() +
                               rotation * (building ? kDoorToolTip : kToolTip));
      m_splinters->SetRotationMatrix(rotation);
    }
    owner.SetAnimation(building ? "useaxedoor2" : "useaxe2", true, false);
    m_swing = false;
  } else {
    owner.SetAnimation(building ? "useaxedoor" : "useaxe", true, false);
    m_swing = true;
  }
}

int EActionUseEquipment::Done(EGenericObject& owner, EGenericObject& target) {
  SetIdleAnimationOf(&owner);
  switch (m_tool) {
    case EQUIP_SHEARS: {
      // This return skips StopSample below, but FirstStep starts the shears' sound only for a
      // vehicle.
      if (!IsVehicle(&target)) return kAbandonQueue;
      EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
      if (vehicles->HasEnclosedPerson(&target)) {
        // The person is taken out while the vehicle's record of it is still in place; name and
        // flag are changed afterwards.
        FreeEnclosedPerson(owner, target);
        vehicles->SetEnclosedPersonName(&target, "");
        target.ClearFlag(OF_PERSON_ENCLOSED);
      }
      break;
    }
    case EQUIP_CHAINSAW:
    case EQUIP_FIREAXE:
      if ((target.GetObjectFlags() & OF_CUTABLE) != 0) {
        // The direction handed over points from the owner to the target with length 1: for an
        // offset of (300, 400, 0) it is (0.6, 0.8, 0).
        OstVector_cl d = target.GetObjectPosition() - owner.GetObjectPosition();
        d.Normalize();
        target.PushActionTreeChopped(ACTION_NEWLIST, d);
      } else if (m_tool == EQUIP_FIREAXE && IsBuilding(target)) {
        auto& house = static_cast<EOpenHouse&>(target);
        const int entrance = house.GetEntranceDoorID();
        // Both 0 and the entrance's own id lead to the entrance. Any other id has passed the door
        // check in FirstStepAxe.
        const int door = m_childId == 0 || m_childId == entrance ? entrance : m_childId;
        house.PushActionDoorSplinter(ACTION_NEWLIST, door);
      }
      break;
    default:
      SetIdleAnimationOf(&owner);
      break;
  }
  EObjectSoundServices::Get()->StopSample(m_sound);
  return kFinished;
}

// Puts the person at a free spot near the vehicle's shears door. If none is found, the approach
// point itself is used and a line is logged, so the person gets out in either case.
void EActionUseEquipment::FreeEnclosedPerson(EGenericObject& owner, EGenericObject& vehicle) {
  EPerson* person = AsPerson(EObjectVehicleServices::Get()->FindEnclosedPerson(&vehicle));
  if (person == nullptr) return;
  person->Show();
  OstVector_cl p = vehicle.GetApproachPoint(&owner, TARGET_SHEARSDOOR, 0, 0);
  p.z = ::GetGroundHeight(p.x, p.y);
  bool found = false;
  // Widens the search in steps of 50 from 100 to 500, at most nine tries, and stops at the first
  // success. Each try starts again from the same point with a fresh copy, so a failed one cannot
  // shift it.
  for (float radius = 100.0f; radius <= 500.0f && !found; radius += 50.0f) {
    OstVector_cl candidate = p;
    if (EObjectRouteServices::Get()->FindFreePosition(person, candidate, radius, 0.5f, 0)) {
      p = candidate;
      found = true;
    }
  }
  if (!found) BLGetConsole()->PrintLog("?No free position found to place enclosed person");
  person->SetVehicle(nullptr);
  person->SetPosition(p);
  // Has to follow SetPosition, because the spot is placed where the person is now.
  if (person->HasBloodPuddle()) {
    EPersonServices::Get()->PlaceBloodSpot(*person, person->GetObjectPosition(), 32.0f, 60.0f,
                                           false);
  }
}

// Tries the place with a hidden test object in the rotation the building wants. The owner stands
// on that place and is not counted; any other hit means there is no room. Once the test object
// exists the code has no early return, so it is taken out of the scene again whatever the result.
bool EActionUseEquipment::JumpPadFits(EGenericObject& owner, EGenericObject& house) {
  auto* building = dynamic_cast<EOpenHouse*>(&house);
  EScene* scene = EScene::GetInstance();
  if (building == nullptr || scene == nullptr) return false;
  EGenericObject* test = AddEquipmentObject(kJumpPadTestPrototype, owner.GetObjectPosition(),
                                            building->GetJumppadTargetRotation());
  if (test == nullptr) return false;
  test->Hide();
  test->SetTerrainClass(kJumpPadTerrainClass);
  EObjectRouteServices* route = EObjectRouteServices::Get();
  route->UpdateObject(test);
  std::vector<EActor*> hits;
  route->FindCollisions(test, test->GetObjectPosition(), test->GetObjectRotation(), 0.0f, hits, 0,
                        0.0f);
  bool fits = true;
  for (EActor* hit : hits) fits = fits && hit == &owner;
  scene->RemoveActor(test);
  return fits;
}

void EActionUseEquipment::LayJumpPad(EGenericObject& owner, EGenericObject& house) {
  auto* building = dynamic_cast<EOpenHouse*>(&house);
  // The equipment is used up first, before it is known whether a pad can be created.
  owner.RemoveEquipment();
  if (building == nullptr) return;
  EGenericObject* pad = AddEquipmentObject(kJumpPadPrototype, owner.GetObjectPosition(),
                                           building->GetJumppadTargetRotation());
  if (pad == nullptr) return;
  pad->Show();
  ERouteFinderServices::Get()->RemoveObject(pad);
  // The rest is the pad's own action, with the house as its partner, so this action can finish at
  // once.
  pad->PushActionJumppadBlowup(ACTION_NEWLIST, &house);
}

// Turns the owner towards a nearby path and creates the road block objects in front of it. Without
// a path, or without room to turn, the owner's present rotation is used and the block is prepared
// all the same.
void EActionUseEquipment::PrepareRoadBlock(EGenericObject& owner) {
  EScene* scene = EScene::GetInstance();
  const OstVector_cl at = owner.GetObjectPosition();
  bool found = false;
  float best = 0.0f;
  OstVector_cl direction(0.0f, 0.0f, 0.0f);
  if (const EScene::ActorMap* paths = scene != nullptr ? scene->GetActorMap(ACTOR_PATH) : nullptr) {
    for (auto* node = paths->GetFirst(); node != nullptr; node = paths->GetNext(node)) {
      const auto* path = dynamic_cast<const EPath*>(node->GetValue());
      // A path without points has no nearest point to measure to.
      if (path == nullptr || path->GetPolygon().GetNumPoints() == 0) continue;
      const OstVector_cl nearest = path->GetNearestPoint(at);
      // The lowest score wins, and speed counts in a path's favour: one 100 away with speed 8
      // scores 20 and beats one 50 away with speed 1, which scores 40. Scores can be negative, so
      // found marks the first candidate rather than a starting value.
      const float score = (nearest - at).GetLength() - 10.0f * path->GetSpeed();
      if (!found || score < best) {
        found = true;
        best = score;
        direction = nearest - at;
      }
    }
  }
  if (found) {
    const OstMatrix3x3_cl before = owner.GetObjectRotation();
    OstMatrix3x3_cl facing;
    // The factor turns radians into degrees: a direction of (0, 50) gives 90.
    Ostra::Math.EulerToMatrix(std::atan2(direction.y, direction.x) * 57.29578f, 0.0f, 0.0f, facing);
    owner.SetRotation(facing);
    // Only a probe of whether the owner fits with its new rotation. The position found is not
    // used; the owner stays where it is or gets its old rotation back.
    OstVector_cl free = at;
    if (!EObjectRouteServices::Get()->FindFreePosition(&owner, free, 10.0f, 0.5f, 0)) {
      BLGetConsole()->PrintLog("?Could not rotate owner to face against path dir");
      owner.SetRotation(before);
    }
  } else {
    BLGetConsole()->PrintLog("?no path found for roadblock use.");
  }
  const OstMatrix3x3_cl& rotation = owner.GetObjectRotation();
  // The first column is the owner's own x axis, so an unrotated owner at (100, 100) gets the block
  // at (120, 100).
  const OstVector_cl place = at + rotation.GetColumn(0) * 20.0f;
  // Two objects share the place: m_roadBlock plays the rollout and is then deleted, while
  // m_roadBlockTest serves for the collision checks and ends up as the standing block.
  m_roadBlock = AddEquipmentObject(kRoadBlockPrototype, place, rotation);
  m_roadBlockTest = AddEquipmentObject(kRoadBlockTestPrototype, place, rotation);
  if (m_roadBlock != nullptr) m_roadBlock->Hide();
  if (m_roadBlockTest != nullptr) m_roadBlockTest->Hide();
  m_roadBlockPhase = 1;
}

// Only vehicles that are not wrecked hold up the laying; persons and other objects are ignored.
// Without the test object nothing can be measured and the place counts as free.
bool EActionUseEquipment::VehicleOnRoadBlock() {
  if (m_roadBlockTest == nullptr) return false;
  std::vector<EActor*> hits;
  EObjectRouteServices::Get()->FindCollisions(m_roadBlockTest, m_roadBlockTest->GetObjectPosition(),
                                              m_roadBlockTest->GetObjectRotation(), 0.0f, hits, 0,
                                              0.0f);
  for (EActor* hit : hits) {
    auto* vehicle = dynamic_cast<EGenericObject*>(hit);
    if (IsVehicle(vehicle) && !EObjectVehicleServices::Get()->IsWrecked(vehicle)) return true;
  }
  return false;
}

// Phase 1 waits until no vehicle is in the way, phase 2 waits for the owner's animation and checks
// again, and phase 3 waits for the rollout to end. A vehicle that arrives during phase 2 sends the
// action back to phase 1 with the equipment still in hand.
int EActionUseEquipment::RoadBlockStep(EGenericObject& owner) {
  // Neither object could be created, so there is nothing to lay.
  if (m_roadBlock == nullptr && m_roadBlockTest == nullptr) return kFinished;
  // The test object is shown just for the length of a check, and for good only in phase 3. Doing
  // nothing on null lets the phases run with the rollout object alone.
  auto showTest = [this](bool show) {
    if (m_roadBlockTest == nullptr) return;
    if (show) {
      m_roadBlockTest->Show();
    } else {
      m_roadBlockTest->Hide();
    }
  };
  switch (m_roadBlockPhase) {
    case 1:
      showTest(true);
      if (!VehicleOnRoadBlock()) {
        owner.SetAnimation("putobj03", true, false);
        m_roadBlockPhase = 2;
      }
      showTest(false);
      return kRunning;
    case 2:
      if (!owner.IsAnimationFinished()) return kRunning;
      showTest(true);
      if (VehicleOnRoadBlock()) {
        SetIdleAnimationOf(&owner);
        m_roadBlockPhase = 1;
      } else {
        owner.RemoveEquipment();
        SetIdleAnimationOf(&owner);
        if (m_roadBlock != nullptr) {
          m_roadBlock->Show();
          m_roadBlock->SetAnimation("rollout", true, false);
        }
        EObjectSoundServices::Get()->PlaySample3D(kRoadBlockSound, owner.GetObjectPosition(),
                                                  false);
        m_roadBlockPhase = 3;
        // The equipment is gone by now, and an interruption would delete both objects, leaving the
        // owner with neither the equipment nor a block.
        SetInterruptible(false);
      }
      showTest(false);
      return kRunning;
    case 3:
      if (m_roadBlock != nullptr && !m_roadBlock->IsAnimationFinished()) return kRunning;
      // The standing block is shown before the rolled out one is deleted, so one of them is there
      // throughout.
      showTest(true);
      DeleteFromScene(m_roadBlock);
      // The standing road block stays on the map.
      m_roadBlockTest = nullptr;
      return kFinished;
    default:
      return kRunning;
  }
}

void EActionUseEquipment::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
  callback.Parameters[1].iValue = m_childId;
  callback.Parameters[2].iValue = m_tool;
}

// Plays the sound again after loading. The stored m_sound serves only as a sign that there was
// one, with 0 for none; for these tools it is replaced by the handle of the new sample.
void EActionUseEquipment::RestartSound(EGenericObject& owner, EGenericObject* target) {
  if (m_sound == 0) return;
  const OstVector_cl at =
      target != nullptr ? target->GetObjectPosition() : owner.GetObjectPosition();
  EObjectSoundServices* sounds = EObjectSoundServices::Get();
  switch (EquipmentOf(owner)) {
    case EQUIP_SHEARS:
      m_sound = sounds->PlaySample3D(kShearsSound, at, true);
      break;
    case EQUIP_CHAINSAW:
      m_sound = sounds->PlaySample3DAndReplace(kChainsawStart, kChainsawLoop, at);
      break;
    case EQUIP_FIREAXE:
      m_sound = sounds->PlaySample3D(kAxeSound, at, false);
      break;
    default:
      break;
  }
}

bool EActionUseEquipment::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_duration);
  serializer.WriteFloat(m_elapsed);
  serializer.WriteBool(m_firstStep);
  serializer.WriteInt(m_targetId);
  serializer.WriteInt(m_childId);
  // Objects are written as ids, with -1 for none, because pointers mean nothing in another
  // session.
  serializer.WriteInt(m_roadBlock != nullptr ? m_roadBlock->GetID() : -1);
  serializer.WriteInt(m_roadBlockTest != nullptr ? m_roadBlockTest->GetID() : -1);
  serializer.WriteInt(m_sound);
  WriteActionEffect(serializer, m_splinters);
  WriteActionEffect(serializer, m_sawdust);
  serializer.WriteBool(m_swing);
  serializer.WriteInt(m_tool);
  serializer.WriteInt(m_roadBlockPhase);
  return !serializer.Failed();
}

bool EActionUseEquipment::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  float duration = 0.0f, elapsed = 0.0f;
  bool firstStep = true, swing = true;
  int targetId = -1, childId = 0, roadBlockId = -1, roadBlockTestId = -1, sound = 0, tool = 0,
      phase = 0;
  serializer.ReadFloat(&duration);
  serializer.ReadFloat(&elapsed);
  serializer.ReadBool(&firstStep);
  serializer.ReadInt(&targetId);
  serializer.ReadInt(&childId);
  serializer.ReadInt(&roadBlockId);
  serializer.ReadInt(&roadBlockTestId);
  serializer.ReadInt(&sound);
  if (serializer.Failed()) return false;
  ParticleEffect* splinters = nullptr;
  ParticleEffect* sawdust = nullptr;
  // Effects read from the record are held only by these locals until the end, so a refusal from
  // here on has to destroy them or they would be left over.
  auto refuse = [&]() {
    DestroyActionEffect(splinters);
    DestroyActionEffect(sawdust);
    return false;
  };
  if (!ReadActionEffect(serializer, splinters, kSplintersEffect)) return refuse();
  if (!ReadActionEffect(serializer, sawdust, kSawdustEffect)) return refuse();
  serializer.ReadBool(&swing);
  serializer.ReadInt(&tool);
  serializer.ReadInt(&phase);
  // An infinite duration would never run out, and the phases in use are 0 to 3.
  if (serializer.Failed() || !std::isfinite(duration) || !std::isfinite(elapsed) || phase < 0 ||
      phase > 3) {
    return refuse();
  }
  m_duration = duration;
  m_elapsed = elapsed;
  m_firstStep = firstStep;
  m_targetId = targetId;
  m_childId = childId;
  // The road blocks are plain objects of the scene that the action deletes
  // when it ends: an id of any other object (the owner, the target, a
  // person or vehicle) is not taken.
  auto roadBlock = [&](int id) {
    EGenericObject* object = GameObject(id);
    const bool plain = object != nullptr && object->GetType() == ACTOR_OBJECT &&
                       object != GetOwner() && id != targetId;
    return plain ? object : nullptr;
  };
  m_roadBlock = roadBlock(roadBlockId);
  m_roadBlockTest = roadBlock(roadBlockTestId);
  // If both ids named one object, the destructor would delete it twice, since DeleteFromScene
  // clears just the pointer it is given.
  if (m_roadBlock == m_roadBlockTest) m_roadBlockTest = nullptr;
  // The effects held so far are given up only now that the new record has been accepted.
  DestroyActionEffect(m_splinters);
  DestroyActionEffect(m_sawdust);
  m_splinters = splinters;
  m_sawdust = sawdust;
  m_swing = swing;
  m_tool = tool;
  m_roadBlockPhase = phase;
  m_sound = sound;
  // Comes last because it reads m_sound and the target id set above. If the target is gone, the
  // sound plays at the owner.
  if (EGenericObject* owner = GetOwner()) RestartSound(*owner, GameObject(m_targetId));
  return true;
}
