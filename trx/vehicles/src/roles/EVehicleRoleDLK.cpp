/*
 * Keeps the state of a turntable ladder and the six objects it is made of. Start turns the
 * prototype's named children into attachments and derives from their positions how far each part
 * lies from the one it rides on. Extend, Elevate, Turn and AimCannonAt then change those stored
 * offsets, angles and rotations, not the objects themselves. The basket's person, the install
 * target and the cannon's fire are held as scene ids and looked up on use, so a deleted one reads
 * as none. SerializeFrom restores the numbers and poses parts that Start must have made before.
 */
#include "roles/EVehicleRoleDLK.h"

#include "actions/classes/EWaterJet.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/model/OstModel.h"
#include "roles/RoleCreators.h"
#include "roles/RoleParts.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <cmath>

// Named, not anonymous: the library builds its sources in unity files.
namespace ladder_role {

OstMatrix3x3_cl Euler(float heading, float pitch, float roll) {
  OstMatrix3x3_cl m;
  Ostra::Math.EulerToMatrix(heading, pitch, roll, m);
  return m;
}

}  // namespace ladder_role

// The order must match the Part values: Start uses one index for the name, the slot in m_parts and
// the case of its switch.
const char* const EVehicleRoleDLK::kPartNames[kPartCount] = {"basket", "l1",   "l2",
                                                             "l3",     "base", "cannon"};

void RegisterLadderRole() {
  EVehicleRoleRegistry::Register(VT_FIREFIGHTERS_DLK, [](EVehicle& vehicle, int32_t type) {
    return new EVehicleRoleDLK(vehicle, type);
  });
}

EVehicleRoleDLK::EVehicleRoleDLK(EVehicle& vehicle, int32_t type)
    : EVehicleRole(vehicle, type), m_waterJet(std::make_unique<EWaterJet>(&vehicle)) {}

EVehicleRoleDLK::~EVehicleRoleDLK() {
  // While a scene is emptied it removes the person on its own; one it no
  // longer holds is not looked at.
  if (EPerson* person = GetBasketPerson()) TakeOutBasketPerson(*person);
  ReleaseParts();
}

// Runs from OnDestroyed and again from the destructor, so it has to cope with slots already
// released. Afterwards m_waterJet is null and its users must test it.
void EVehicleRoleDLK::ReleaseParts() {
  for (Attachment& part : m_parts) ReleaseAttachment(part);
  m_waterJet.reset();
}

// --- Start ---

bool EVehicleRoleDLK::Start() {
  EVehicle& vehicle = GetVehicle();
  if (vehicle.IsDestroyed()) return true;
  EScene* scene = EScene::GetInstance();
  const bool loading = scene != nullptr && scene->IsLoading();
  // While a save is loaded the parts are still made, but state, lengths and offsets are left to
  // the record: a ladder saved extended must not be reset to the prototype's measures.
  if (!loading) {
    m_installed = m_uplifted = m_uplifting = m_cannonInUse = false;
    m_elevation = m_turn = m_extension = 0.0f;
  }
  const EPrototype* prototype = vehicle.GetPrototype();
  if (prototype == nullptr) return true;
  // Start again (a second Start) makes the parts afresh.
  for (Attachment& part : m_parts) ReleaseAttachment(part);
  OstVector_cl at[kPartCount];
  for (const auto& child : prototype->children) {
    if (child == nullptr) continue;
    for (int i = 0; i < kPartCount; ++i) {
      // The first child of a name makes the part.
      if (m_parts[i].object != nullptr || !(child->name == kPartNames[i])) continue;
      if (!MakeAttachment(*child, false, m_parts[i])) continue;
      at[i] = child->position;
      OstBaseEntity_cl* entity = m_parts[i].object->GetEntity();
      if (i == kBasket && entity != nullptr) {
        entity->SetTraceAccuracy(2);
        if (entity->GetModel() != nullptr)
          entity->SetCustomTraceBBox(entity->GetModel()->GetModelBoundingBox());
      }
      if (loading) continue;
      switch (i) {
        case kBasket:
          m_basketLink = child->position;
          m_basketRotation = child->rotation;
          break;
        case kL1:
          m_ladderRotation = child->rotation;
          m_lengthL1 = ModelLength(kL1);
          break;
        case kL2:
          m_lengthL2 = ModelLength(kL2);
          break;
        case kL3:
          m_lengthL3 = ModelLength(kL3);
          break;
        case kBase:
          m_baseLink = child->position;
          m_turntableRotation = child->rotation;
          break;
        case kCannon:
          m_cannonRotation = child->rotation;
          break;
        default:
          break;
      }
    }
  }
  if (!loading) {
    // Done after the loop because the children may come in any order. Their positions share one
    // origin, while the ladder needs each part relative to the one that carries it: l1 at x = 100
    // on a base at x = 20 gives m_baseToL1.x = 80.
    m_baseToL1 = at[kL1] - m_baseLink;
    m_l1ToL2 = at[kL2] - at[kL1];
    m_l2ToL3 = at[kL3] - at[kL2];
    // The basket is measured from the far end of l3, so that stage's length is added first: l3 at
    // x = 50 and 400 long ends at 450, and a basket at x = 470 gets an offset of 20.
    m_basketOffset = m_basketLink - (at[kL3] + OstVector_cl(m_lengthL3, 0.0f, 0.0f));
    m_basketToCannon = at[kCannon] - m_basketLink;
  }
  return true;
}

// The length is the x extent of the model's box, x being the axis along which Extend moves the
// stages. A part without an object, entity or model counts as 0.
float EVehicleRoleDLK::ModelLength(Part part) const {
  const EGenericObject* object = m_parts[part].object;
  const OstBaseEntity_cl* entity = object != nullptr ? object->GetEntity() : nullptr;
  if (entity == nullptr || entity->GetModel() == nullptr) return 0.0f;
  const OstBoundingBox_cl& box = entity->GetModel()->GetModelBoundingBox();
  return box.maxX - box.minX;
}

// --- The ladder's operations ---

void EVehicleRoleDLK::SetInstallTarget(EGenericObject* target) {
  m_installTargetId = target != nullptr ? target->GetID() : -1;
  // The jet's trace flag is on without a target and off with one. The jet no longer exists once
  // ReleaseParts has run, hence the test.
  if (m_waterJet) m_waterJet->trace = target == nullptr;
}

EGenericObject* EVehicleRoleDLK::GetInstallTarget() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_installTargetId == -1) return nullptr;
  return dynamic_cast<EGenericObject*>(scene->GetGameObject(m_installTargetId));
}

// Moves l2 first and l3 after it. If the first stage ends at 300, a step of 10 from 295 goes to l2
// and gives 305, and the next step moves l3; a step of -10 from 305 is taken from l3. A step begun
// just below the maximum is applied whole and may end above it, while a positive step from the
// maximum on changes nothing.
void EVehicleRoleDLK::Extend(float delta) {
  // The stage comes from the extension before the step: the step that
  // crosses a stage's end goes wholly to the lower stage.
  if (m_extension < kExtensionShare * m_lengthL1) {
    m_l1ToL2.x += delta;
    m_extension += delta;
  } else if (m_extension < GetMaxExtension()) {
    m_l2ToL3.x += delta;
    m_extension += delta;
  } else if (delta <= 0.0f) {
    m_extension += delta;
  }
}

// The matrix and the angle sum describe the same tilt and have to change together. Multiplying on
// the right tilts the ladder about its own axis as it now stands. No limit is applied here, so the
// caller must keep the angle in range.
void EVehicleRoleDLK::Elevate(float degrees) {
  m_ladderRotation = m_ladderRotation * ladder_role::Euler(0.0f, degrees, 0.0f);
  m_elevation += degrees;
}

void EVehicleRoleDLK::Turn(float degrees) {
  m_turntableRotation = m_turntableRotation * ladder_role::Euler(degrees, 0.0f, 0.0f);
  m_turn += degrees;
}

// Finds the cannon's heading relative to the turntable. The vehicle's pitch and roll are dropped,
// the turntable's x axis is turned by the remaining heading, and axis and direction are both
// flattened. With the axis at 30 degrees and the target at 90 the cannon is set to 60. The result
// replaces the old rotation at once, and the target's height plays no part.
void EVehicleRoleDLK::AimCannonAt(const OstVector_cl& direction) {
  float heading = 0.0f, pitch = 0.0f, roll = 0.0f;
  Ostra::Math.MatrixToEuler(GetVehicle().GetObjectRotation(), heading, pitch, roll);
  OstVector_cl axis = ladder_role::Euler(heading, 0.0f, 0.0f) * m_turntableRotation.GetColumn(0);
  OstVector_cl flat = direction;
  axis.z = 0.0f;
  flat.z = 0.0f;
  // A target straight above or below the cannon has no heading.
  if (flat.GetLength() < 0.01f || axis.GetLength() < 0.01f) return;
  axis.Normalize();
  flat.Normalize();
  float towards = 0.0f, axisHeading = 0.0f;
  // pitch only takes up an unused result here, since both vectors are flat.
  Ostra::Math.CalcVectorAngles(flat, towards, pitch);
  Ostra::Math.CalcVectorAngles(axis, axisHeading, pitch);
  m_cannonRotation = ladder_role::Euler(towards - axisHeading, 0.0f, 0.0f);
}

float EVehicleRoleDLK::GetLength(int segment) const {
  switch (segment) {
    case kL1:
      return m_lengthL1;
    case kL2:
      return m_lengthL2;
    case kL3:
      return m_lengthL3;
    default:
      return 0.0f;
  }
}

void EVehicleRoleDLK::SetCannonTarget(EFireObject* fire) {
  // The scene id is kept instead of the pointer, so GetCannonTarget finds a deleted fire missing
  // and does not follow a stale pointer.
  m_cannonTargetId = fire != nullptr ? EObjectFireServices::Get()->GetSceneId(fire) : -1;
}

EFireObject* EVehicleRoleDLK::GetCannonTarget() const {
  return m_cannonTargetId != -1 ? EObjectFireServices::Get()->FindBySceneId(m_cannonTargetId)
                                : nullptr;
}

EPerson* EVehicleRoleDLK::GetBasketPerson() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_basketPersonId == -1) return nullptr;
  return dynamic_cast<EPerson*>(scene->GetPerson(m_basketPersonId));
}

void EVehicleRoleDLK::SetBasketPerson(EPerson* person) {
  m_basketPersonId = person != nullptr ? person->GetID() : -1;
}

EGenericObject* EVehicleRoleDLK::GetPart(Part part) const {
  return part >= 0 && part < kPartCount ? m_parts[part].object : nullptr;
}

EGenericObject* EVehicleRoleDLK::GetPart(const char* name) const {
  if (name == nullptr) return nullptr;
  const BLString wanted(name);
  for (int i = 0; i < kPartCount; ++i) {
    if (wanted == kPartNames[i]) return m_parts[i].object;
  }
  return nullptr;
}

// --- Destruction ---

void EVehicleRoleDLK::OnDestroyed() {
  // The person is taken out before ReleaseParts removes the basket under him. Clearing the id
  // keeps the destructor from taking him out a second time.
  if (EPerson* person = GetBasketPerson()) TakeOutBasketPerson(*person);
  m_basketPersonId = -1;
  // The house can outlast the ladder, so both marks are cleared; otherwise it would go on showing
  // a ladder that is gone.
  if (auto* house = dynamic_cast<EOpenHouse*>(GetInstallTarget())) {
    house->SetInstallation(false);
    house->SetBasketUp(false);
  }
  ReleaseParts();
}

// --- The record ---

bool EVehicleRoleDLK::SerializeTo(ESerializer& serializer) {
  // The order of these lists is the record's format. SerializeFrom reads them by position, so
  // vectors[5] is m_basketToCannon and vectors[6] is m_baseToL1; a change here needs the same
  // change there.
  for (const OstVector_cl* v : {&m_basketOffset, &m_basketLink, &m_l1ToL2, &m_l2ToL3, &m_baseLink,
                                &m_basketToCannon, &m_baseToL1})
    serializer.WriteVector(*v);
  for (const OstMatrix3x3_cl* m :
       {&m_basketRotation, &m_ladderRotation, &m_turntableRotation, &m_cannonRotation})
    serializer.WriteMatrix3(*m);
  for (float f : {m_lengthL1, m_lengthL2, m_lengthL3, m_elevation, m_turn, m_extension})
    serializer.WriteFloat(f);
  for (bool b : {m_installed, m_uplifted, m_uplifting, m_cannonInUse}) serializer.WriteBool(b);
  serializer.WriteVector(m_nozzle);
  serializer.WriteBool(m_autoExtinguish);
  // The ids of what the scene still holds.
  const EGenericObject* target = GetInstallTarget();
  const EPerson* person = GetBasketPerson();
  serializer.WriteInt(target != nullptr ? target->GetID() : -1);
  serializer.WriteInt(GetCannonTarget() != nullptr ? m_cannonTargetId : -1);
  serializer.WriteInt(person != nullptr ? person->GetID() : -1);
  // The two animation times are in the record under this condition alone, and SerializeFrom
  // repeats the test to know whether to read them.
  if (m_installed && !GetVehicle().IsDestroyed()) {
    const EGenericObject* basket = m_parts[kBasket].object;
    const EGenericObject* cannon = m_parts[kCannon].object;
    serializer.WriteFloat(basket != nullptr ? basket->GetAnimationTime() : 0.0f);
    serializer.WriteFloat(cannon != nullptr ? cannon->GetAnimationTime() : 0.0f);
  }
  return !serializer.Failed();
}

bool EVehicleRoleDLK::SerializeFrom(ESerializer& serializer) {
  // The whole record is read into locals and checked before a member is set, so a damaged one
  // leaves the ladder as it was.
  OstVector_cl vectors[7];
  OstMatrix3x3_cl matrices[4];
  float floats[6] = {};
  bool flags[4] = {};
  OstVector_cl nozzle;
  bool autoExtinguish = true;
  int32_t ids[3] = {-1, -1, -1};
  float times[2] = {};
  for (OstVector_cl& v : vectors) serializer.ReadVector(&v);
  for (OstMatrix3x3_cl& m : matrices) serializer.ReadMatrix3(&m);
  for (float& f : floats) serializer.ReadFloat(&f);
  for (bool& b : flags) serializer.ReadBool(&b);
  serializer.ReadVector(&nozzle);
  serializer.ReadBool(&autoExtinguish);
  for (int32_t& id : ids) serializer.ReadInt(&id);
  const bool installed = flags[0];
  // The vehicle's destroyed state must be restored before this runs. If it differed from the one
  // at saving, two floats too many or too few would be read and what follows in the stream would
  // shift.
  const bool lowered = installed && !GetVehicle().IsDestroyed();
  if (lowered) {
    for (float& t : times) serializer.ReadFloat(&t);
  }
  if (serializer.Failed()) return false;
  // Every value ends up in a transform or an angle: one that is not finite
  // marks the record as damaged.
  bool finite = role_parts::IsFinite(nozzle);
  for (const OstVector_cl& v : vectors) finite = finite && role_parts::IsFinite(v);
  for (const OstMatrix3x3_cl& m : matrices) finite = finite && role_parts::IsFinite(m);
  for (float f : floats) finite = finite && std::isfinite(f);
  for (float t : times) finite = finite && std::isfinite(t);
  if (!finite) return false;

  m_basketOffset = vectors[0];
  m_basketLink = vectors[1];
  m_l1ToL2 = vectors[2];
  m_l2ToL3 = vectors[3];
  m_baseLink = vectors[4];
  m_basketToCannon = vectors[5];
  m_baseToL1 = vectors[6];
  m_basketRotation = matrices[0];
  m_ladderRotation = matrices[1];
  m_turntableRotation = matrices[2];
  m_cannonRotation = matrices[3];
  m_lengthL1 = floats[0];
  m_lengthL2 = floats[1];
  m_lengthL3 = floats[2];
  m_elevation = floats[3];
  m_turn = floats[4];
  m_extension = floats[5];
  m_installed = flags[0];
  m_uplifted = flags[1];
  m_uplifting = flags[2];
  m_cannonInUse = flags[3];
  m_nozzle = nozzle;
  m_autoExtinguish = autoExtinguish;

  // Ids the scene does not hold give none.
  EScene* scene = EScene::GetInstance();
  EActor* target = scene != nullptr ? scene->GetGameObject(ids[0]) : nullptr;
  // Goes through the setter because the jet's trace flag is not in the record and has to follow
  // the target again.
  SetInstallTarget(dynamic_cast<EGenericObject*>(target));
  EActor* fire = scene != nullptr ? scene->GetActor(ids[1]) : nullptr;
  m_cannonTargetId = EObjectFireServices::Get()->FromActor(fire) != nullptr ? ids[1] : -1;
  SetBasketPerson(scene != nullptr ? dynamic_cast<EPerson*>(scene->GetPerson(ids[2])) : nullptr);

  if (lowered) {
    // The basket stays lowered as the setting up left it.
    for (int i : {kBasket, kCannon}) {
      EGenericObject* part = m_parts[i].object;
      if (part == nullptr) continue;
      // The animation is chosen before its time is set, as the time applies to the current
      // animation. times follows the writing order, basket 0 and cannon 1.
      part->SetAnimation("dlk_basket_down", true, false);
      part->SetAnimationTime(times[i == kBasket ? 0 : 1], true);
    }
    EGenericObject* basket = m_parts[kBasket].object;
    OstBaseEntity_cl* entity = basket != nullptr ? basket->GetEntity() : nullptr;
    if (entity != nullptr && entity->GetCustomTraceBBox() != nullptr) {
      // Start gave the basket its model's plain box, and the record does not hold the lowered one.
      // Moving both ends by kBasketTraceDrop keeps the box's height. The drop would add up if it
      // were applied twice to the same box.
      OstBoundingBox_cl box = *entity->GetCustomTraceBBox();
      box.minZ -= kBasketTraceDrop;
      box.maxZ -= kBasketTraceDrop;
      entity->SetCustomTraceBBox(box);
    }
  }
  return true;
}
