/*
 * Gives an object a path to follow, or takes its path away, as a queued action that does its work
 * in one step. Both Init overloads reduce their input to a path id plus flags, or to a remove
 * request when no path is given. Update turns the id back into a path through the scene and hands
 * it to the owner. Since the id is stored and not a pointer, the same fields can be saved and
 * loaded.
 */
#include "actions/classes/EActionUsePath.h"

#include "actions/base/ActionRegistry.h"
#include "objects/core/EGenericObject.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionUsePath> kUsePathRegistration("EActionUsePath");

}  // namespace

EActionUsePath::~EActionUsePath() = default;

// A null or empty name asks for removal, while a name the scene can't find stores -1 and removes
// nothing. This overload always sets the forward direction.
bool EActionUsePath::Init(EGenericObject* owner, const char* pathName, float speed) {
  if (!SetOwner(owner)) return false;
  if (pathName == nullptr || pathName[0] == '\0') {
    m_remove = true;
    return true;
  }
  EScene* scene = EScene::GetInstance();
  const EActor* path = scene != nullptr ? scene->FindPath(pathName) : nullptr;
  m_pathId = path != nullptr ? path->GetID() : -1;
  m_forward = true;
  m_speed = speed;
  m_remove = false;
  return true;
}

bool EActionUsePath::Init(EGenericObject* owner, EPath* path, bool forward, float speed,
                          bool followRoute) {
  if (!SetOwner(owner)) return false;
  if (path == nullptr) {
    m_remove = true;
    return true;
  }
  m_pathId = path->GetID();
  m_speed = speed;
  m_forward = forward;
  m_remove = false;
  m_followRoute = followRoute;
  return true;
}

// Finishes on the first call in every case. If the id no longer leads to a path, the owner keeps
// the one it has.
int EActionUsePath::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  if (m_remove) {
    owner->SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
    return kFinished;
  }
  EScene* scene = EScene::GetInstance();
  EActor* path = scene != nullptr ? scene->GetPath(m_pathId) : nullptr;
  if (path != nullptr) {
    owner->SetObjectPath(static_cast<EPath*>(path), m_forward, m_speed, m_followRoute);
  }
  return kFinished;
}

void EActionUsePath::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_pathId;
  callback.Parameters[1].bValue = m_forward;
  callback.Parameters[2].bValue = m_remove;
}

bool EActionUsePath::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_pathId);
  serializer.WriteBool(m_forward);
  serializer.WriteFloat(m_speed);
  serializer.WriteBool(m_remove);
  serializer.WriteBool(m_followRoute);
  return !serializer.Failed();
}

// Reads must follow the order of the writes in SerializeTo, base class data first. Failure is
// checked once, after the last read, so the fields may already have changed when false is
// returned.
bool EActionUsePath::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t pathId = -1;
  serializer.ReadInt(&pathId);
  serializer.ReadBool(&m_forward);
  serializer.ReadFloat(&m_speed);
  serializer.ReadBool(&m_remove);
  serializer.ReadBool(&m_followRoute);
  m_pathId = pathId;
  return !serializer.Failed();
}
