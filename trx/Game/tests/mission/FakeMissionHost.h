// The mission's tests: a fixture that records the console, and a script
// host whose script class has the methods the test lists; each entry point
// calls the test's C++ function (or answers the neutral value when the test
// set none). The host counts the calls per method and can play a process
// that has ended.
#pragma once

#include "Game/mission/EMission.h"
#include "Game/mission/EMissionScriptHost.h"
#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace mission_test {

// A test whose console lines are recorded.
class ConsoleTest : public testing::Test {
 protected:
  // Keeps the console that was in place so that TearDown can put it back while the recorder still
  // exists. A fixture that overrides SetUp or TearDown has to call these as well.
  void SetUp() override {
    previous = BLGetConsole();
    BLSetConsole(&console);
  }
  void TearDown() override { BLSetConsole(previous); }

  test_support::RecordingConsole console;
  BLConsole* previous = nullptr;
};

// Installs itself as the current script host for as long as it lives, so a test declares it before
// it makes a mission with a script class. The destructor leaves no host at all instead of
// restoring an earlier one, so two fakes cannot be nested.
class FakeMissionHost : public EMissionScriptHost {
 public:
  FakeMissionHost() { EMissionScriptHost::Set(this); }
  ~FakeMissionHost() override { EMissionScriptHost::Set(nullptr); }
  // A copy would clear the installed host when it was destroyed.
  FakeMissionHost(const FakeMissionHost&) = delete;
  FakeMissionHost& operator=(const FakeMissionHost&) = delete;

  bool AttachScript(EMission&, const char* className, const char*) override {
    attachedClass = className;
    return loading;
  }
  void DetachScript(EMission&) override { ++detached; }
  bool HasClassMethod(const EMission&, const char* method) const override {
    return methods.count(method) != 0;
  }
  void BindEntryPoints(EMission&, EMissionEntryPoints* points) override;
  // Prints one line for each refused call, so a test can count refusals by counting lines.
  bool RefuseTerminatedCall(const EMission&) override {
    if (terminated) BLGetConsole()->Print("?Function call on terminated script");
    return terminated;
  }

  // Read when entry points are bound, not when they are called. Fill it before making the mission;
  // a name added later gives that mission no new entry point.
  std::set<std::string> methods;
  bool loading = true;
  bool terminated = false;
  std::string attachedClass;
  int detached = 0;
  // Reading a missing key with [] adds it with the value 0, which changes what size() and empty()
  // report afterwards.
  std::map<std::string, int> calls;

  // These functions are looked up on every call, so a test may set, replace or clear them after
  // the mission is bound.
  std::function<int()> getMissionState;
  std::function<double()> getRating;
  std::function<void(const char*, EActor*)> onTrigger;
  std::function<void(EGenericObject*, EGenericObject*)> onContact;
  std::function<int(const char*, ActionCallback*)> onPreAction;
  std::function<bool(EGenericObject*)> onExplode;
  std::function<void(const char*, float)> onTimer;
  std::function<const char*()> getFailReason;
  std::function<void(EPerson*)> onSquadArrived;
  std::function<void()> onCountDownEnded;
  std::function<bool(ESerializer*)> serializeTo;
  std::function<bool(ESerializer*)> serializeFrom;

 private:
  // The cast is valid only because BindEntryPoints stores the pointer as a FakeMissionHost, not as
  // its base class.
  static FakeMissionHost& Self(void* script) { return *static_cast<FakeMissionHost*>(script); }
  bool Has(const char* method) const { return methods.count(method) != 0; }
};

// Fills in entry points only for the listed methods and leaves the others as the caller passed
// them. The lambdas capture nothing; they get the host back through their first argument, which is
// the scriptObject set here.
inline void FakeMissionHost::BindEntryPoints(EMission&, EMissionEntryPoints* p) {
  p->scriptObject = this;
  // Each entry point counts its call, then runs the test's function.
  if (Has("GetMissionState")) {
    p->getMissionState = [](void* s) {
      ++Self(s).calls["GetMissionState"];
      return Self(s).getMissionState ? Self(s).getMissionState() : 0;
    };
  }
  if (Has("GetRating")) {
    p->getRating = [](void* s) {
      ++Self(s).calls["GetRating"];
      return Self(s).getRating ? Self(s).getRating() : 0.0;
    };
  }
  if (Has("OnTrigger")) {
    p->onTrigger = [](void* s, const char* trigger, EActor* actor) {
      ++Self(s).calls["OnTrigger"];
      if (Self(s).onTrigger) Self(s).onTrigger(trigger, actor);
    };
  }
  if (Has("OnContact")) {
    p->onContact = [](void* s, EGenericObject* a, EGenericObject* b, float, float, float, float) {
      ++Self(s).calls["OnContact"];
      if (Self(s).onContact) Self(s).onContact(a, b);
    };
  }
  if (Has("OnPreAction")) {
    p->onPreAction = [](void* s, const char* name, ActionCallback* callback) {
      ++Self(s).calls["OnPreAction"];
      return Self(s).onPreAction ? Self(s).onPreAction(name, callback) : 0;
    };
  }
  if (Has("OnExplode")) {
    p->onExplode = [](void* s, EGenericObject* object) {
      ++Self(s).calls["OnExplode"];
      // The neutral answer is false, while a mission without a script answers true. A listed
      // OnExplode with no function therefore already changes the result.
      return Self(s).onExplode ? Self(s).onExplode(object) : false;
    };
  }
  if (Has("OnHalt")) {
    // No test function exists for this one. It answers false, the opposite of the mission's
    // default, so the answer shows who gave it.
    p->onHalt = [](void* s, EPerson*, EGenericObject*) {
      ++Self(s).calls["OnHalt"];
      return false;
    };
  }
  if (Has("OnTimer")) {
    p->onTimer = [](void* s, const char* name, float timeOut) {
      ++Self(s).calls["OnTimer"];
      if (Self(s).onTimer) Self(s).onTimer(name, timeOut);
    };
  }
  if (Has("GetFailReason")) {
    p->getFailReason = [](void* s) {
      ++Self(s).calls["GetFailReason"];
      return Self(s).getFailReason ? Self(s).getFailReason() : static_cast<const char*>(nullptr);
    };
  }
  if (Has("OnSquadArrived")) {
    p->onSquadArrived = [](void* s, EPerson* person) {
      ++Self(s).calls["OnSquadArrived"];
      if (Self(s).onSquadArrived) Self(s).onSquadArrived(person);
    };
  }
  if (Has("OnCountDownEnded")) {
    p->onCountDownEnded = [](void* s) {
      ++Self(s).calls["OnCountDownEnded"];
      if (Self(s).onCountDownEnded) Self(s).onCountDownEnded();
    };
  }
  if (Has("SerializeTo")) {
    p->serializeTo = [](void* s, ESerializer* serializer) {
      ++Self(s).calls["SerializeTo"];
      // Neutral is true here, because false would make the whole save fail; SerializeFrom does the
      // same for the load.
      return Self(s).serializeTo ? Self(s).serializeTo(serializer) : true;
    };
  }
  if (Has("SerializeFrom")) {
    p->serializeFrom = [](void* s, ESerializer* serializer) {
      ++Self(s).calls["SerializeFrom"];
      return Self(s).serializeFrom ? Self(s).serializeFrom(serializer) : true;
    };
  }
}

}  // namespace mission_test
