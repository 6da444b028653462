// Free play's clean-up tasks and their queue.
#include "Game/freeplay/EFreeplayCleanup.h"

#include "Game/freeplay/EFreeplay.h"
#include "environment/fire/EFireObject.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <list>
#include <vector>

namespace {

// CheckBlocked runs at most this often per task.
constexpr double kBlockedCheckPeriodSec = 10.0;

EActor* FindActor(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && id >= 0 ? scene->GetActor(id) : nullptr;
}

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
  KilledPersonTask(const EPerson& person, double now)
      : EFPCleanupTask(kKilledPerson, &person, now),
        m_rounds(person.GetRole() == ROLE_ANIMAL ? 0 : kRounds) {}
  int CheckDue(const EFreeplay& freeplay, double now) override {
    const int due = EFPCleanupTask::CheckDue(freeplay, now);
    if (due != kReady) return due;
    const auto* person = dynamic_cast<EPerson*>(FindObject());
    if (person == nullptr) return kReady;
    if (person->GetVehicle() != nullptr || person->GetCarrierId() >= 0 || person->IsHidden())
      return kStartOver;
    const EScene* scene = EScene::GetInstance();
    const auto& selection = scene->GetSelection();
    if (std::find(selection.begin(), selection.end(), person) != selection.end()) return kStartOver;
    if (m_rounds > 0) {
      --m_rounds;
      return kStartOver;
    }
    return kReady;
  }
  int CheckBlocked(const EFreeplay& freeplay, double) override {
    const EGenericObject* person = FindObject();
    if (person == nullptr) return kReady;
    return EFreeplayServices::Get()->IsUnitNear(person->GetPosition(), Waits(freeplay).killedPerson)
               ? kNotYet
               : kReady;
  }
  void Execute() override {
    EGenericObject* person = FindObject();
    if (person == nullptr) return;
    EScene* scene = EScene::GetInstance();
    scene->Deselect(person);
    scene->DeleteActor(person);
  }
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
    return object->GetCarrierId() >= 0 || object->IsHidden() || object->EActor::IsBurning()
               ? kStartOver
               : kReady;
  }
  int CheckBlocked(const EFreeplay& freeplay, double) override {
    const EGenericObject* object = FindObject();
    if (object == nullptr) return kReady;
    const EFreeplayServices* services = EFreeplayServices::Get();
    const float radius = Waits(freeplay).deleteObject;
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
    if (services->IsUnitNear(object->GetPosition(), radius)) return kNotYet;
    if (services->IsFireNear(object->GetPosition(), radius, false)) return kStartOver;
    return kReady;
  }
  void Execute() override {
    EGenericObject* object = FindObject();
    if (object == nullptr) return;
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

}  // namespace

// --- The task ---

EFPCleanupTask::EFPCleanupTask(int kind, const EActor* actor, double now)
    : m_queuedTime(now),
      m_position(actor != nullptr ? actor->GetPosition() : OstVector_cl(0.0f, 0.0f, 0.0f)),
      m_objectId(actor != nullptr ? actor->GetID() : -1),
      m_lastOffScreenTime(now),
      m_kind(kind) {}

int EFPCleanupTask::CheckDue(const EFreeplay& freeplay, double now) {
  if (EFreeplayServices::Get()->IsOnScreen(m_position))
    return now - m_lastOffScreenTime >= Waits(freeplay).waitMax ? kReady : kNotYet;
  m_lastOffScreenTime = now;
  return kReady;
}

void EFPCleanupTask::StartOver(double now) {
  m_queuedTime = now;
  m_lastOffScreenTime = now;
  m_lastCheckTime = 0.0;
}

EGenericObject* EFPCleanupTask::FindObject() const {
  return dynamic_cast<EGenericObject*>(FindActor(m_objectId));
}

// --- The queue ---

bool EFreeplay::HasBlockingCleanupTask(int objectId) const {
  for (const auto& task : m_cleanup)
    if (task->GetObjectId() == objectId && task->BlocksOthers()) return true;
  return false;
}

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
  if (object == nullptr || HasBlockingCleanupTask(object->GetID())) return;
  AddCleanupTask(
      std::make_unique<UnburnObjectTask>(*object, EFreeplayServices::Get()->GetInterfaceTime()));
}

void EFreeplay::AddDebrisTask(EGenericObject* object) {
  if (object == nullptr) return;
  AddCleanupTask(
      std::make_unique<HideDebrisTask>(*object, EFreeplayServices::Get()->GetInterfaceTime()));
}

void EFreeplay::CatchGetaway(EGenericObject* vehicle, EGenericObject* getaway) {
  if (vehicle == nullptr || getaway == nullptr) return;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (vehicles->GetVehicleType(vehicle) != VT_POLICE_PHC ||
      vehicles->GetVehicleType(getaway) != VT_GANGSTER_GETAWAY)
    return;
  vehicle->ClearActions();
  getaway->ClearActions();
  vehicles->EndGetawayEscape(getaway);
}

void EFreeplay::UpdateCleanup() {
  const double now = EFreeplayServices::Get()->GetInterfaceTime();
  const double waitMin = m_parameters.cleanup.waitMin;
  // A list: what Execute deletes may report new tasks while the walk runs.
  std::vector<std::unique_ptr<EFPCleanupTask>> startedOver;
  for (auto it = m_cleanup.begin(); it != m_cleanup.end();) {
    EFPCleanupTask& task = **it;
    if (now - task.GetQueuedTime() < waitMin) break;
    int result = task.CheckDue(*this, now);
    if (result == EFPCleanupTask::kReady) {
      if (now - task.GetLastCheckTime() < kBlockedCheckPeriodSec) {
        result = EFPCleanupTask::kNotYet;
      } else {
        task.SetLastCheckTime(now);
        result = task.CheckBlocked(*this, now);
      }
    }
    if (result == EFPCleanupTask::kReady) {
      // Taken out first: what Execute deletes may report new tasks.
      std::unique_ptr<EFPCleanupTask> done = std::move(*it);
      it = m_cleanup.erase(it);
      done->Execute();
    } else if (result == EFPCleanupTask::kStartOver) {
      task.StartOver(now);
      startedOver.push_back(std::move(*it));
      it = m_cleanup.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& task : startedOver) m_cleanup.push_back(std::move(task));
}
