// A route finder for tests of route-following actions: the recording route
// services (FakeObjectRouteServices) that also take route requests. Every
// request is recorded; it stays computing for stepsToAnswer state reads and
// then answers with the next queued answer (a state and a path), or with
// fallback once the queue is empty. A new request of the same actor
// replaces its pending one; CancelPath drops it.
#pragma once

#include "objects/core/ERouteRequests.h"
#include "objects_test/FakeObjectRouteServices.h"

#include <deque>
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

 private:
  void Queue(EActor* actor, const ERoutePlacement& start, const ETarget& target, int flags,
             bool street) {
    requests.push_back({actor, start, std::shared_ptr<ETarget>(target.Clone()), flags, street});
    m_pending[actor] = stepsToAnswer;
  }

  std::map<EActor*, int> m_pending;
};

}  // namespace objects_test
