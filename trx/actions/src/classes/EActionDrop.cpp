/*
 * Three actions that put things down. EActionDrop empties a person's or a boat's load in a single
 * update, looking for a free spot for each object, and turns what a person holds in the right hand
 * into a new scene object. EActionDropWithCrane drives a crane's arm through numbered states, one
 * per update, until the boom is parked. EActionRemoveEquipment plays an animation, takes the
 * equipment away and leaves a fading object that deletes itself later. The two longer actions
 * store their state number, so the numbers are part of the saved data.
 */
#include "actions/classes/EActionDrop.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/ECarryActionServices.h"
#include "actions/classes/EPersonActionServices.h"
#include "actions/classes/EVehicleActionServices.h"
#include "baselib/console/BLConsole.h"
#include "classes/PersonActionSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstShaders.h"
#include "world/actors/EActorServices.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cstdio>
#include <string>
#include <vector>

using vehicle_actions::GameObject;
using vehicle_actions::IsPerson;
using vehicle_actions::IsVehicle;
using vehicle_actions::Person;

namespace {

const ActionClassRegistration<EActionDrop> kDropRegistration("EActionDrop");
const ActionClassRegistration<EActionDropWithCrane> kDropWithCraneRegistration(
    "EActionDropWithCrane");
const ActionClassRegistration<EActionRemoveEquipment> kRemoveEquipmentRegistration(
    "EActionRemoveEquipment");

// The free-spot searches of dropped objects: the second, wider one is a
// last try whose answer is not taken.
constexpr float kFreeSearchRadius = 100.0f;
constexpr float kWideSearchRadius = 200.0f;
constexpr float kFreeSearchMargin = 0.5f;
// A boat puts its load this far into the landing stage's circle, raised.
constexpr float kStageInset = 0.8f;
constexpr float kStageRaise = 50.0f;

// The vehicle test comes first, so the vehicle type is asked for only when the owner is a vehicle.
bool IsBoat(const EGenericObject* owner) {
  return IsVehicle(owner) &&
         EObjectVehicleServices::Get()->GetVehicleType(owner) == VT_FIREFIGHTERS_FMB;
}

bool IsCrane(const EGenericObject* owner) {
  return IsVehicle(owner) &&
         EObjectVehicleServices::Get()->GetVehicleType(owner) == VT_THW_FGRR_BKF;
}

// The search takes the wanted point in spot and changes it into its answer. The caller gets a
// position in any case and is not told whether the search succeeded.
OstVector_cl FreeSpotNear(EGenericObject* object, const OstVector_cl& point) {
  OstVector_cl spot = point;
  EObjectRouteServices* route = EObjectRouteServices::Get();
  if (!route->FindFreePosition(object, spot, kFreeSearchRadius, kFreeSearchMargin, 0)) {
    OstVector_cl unused = point;
    route->FindFreePosition(object, unused, kWideSearchRadius, kFreeSearchMargin, 0);
  }
  return spot;
}

// The dummy passengers the boat still lists leave play with it unloading.
void ClearDummyTransports(EGenericObject* boat) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  // The ids are gathered into a separate list first, as RemoveTransport below changes what the
  // boat carries.
  std::vector<int> transports;
  vehicles->GetTransports(boat, transports);
  EScene* scene = EScene::GetInstance();
  for (int id : transports) {
    ScriptLogLine("EmptyBoat: LeaveCar on Transport.");
    EGenericObject* person = Person(id);
    if (person == nullptr || scene == nullptr ||
        !EVehicleActionServices::Get()->IsDummyPassenger(person)) {
      continue;
    }
    // The person leaves the boat and the selection before being deleted, so that neither is left
    // with a deleted person.
    vehicles->RemoveTransport(boat, person);
    scene->Deselect(person);
    scene->DeleteActor(person);
  }
}

// The person's right-hand object made a new object 50 in front of it, on
// the ground, lying on its side; the hand is empty afterwards either way.
void DropRightHandObject(EPerson& person) {
  // An empty name means an empty hand, and nothing is done.
  const BLString name = person.GetRightHandObjectName();
  if (name.Length() == 0) return;
  BLString path;
  if (!EActionDrop::BuildPrototypePath(name.GetText(), path)) {
    BLGetConsole()->PrintLog("?Drop: refused object name %s", name.GetText());
    // A refused name empties the hand too, or the same name would be refused again at the next
    // drop.
    person.RemoveRightHandObject();
    return;
  }
  // BuildPrototypePath puts the folder in front of the path, so skipping the folder's length
  // leaves the name relative to it, for the log.
  BLString fileName(path.GetText() + std::string(EActionDrop::kPrototypeFolder).size());
  BLString line;
  line.Format("Drop: %s", fileName.GetText());
  ScriptLogLine(line.GetText());
  EScene* scene = EScene::GetInstance();
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(path.GetText());
  if (prototype != nullptr && scene != nullptr) {
    line.Format("Drop: Proto loaded: %s", fileName.GetText());
    ScriptLogLine(line.GetText());
    auto* object = new EGenericObject(ACTOR_OBJECT, prototype);
    scene->AddActor(object, false);
    const OstMatrix3x3_cl& rotation = person.GetObjectRotation();
    OstMatrix3x3_cl side;
    Ostra::Math.EulerToMatrix(0.0f, 0.0f, 90.0f, side);
    // The quarter turn is on the right of the product, so it applies in the object's own frame
    // before the person's rotation turns the result.
    object->SetRotation(rotation * side);
    OstVector_cl at = person.GetObjectPosition() +
                      rotation * OstVector_cl(EActionDrop::kRightHandDistance, 0.0f, 0.0f);
    // The height is taken at the point in front of the person, not under the person, as the ground
    // may differ there. The free-spot search then starts from that grounded point.
    at.z = scene->GetGrid().GetGroundHeight(at);
    EObjectRouteServices::Get()->FindFreePosition(object, at, kFreeSearchRadius, kFreeSearchMargin,
                                                  0);
    object->SetPosition(at);
    object->Show();
  }
  person.RemoveRightHandObject();
}

}  // namespace

// --- EActionDrop ---

EActionDrop::~EActionDrop() = default;

// Only persons and boats are accepted, but the base class gets the owner and the count goes back
// to 0 even when the answer is false.
bool EActionDrop::SetOwner(EGenericObject* owner) {
  EAction::SetOwner(owner);
  m_droppedCount = 0;
  return IsPerson(owner) || IsBoat(owner);
}

// Turns a model name into the path of its prototype below kPrototypeFolder, with the extension
// replaced by "txp": "tools/axe.abc" becomes the folder followed by "tools/axe.txp". On false, out
// is left untouched. DropRightHandObject relies on the folder being at the front.
bool EActionDrop::BuildPrototypePath(const char* modelName, BLString& out) {
  if (modelName == nullptr || *modelName == '\0') return false;
  std::string name(modelName);
  // Absolute names, devices and drives stay out.
  if (name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
  size_t partStart = 0;
  // Checks the name part by part, with both kinds of slash as separators. "a/../b" is refused,
  // while "a..b" passes because the part as a whole is not "..". The bound includes name.size(),
  // which is still a valid start for compare and stands for the empty part after a closing slash.
  while (partStart <= name.size()) {
    size_t partEnd = name.find_first_of("/\\", partStart);
    if (partEnd == std::string::npos) partEnd = name.size();
    if (name.compare(partStart, partEnd - partStart, "..") == 0 && partEnd - partStart == 2) {
      return false;
    }
    partStart = partEnd + 1;
  }
  const size_t separator = name.find_last_of("/\\");
  const size_t fileStart = separator == std::string::npos ? 0 : separator + 1;
  const size_t dot = name.rfind('.');
  // A dot counts as an extension only in the last part: in "a.b/axe" the dot is at 1 and the file
  // starts at 4, so the name stays as it is.
  if (dot != std::string::npos && dot >= fileStart) name = name.substr(0, dot + 1) + "txp";
  out = BLString((std::string(kPrototypeFolder) + name).c_str());
  return true;
}

int EActionDrop::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  OstVector_cl point = owner->GetObjectPosition();
  const OstMatrix3x3_cl upright;
  const bool boat = IsBoat(owner);
  if (boat) {
    EWaitingPoint* stage = EObjectVehicleServices::Get()->FindLandingStage(owner);
    // Without a landing stage the boat keeps its whole load.
    if (stage == nullptr) return kFinished;
    // With a circle radius of 200 the point lies 160 from the stage's centre, against its
    // direction, and then 50 higher.
    point = stage->GetPosition() - stage->GetDirection() * (kStageInset * stage->GetCircleRadius());
    point.z += kStageRaise;
  }
  // The ids are copied because RemoveCarriedObject changes the list that would otherwise be walked
  // at the same time.
  std::vector<int> carried;
  for (auto* node = owner->GetCarriedObjects().GetHead(); node != nullptr; node = node->GetNext()) {
    carried.push_back(node->GetValue());
  }
  for (int id : carried) {
    EGenericObject* object = GameObject(id);
    if (object == nullptr) continue;
    owner->RemoveCarriedObject(object);
    object->SetPosition(FreeSpotNear(object, point));
    object->SetRotation(upright);
    object->Show();
    // Unloading flotsam from a boat also takes its dummy passengers out of the scene. The flag is
    // cleared, so the object no longer counts as flotsam afterwards.
    if (boat && (object->GetObjectFlags() & OF_FLOTSAM) != 0) {
      object->ClearFlag(OF_FLOTSAM);
      ClearDummyTransports(owner);
    }
    ++m_droppedCount;
  }
  // A boat gives no person here and skips this. The object from the hand is not included in
  // m_droppedCount.
  if (EPerson* person = AsPerson(owner)) DropRightHandObject(*person);
  return kFinished;
}

void EActionDrop::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_droppedCount;
}

bool EActionDrop::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_droppedCount);
  return !serializer.Failed();
}

bool EActionDrop::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int count = 0;
  serializer.ReadInt(&count);
  if (serializer.Failed()) return false;
  m_droppedCount = count;
  return true;
}

// --- EActionDropWithCrane ---

EActionDropWithCrane::~EActionDropWithCrane() = default;

// Starts from state 0; whether the owner is a crane and can reach the point is left to Update.
bool EActionDropWithCrane::Init(EGenericObject* owner, float x, float y, float z) {
  if (!SetOwner(owner)) return false;
  m_state = 0;
  m_target = OstVector_cl(x, y, z);
  return true;
}

int EActionDropWithCrane::Update() {
  EGenericObject* crane = GetOwner();
  // Asked at each update, not only at the start. kAbandonQueue is returned when the job cannot be
  // done at all, kFinished when the arm fails on the way or the work is complete.
  if (crane == nullptr || !IsCrane(crane)) return kAbandonQueue;
  ECarryActionServices* arm = ECarryActionServices::Get();
  // If each arm call succeeds at once, the action takes six updates, one for each state from 0 to
  // 5, and the last one returns kFinished.
  switch (m_state) {
    case 0:
      // Load and reach are checked before the arm moves, so a target out of reach leaves the crane
      // as it was.
      if (arm->GetLoad(crane) == nullptr ||
          !arm->CanReachPoint(crane, crane->GetObjectPosition(), m_target)) {
        return kAbandonQueue;
      }
      m_state = 1;
      return kRunning;
    case 1:
      if (arm->GetLoad(crane) == nullptr) return kAbandonQueue;
      // Called again in each update until it reports the end of the movement; only then is the
      // crane asked whether it has failed.
      if (!arm->MoveLoadTo(crane, m_target)) return kRunning;
      if (arm->HasCraneFailed(crane)) {
        arm->MoveLoadTo(crane, m_target);
        return kFinished;
      }
      m_state = 2;
      return kRunning;
    case 2:
      if (!arm->LowerLoad(crane)) return kRunning;
      // After a failure the action ends here, without drawing in or parking the boom.
      if (arm->HasCraneFailed(crane)) return kFinished;
      m_state = 3;
      return kRunning;
    // Lets one update pass between lowering the load and drawing in the boom.
    case 3:
      m_state = 4;
      return kRunning;
    case 4:
      if (arm->RetractBoom(crane)) m_state = 5;
      return kRunning;
    case 5:
      return arm->ParkBoom(crane) ? kFinished : kRunning;
    default:
      return kRunning;
  }
}

void EActionDropWithCrane::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_target.x;
  callback.Parameters[1].fValue = m_target.y;
  callback.Parameters[2].fValue = m_target.z;
}

bool EActionDropWithCrane::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_state);
  serializer.WriteVector(m_target);
  return !serializer.Failed();
}

// State and target are taken over together, and only after both were read, so a failed read cannot
// pair a new state with an old target.
bool EActionDropWithCrane::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int state = 0;
  OstVector_cl target;
  serializer.ReadInt(&state);
  serializer.ReadVector(&target);
  if (serializer.Failed()) return false;
  m_state = state;
  m_target = target;
  return true;
}

// --- EActionRemoveEquipment ---

namespace {

// Links an equipment value to the name its scene object gets and to the prototype file below
// kEquipmentFolder.
struct EquipmentObject {
  int equipment;
  const char* name;
  const char* prototype;
};

// The object each kind of equipment leaves on the ground; the shears are
// the rescue shears of our data.
constexpr EquipmentObject kEquipmentObjects[] = {
    {EQUIP_FIRE_EXTINGUISHER, "fireextinguisher", "fireextinguisher.txp"},
    {EQUIP_SHEARS, "rescueshears", "rescueshears.txp"},
    {EQUIP_CHAINSAW, "chainsaw", "chainsaw.txp"},
    {EQUIP_JUMPPAD, "jumppad", "jumppad01.txp"},
    {EQUIP_ROADBLOCK, "roadblock", "roadblock.txp"},
    {EQUIP_FLASHGRENADE, "flashgrenade", "flashgrenade.txp"},
    {EQUIP_PISTOL, "gun", "gun.txp"},
    {EQUIP_RIFLE, "rifle", "rifle.txp"},
    {EQUIP_FIREHOSE, "firehose01", "firehose01.txp"},
    {EQUIP_FIREAXE, "fireaxe", "fireaxe.txp"},
    {EQUIP_EMERGENCY_CASE, "emcase", "emcase.txp"},
    {EQUIP_THW_CASE, "thwbag", "thwbag.txp"},
};

// The file name is appended directly, so the closing slash is needed.
constexpr const char* kEquipmentFolder = "mod:Prototypes/Objects/Equipment/";

// Shears, jump pads, road blocks and rifles are put down with both hands.
bool IsLargeEquipment(int equipment) {
  return equipment == EQUIP_SHEARS || equipment == EQUIP_JUMPPAD || equipment == EQUIP_ROADBLOCK ||
         equipment == EQUIP_RIFLE;
}

}  // namespace

EActionRemoveEquipment::~EActionRemoveEquipment() = default;

// Makes the object, adds it to the scene and gives its entity the fade shader. The caller still
// has to place it. Null comes back before anything is created if the prototype or the scene is not
// there.
EGenericObject* EActionRemoveEquipment::CreateFadingObject(const char* prototypePath,
                                                           const char* name) {
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(prototypePath);
  EScene* scene = EScene::GetInstance();
  if (prototype == nullptr || scene == nullptr) return nullptr;
  auto* object = new EGenericObject(ACTOR_OBJECT, prototype);
  object->SetName(name);
  scene->AddActor(object, false);
  // The fade is given the present game time as its start, so this belongs right after the
  // creation.
  const BLString parameters = FadeParameters(EObjectGameServices::Get()->GetGameTime());
  Ostra::Shaders.AssignFXToEntity(object->GetEntity(), "Light_Default_Fade", parameters.GetText());
  return object;
}

// A game time of 12.5 gives "time=12.50;fadetime=5.0;". The buffer has room for even the largest
// float written this way.
BLString EActionRemoveEquipment::FadeParameters(float gameTimeSec) {
  char parameters[64];
  std::snprintf(parameters, sizeof parameters, "time=%.2f;fadetime=5.0;",
                static_cast<double>(gameTimeSec));
  return BLString(parameters);
}

int EActionRemoveEquipment::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  EPerson* person = AsPerson(owner);
  switch (m_state) {
    case 0:
      // The kind must be noted now, because state 2 removes the equipment before it looks up the
      // object to create. An owner that is no person gets EQUIP_NONE.
      m_equipment = person != nullptr ? static_cast<int>(person->GetEquipment()) : EQUIP_NONE;
      owner->SetAnimation(IsLargeEquipment(m_equipment) ? "putobj2" : "putobj", true, false);
      m_state = 1;
      return kRunning;
    case 1:
      if (owner->IsAnimationFinished()) m_state = 2;
      return kRunning;
    case 2: {
      // The equipment goes only after the first animation is over, and it goes even if no object
      // can be made for it below.
      owner->RemoveEquipment();
      EGenericObject* object = nullptr;
      for (const EquipmentObject& kind : kEquipmentObjects) {
        if (kind.equipment != m_equipment) continue;
        object =
            CreateFadingObject((std::string(kEquipmentFolder) + kind.prototype).c_str(), kind.name);
        break;
      }
      const bool jumpPad = m_equipment == EQUIP_JUMPPAD;
      if (object != nullptr && jumpPad) {
        // A jump pad is taken out of the placement rules and the route finder, so that the one
        // left behind does not count as an obstacle.
        object->SetPlacement(PLACEMENT_NONE);
        ERouteFinderServices::Get()->RemoveObject(object);
      }
      EPersonActionServices* services = EPersonActionServices::Get();
      // Comes after the removal, so the infobar is refreshed with the equipment already gone.
      if (services->IsInfobarSelected(owner)) services->UpdateInfobarSelection();
      if (object != nullptr) {
        const OstVector_cl& at = owner->GetObjectPosition();
        // Turned by the owner's rotation, the offset puts the object kPutDistance in front of the
        // owner, whichever way the owner faces.
        object->SetPosition(at +
                            owner->GetObjectRotation() * OstVector_cl(kPutDistance, 0.0f, 0.0f));
        const OstBoundingBox_cl& box = object->GetBounds();
        // A jump pad takes the owner's height as its offset, other objects the height of their own
        // box: a box from 0 to 20 gives 20.
        object->SetPositionOffset(jumpPad ? at.z : box.maxZ - box.minZ);
        // Both orders are on the object's own queue, so it outlives this action: it waits
        // kLifeSeconds and is then deleted. The delete order has to be appended, or the wait would
        // not come before it.
        object->PushActionWait(ACTION_NEWLIST, kLifeSeconds);
        object->PushActionDeleteOwner(ACTION_APPEND);
      }
      // The second half of the animation must belong to the one started in state 0; m_equipment
      // has not changed since, so the same choice is made again.
      owner->SetAnimation(IsLargeEquipment(m_equipment) ? "putobj2_b" : "putobj_b", true, false);
      m_state = 3;
      return kRunning;
    }
    case 3:
      return owner->IsAnimationFinished() ? kFinished : kRunning;
    default:
      return kRunning;
  }
}

void EActionRemoveEquipment::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_equipment;
  callback.Parameters[1].iValue = m_state;
}

// State and kind are both needed: from state 2 on the owner can no longer be asked what it
// carried.
bool EActionRemoveEquipment::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_state);
  serializer.WriteInt(m_equipment);
  return !serializer.Failed();
}

// The stored order is state, then equipment. Both go through locals, so a failed read keeps the
// old pair.
bool EActionRemoveEquipment::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int state = 0;
  int equipment = 0;
  serializer.ReadInt(&state);
  serializer.ReadInt(&equipment);
  if (serializer.Failed()) return false;
  m_state = state;
  m_equipment = equipment;
  return true;
}
