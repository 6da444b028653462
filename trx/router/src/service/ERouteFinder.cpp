// The route finder's requests: the search registry, placing, polling and
// deleting requests, the priority queue with its time budget, the single
// steps, Clear and the debug drawing. The record is in
// ERouteFinderRecord.cpp, the seams in ERouteFinderSeams.cpp.
#include "router/service/ERouteFinder.h"

#include "actions/base/ActionVars.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/ProfilingIds.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/system/OstProfiling.h"
#include "service/ERouteFinderSeams.h"
#include "service/ERouterVars.h"

#include <array>
#include <utility>

namespace {

std::array<ERouterSearchFactory, ERouterSearch::kLastKind + 1>& SearchFactories() {
  static std::array<ERouterSearchFactory, ERouterSearch::kLastKind + 1> factories;
  return factories;
}

// The profiling element of Update, registered at the first Update.
int g_updateProfilingId = 0;

}  // namespace

ERouteFinder* TRX::Router() {
  if (ERouteFinder* finder = BLSingletonOf<ERouteFinder>::Peek()) return finder;
  // The guard deletes what is left at program exit, and the environment's
  // Clear then resets the grids' scratch box: the box is made before the
  // guard, so that it is destroyed after it.
  ECollisionGrid::GetScratchBox();
  static BLSingletonGuard<ERouteFinder> exitGuard;
  return BLSingletonOf<ERouteFinder>::Get();
}

ERouteFinder::ERouteFinder() : m_seams(std::make_unique<Seams>(*this)) {
  m_seams->Install();
}

ERouteFinder::~ERouteFinder() {
  Clear();
  m_seams->Uninstall();
}

// --- The search registry ---

ERouterSearchFactory ERouteFinder::RegisterSearch(int kind, ERouterSearchFactory factory) {
  if (kind < ERouterSearch::kFirstKind || kind > ERouterSearch::kLastKind) return {};
  return std::exchange(SearchFactories()[static_cast<size_t>(kind)], std::move(factory));
}

const ERouterSearchFactory* ERouteFinder::FindSearchFactory(int kind) {
  if (kind < ERouterSearch::kFirstKind || kind > ERouterSearch::kLastKind) return nullptr;
  const ERouterSearchFactory& factory = SearchFactories()[static_cast<size_t>(kind)];
  return factory.IsSet() ? &factory : nullptr;
}

// --- Requests ---

void ERouteFinder::FindPath(EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                            uint32_t flags) {
  PlaceRequest(ERouterSearch::kLocal, actor, start, target, flags, -1.0f);
}

void ERouteFinder::FindStreetPath(EGenericObject* actor, const ERouteStart& start,
                                  const ETarget* target, uint32_t flags) {
  PlaceRequest(ERouterSearch::kStreet, actor, start, target, flags, -1.0f);
}

void ERouteFinder::FindHeliPath(EGenericObject* actor, const ERouteStart& start,
                                const ETarget* target, uint32_t flags, float finalHeading) {
  PlaceRequest(ERouterSearch::kHeli, actor, start, target, flags, finalHeading);
}

void ERouteFinder::PlaceRequest(int kind, EGenericObject* actor, const ERouteStart& start,
                                const ETarget* target, uint32_t flags, float finalHeading) {
  if (actor == nullptr) return;
  const ERouterActorKey key = ERouterActorKey::Of(actor);
  // A new request always replaces the old one, even when no new search can
  // be made: the old answer is not what was asked for any more.
  DeleteRequest(m_requests.Find(key));
  const ERouterSearchFactory* factory = FindSearchFactory(kind);
  if (factory == nullptr) return;
  ERouterSearch* search = factory->makeRequest(actor, start, target, flags, finalHeading);
  if (search == nullptr) return;
  // A search that failed in its constructor is queued as well; it leaves
  // the queue at the next Update.
  AddRequest(key, search, true);
}

bool ERouteFinder::AddRequest(const ERouterActorKey& key, ERouterSearch* search, bool enqueue) {
  DeleteRequest(m_requests.Find(key));
  if (m_requests.Insert(key, search) == nullptr) {
    delete search;
    return false;
  }
  if (enqueue && !Enqueue(search)) {
    DeleteRequest(m_requests.Find(key));
    return false;
  }
  return true;
}

bool ERouteFinder::Enqueue(ERouterSearch* search) {
  for (ActiveList::Node* node = m_active.GetTail(); node != nullptr; node = node->GetPrev()) {
    if (node->GetValue()->GetPriority() >= search->GetPriority()) {
      return m_active.InsertBefore(node->GetNext(), search) != nullptr;
    }
  }
  return m_active.AddHead(search) != nullptr;
}

void ERouteFinder::DeleteRequest(RequestMap::Node* node) {
  if (node == nullptr) return;
  ERouterSearch* search = node->GetValue();
  m_active.Remove(search);
  m_requests.Remove(node);
  delete search;
}

bool ERouteFinder::CancelPath(const EActor* actor) {
  RequestMap::Node* node = m_requests.Find(ERouterActorKey::Of(actor));
  if (node == nullptr) return false;
  DeleteRequest(node);
  return true;
}

ERouteState ERouteFinder::GetPathState(const EActor* actor, ERouterPath& path) {
  RequestMap::Node* node = m_requests.Find(ERouterActorKey::Of(actor));
  if (node == nullptr) return ROUTE_FAILED;
  ERouterSearch* search = node->GetValue();
  if (search->GetState() == ROUTE_COMPUTING) return ROUTE_COMPUTING;
  const ERouteState state = search->GetResult(path);
  DeleteRequest(node);
  return state;
}

ERouterSearch* ERouteFinder::GetSearch(const EActor* actor) const {
  return m_requests.Get(ERouterActorKey::Of(actor));
}

// --- The tick ---

void ERouteFinder::Update() {
  // Registered for the profiler's table; the update is not timed.
  if (g_updateProfilingId == 0) {
    g_updateProfilingId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_updateProfilingId, "ERouteFinder::Update", 0);
  }
  if (m_active.IsEmpty()) return;

  double budget = kUpdateBudgetSeconds;
  int total = 0;
  for (const ActiveList::Node* node = m_active.GetHead(); node != nullptr; node = node->GetNext()) {
    total += node->GetValue()->GetPriority();
  }
  const BLTimerManager* timer = BLTimerManager::GetInstance();
  ActiveList::Node* node = m_active.GetHead();
  while (node != nullptr && budget > 0.0) {
    const double start = timer->GetTime();
    ERouterSearch* search = node->GetValue();
    // The share measured against the priorities not yet served this tick:
    // every search gets its proportion of what is left.
    const double share = budget / total * search->GetPriority();
    total -= search->GetPriority();
    ActiveList::Node* next = node->GetNext();
    // A search that finished in its constructor only leaves the queue.
    if (search->GetState() == ROUTE_COMPUTING) search->Compute(share);
    if (search->GetState() != ROUTE_COMPUTING) m_active.Erase(node);
    node = next;
    budget -= timer->GetTime() - start;
  }
}

void ERouteFinder::Step() {
  for (RequestMap::Node* node = m_requests.GetFirst(); node != nullptr;
       node = m_requests.GetNext(node)) {
    node->GetValue()->AddSteps(tx_rf_stepcount.m_intValue);
  }
}

bool ERouteFinder::RemoveObject(EActor* actor) {
  m_environment.RemoveObject(actor);
  return CancelPath(actor);
}

void ERouteFinder::Clear() {
  m_environment.Clear();
  m_active.Clear();
  for (RequestMap::Node* node = m_requests.GetFirst(); node != nullptr;
       node = m_requests.GetNext(node)) {
    delete node->GetValue();
  }
  m_requests.Clear();
}

void ERouteFinder::DebugDraw() {
  if (!tx_rf_debug.m_boolValue) return;
  m_environment.DebugDraw();
  for (RequestMap::Node* node = m_requests.GetFirst(); node != nullptr;
       node = m_requests.GetNext(node)) {
    node->GetValue()->DebugDraw();
  }
}
