// What the carrying, hoisting, hose, pulling, leading and incident action
// tests answer for the script log, the free play, the infobar, the boat
// transporter, the helicopter's stretcher, the crane and the hose: answers
// the test sets, and every log line and hoist call recorded in order.
// Installs itself on construction and restores the default on destruction.
#pragma once

#include "actions/classes/ECarryActionServices.h"
#include "objects/core/EGenericObject.h"

#include <string>
#include <vector>

namespace actions_test {

// Questions are answered from public fields that a test may set beforehand, while notifications
// and stretcher movements pass through Note into one ordered list and script text goes to a
// separate one. Some calls change later answers: the person put on the stretcher and the object
// put on the hook are what the matching getters then return. That state is shared by every
// helicopter or crane asked about, since the object argument is ignored there. Object pointers are
// kept without ownership.
class FakeCarryActionServices : public ECarryActionServices {
 public:
  FakeCarryActionServices() { ECarryActionServices::Set(this); }
  ~FakeCarryActionServices() override { ECarryActionServices::Set(nullptr); }
  // The destructor uninstalls whatever is set, so a copy going out of scope would remove the
  // original while a test still uses it.
  FakeCarryActionServices(const FakeCarryActionServices&) = delete;
  FakeCarryActionServices& operator=(const FakeCarryActionServices&) = delete;

  void ScriptLog(const char* text) override { log.emplace_back(text); }
  void OnObjectTakenAway(EGenericObject* object) override { Note("takenAway", object); }
  void OnObjectLifted(EGenericObject* object) override { Note("lifted", object); }
  void OnObjectMoved(EGenericObject* object) override { Note("moved", object); }
  EGenericObject* GetInfobarObject() const override { return infobarObject; }
  bool CanLoadBoat(EGenericObject*, EGenericObject*) override { return boatAccepted; }
  void SetJumpPadHouses(EGenericObject* pad, int state, bool clearId) override {
    // The clearing call gets its own name so that Count can tell the two apart; state is kept as
    // the notice's value.
    Note(clearId ? "padHousesCleared" : "padHouses", pad, state);
  }

  void LowerStretcher(EGenericObject* heli, const OstVector_cl& target) override {
    Note("lowerStretcher", heli);
    stretcherTarget = target;
  }
  bool IsStretcherAtTarget(EGenericObject*) override { return stretcherArrives; }
  void RaiseStretcher(EGenericObject* heli) override { Note("raiseStretcher", heli); }
  void SetStretcherPerson(EGenericObject*, EGenericObject* person) override {
    // Keeps the id instead of the pointer, with -1 for an empty stretcher.
    stretcherPersonId = person != nullptr ? person->GetID() : -1;
  }
  int GetStretcherPersonId(EGenericObject*) const override { return stretcherPersonId; }
  void HideStretcher(EGenericObject* heli) override { Note("hideStretcher", heli); }

  bool IsCraneInstalled(EGenericObject*) const override { return craneInstalled; }
  bool HasCraneFailed(EGenericObject*) const override { return craneFailed; }
  bool CanReachTarget(EGenericObject*, EGenericObject*) override { return craneReaches; }
  OstVector_cl GetHookPoint(EGenericObject*, EGenericObject* target, int mode) override {
    (void)mode;
    // The hook point is the target's own position in every mode, so target must not be null.
    return target->GetObjectPosition();
  }
  bool LowerHook(EGenericObject*, float height) override {
    hookHeights.push_back(height);
    return true;
  }
  bool RaiseHook(EGenericObject*, float height) override {
    // Shares one list with LowerHook: lowering to 5 and then raising to 2 leaves {5, 2}. The
    // height is recorded even when hookRises makes the call fail.
    hookHeights.push_back(height);
    return hookRises;
  }
  void SetHookedObject(EGenericObject*, EGenericObject* object) override { hooked = object; }
  EGenericObject* GetLoad(EGenericObject*) const override { return hooked; }
  int FindSunkenObject(const OstVector_cl& buoyPosition, float& surfaceHeight) override {
    sunkenQueries.push_back(buoyPosition);
    // With no sunken object the caller's surfaceHeight stays as it was.
    if (sunkenObjectId != -1) surfaceHeight = waterSurface;
    return sunkenObjectId;
  }

  int GetHoseSegmentOfPoint(EGenericObject*, const OstVector_cl&) override { return hoseSegment; }
  bool GetHoseCornerPoints(EGenericObject*, int bend, OstVector_cl& first,
                           OstVector_cl& second) override {
    // Bends count from 1: with two entries, bend 2 reads bendCorners[1], while 0 and 3 return
    // false and leave both points untouched. Each entry must hold two points, as its size is not
    // checked.
    if (bend < 1 || bend > static_cast<int>(bendCorners.size())) return false;
    first = bendCorners[bend - 1][0];
    second = bendCorners[bend - 1][1];
    return true;
  }

  struct Notice {
    std::string name;
    EGenericObject* object;
    int value;
  };
  int Count(const std::string& name) const {
    int n = 0;
    // Names must match in full, so "padHouses" does not count "padHousesCleared".
    for (const Notice& notice : notices) n += notice.name == name ? 1 : 0;
    return n;
  }

  std::vector<std::string> log;
  std::vector<Notice> notices;
  EGenericObject* infobarObject = nullptr;
  bool boatAccepted = false;
  bool stretcherArrives = true;
  OstVector_cl stretcherTarget{0.0f, 0.0f, 0.0f};
  int stretcherPersonId = -1;
  bool craneInstalled = true;
  bool craneFailed = false;
  bool craneReaches = true;
  bool hookRises = true;
  std::vector<float> hookHeights;
  EGenericObject* hooked = nullptr;
  int sunkenObjectId = -1;
  float waterSurface = 0.0f;
  std::vector<OstVector_cl> sunkenQueries;
  int hoseSegment = 0;
  // Per bend its two corner points.
  std::vector<std::vector<OstVector_cl>> bendCorners;

 private:
  void Note(const char* name, EGenericObject* object, int value = 0) {
    notices.push_back({name, object, value});
  }
};

}  // namespace actions_test
