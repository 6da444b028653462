// A route finder for tests of route-following actions: the recording route
// services (FakeObjectRouteServices) that also take route requests. Every
// request is recorded; it stays computing for stepsToAnswer state reads and
// then answers with the next queued answer (a state and a path), or with
// fallback once the queue is empty. A new request of the same actor
// replaces its pending one; CancelPath drops it.
#pragma once

#include "objects/core/ERouteRequests.h"
#include "objects_test/FakeObjectRouteServices.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace objects_test {

class FakeRouteFinder : public FakeObjectRouteServices {
 public:
  struct Request {
    EActor* actor = nullptr;
    ERoutePlacement start;
    std::shared_ptr<ETarget> target;
    int flags = 0;
    bool street = false;
  };
  struct Answer {
    int state = ROUTE_FAILED;
    ERouterPath path;
  };

  void FindPath(EActor* actor, const ERoutePlacement& start, const ETarget& target,
                int flags) override {
    Queue(actor, start, target, flags, false);
  }
  void FindStreetPath(EActor* actor, const ERoutePlacement& start, const ETarget& target,
                      int flags) override {
    Queue(actor, start, target, flags, true);
  }
  int GetPathState(EActor* actor, ERouterPath& path) override {
    auto pending = m_pending.find(actor);
    if (pending == m_pending.end()) return ROUTE_FAILED;
    if (pending->second > 0) {
      --pending->second;
      return ROUTE_COMPUTING;
    }
    m_pending.erase(pending);
    Answer answer = fallback;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    path = answer.path;
    return answer.state;
  }
  bool CancelPath(EActor* actor) override {
    FakeObjectRouteServices::CancelPath(actor);
    return m_pending.erase(actor) > 0;
  }
  int GetStepCounter() const override { return stepCounter; }

  bool HasPending(EActor* actor) const { return m_pending.count(actor) > 0; }

  // A path of straight stretches through the points (heading 0, flags 0).
  static ERouterPath PathThrough(const std::vector<OstVector_cl>& points) {
    ERouterPath path;
    for (const OstVector_cl& p : points) path.AddWaypoint(p, 0.0f, 0);
    return path;
  }

  // State reads that answer computing before the answer comes.
  int stepsToAnswer = 0;
  std::deque<Answer> answers;
  Answer fallback;
  int stepCounter = 0;
  std::vector<Request> requests;

  // --- Path driving ---
  // Obstacles known since a tick (absent: unknown); the container of a
  // position by containerAt (without it: container 0); local searches
  // answer localAnswer's answer for their target (failed without it) after
  // localPasses computing passes, every start recorded.
  bool IsKnownBefore(EActor* obstacle, int tick) override {
    auto known = knownSince.find(obstacle);
    return known != knownSince.end() && known->second < tick;
  }
  int FindContainerAt(const OstVector_cl& position) override {
    return containerAt ? containerAt(position) : 0;
  }
  void StartLocalSearch(EActor* actor, const ERoutePlacement& start, const ETarget& target,
                        int flags) override {
    localRequests.push_back({actor, start, std::shared_ptr<ETarget>(target.Clone()), flags, false});
    m_localLeft = localPasses;
  }
  int ComputeLocalSearch(EActor* actor, float budget, ERouterPath& path) override {
    (void)actor;
    localBudgets.push_back(budget);
    if (m_localLeft > 0) {
      --m_localLeft;
      return ROUTE_COMPUTING;
    }
    if (!localAnswer) return ROUTE_FAILED;
    const Answer answer = localAnswer(*localRequests.back().target);
    path = answer.path;
    return answer.state;
  }
  void StepLocalSearch(EActor* actor) override {
    (void)actor;
    ++localSteps;
  }

  // A path through the points as the route finder hands it over: each
  // waypoint heading along the stretch that leads to it (the first one
  // along the one after), and the flags of each stretch on the waypoint
  // that ends it. flags[i] are those of the stretch leaving point i (0
  // where the list is short).
  static ERouterPath PathAlong(const std::vector<OstVector_cl>& points,
                               const std::vector<uint8_t>& flags = {}) {
    ERouterPath path;
    for (size_t i = 0; i < points.size(); ++i) {
      const size_t a = i > 0 ? i - 1 : 0;
      const size_t b = i > 0 ? i : (points.size() > 1 ? 1 : 0);
      const OstVector_cl d = points[b] - points[a];
      float heading = std::atan2(d.y, d.x) * 57.29578f;
      if (heading < 0.0f) heading += 360.0f;
      path.AddWaypoint(points[i], heading, i > 0 && i - 1 < flags.size() ? flags[i - 1] : 0);
    }
    return path;
  }

  std::map<EActor*, int> knownSince;
  std::function<int(const OstVector_cl&)> containerAt;
  int localPasses = 0;
  std::function<Answer(const ETarget&)> localAnswer;
  std::vector<Request> localRequests;
  std::vector<float> localBudgets;
  int localSteps = 0;

 private:
  int m_localLeft = 0;

  void Queue(EActor* actor, const ERoutePlacement& start, const ETarget& target, int flags,
             bool street) {
    requests.push_back({actor, start, std::shared_ptr<ETarget>(target.Clone()), flags, street});
    m_pending[actor] = stepsToAnswer;
  }

  std::map<EActor*, int> m_pending;
};

}  // namespace objects_test
