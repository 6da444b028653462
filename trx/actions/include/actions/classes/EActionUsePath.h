// EActionUsePath: gives its owner an object path to follow (by the path's
// scene id, so that a loaded game finds it again), or takes the owner off
// its path, in one step.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EPath;

class EActionUsePath : public EAction {
 public:
  EActionUsePath() = default;
  ~EActionUsePath() override;

  // SetOwner; with a name (not null, not empty) the first path of that
  // name in the current scene (-1 when there is none, and the step does
  // nothing), forwards at the speed; without one the owner leaves its
  // path. False only when the owner is refused.
  bool Init(EGenericObject* owner, const char* pathName, float speed);
  // SetOwner; with a path, that path with direction, speed and the follow
  // route flag; without one the owner leaves its path. False only when the
  // owner is refused.
  bool Init(EGenericObject* owner, EPath* path, bool forward, float speed, bool followRoute);

  const char* GetClassName() const override { return "EActionUsePath"; }
  // The owner's object path set (the scene's path of the id; nothing when
  // it holds none) or removed; always finished (1).
  int Update() override;
  // Owner; word 0 the path id, 1 forward, 2 remove.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then path id, forward, speed, remove, follow route.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetPathId() const { return m_pathId; }
  bool IsForward() const { return m_forward; }
  float GetSpeed() const { return m_speed; }
  bool IsRemove() const { return m_remove; }
  bool IsFollowRoute() const { return m_followRoute; }

 private:
  int m_pathId = -1;
  bool m_forward = true;
  float m_speed = 5.0f;
  bool m_remove = true;
  bool m_followRoute = false;
};
