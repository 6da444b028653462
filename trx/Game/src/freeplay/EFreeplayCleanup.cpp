// Free play's clean-up tasks and their queue.
#include "Game/freeplay/EFreeplayCleanup.h"

#include "Game/freeplay/EFreeplay.h"
#include "baselib/console/BLConsole.h"
#include "environment/fire/EFireObject.h"
#include "freeplay/FreeplayScene.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <list>
#include <vector>

namespace {

// CheckBlocked runs at most this often per task.
constexpr double kBlockedCheckPeriodSec = 10.0;

using freeplay_scene::FindActor;
using freeplay_scene::kAccidentCarPrefix;
using freeplay_scene::Services;
using freeplay_scene::StartsWithNoCase;

constexpr char kContaminationVehicle[] = "vehicle_contam";
constexpr char kContaminationCloud[] = "mod:Prototypes/Objects/Particles/gas01.txp";
// Used twice for the cloud in AddVehicleTask: added to the vehicle's z and set again as the
// position offset. A vehicle at z 10 gives a cloud at z 60 with an offset of 50.
constexpr float kCloudHeight = 50.0f;
constexpr int kChemical = 1;

bool IsAccidentCar(const EActor& actor) {
  return StartsWithNoCase(actor.GetName(), kAccidentCarPrefix);
}

bool IsGetawayCar(const EGenericObject& vehicle) {
  return EObjectVehicleServices::Get()->GetVehicleType(&vehicle) == VT_GANGSTER_GETAWAY;
}

// An object that is not an EVehicle counts as not parked, so AddVehicleTask sends it down the
// wreck branch and AddRestoreVehicleTask ignores it.
bool IsParked(const EGenericObject& vehicle) {
  const auto* car = dynamic_cast<const EVehicle*>(&vehicle);
  return car != nullptr && car->IsParking();
}

// Takes the widest copy, not the sum: radii of 80 and 120 give 120. An empty set gives 0, which
// leaves only the configured distance in the checks that add to it.
float LargestRadius(const EFreeplayCollisionCopies& copies) {
  float radius = 0.0f;
  for (const auto& copy : copies) radius = std::max(radius, copy->GetBox().GetRadius());
  return radius;
}

// Tasks keep the prototype's file rather than a pointer to the object, so they can still build a
// replacement when the object itself has gone.
BLString PrototypeFile(const EGenericObject& object) {
  const EPrototype* prototype = object.GetPrototype();
  return prototype != nullptr ? prototype->file : BLString();
}

// A carrier id of 0 or more means carried, while a container id of 0 means in no container. The
// two ids use different values for "none", so the tests must not be swapped.
bool IsPutAway(const EGenericObject& object) {
  return object.GetCarrierId() >= 0 || object.IsHidden() || object.GetContainerId() != 0;
}

const EFreeplayCleanup& Waits(const EFreeplay& freeplay) {
  return freeplay.GetParameters().cleanup;
}

// A dead person: started over while carried, in a vehicle, hidden or
// selected, and for its rounds (3, an animal none); held back by units near.
class KilledPersonTask final : public EFPCleanupTask {
 public:
  // Each round costs one more full waiting time. With 3 rounds and a waitMin of 60 seconds, a
  // person passes CheckDue after 240 seconds at the earliest, an animal after 60.
  KilledPersonTask(const EPerson& person, double now)
      : EFPCleanupTask(kKilledPerson, &person, now),
        m_rounds(person.GetRole() == ROLE_ANIMAL ? 0 : kRounds) {}
  int CheckDue(const EFreeplay& freeplay, double now) override {
    const int due = EFPCleanupTask::CheckDue(freeplay, now);
    if (due != kReady) return due;
    // A body that no longer exists reports ready at every step, and Execute then does nothing.
    // That is how a task whose object has gone leaves the queue.
    const auto* person = dynamic_cast<EPerson*>(FindObject());
    if (person == nullptr) return kReady;
    if (person->GetVehicle() != nullptr || person->GetCarrierId() >= 0 || person->IsHidden())
      return kStartOver;
    const EScene* scene = EScene::GetInstance();
    // Selecting the body restarts the wait but uses up no round, because this return comes before
    // the counter is touched.
    const auto& selection = scene->GetSelection();
    if (std::find(selection.begin(), selection.end(), person) != selection.end()) return kStartOver;
    if (m_rounds > 0) {
      // The count drops only when all the tests above have passed. StartOver leaves it alone, so
      // rounds already served are not served again.
      --m_rounds;
      return kStartOver;
    }
    return kReady;
  }
  int CheckBlocked(const EFreeplay& freeplay, double) override {
    const EGenericObject* person = FindObject();
    if (person == nullptr) return kReady;
    // Measured from where the body lies now, whereas the on-screen test in the base CheckDue uses
    // the position stored when the task was made.
    return EFreeplayServices::Get()->IsUnitNear(person->GetPosition(), Waits(freeplay).killedPerson)
               ? kNotYet
               : kReady;
  }
  void Execute() override {
    EGenericObject* person = FindObject();
    if (person == nullptr) return;
    EScene* scene = EScene::GetInstance();
    // Taken out of the selection while the pointer is still valid; DeleteActor comes last because
    // the actor must not be used after it.
    scene->Deselect(person);
    scene->DeleteActor(person);
  }
  // While this task waits, OnObjectBurnedDown, AddVehicleTask and the other callers that test for
  // a blocking task queue nothing more for the same id, as the body is going to be deleted anyway.
  bool BlocksOthers() const override { return true; }

 private:
  static constexpr int kRounds = 3;
  int m_rounds;
};

// Something left behind: started over while carried, hidden or burning;
// held back by units or fire near; deleted.
class DeleteObjectTask final : public EFPCleanupTask {
 public:
  DeleteObjectTask(const EGenericObject& object, double now)
      : EFPCleanupTask(kDeleteObject, &object, now) {}
  int CheckDue(const EFreeplay& freeplay, double now) override {
    const int due = EFPCleanupTask::CheckDue(freeplay, now);
    if (due != kReady) return due;
    const EGenericObject* object = FindObject();
    if (object == nullptr) return kReady;
    // The qualified call picks EActor's own IsBurning, whatever a derived class declares under
    // that name. The whole chain of ors is the condition of the ?: operator.
    return object->GetCarrierId() >= 0 || object->IsHidden() || object->EActor::IsBurning()
               ? kStartOver
               : kReady;
  }
  int CheckBlocked(const EFreeplay& freeplay, double) override {
    const EGenericObject* object = FindObject();
    if (object == nullptr) return kReady;
    const EFreeplayServices* services = EFreeplayServices::Get();
    const float radius = Waits(freeplay).deleteObject;
    // Units and fire share one radius here. Either one gives kNotYet, so the task keeps its place
    // and its queued time and is checked again later, instead of serving the whole wait anew.
    return services->IsUnitNear(object->GetPosition(), radius) ||
                   services->IsFireNear(object->GetPosition(), radius, false)
               ? kNotYet
               : kReady;
  }
  void Execute() override {
    if (EGenericObject* object = FindObject()) EScene::GetInstance()->DeleteActor(object);
  }
  bool BlocksOthers() const override { return true; }
};

// A burnt object: started over while put away or burning; waits for units
// near to go and starts over near fire; its burn status and fire objects
// back to the state before the fire.
class UnburnObjectTask final : public EFPCleanupTask {
 public:
  UnburnObjectTask(const EGenericObject& object, double now)
      : EFPCleanupTask(kUnburnObject, &object, now) {}
  int CheckDue(const EFreeplay& freeplay, double now) override {
    const int due = EFPCleanupTask::CheckDue(freeplay, now);
    if (due != kReady) return due;
    const EGenericObject* object = FindObject();
    if (object == nullptr) return kReady;
    return IsPutAway(*object) || object->EActor::IsBurning() ? kStartOver : kReady;
  }
  int CheckBlocked(const EFreeplay& freeplay, double) override {
    const EGenericObject* object = FindObject();
    if (object == nullptr) return kReady;
    const EFreeplayServices* services = EFreeplayServices::Get();
    const float radius = Waits(freeplay).unburnObject;
    // Units are tested before fire, and the answers differ: a unit merely delays the task, but
    // fire restarts its whole wait. With both near, the unit wins and the queued time stays as it
    // was.
    if (services->IsUnitNear(object->GetPosition(), radius)) return kNotYet;
    if (services->IsFireNear(object->GetPosition(), radius, false)) return kStartOver;
    return kReady;
  }
  void Execute() override {
    EGenericObject* object = FindObject();
    if (object == nullptr) return;
    // The object's own status is reset first, then its fire objects one by one; empty slots in
    // that array are skipped.
    object->SetBurnStatus(OBS_NORMAL, false);
    // Each fire object is restored before it takes part again.
    for (int i = 0; i < object->GetFireObjects().GetSize(); ++i) {
      EFireObject* fire = object->GetFireObjects()[i];
      if (fire == nullptr) continue;
      fire->Restore();
      fire->Enable();
    }
  }
};

// Accident debris: started over while carried, hidden or burning; hidden.
class HideDebrisTask final : public EFPCleanupTask {
 public:
  HideDebrisTask(const EGenericObject& object, double now)
      : EFPCleanupTask(kHideDebris, &object, now) {}
  int CheckDue(const EFreeplay& freeplay, double now) override {
    const int due = EFPCleanupTask::CheckDue(freeplay, now);
    if (due != kReady) return due;
    const EGenericObject* object = FindObject();
    if (object == nullptr) return kReady;
    return object->GetCarrierId() >= 0 || object->IsHidden() || object->EActor::IsBurning()
               ? kStartOver
               : kReady;
  }
  void Execute() override {
    if (EGenericObject* object = FindObject()) object->Hide();
  }
};

// A cut tree: built anew from its prototype where it stood once nobody and
// no fire or ruin is near and nothing stands in its place.
class ChoppedTreeTask final : public EFPCleanupTask {
 public:
  // The place comes from the caller and not from the tree, and the collision copies are made for
  // that same place. The const_cast is there because CopyCollisionObjects takes a pointer to a
  // non-const object.
  ChoppedTreeTask(const EGenericObject& tree, const OstVector_cl& position,
                  const OstMatrix3x3_cl& rotation, double now)
      : EFPCleanupTask(kChoppedTree, &tree, now),
        m_prototype(PrototypeFile(tree)),
        m_rotation(rotation),
        m_copies(Services().CopyCollisionObjects(const_cast<EGenericObject*>(&tree), position,
                                                 rotation)),
        m_radius(LargestRadius(m_copies)) {
    // The base constructor has stored the tree's current position. This replaces it with the
    // caller's, which the on-screen test, both distance checks and Execute then use.
    SetPosition(position);
  }
  int CheckBlocked(const EFreeplay& freeplay, double) override {
    const EFreeplayCleanup& waits = Waits(freeplay);
    // The distance grows with the tree: a largest copy radius of 150 and a configured 500 keep the
    // tree away while somebody is within 650.
    if (Services().IsAnybodyNear(GetPosition(), m_radius + waits.choppedTreeNoPeople))
      return kNotYet;
    if (Services().IsFireNear(GetPosition(), m_radius + waits.choppedTreeNoFire, true))
      return kNotYet;
    std::vector<EActor*> hits;
    Services().FindCollisions(m_copies, hits);
    // Every hit counts here, unlike for the accident car, which lets some objects pass.
    return hits.empty() ? kReady : kNotYet;
  }
  void Execute() override {
    EGenericObject* tree = freeplay_scene::AddObject(freeplay_scene::FindPrototype(m_prototype));
    // UpdateCleanup has already taken the task out of the queue, so a failure here ends it without
    // another try.
    if (tree == nullptr) return;
    tree->SetPlacement(static_cast<FloorPlacement>(tree->GetPrototype()->placement));
    tree->SetPositionAndRotation(GetPosition(), m_rotation);
    // Called last, once the placement, position and rotation it may depend on are all set.
    tree->UpdatePlacement();
  }

 private:
  BLString m_prototype;
  OstMatrix3x3_cl m_rotation;
  // Must stay declared before m_radius: members are initialised in the order of declaration, and
  // m_radius is worked out from these copies.
  EFreeplayCollisionCopies m_copies;
  float m_radius;
};

// A wreck: started over while carried, hidden, in a container, with an
// enclosed person or smoking; held back by units or fire near; deleted with
// everybody it carries.
class DeleteWreckTask final : public EFPCleanupTask {
 public:
  DeleteWreckTask(const EGenericObject& vehicle, double now)
      : EFPCleanupTask(kDeleteWreck, &vehicle, now) {}
  int CheckDue(const EFreeplay& freeplay, double now) override {
    const int due = EFPCleanupTask::CheckDue(freeplay, now);
    if (due != kReady) return due;
    const EGenericObject* vehicle = FindObject();
    if (vehicle == nullptr) return kReady;
    const EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
    // Any of these restarts the wait, so a wreck that is still smoking must first stop and then
    // pass a full waitMin again.
    return IsPutAway(*vehicle) || vehicles->HasEnclosedPerson(vehicle) ||
                   vehicles->IsSmoking(vehicle)
               ? kStartOver
               : kReady;
  }
  int CheckBlocked(const EFreeplay& freeplay, double) override {
    const EGenericObject* vehicle = FindObject();
    if (vehicle == nullptr) return kReady;
    const float radius = Waits(freeplay).deleteWreck;
    return Services().IsUnitNear(vehicle->GetPosition(), radius) ||
                   Services().IsFireNear(vehicle->GetPosition(), radius, false)
               ? kNotYet
               : kReady;
  }
  // Empties the vehicle before deleting it: first the transported people, then the passengers,
  // then an enclosed person. The vehicle goes last because every step before it still needs the
  // pointer.
  void Execute() override {
    EGenericObject* vehicle = FindObject();
    if (vehicle == nullptr) return;
    EScene* scene = EScene::GetInstance();
    EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
    std::vector<int> ids;
    vehicles->GetTransports(vehicle, ids);
    for (int id : ids) {
      // The id is looked up afresh for each person, so somebody who has already gone is skipped.
      // Each is removed from the vehicle before being deleted, so that it does not go on listing a
      // deleted actor.
      if (EGenericObject* person = freeplay_scene::FindObject(id)) {
        vehicles->RemoveTransport(vehicle, person);
        scene->DeleteActor(person);
      }
    }
    vehicles->GetPassengers(vehicle, ids);
    for (int id : ids) {
      if (EGenericObject* person = freeplay_scene::FindObject(id)) {
        vehicles->RemovePassenger(vehicle, person);
        scene->DeleteActor(person);
      }
    }
    if (EGenericObject* enclosed = vehicles->FindEnclosedPerson(vehicle))
      scene->DeleteActor(enclosed);
    if (auto* car = dynamic_cast<EVehicle*>(vehicle)) car->SetEnclosedPersonName("");
    scene->DeleteActor(vehicle);
  }
  bool BlocksOthers() const override { return true; }
};

// An object or vehicle moved away: put back where it stood (built anew from
// its prototype when it is gone or burnt differently) once it rests, no
// unit and no fire is near either place and its place is free.
class RestorePositionTask final : public EFPCleanupTask {
 public:
  // keepId false: a task about no actor that builds a new one.
  RestorePositionTask(const EGenericObject& object, bool keepId, double now)
      : EFPCleanupTask(kRestorePosition, keepId ? &object : nullptr, now),
        m_prototype(PrototypeFile(object)),
        m_placement(object.GetPlacement()),
        m_rotation(object.GetRotation()),
        m_type(object.GetType()),
        m_burnStatus(object.GetBurnStatus()),
        m_radius(object.GetRadius2D()),
        m_copies(Services().CopyCollisionObjects(const_cast<EGenericObject*>(&object),
                                                 object.GetPosition(), object.GetRotation())) {
    // Needed when keepId is false: the base constructor then gets no actor and stores the origin,
    // and the object would be put back at 0, 0, 0.
    SetPosition(object.GetPosition());
  }
  int CheckDue(const EFreeplay& freeplay, double now) override {
    const int due = EFPCleanupTask::CheckDue(freeplay, now);
    if (due != kReady) return due;
    const EGenericObject* object = FindObject();
    if (object == nullptr) return kReady;
    // An object still moved by physics starts over, so it is not picked up in the middle of a fall
    // or a slide.
    return IsPutAway(*object) || object->EActor::IsBurning() || object->IsPhysicsMoving()
               ? kStartOver
               : kReady;
  }
  int CheckBlocked(const EFreeplay& freeplay, double) override {
    const EFreeplayCleanup& waits = Waits(freeplay);
    EGenericObject* object = FindObject();
    if (object != nullptr) {
      // Both ends are checked, each with its own configured distance on top of the object's
      // radius: where the object is now, so it does not vanish beside a unit, and where it will
      // reappear.
      const int source = CheckPlace(object->GetPosition(), m_radius + waits.restoreSource);
      if (source != kReady) return source;
    }
    const int destination = CheckPlace(GetPosition(), m_radius + waits.restoreDestination);
    if (destination != kReady) return destination;
    if (object == nullptr) {
      // With no object to ask, the copies made when the task was queued stand in for it. An
      // existing object tests its own collision at the target place instead.
      std::vector<EActor*> hits;
      Services().FindCollisions(m_copies, hits);
      return hits.empty() ? kReady : kNotYet;
    }
    return object->CheckCollisionAt(GetPosition(), m_rotation) ? kNotYet : kReady;
  }
  void Execute() override {
    EScene* scene = EScene::GetInstance();
    EGenericObject* object = FindObject();
    // A vehicle whose burn status has changed since the task was queued is deleted and built anew:
    // queued as OBS_NORMAL and burnt since, it comes back fresh. Objects of other types are moved
    // back as they are.
    if (object != nullptr && object->GetType() == ACTOR_VEHICLE &&
        object->GetBurnStatus() != m_burnStatus) {
      scene->DeleteActor(object);
      object = nullptr;
    }
    if (object == nullptr) {
      EPrototype* prototype = freeplay_scene::FindPrototype(m_prototype);
      if (prototype == nullptr) return;
      // Only plain objects and vehicles can be rebuilt. For another type, such as a person, the
      // task ends here and nothing is created.
      if (m_type == ACTOR_OBJECT)
        object = new EGenericObject(ACTOR_OBJECT, prototype);
      else if (m_type == ACTOR_VEHICLE)
        object = new EVehicle(prototype, 0, 0);
      else
        return;
      scene->AddActor(object, false);
      object->SetPlacement(static_cast<FloorPlacement>(prototype->placement));
    } else {
      // The stored placement is used when the existing object is moved; a rebuilt one takes its
      // prototype's placement in the branch above.
      object->SetPlacement(m_placement);
    }
    object->SetPositionAndRotation(GetPosition(), m_rotation);
    object->UpdatePlacement();
  }

 private:
  // Shared by both ends of the move. A unit near keeps the task in place to be asked again, while
  // fire sends it through the whole wait once more.
  static int CheckPlace(const OstVector_cl& point, float radius) {
    if (Services().IsUnitNear(point, radius)) return kNotYet;
    if (Services().IsFireNear(point, radius, false)) return kStartOver;
    return kReady;
  }

  BLString m_prototype;
  FloorPlacement m_placement;
  OstMatrix3x3_cl m_rotation;
  int m_type;
  int m_burnStatus;
  float m_radius;
  EFreeplayCollisionCopies m_copies;
};

// An accident car: after its extra rounds, and once no actor of its or its
// driver's name exists and nothing stands in its place, the car and its
// driver are built anew, hidden, for the next accident.
class SliceableCarTask final : public EFPCleanupTask {
 public:
  // Copies everything needed to rebuild car and driver, because both are expected to be gone by
  // the time Execute runs. The car's position is stored by the base constructor. The EFreeplay
  // reference is kept because Execute registers the new car, which the const reference given to
  // the checks would not allow.
  SliceableCarTask(EFreeplay& freeplay, const EVehicle& car, const EGenericObject* driver,
                   double now)
      : EFPCleanupTask(kSliceableCar, &car, now),
        m_freeplay(freeplay),
        m_carPrototype(PrototypeFile(car)),
        m_carName(car.GetName()),
        m_carPlacement(car.GetPlacement()),
        m_carOffset(car.GetPositionOffset()),
        m_carRotation(car.GetRotation()),
        m_carFlags(car.GetObjectFlags()),
        m_copies(Services().CopyCollisionObjects(const_cast<EVehicle*>(&car), car.GetPosition(),
                                                 car.GetRotation())),
        m_rounds(freeplay.GetParameters().cleanup.sliceableCarWaitMultiplier) {
    // Without a driver these members keep their defaults, and CheckBlocked skips the search for
    // the driver's name.
    if (driver != nullptr) {
      m_driverPrototype = PrototypeFile(*driver);
      m_driverName = driver->GetName();
      m_driverPlacement = driver->GetPlacement();
      m_driverOffset = driver->GetPositionOffset();
      m_driverRotation = driver->GetRotation();
      m_driverPosition = driver->GetPosition();
    }
  }
  int CheckDue(const EFreeplay& freeplay, double now) override {
    const int due = EFPCleanupTask::CheckDue(freeplay, now);
    if (due != kReady) return due;
    // The multiplier adds waits to the first one: with 2 and a waitMin of 60 seconds, the task
    // passes at 180 seconds at the earliest. The car itself is not looked up here, since the task
    // is about replacing it.
    if (m_rounds > 0) {
      --m_rounds;
      return kStartOver;
    }
    return kReady;
  }
  int CheckBlocked(const EFreeplay&, double) override {
    const EScene* scene = EScene::GetInstance();
    if (scene == nullptr) return kNotYet;
    // Searched by name and not by id, because a rebuilt car gets the old name but is a new actor.
    // Starting over does not refill the rounds, so each further try costs a single waitMin.
    if (freeplay_scene::FindByName(*scene, ACTOR_VEHICLE, m_carName.GetText()) != nullptr)
      return kStartOver;
    if (m_driverName.Length() > 0 &&
        freeplay_scene::FindByName(*scene, ACTOR_PERSON, m_driverName.GetText()) != nullptr)
      return kStartOver;
    std::vector<EActor*> hits;
    Services().FindCollisions(m_copies, hits);
    // Hits that BlocksAccidentCar lets pass are ignored, so fixed scenery touching the spot does
    // not hold the car back for good.
    return std::any_of(hits.begin(), hits.end(),
                       [](const EActor* actor) { return EFreeplay::BlocksAccidentCar(*actor); })
               ? kNotYet
               : kReady;
  }
  void Execute() override {
    EScene* scene = EScene::GetInstance();
    EPrototype* carPrototype = freeplay_scene::FindPrototype(m_carPrototype);
    if (scene == nullptr || carPrototype == nullptr) return;
    auto* car = new EVehicle(carPrototype, 0, 0);
    // Named before it is added, so the car enters the scene already under the name that
    // CheckBlocked looks for.
    car->SetName(m_carName.GetText());
    scene->AddActor(car, false);
    car->SetPlacement(m_carPlacement);
    car->SetPositionAndRotation(GetPosition(), m_carRotation);
    car->SetPositionOffset(m_carOffset);
    car->SetFlags(m_carFlags);
    // The driver is built after the car because SetVehicle needs it. The link is set from both
    // sides: the car gets the driver's name, the driver gets the car.
    if (EPrototype* driverPrototype = freeplay_scene::FindPrototype(m_driverPrototype)) {
      auto* driver = new EPerson(driverPrototype);
      driver->SetName(m_driverName.GetText());
      scene->AddActor(driver, false);
      driver->SetPlacement(m_driverPlacement);
      driver->SetPositionAndRotation(m_driverPosition, m_driverRotation);
      driver->SetPositionOffset(m_driverOffset);
      car->SetEnclosedPersonName(m_driverName.GetText());
      driver->SetVehicle(car);
      driver->Hide();
    }
    car->Hide();
    // The new car has an id of its own, so it must be registered here; the old id would not lead
    // to it.
    m_freeplay.AddAccidentCar(car->GetID());
  }

 private:
  EFreeplay& m_freeplay;
  BLString m_carPrototype;
  BLString m_carName;
  FloorPlacement m_carPlacement;
  float m_carOffset;
  OstMatrix3x3_cl m_carRotation;
  uint32_t m_carFlags;
  BLString m_driverPrototype;
  BLString m_driverName;
  FloorPlacement m_driverPlacement = PLACEMENT_NONE;
  float m_driverOffset = 0.0f;
  OstMatrix3x3_cl m_driverRotation;
  OstVector_cl m_driverPosition;
  EFreeplayCollisionCopies m_copies;
  int m_rounds;
};
}  // namespace

// --- The task ---

EFPCleanupTask::EFPCleanupTask(int kind, const EActor* actor, double now)
    : m_queuedTime(now),
      m_position(actor != nullptr ? actor->GetPosition() : OstVector_cl(0.0f, 0.0f, 0.0f)),
      m_objectId(actor != nullptr ? actor->GetID() : -1),
      m_lastOffScreenTime(now),
      m_kind(kind) {}

// Ready at once while the stored position is off screen. In view, the task waits until waitMax has
// passed since the last off-screen moment noted. UpdateCleanup calls this only after waitMin, so
// for a task queued at 0 with a waitMin of 60 and a waitMax of 300, a place in view from second 60
// on is ready at 300.
int EFPCleanupTask::CheckDue(const EFreeplay& freeplay, double now) {
  if (EFreeplayServices::Get()->IsOnScreen(m_position))
    return now - m_lastOffScreenTime >= Waits(freeplay).waitMax ? kReady : kNotYet;
  m_lastOffScreenTime = now;
  return kReady;
}

// Resets the three times the base class keeps, but not the position or a subclass's rounds.
// Clearing the last check time lets CheckBlocked run as soon as the task is due again: at second
// 500, 500 - 0 is well over the 10-second period.
void EFPCleanupTask::StartOver(double now) {
  m_queuedTime = now;
  m_lastOffScreenTime = now;
  m_lastCheckTime = 0.0;
}

// Looked up by id on each call, so tasks hold no pointer between updates. The result is null when
// the actor is not found or is not an EGenericObject, and callers must test for it.
EGenericObject* EFPCleanupTask::FindObject() const {
  return dynamic_cast<EGenericObject*>(FindActor(m_objectId));
}

// --- The queue ---

bool EFreeplay::HasBlockingCleanupTask(int objectId) const {
  for (const auto& task : m_cleanup)
    if (task->GetObjectId() == objectId && task->BlocksOthers()) return true;
  return false;
}

// New tasks go to the end, stamped with the current time by their callers. That keeps the queue
// sorted by queued time, which the early break in UpdateCleanup relies on. A null task is ignored.
void EFreeplay::AddCleanupTask(std::unique_ptr<EFPCleanupTask> task) {
  if (task != nullptr) m_cleanup.push_back(std::move(task));
}

void EFreeplay::AddCleanupForPerson(EGenericObject* person) {
  const auto* dead = dynamic_cast<const EPerson*>(person);
  if (dead == nullptr) return;
  AddCleanupTask(
      std::make_unique<KilledPersonTask>(*dead, EFreeplayServices::Get()->GetInterfaceTime()));
}

void EFreeplay::AddCleanupForObject(EGenericObject* object) {
  if (object == nullptr) return;
  AddCleanupTask(
      std::make_unique<DeleteObjectTask>(*object, EFreeplayServices::Get()->GetInterfaceTime()));
}

void EFreeplay::OnObjectBurnedDown(EGenericObject* object) {
  // An object already waiting to be deleted needs no repair of its burn damage.
  if (object == nullptr || HasBlockingCleanupTask(object->GetID())) return;
  AddCleanupTask(
      std::make_unique<UnburnObjectTask>(*object, EFreeplayServices::Get()->GetInterfaceTime()));
}

void EFreeplay::AddDebrisTask(EGenericObject* object) {
  if (object == nullptr) return;
  AddCleanupTask(
      std::make_unique<HideDebrisTask>(*object, EFreeplayServices::Get()->GetInterfaceTime()));
}

// Wider than HasBlockingCleanupTask: a task of the same kind counts as well. A vehicle with a
// waiting wreck task is therefore refused a restore task too, though the kinds differ.
bool EFreeplay::HasCleanupTask(int objectId, int kind) const {
  for (const auto& task : m_cleanup)
    if (task->GetObjectId() == objectId && (task->GetKind() == kind || task->BlocksOthers()))
      return true;
  return false;
}

void EFreeplay::AddChoppedTreeTask(EGenericObject* tree, const OstVector_cl& position,
                                   const OstMatrix3x3_cl& rotation) {
  if (tree == nullptr) return;
  AddCleanupTask(
      std::make_unique<ChoppedTreeTask>(*tree, position, rotation, Services().GetInterfaceTime()));
}

// Chooses one of three outcomes: a cloud for the contamination vehicle, deletion for accident
// cars, getaway cars and vehicles that are not parked, and return to its place for an ordinary
// parked car.
void EFreeplay::AddVehicleTask(EGenericObject* vehicle) {
  if (vehicle == nullptr) return;
  if (BLStrICmp(vehicle->GetName(), kContaminationVehicle) == 0) {
    // A contamination cloud rises instead; the vehicle stays.
    EGenericObject* cloud =
        freeplay_scene::AddObject(freeplay_scene::FindPrototype(kContaminationCloud));
    if (cloud == nullptr) return;
    OstVector_cl position = vehicle->GetPosition();
    position.z += kCloudHeight;
    cloud->SetPlacement(PLACEMENT_NONE);
    cloud->SetPosition(position);
    cloud->SetPositionOffset(kCloudHeight);
    // The vehicle is handed to the action as its source, so the cloud must already be placed and
    // the vehicle must still exist at this point.
    cloud->PushActionContaminationByVehicle(ACTION_NEWLIST, vehicle, kChemical,
                                            m_parameters.contaminationRange);
    return;
  }
  const double now = Services().GetInterfaceTime();
  if (IsAccidentCar(*vehicle) || IsGetawayCar(*vehicle) || !IsParked(*vehicle)) {
    // A second destruction while the wreck waits adds nothing.
    if (HasBlockingCleanupTask(vehicle->GetID())) return;
    AddCleanupTask(std::make_unique<DeleteWreckTask>(*vehicle, now));
    return;
  }
  // The first task holds the right place. A second one would record wherever the vehicle stands by
  // now and could put it back there.
  if (HasCleanupTask(vehicle->GetID(), EFPCleanupTask::kRestorePosition)) return;
  AddCleanupTask(std::make_unique<RestorePositionTask>(*vehicle, true, now));
}

// Passes keepId as false, so the task does not follow this vehicle but builds a new one at its
// present place. As the task carries no id, there is no earlier one to look for by id.
void EFreeplay::AddRestoreVehicleTask(EGenericObject* vehicle) {
  if (vehicle == nullptr || !IsParked(*vehicle)) return;
  AddCleanupTask(
      std::make_unique<RestorePositionTask>(*vehicle, false, Services().GetInterfaceTime()));
}

// The place to return to is read from the actor during this call, so callers must report it before
// the actor is moved. The caller value decides which actors qualify.
void EFreeplay::AddRestorePositionTask(EGenericObject* actor, RestoreCaller caller) {
  if (actor == nullptr) return;
  const bool special = IsAccidentCar(*actor) || IsGetawayCar(*actor);
  switch (caller) {
    case kRestoreTowed:
      // Towing has the strictest rule: an unburnt, parked, ordinary vehicle. Sinking turns away
      // persons and special cars, lifting special cars alone, and pulling nothing.
      if (actor->GetType() != ACTOR_VEHICLE || special || actor->GetBurnStatus() != OBS_NORMAL ||
          !IsParked(*actor))
        return;
      break;
    case kRestoreSunk:
      if (actor->GetType() == ACTOR_PERSON || special) return;
      break;
    case kRestoreLifted:
      if (special) return;
      break;
    case kRestorePulled:
      break;
  }
  if (HasCleanupTask(actor->GetID(), EFPCleanupTask::kRestorePosition)) return;
  AddCleanupTask(
      std::make_unique<RestorePositionTask>(*actor, true, Services().GetInterfaceTime()));
}

void EFreeplay::AddSliceableCarTask(EGenericObject* car) {
  auto* vehicle = dynamic_cast<EVehicle*>(car);
  if (vehicle == nullptr || !IsAccidentCar(*vehicle)) return;
  // The driver is looked up now, while still in the car, since the task copies the driver's data
  // in its constructor.
  AddCleanupTask(std::make_unique<SliceableCarTask>(*this, *vehicle, vehicle->FindEnclosedPerson(),
                                                    Services().GetInterfaceTime()));
}

// Persons and vehicles block in any case. Other objects do so if they have a simulated physics
// body or carry one of the loose-object flags; an actor that is not an EGenericObject does not
// block.
bool EFreeplay::BlocksAccidentCar(const EActor& actor) {
  if (actor.GetType() == ACTOR_PERSON || actor.GetType() == ACTOR_VEHICLE) return true;
  const auto* object = dynamic_cast<const EGenericObject*>(&actor);
  return object != nullptr &&
         (object->HasSimulatedPhysicsBody() || (object->GetObjectFlags() & kLooseObjectFlags) != 0);
}

void EFreeplay::AddAccidentCar(int id) {
  // Keeps each id in the list once, however often it is added.
  if (std::find(m_accidentCars.begin(), m_accidentCars.end(), id) == m_accidentCars.end())
    m_accidentCars.push_back(id);
}

void EFreeplay::RemoveAccidentCar(int id) {
  // remove shifts the other ids forward and erase cuts off the rest, so an id that is not in the
  // list changes nothing.
  m_accidentCars.erase(std::remove(m_accidentCars.begin(), m_accidentCars.end(), id),
                       m_accidentCars.end());
}

void EFreeplay::OnGangsterEscaped(void* eventRecord, const OstVector_cl& position) {
  // Only one of this free play's own events is reported.
  for (const auto& event : m_events) {
    // Compares addresses alone, so the untyped pointer is not read through and an unknown record
    // is simply ignored.
    if (event.get() == eventRecord) {
      ReportEventStarted(*event, position);
      return;
    }
  }
}

void EFreeplay::OnGangsterLeaveGetawayCar(EGenericObject* gangster, EGenericObject* car) {
  auto* person = dynamic_cast<EPerson*>(gangster);
  // A gangster who already has an escape path keeps it; the nearest one is looked up just for
  // those without.
  if (person != nullptr && person->GetRole() == ROLE_GANGSTER &&
      person->GetEscapePathName().Length() == 0) {
    const EPath* path =
        freeplay_scene::FindNearestPathByPrefix(kEscapePathPrefix, person->GetPosition());
    if (path == nullptr) {
      BLGetConsole()->Print("?OnGangsterLeaveGetwayCar: No nearest path found.");
      return;
    }
    person->SetEscapePathName(path->GetName().GetText());
  }
  // Runs whoever left the car, even when the first argument is null or no gangster, and queues no
  // second deletion for the same car.
  if (car != nullptr && !HasBlockingCleanupTask(car->GetID()))
    AddCleanupTask(std::make_unique<DeleteWreckTask>(*car, Services().GetInterfaceTime()));
}

void EFreeplay::CatchGetaway(EGenericObject* vehicle, EGenericObject* getaway) {
  if (vehicle == nullptr || getaway == nullptr) return;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (vehicles->GetVehicleType(vehicle) != VT_POLICE_PHC ||
      vehicles->GetVehicleType(getaway) != VT_GANGSTER_GETAWAY)
    return;
  // Both action lists are emptied before the escape is ended; clearing them afterwards would also
  // wipe any actions that call might queue.
  vehicle->ClearActions();
  getaway->ClearActions();
  vehicles->EndGetawayEscape(getaway);
}

// Walks the queue from the oldest task on. Each due task passes CheckDue, then CheckBlocked at its
// slower pace, and is then executed, restarted or left in place.
void EFreeplay::UpdateCleanup() {
  const double now = EFreeplayServices::Get()->GetInterfaceTime();
  const double waitMin = m_parameters.cleanup.waitMin;
  // A list: what Execute deletes may report new tasks while the walk runs.
  std::vector<std::unique_ptr<EFPCleanupTask>> startedOver;
  for (auto it = m_cleanup.begin(); it != m_cleanup.end();) {
    EFPCleanupTask& task = **it;
    // The queue is sorted by queued time, so the first task that is too young ends the walk. With
    // a waitMin of 60, ages of 70, 65 and 20 seconds mean two tasks are looked at.
    if (now - task.GetQueuedTime() < waitMin) break;
    // Called on every update, not just every ten seconds, so that the last off-screen time stays
    // current.
    int result = task.CheckDue(*this, now);
    if (result == EFPCleanupTask::kReady) {
      // Turns ready into not yet between two checks: a task found blocked at second 100 is not
      // asked at 104 but again from 110 on.
      if (now - task.GetLastCheckTime() < kBlockedCheckPeriodSec) {
        result = EFPCleanupTask::kNotYet;
      } else {
        // Stored before the check, so the period also runs after a blocked answer, which would
        // otherwise repeat the costly searches on each update.
        task.SetLastCheckTime(now);
        result = task.CheckBlocked(*this, now);
      }
    }
    if (result == EFPCleanupTask::kReady) {
      // Taken out first: what Execute deletes may report new tasks.
      std::unique_ptr<EFPCleanupTask> done = std::move(*it);
      // The iterator moves on before Execute runs. Tasks added meanwhile go to the end of the
      // list, which leaves std::list iterators valid, and a search by id no longer finds the
      // finished task.
      it = m_cleanup.erase(it);
      done->Execute();
    } else if (result == EFPCleanupTask::kStartOver) {
      task.StartOver(now);
      // Set aside rather than appended at once, so this walk does not meet the task again.
      startedOver.push_back(std::move(*it));
      it = m_cleanup.erase(it);
    } else {
      // A task that is not ready keeps its place and queued time and does not hold up those behind
      // it.
      ++it;
    }
  }
  // Appended after the walk with the new queued time, which keeps the list in the order the break
  // above needs.
  for (auto& task : startedOver) m_cleanup.push_back(std::move(task));
}
