// The turntable ladder's step: the part chain from the vehicle up to the
// basket, the level basket, the person in it (who falls out when injured),
// the basket cannon's jet, the automatic extinguishing, and the placement
// of the parts on the drawn vehicle.
#include "actions/base/ActionTypes.h"
#include "actions/classes/EWaterJet.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/persons/EPerson.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/Ostra.h"
#include "roles/EVehicleRoleDLK.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

// Named, not anonymous: the library builds its sources in unity files.
namespace ladder_update {

// GetApproachPoint takes the second value for houses and open houses and the first for the other
// burning candidates.
constexpr int kTargetAny = 0;
constexpr int kTargetDlkExtinguish = 24;
// The nozzle sits this far short of the cannon model's front, and this far
// below the cannon's origin while the game runs (the drawn pose uses the
// full front and 100).
constexpr float kNozzleInset = 35.0f;
constexpr float kNozzleDrop = 107.0f;
constexpr float kDrawnNozzleDrop = 100.0f;
// A person who leads another stands turned by this much in the basket.
constexpr float kLeaderTurn = -90.0f;

// Splits the rotation into its three angles and rebuilds it from the heading alone: heading 30,
// pitch 5, roll 2 becomes 30, 0, 0. The result's vertical axis is the world's, which is what keeps
// a raised basket from tipping.
OstMatrix3x3_cl HeadingOnly(const OstMatrix3x3_cl& rotation) {
  float heading = 0.0f, pitch = 0.0f, roll = 0.0f;
  Ostra::Math.MatrixToEuler(rotation, heading, pitch, roll);
  OstMatrix3x3_cl m;
  Ostra::Math.EulerToMatrix(heading, 0.0f, 0.0f, m);
  return m;
}

// Put down where the person's placement puts it near the point, at a free
// spot within the fall-out radius when there is one, and entered again as
// an obstacle.
void PutDown(EGenericObject& person, const OstVector_cl& from) {
  person.SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
  OstVector_cl position = from;
  OstMatrix3x3_cl rotation = person.GetObjectRotation();
  person.ComputePlacement(position, rotation);
  EObjectRouteServices* route = EObjectRouteServices::Get();
  // The search works on a copy, so when it finds no free spot the person stays at the placement
  // computed above instead of at whatever the failed call left behind.
  OstVector_cl free = position;
  if (route->FindFreePosition(&person, free, EVehicleRoleDLK::kFallOutRadius,
                              EVehicleRoleDLK::kFallOutMargin, 0))
    position = free;
  person.SetPositionAndRotation(position, rotation);
  route->UpdateObject(&person);
}

// Null and actors of another type both give null, so callers can pass a led or carried object
// without testing it first.
EPerson* AsPerson(EGenericObject* object) {
  return object != nullptr && object->GetType() == ACTOR_PERSON ? dynamic_cast<EPerson*>(object)
                                                                : nullptr;
}

}  // namespace ladder_update

// A rocking vehicle without an entity falls back to the object's rotation.
OstMatrix3x3_cl EVehicleRoleDLK::CurrentRotation() const {
  const EVehicle& vehicle = GetVehicle();
  const OstBaseEntity_cl* entity = vehicle.GetEntity();
  return vehicle.IsRocking() && entity != nullptr ? entity->GetRotationMatrix()
                                                  : vehicle.GetObjectRotation();
}

// Builds the positions from the vehicle outwards, each from the one before, so a change in one
// link moves everything beyond it. With all rotations at identity, m_l1ToL2.x = 300, m_l2ToL3.x =
// 200 and m_lengthL3 = 500 put the ladder's end 1000 beyond l1 along x. It reads members but
// changes nothing, so the game step and the drawn pose can both use it with their own position and
// rotation.
EVehicleRoleDLK::Chain EVehicleRoleDLK::ComputeChain(const OstVector_cl& position,
                                                     const OstMatrix3x3_cl& rotation,
                                                     const OstMatrix3x3_cl& level) const {
  const OstMatrix3x3_cl& b = m_turntableRotation;
  const OstMatrix3x3_cl ladder = rotation * b * m_ladderRotation;
  Chain chain;
  chain.l1 = position + rotation * (m_baseLink + b * (m_ladderRotation * m_baseToL1));
  chain.l2 = chain.l1 + ladder * m_l1ToL2;
  chain.l3 = chain.l2 + ladder * m_l2ToL3;
  const OstVector_cl end = chain.l3 + ladder * OstVector_cl(m_lengthL3, 0.0f, 0.0f);
  // m_ladderRotation is left out from here on: raising the ladder carries the basket and the
  // cannon along but does not tip them.
  chain.basket = end + b * (level * m_basketOffset);
  chain.cannon = chain.basket + b * (level * m_basketToCannon);
  chain.base = position + rotation * m_baseLink;
  return chain;
}

// The three segments share one rotation because they slide along the same axis; their positions
// alone differ. The cannon is left to the callers, which give it different rotations.
void EVehicleRoleDLK::PlaceChain(const Chain& chain, const OstMatrix3x3_cl& rotation,
                                 const OstMatrix3x3_cl& level) {
  const OstMatrix3x3_cl turned = rotation * m_turntableRotation;
  const OstMatrix3x3_cl ladder = turned * m_ladderRotation;
  if (EGenericObject* basket = m_parts[kBasket].object)
    basket->SetPositionAndRotation(chain.basket, level * m_turntableRotation * m_basketRotation);
  // Indexed by i - kL1, so kL1, kL2 and kL3 have to stay consecutive and in this order in the Part
  // enum.
  const OstVector_cl* segments[] = {&chain.l1, &chain.l2, &chain.l3};
  for (int i = kL1; i <= kL3; ++i) {
    if (EGenericObject* segment = m_parts[i].object)
      segment->SetPositionAndRotation(*segments[i - kL1], ladder);
  }
  if (EGenericObject* base = m_parts[kBase].object)
    base->SetPositionAndRotation(chain.base, turned);
}

// The order matters: the chain comes first because everything else is placed from it, then the
// person, then the nozzle the jet starts from, then the jet, and the cannon last.
bool EVehicleRoleDLK::Update() {
  EVehicle& vehicle = GetVehicle();
  if (vehicle.IsDestroyed()) return true;
  const OstVector_cl& position = vehicle.GetObjectPosition();
  const OstMatrix3x3_cl rotation = CurrentRotation();
  // A raised basket stays level on a slope.
  const OstMatrix3x3_cl level =
      m_installed && (m_uplifted || m_uplifting) ? ladder_update::HeadingOnly(rotation) : rotation;
  const Chain chain = ComputeChain(position, rotation, level);
  if (EPerson* person = GetBasketPerson()) UpdateBasketPerson(*person, chain.basket, level);

  const OstMatrix3x3_cl& b = m_turntableRotation;
  // The nozzle lies along the cannon's x axis: a model 100 long puts it 65 in front of the
  // cannon's origin, then 107 lower. The cannon rotation used here is the one left by the previous
  // step, since the aiming follows below.
  m_nozzle = chain.cannon + (rotation * b * m_cannonRotation * OstVector_cl(1.0f, 0.0f, 0.0f)) *
                                (ModelLength(kCannon) - ladder_update::kNozzleInset);
  m_nozzle.z -= ladder_update::kNozzleDrop;
  PlaceChain(chain, rotation, level);
  // Runs before the cannon is placed because it may change m_cannonRotation, either by aiming or
  // by resetting it when there is no target.
  UpdateCannonJet(chain.cannon);
  if (EGenericObject* cannon = m_parts[kCannon].object)
    cannon->SetPositionAndRotation(chain.cannon, level * b * m_cannonRotation);

  // The person is fetched again because UpdateBasketPerson may have taken it out in this same
  // step. The idle test keeps the automatic search from replacing an action the person is already
  // carrying out.
  if (m_autoExtinguish && m_installed && m_uplifted && GetInstallTarget() == nullptr) {
    EPerson* person = GetBasketPerson();
    if (person != nullptr && person->IsIdle()) AutoExtinguish();
  }
  return true;
}

// Carries the person along with the basket. The injury test comes after the placement, so that
// someone falling out starts from the basket's present position.
void EVehicleRoleDLK::UpdateBasketPerson(EPerson& person, const OstVector_cl& basket,
                                         const OstMatrix3x3_cl& level) {
  const OstMatrix3x3_cl& b = m_turntableRotation;
  const bool leads = person.GetLedPersonId() != -1;
  // The person steps aside for the cannon or the person it leads.
  const OstVector_cl aside = m_cannonInUse || leads ? OstVector_cl(0.0f, m_basketToCannon.y, 0.0f)
                                                    : OstVector_cl(0.0f, 0.0f, 0.0f);
  OstMatrix3x3_cl facing = level * b;
  if (m_cannonInUse) facing = facing * m_cannonRotation;
  if (leads) {
    OstMatrix3x3_cl turn;
    Ostra::Math.EulerToMatrix(ladder_update::kLeaderTurn, 0.0f, 0.0f, turn);
    facing = facing * turn;
  }
  // The position offset gets the same height as the position set next, so both have to change
  // together if the drop changes.
  person.SetPositionOffset(basket.z - kPersonDrop);
  person.SetPositionAndRotation(
      basket + b * (level * aside) - OstVector_cl(0.0f, 0.0f, kPersonDrop), facing);
  if (person.IsInjured()) TakeOutBasketPerson(person);
}

// Works outwards from the basket person: it is put down first, then the person it leads, then the
// one it carries. Links are cut on both sides before the basket is marked empty, after which
// GetBasketPerson finds nobody.
void EVehicleRoleDLK::TakeOutBasketPerson(EPerson& person) {
  ladder_update::PutDown(person, person.GetObjectPosition());
  if (EPerson* led = ladder_update::AsPerson(person.GetLedPerson())) {
    ladder_update::PutDown(*led, led->GetObjectPosition());
    person.SetLinkedPerson(-1);
    led->SetArrested(false, nullptr);
    led->Injure(INJUREREASON_ENERGY, true);
  }
  if (EPerson* carried = ladder_update::AsPerson(person.GetCarriedPerson())) {
    person.RemoveCarriedObject(carried);
    carried->SetCarrier(nullptr, false);
    carried->SetPositionOffset(0.0f);
    // The carried person starts from the carrier's new spot on the ground, not from its own
    // position up at the basket, which is why the carrier has to be put down first.
    ladder_update::PutDown(*carried, person.GetObjectPosition());
    carried->Injure(INJUREREASON_ENERGY, false);
  }
  person.SetVehicle(nullptr);
  person.Injure(INJUREREASON_ENERGY, true);
  m_basketPersonId = -1;
  m_cannonInUse = false;
}

// Needs m_nozzle of the current step. Without a target or a jet the cannon returns to straight
// ahead and a running jet is switched off; the test for an active jet avoids repeating that on
// later steps.
void EVehicleRoleDLK::UpdateCannonJet(const OstVector_cl& cannon) {
  EFireObject* fire = GetCannonTarget();
  if (fire == nullptr || !m_waterJet) {
    m_cannonRotation = OstMatrix3x3_cl();
    if (m_waterJet && m_waterJet->IsActive()) m_waterJet->SetActive(false);
    return;
  }
  const OstVector_cl target = EObjectFireServices::Get()->GetPosition(fire);
  OstMatrix3x3_cl look;
  Ostra::Math.MatrixLookAt(m_nozzle, target, look);
  m_waterJet->SetOrientation(look);
  m_waterJet->origin = m_nozzle;
  // The direction is taken from the cannon's origin, the point it turns about; the nozzle itself
  // swings with the rotation being computed.
  AimCannonAt(target - cannon);
  // The ladder keeps the jet's initial elevation: a flat arc.
  m_waterJet->target = target;
  m_waterJet->SetActive(true);
  m_waterJet->Update();
}

// Collects the actors around the basket, keeps the burning ones, measures the distance from the
// basket to each one's approach point and hands the nearest acceptable one to the person. Nothing
// happens when none qualifies.
void EVehicleRoleDLK::AutoExtinguish() {
  EScene* scene = EScene::GetInstance();
  EPerson* person = GetBasketPerson();
  const EGenericObject* basket = m_parts[kBasket].object;
  if (scene == nullptr || person == nullptr || basket == nullptr) return;
  EVehicle& vehicle = GetVehicle();
  EGenericObject* turntable = m_parts[kBase].object;
  const OstVector_cl from = basket->GetObjectPosition();
  BLList<EActor*> around;
  scene->GetGrid().GetActorsAround(from.x, from.y, from.z, around, kAutoRange,
                                   ACTOR_OBJECT | ACTOR_HOUSE | ACTOR_VEHICLE | ACTOR_OPEN_HOUSE);
  EGenericObject* best = nullptr;
  // Starting at the range makes it the upper bound as well: an approach point exactly 750 away is
  // refused, even if the grid returned its object.
  float bestDistance = kAutoRange;
  for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
    auto* candidate = dynamic_cast<EGenericObject*>(node->GetValue());
    // Objects belonging to a house are passed over here; the house can still be a candidate of its
    // own.
    if (candidate == nullptr || !candidate->IsBurning() || candidate->GetParentHouseId() != -1)
      continue;
    // Buildings are approached from the turntable, or from the vehicle when that part is missing;
    // other objects from the vehicle.
    const bool building =
        candidate->GetType() == ACTOR_HOUSE || candidate->GetType() == ACTOR_OPEN_HOUSE;
    const OstVector_cl point =
        building ? candidate->GetApproachPoint(turntable != nullptr ? turntable : &vehicle,
                                               ladder_update::kTargetDlkExtinguish, 0, 0)
                 : candidate->GetApproachPoint(&vehicle, ladder_update::kTargetAny, 0, 0);
    // Low points need more distance. A point 120 above the height offset has a minimum of 350, so
    // at a distance of 300 it is refused; at 160 above, the minimum is 100 and the same distance
    // is accepted.
    const float minimum =
        point.z - vehicle.GetPositionOffset() > kAutoHighAim ? kAutoMinHigh : kAutoMinLow;
    const float distance = (point - from).GetLength();
    // Strictly nearer: of equal distances the first stays.
    if (distance < bestDistance && distance > minimum) {
      best = candidate;
      bestDistance = distance;
    }
  }
  if (best != nullptr) person->PushActionCannonExtinguish(ACTION_NEWLIST, best, kAutoPower, false);
}

// Repeats the placement from the entity's pose and overwrites m_nozzle. Without an entity the
// parts keep the places Update gave them.
bool EVehicleRoleDLK::UpdateAttachments(const OstVector_cl& movement) {
  (void)movement;
  const OstBaseEntity_cl* entity = GetVehicle().GetEntity();
  if (entity == nullptr) return true;
  const OstVector_cl position = entity->GetPosition();
  const OstMatrix3x3_cl rotation = entity->GetRotationMatrix();
  // The vehicle's full rotation also serves as the level one, so in this pose the basket follows
  // the vehicle's tilt.
  const Chain chain = ComputeChain(position, rotation, rotation);
  const OstMatrix3x3_cl& b = m_turntableRotation;
  m_nozzle = chain.cannon + (rotation * b * m_cannonRotation * OstVector_cl(1.0f, 0.0f, 0.0f)) *
                                ModelLength(kCannon);
  m_nozzle.z -= ladder_update::kDrawnNozzleDrop;
  PlaceChain(chain, rotation, rotation);
  // Reset only after the nozzle has been computed from it; the cannon is then placed pointing
  // straight along the turntable.
  m_cannonRotation = OstMatrix3x3_cl();
  if (EGenericObject* cannon = m_parts[kCannon].object)
    cannon->SetPositionAndRotation(chain.cannon, rotation * b);
  return true;
}
