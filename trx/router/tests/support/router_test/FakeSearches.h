// What the route finder's tests share: a clock the test advances, given to
// the timer manager; searches whose work a test scripts (how much of its
// share each call uses, when it finishes and with what), registered for the
// three request kinds; and a fixture holding the route finder over the
// scene of RouterObjectsTest.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib/system/BLClock.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib_test/RecordingConsole.h"
#include "router/service/ERouteFinder.h"
#include "router/service/ERouterSearch.h"
#include "router_test/RouterTestObjects.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace router_test {

// Nanoseconds that only the test moves on.
class TestClock : public BLClock {
 public:
  static constexpr uint64_t kFrequency = 1000000000;
  uint64_t GetCounter() const override { return counter; }
  uint64_t GetFrequency() const override { return kFrequency; }
  void Advance(double seconds) {
    counter += static_cast<uint64_t>(std::llround(seconds * static_cast<double>(kFrequency)));
  }
  uint64_t counter = 1000;
};

// How the fake searches behave, set by the test before it places them.
struct FakeSearchScript {
  // Per kind (index 1 .. 3): the state a new search takes in its
  // constructor (ROUTE_COMPUTING, or a finished state as a street search
  // without streets).
  ERouteState constructorState[4] = {ROUTE_COMPUTING, ROUTE_COMPUTING, ROUTE_COMPUTING,
                                     ROUTE_COMPUTING};
  // The fraction of its share each Compute spends on the clock.
  double shareUsed = 1.0;
  // The Compute calls after which a search finishes, and with what; 0
  // computes for ever.
  int computesToFinish = 0;
  ERouteState finishState = ROUTE_SUCCESS;
};

// One Compute call: the requesting actor's id and the share it was given.
struct ComputeCall {
  int actorId;
  double share;
};

// A search of any kind that spends what the script says of its share on
// the test clock, finishes when told with a path of one waypoint at its
// target, counts its debug drawings and saves one marker int of its own
// after the common record.
class FakeSearch : public ERouterSearch {
 public:
  static constexpr int32_t kMarker = 0x5eed;

  explicit FakeSearch(int kind) : ERouterSearch(kind) {}
  FakeSearch(int kind, EGenericObject* actor, const ERouteStart& start, const ETarget* target,
             uint32_t flags, float finalHeading)
      : ERouterSearch(kind, actor, start, target, flags), finalHeading(finalHeading) {
    m_state = Script().constructorState[kind];
  }

  void Compute(double seconds) override {
    Calls().push_back({m_actor != nullptr ? m_actor->GetID() : -1, seconds});
    if (Clock() != nullptr) Clock()->Advance(seconds * Script().shareUsed);
    ++computes;
    if (Script().computesToFinish > 0 && computes >= Script().computesToFinish) {
      m_path.Clear();
      m_path.AddWaypoint(m_start.position, 0.0f, 0);
      if (m_target != nullptr)
        m_path.AddWaypoint(m_target->GetPoint(0), 0.0f, ERouterPath::kForward);
      m_state = Script().finishState;
    }
  }
  void DebugDraw() override { ++DebugDraws(); }

  bool SerializeTo(ESerializer& serializer) const override {
    if (!ERouterSearch::SerializeTo(serializer)) return false;
    serializer.WriteInt(kMarker);
    return !serializer.Failed();
  }
  bool SerializeFrom(ESerializer& serializer) override {
    if (!ERouterSearch::SerializeFrom(serializer)) return false;
    int32_t marker = 0;
    serializer.ReadInt(&marker);
    return !serializer.Failed() && marker == kMarker;
  }

  // For the tests of the base: a state or a priority set directly.
  void SetState(ERouteState state) { m_state = state; }
  void SetPriority(int priority) { m_priority = priority; }
  ERouterPath& Path() { return m_path; }

  int computes = 0;
  float finalHeading = -1.0f;

  static FakeSearchScript& Script() {
    static FakeSearchScript script;
    return script;
  }
  static std::vector<ComputeCall>& Calls() {
    static std::vector<ComputeCall> calls;
    return calls;
  }
  static int& DebugDraws() {
    static int draws = 0;
    return draws;
  }
  static TestClock*& Clock() {
    static TestClock* clock = nullptr;
    return clock;
  }
};

inline ERouterSearchFactory FakeSearchFactory(int kind) {
  ERouterSearchFactory factory;
  factory.makeEmpty = [kind] { return new FakeSearch(kind); };
  factory.makeRequest = [kind](EGenericObject* actor, const ERouteStart& start,
                               const ETarget* target, uint32_t flags, float finalHeading) {
    return new FakeSearch(kind, actor, start, target, flags, finalHeading);
  };
  return factory;
}

// The route finder over the scene of RouterObjectsTest with the fake
// searches registered for all three kinds, the timer manager on the test
// clock and the console's lines. Each test starts with a new route finder
// and an empty script.
class RouteFinderTest : public RouterObjectsTest {
 protected:
  void SetUp() override {
    RouterObjectsTest::SetUp();
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
    BLTimerManager::DestroyInstance();
    BLTimerManager::CreateInstance(&clock);
    FakeSearch::Script() = FakeSearchScript();
    FakeSearch::Calls().clear();
    FakeSearch::DebugDraws() = 0;
    FakeSearch::Clock() = &clock;
    for (int kind = ERouterSearch::kFirstKind; kind <= ERouterSearch::kLastKind; ++kind) {
      m_previousFactories[kind] = ERouteFinder::RegisterSearch(kind, FakeSearchFactory(kind));
    }
    finder = TRX::Router();
  }
  void TearDown() override {
    BLSingletonOf<ERouteFinder>::Destroy();
    finder = nullptr;
    for (int kind = ERouterSearch::kFirstKind; kind <= ERouterSearch::kLastKind; ++kind) {
      ERouteFinder::RegisterSearch(kind, m_previousFactories[kind]);
    }
    FakeSearch::Clock() = nullptr;
    BLTimerManager::DestroyInstance();
    BLSetConsole(m_previousConsole);
    RouterObjectsTest::TearDown();
  }

  // The start of a request at the position, facing +x.
  static ERouteStart StartAt(float x, float y, float z = 0.0f) {
    ERouteStart start;
    start.position = OstVector_cl(x, y, z);
    return start;
  }

  // The fake search of the actor's request; null when it has none.
  FakeSearch* SearchOf(const EActor* actor) const {
    return static_cast<FakeSearch*>(finder->GetSearch(actor));
  }

  // The actor ids of the active list, head first.
  std::vector<int> ActiveIds() const {
    std::vector<int> ids;
    for (auto* node = finder->GetActive().GetHead(); node != nullptr; node = node->GetNext()) {
      ids.push_back(node->GetValue()->GetActor()->GetID());
    }
    return ids;
  }

  bool Logged(const std::string& line) const { return console.Count(line) > 0; }

  TestClock clock;
  test_support::RecordingConsole console;
  ERouteFinder* finder = nullptr;

 private:
  BLConsole* m_previousConsole = nullptr;
  ERouterSearchFactory m_previousFactories[ERouterSearch::kLastKind + 1];
};

}  // namespace router_test
