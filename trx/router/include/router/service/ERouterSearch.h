// ERouterSearch: the common base of the route searches (local, street and
// helicopter). It holds what every request has: the requesting actor, its
// mover column, the start, an own copy of the target, the request flags,
// the priority, the state, the result path and the single-step counters;
// and it writes and reads the common part of every search record.
//
// Record (the common part, which every search record begins with): kind,
// actor id, start position, start rotation, start speed, the target (its
// kind, 0 for none, then its own record), flags, state, priority, the path.
// A reader refuses the record when the kind is not its own, the target or
// the path cannot be read, or the state or the priority lies outside its
// range; it logs one line naming the member.
//
// A search lives in the route finder's request map, which owns it (see
// ERouteFinder.h). Main thread only.
#pragma once

#include "objects/core/ERouteRequests.h"

#include <cstdint>
#include <memory>

class EGenericObject;
class ESerializer;

// The start of a request: position, rotation and the mover's current speed.
using ERouteStart = ERoutePlacement;
// The state of a search and the answer of ERouteFinder::GetPathState:
// ROUTE_FAILED (also: no request), ROUTE_SUCCESS, ROUTE_SUCCESS_LIMITED,
// ROUTE_COMPUTING.
using ERouteState = ERoutePathState;

class ERouterSearch {
 public:
  // The request kinds.
  enum Kind : int { kLocal = 1, kStreet = 2, kHeli = 3 };
  static constexpr int kFirstKind = kLocal;
  static constexpr int kLastKind = kHeli;
  // The priorities: highest first in the route finder's queue, and the
  // larger share of its time budget.
  static constexpr int kPriorityAnimal = 1;
  static constexpr int kPriorityCivilian = 2;
  static constexpr int kPriorityDefault = 3;
  // The fewest bytes an untagged common record takes (no target, an empty
  // path); a tagged one only takes more. Readers of several records bound
  // their counts by it.
  static constexpr int kMinRecordBytes = 88;

  // A new request: the target is cloned (the caller keeps its own; null
  // gives a search without target), state computing, priority by the rule
  // (3; a civilian person 2, an animal 1), the mover column from the actor.
  ERouterSearch(int kind, EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                uint32_t flags);
  // An empty search of the kind for reading its record: no actor, a zero
  // start, no target, flags 0, state computing.
  explicit ERouterSearch(int kind);
  virtual ~ERouterSearch();
  ERouterSearch(const ERouterSearch&) = delete;
  ERouterSearch& operator=(const ERouterSearch&) = delete;

  // --- Virtual operations ---
  // The common record; a search writes it first, then its own fields.
  // False when a write fails.
  virtual bool SerializeTo(ESerializer& serializer) const;
  // Reads the common record (see the file comment); a search reads it
  // first. False, with the search as it was, when the record is refused.
  virtual bool SerializeFrom(ESerializer& serializer);
  // Advances the search by about the given seconds (its share of the route
  // finder's budget); leaves the state at ROUTE_COMPUTING while unfinished.
  virtual void Compute(double seconds) = 0;
  // With a success state, copies the path (kind, waypoints, curves) into
  // path; answers the state.
  virtual ERouteState GetResult(ERouterPath& path);
  // Debug drawing of the search; nothing by default.
  virtual void DebugDraw() {}

  // Raises the single-step allowance (ERouteFinder::Step).
  void AddSteps(int steps) { m_stepAllowance += steps; }

  int GetKind() const { return m_kind; }
  EGenericObject* GetActor() const { return m_actor; }
  int GetTerrainClass() const { return m_terrainClass; }
  const ERouteStart& GetStart() const { return m_start; }
  const ETarget* GetTarget() const { return m_target.get(); }
  uint32_t GetFlags() const { return m_flags; }
  int GetPriority() const { return m_priority; }
  ERouteState GetState() const { return m_state; }
  const ERouterPath& GetPath() const { return m_path; }
  int GetStepsTaken() const { return m_stepsTaken; }
  int GetStepAllowance() const { return m_stepAllowance; }

  // The priority of a request of the actor: 3, a civilian person 2, an
  // animal 1.
  static int PriorityOf(const EGenericObject* actor);
  // The current scene's game object of the id; null for none (or no
  // scene).
  static EGenericObject* FindGameObject(int id);

 protected:
  int m_kind;
  EGenericObject* m_actor = nullptr;
  int m_terrainClass = 0;
  ERouteStart m_start;
  std::unique_ptr<ETarget> m_target;
  uint32_t m_flags = 0;
  int m_priority = kPriorityDefault;
  ERouteState m_state = ROUTE_COMPUTING;
  ERouterPath m_path;
  int m_stepsTaken = 0;
  int m_stepAllowance = 0;
};
