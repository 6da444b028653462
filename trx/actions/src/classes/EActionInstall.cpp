/*
 * Sets up three kinds of vehicle for work, chosen by vehicle type: a ladder with its supports and
 * basket, a crane with its supports, and a bridge layer that places pontoons one after another.
 * Init resets the shared phase, timer and laid count; Update picks the handler for the type, and
 * that handler advances the phase over many calls. Vehicle state goes through
 * EObjectVehicleServices, and the bridge handler waits there for the install state to change
 * before going on. Other vehicle types abandon the action.
 */
#include "actions/classes/EActionInstall.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EPersonActionServices.h"
#include "baselib/xml/StringTableManager.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/houses/EOpenHouse.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstBoundingBox.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionInstall> kInstallRegistration("EActionInstall");

// The ladder's parts (EObjectVehicleServices::GetLadderPart).
constexpr int kBasketPart = 0;
constexpr int kFirstMovingPart = 1;
constexpr int kSecondMovingPart = 2;
// The bridge layer's door times and how near it must stand, in its 2D
// radii.
constexpr float kBridgeDoorOpenSeconds = 1.8f;
constexpr float kBridgeDoorCloseSeconds = 1.6f;
constexpr float kBridgeReachRadii = 1.5f;
// The last phase of the bridge layer.
constexpr int kLastBridgePhase = 14;

float InstallDistance2D(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

void ShowBridgeBlocked() {
  if (!EObjectGameServices::Get()->IsGameRunning()) return;
  if (const char16_t* text = StringTableManager::GetInstance().FindString(u"ALLM_FGRB_BLOCKED"))
    EPersonActionServices::Get()->AddTickerMessage(text);
}

}  // namespace

EActionInstall::EActionInstall() {
  SetInterruptible(false);
}

bool EActionInstall::Init(EGenericObject* owner, EActor* target) {
  if (!SetOwner(owner) || target == nullptr) return false;
  m_targetId = target->GetID();
  m_phase = 0;
  m_timer = 0.0f;
  m_laidCount = 0;
  return true;
}

int EActionInstall::PontoonCount(float firstExtent) {
  // The extent is a half length, hence the doubling, and a part pontoon is dropped: a full length
  // of 2.9 pontoons gives 2, and one of 0.8 gives 0.
  return static_cast<int>(std::floor(2.0f * firstExtent / kPontoonLength));
}

int EActionInstall::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kAbandonQueue;
  switch (EObjectVehicleServices::Get()->GetVehicleType(owner)) {
    case VT_FIREFIGHTERS_DLK:
      return UpdateLadder(owner);
    case VT_THW_FGRR_BKF:
      return UpdateCrane(owner);
    case VT_THW_FGRB_BLF:
      return UpdateBridgeLayer(owner);
    default:
      return kAbandonQueue;
  }
}

int EActionInstall::UpdateLadder(EGenericObject* owner) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr) return kAbandonQueue;
  if (vehicles->IsLadderInstalled(owner)) return kFinished;
  const bool atItself = target == owner;
  // The window must be within reach just at the start; once phase 0 is over, the distance isn't
  // checked again. A vehicle that is its own target sets up without a building and skips the
  // check.
  if (m_phase == 0 && !atItself) {
    const EGenericObject* basket = vehicles->GetLadderPart(owner, kBasketPart);
    if (basket == nullptr) return kAbandonQueue;
    const OstVector_cl window = target->GetApproachPoint(owner, TARGET_ENTRY_WINDOW, 0, 0);
    if ((window - basket->GetObjectPosition()).GetLength() > kMaxWindowDistance)
      return kAbandonQueue;
  }
  m_timer += StepSeconds();
  switch (m_phase) {
    case 0:
      owner->SetAnimation("dlk_support_out", true, false);
      if (atItself) {
        vehicles->SetLadderTargetBuilding(owner, nullptr);
      } else {
        vehicles->SetLadderTargetBuilding(owner, target);
        if (auto* building = dynamic_cast<EOpenHouse*>(target)) building->SetInstallation(true);
      }
      m_timer = 0.0f;
      m_phase = 1;
      return kRunning;
    case 1:
      if (owner->IsAnimationFinished()) m_phase = 2;
      return kRunning;
    case 2:
      for (int part : {kFirstMovingPart, kSecondMovingPart}) {
        if (EGenericObject* moving = vehicles->GetLadderPart(owner, part))
          moving->SetAnimation("dlk_basket_down", true, false);
      }
      m_timer = 0.0f;
      m_phase = 3;
      return kRunning;
    case 3: {
      EGenericObject* moving = vehicles->GetLadderPart(owner, kFirstMovingPart);
      // Waits for the first moving part alone; if it doesn't exist, the ladder counts as lowered
      // at once.
      if (moving != nullptr && !moving->IsAnimationFinished()) return kRunning;
      vehicles->SetLadderInstalled(owner, true);
      // The lowered basket traces lower: its box follows it down.
      OstBaseEntity_cl* entity = moving != nullptr ? moving->GetEntity() : nullptr;
      if (entity != nullptr && entity->GetCustomTraceBBox() != nullptr) {
        // Both z limits move down by the same amount, so the box keeps its height. The change is
        // made on a copy and handed back through the setter.
        OstBoundingBox_cl box = *entity->GetCustomTraceBBox();
        box.minZ -= kBasketTraceDrop;
        box.maxZ -= kBasketTraceDrop;
        entity->SetCustomTraceBBox(box);
      }
      return kFinished;
    }
    default:
      return kAbandonQueue;
  }
}

int EActionInstall::UpdateCrane(EGenericObject* owner) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (vehicles->AreCraneSupportsOut(owner)) return kFinished;
  if (m_phase == 0) {
    SetInterruptible(false);
    owner->SetAnimation("supports_out", true, false);
    m_phase = 1;
    return kRunning;
  }
  if (m_phase == 1 && owner->IsAnimationFinished()) {
    vehicles->SetCraneSupportsOut(owner, true);
    return kFinished;
  }
  return kRunning;
}

int EActionInstall::UpdateBridgeLayer(EGenericObject* owner) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EScene* scene = EScene::GetInstance();
  EActor* point = scene != nullptr ? scene->GetActor(m_targetId) : nullptr;
  OstVector_cl centre;
  OstMatrix3x3_cl rotation;
  float firstExtent = 0.0f;
  // These checks and the distance check below are repeated on each update, not just in phase 0.
  if (point == nullptr || point->GetType() != ACTOR_BRIDGEINSTALLPOINT ||
      !vehicles->GetBridgeInstallBox(point, centre, rotation, firstExtent))
    return kAbandonQueue;
  // Distance is taken in the plane: a vehicle with a 2D radius of 200 may stand up to 300 from the
  // point.
  if (InstallDistance2D(owner->GetObjectPosition(), point->GetPosition()) >
      kBridgeReachRadii * owner->GetRadius2D())
    return kAbandonQueue;
  const int count = PontoonCount(firstExtent);
  // Read before the switch, so a waiting phase sees the state as it was when the update began.
  // Setting a state and waiting on it are separate phases for that reason: in the same update the
  // wait would still compare the old value.
  const int state = vehicles->GetInstallState(owner);
  m_timer += StepSeconds();
  switch (m_phase) {
    case 0: {
      const bool areaFree = vehicles->IsBridgeAreaFree(point);
      if (vehicles->HasBridge(point) || vehicles->IsBridgeOccupied(point) || !areaFree) {
        if (!areaFree) ShowBridgeBlocked();
        return kAbandonQueue;
      }
      // The vehicle is turned to the bridge's rotation only if that causes no collision where it
      // stands; otherwise it keeps its heading and the laying still starts.
      if (!EObjectRouteServices::Get()->HasCollision(owner, owner->GetObjectPosition(), rotation, 0,
                                                     0.0f)) {
        owner->StartMoving();
        owner->SetRotation(rotation);
        owner->StopMoving();
      }
      vehicles->PlayAnimOpenDoor(owner, DAT_SPECIAL, kBridgeDoorOpenSeconds, nullptr);
      m_timer = 0.0f;
      // From here until the last phase the install commands are off and the point is marked
      // occupied, which makes phase 0 turn away another layer at the same point.
      vehicles->EnableInstallCommands(owner, false);
      vehicles->SetInstallPoint(owner, point);
      vehicles->SetBridgeOccupied(point, true);
      m_phase = 1;
      break;
    }
    case 1:
      if (m_timer >= kBridgeDoorOpenSeconds) m_phase = 2;
      break;
    case 2:
      vehicles->PreparePontoon(owner);
      m_phase = 3;
      break;
    case 3:
      vehicles->SetInstallState(owner, 1);
      m_phase = 4;
      break;
    case 4:
      // States 1 and 2 both belong to this wait, so the phase moves on when the state is neither.
      // Something outside this handler has to change it, or the wait goes on.
      if (state != 1 && state != 2) m_phase = 5;
      break;
    case 5:
      vehicles->PlacePontoon(owner);
      m_phase = 6;
      break;
    case 6:
      vehicles->SetInstallState(owner, 3);
      m_phase = 7;
      break;
    case 7:
      if (state != 3) m_phase = 8;
      break;
    case 8:
      vehicles->SetInstallState(owner, 4);
      m_phase = 9;
      break;
    case 9:
      if (state != 4 && state != 5 && state != 6) m_phase = 10;
      break;
    case 10:
      // A bridge shorter than one pontoon still gets one.
      ++m_laidCount;
      // The loop goes back to phase 3, not 2, so PreparePontoon runs once for the whole bridge.
      // With a count of 3 the laid count goes 1, 2, 3, and the third leads to phase 11.
      m_phase = m_laidCount < count ? 3 : 11;
      break;
    case 11:
      vehicles->SetInstallState(owner, 7);
      m_phase = 12;
      break;
    case 12:
      if (state != 7) m_phase = 13;
      break;
    case 13:
      vehicles->PlayAnimCloseDoor(owner, DAT_SPECIAL, kBridgeDoorCloseSeconds, nullptr);
      m_timer = 0.0f;
      m_phase = 14;
      break;
    case kLastBridgePhase:
      if (m_timer >= kBridgeDoorCloseSeconds) {
        vehicles->SetBridgeLayerInstalled(owner, true);
        vehicles->EnableInstallCommands(owner, true);
        vehicles->ReleaseCrane(owner);
        vehicles->SetInstallPoint(owner, nullptr);
        vehicles->SetBridgeOccupied(point, false);
        vehicles->SetBridgeInstalled(point);
        return kFinished;
      }
      break;
    default:
      break;
  }
  return kRunning;
}

void EActionInstall::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
}

bool EActionInstall::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteInt(m_phase);
  serializer.WriteFloat(m_timer);
  serializer.WriteInt(m_laidCount);
  return !serializer.Failed();
}

bool EActionInstall::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t targetId = -1, phase = 0, laidCount = 0;
  float timer = 0.0f;
  serializer.ReadInt(&targetId);
  serializer.ReadInt(&phase);
  serializer.ReadFloat(&timer);
  serializer.ReadInt(&laidCount);
  // Values go into locals first, so a rejected record leaves this class's own fields untouched. A
  // phase above 14 would land in the bridge handler's default case and keep running without end,
  // and a NaN timer would never pass a >= test.
  if (serializer.Failed() || phase < 0 || phase > kLastBridgePhase || laidCount < 0 ||
      !std::isfinite(timer))
    return false;
  m_targetId = targetId;
  m_phase = phase;
  m_timer = timer;
  m_laidCount = laidCount;
  return true;
}
