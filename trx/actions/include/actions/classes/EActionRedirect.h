// EActionRedirect: a police officer with a redirect sign faces against the
// nearest slow path, lays a trigger strip across the road in front of
// himself (100 to 200 ahead, 800 wide) and turns back every path-following
// vehicle that enters it driving towards him, each once. Runs until it is
// aborted; set-up failures end it with 1 after a console line.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

#include <set>

class ETrigger;

class EActionRedirect : public EAction {
 public:
  // Paths this fast or faster are never chosen.
  static constexpr float kMaxPathSpeed = 16.0f;

  EActionRedirect() = default;
  // Removes the trigger strip from the scene.
  ~EActionRedirect() override;

  const char* GetClassName() const override { return "EActionRedirect"; }
  int Update() override;
  // The officer puts the sign away and stands idle.
  void Finish(bool aborted) override;

  // The first-step flag and the trigger's id; on loading the trigger is
  // looked up among the scene's triggers (the vehicles handled are
  // forgotten).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // The trigger strip; null before the set-up and once it has gone.
  ETrigger* GetTrigger() const;
  bool IsFirstStep() const { return m_firstStep; }

 private:
  // The first update: 1 on a failure, else 0.
  int SetUp(EGenericObject* owner);
  void Redirect(EGenericObject* owner, EGenericObject* vehicle);

  bool m_firstStep = true;
  // The strip by its scene id, as every object an action does not own.
  int m_triggerId = -1;
  std::set<int> m_handled;
};
