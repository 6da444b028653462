// A recording EBehaviourActions for tests of the persons' behaviours: every
// push and animation a behaviour asks for is listed in order and nothing is
// queued. Installed while it lives.
#pragma once

#include "objects/persons/EBehaviourActions.h"
#include "objects/persons/EPerson.h"
#include "ostra71/math/OstVector.h"

#include <string>
#include <vector>

namespace objects_test {

class FakeBehaviourActions : public EBehaviourActions {
 public:
  // One step: its name ("shoot", "equip", "wait", "turnTo", "throwStone",
  // "fight", "wolfAttack", "moveTo", "moveToTarget", "switchAnim",
  // "animation"), the person, the insert mode, the target actor (or null),
  // the point, the number (seconds, draw flag, target kind, life time) and
  // the animation name.
  struct Step {
    std::string name;
    EPerson* person = nullptr;
    int mode = 0;
    EActor* target = nullptr;
    OstVector_cl point{0.0f, 0.0f, 0.0f};
    float value = 0.0f;
    std::string animation;
  };

  FakeBehaviourActions() { EBehaviourActions::Set(this); }
  ~FakeBehaviourActions() override { EBehaviourActions::Set(nullptr); }
  FakeBehaviourActions(const FakeBehaviourActions&) = delete;
  FakeBehaviourActions& operator=(const FakeBehaviourActions&) = delete;

  void Shoot(EPerson& person, ActionInsertMode mode, EActor* target) override {
    Add("shoot", person, mode, target);
  }
  void EquipWeapon(EPerson& person, ActionInsertMode mode, int draw) override {
    Add("equip", person, mode, nullptr).value = static_cast<float>(draw);
  }
  void Wait(EPerson& person, ActionInsertMode mode, float timeSec) override {
    Add("wait", person, mode, nullptr).value = timeSec;
  }
  void TurnTo(EPerson& person, ActionInsertMode mode, EActor* target) override {
    Add("turnTo", person, mode, target);
  }
  void TurnTo(EPerson& person, ActionInsertMode mode, const OstVector_cl& point) override {
    Add("turnTo", person, mode, nullptr).point = point;
  }
  void ThrowStone(EPerson& person, ActionInsertMode mode, const OstVector_cl& point,
                  float lifeSec) override {
    Step& step = Add("throwStone", person, mode, nullptr);
    step.point = point;
    step.value = lifeSec;
  }
  void FightPerson(EPerson& person, ActionInsertMode mode, EPerson* victim) override {
    Add("fight", person, mode, victim);
  }
  void WolfAttack(EPerson& person, ActionInsertMode mode, EPerson* victim) override {
    Add("wolfAttack", person, mode, victim);
  }
  void MoveToPosition(EPerson& person, ActionInsertMode mode, const OstVector_cl& point,
                      bool forceDirect) override {
    Step& step = Add("moveTo", person, mode, nullptr);
    step.point = point;
    step.value = forceDirect ? 1.0f : 0.0f;
  }
  void MoveToTarget(EPerson& person, ActionInsertMode mode, EActor* target, int targetPointKind,
                    float distance) override {
    Step& step = Add("moveToTarget", person, mode, target);
    step.value = static_cast<float>(targetPointKind);
    (void)distance;
  }
  void SwitchAnim(EPerson& person, ActionInsertMode mode, const char* animation) override {
    Add("switchAnim", person, mode, nullptr).animation = animation;
  }
  void PlayAnimation(EPerson& person, const char* animation) override {
    Add("animation", person, static_cast<ActionInsertMode>(0), nullptr).animation = animation;
  }

  // How many steps of the name were recorded (for the animation name, when
  // given).
  int Count(const std::string& name, const std::string& animation = "") const {
    int n = 0;
    for (const Step& step : steps) {
      if (step.name == name && (animation.empty() || step.animation == animation)) ++n;
    }
    return n;
  }
  // The last step of the name; null when there is none.
  const Step* Last(const std::string& name) const {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }

  std::vector<Step> steps;

 private:
  Step& Add(const char* name, EPerson& person, ActionInsertMode mode, EActor* target) {
    Step step;
    step.name = name;
    step.person = &person;
    step.mode = static_cast<int>(mode);
    step.target = target;
    steps.push_back(step);
    return steps.back();
  }
};

}  // namespace objects_test
