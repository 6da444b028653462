// EActionFindPath: takes its owner (a person or a vehicle) to a target by a
// route the route finder computes. It builds a route target from a point or
// an object's approach point, places the members of a selected group in a
// formation (persons in rows of three in front, vehicles behind), asks for a
// local route or, for long vehicle trips, a street route with local routes
// to and from the streets, waits for the answers and then drives the path.
// A failed search is asked again; after the third request that led nowhere
// the action gives up.
//
// Planning states: 0 not planned, 1 waiting for the first search, 2 street
// mode: waiting for the way to the street entry, 3 street mode: waiting for
// the way from the street's end to the target, 4 following the path,
// 5 given up.
//
// Driving the path is DrivePath. For now it moves the owner straight from
// waypoint to waypoint by its speed each step (in street mode through the
// three paths in turn), without speed control or collision look-ahead.
//
// Pushed by EGenericObject::PushActionFindPath and PushActionFindPathToTarget,
// made by its class name "EActionFindPath" when a queue is loaded.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "objects/core/ERouteRequests.h"
#include "ostra71/math/OstVector.h"

#include <memory>
#include <vector>

class EActor;

class EActionFindPath : public EAction {
 public:
  // Request flags: the default, a diver's, a squad vehicle's first request.
  static constexpr int kRequestDefault = 2;
  static constexpr int kRequestDiver = 8;
  static constexpr int kRequestFirstSquad = 0x10;
  // Requests that led nowhere before the action gives up.
  static constexpr int kMaxAttempts = 3;

  EActionFindPath();
  ~EActionFindPath() override;

  const char* GetClassName() const override;
  // In planning states the pending request is cancelled; the owner is
  // stopped when aborted or when no route, move or looping path follows;
  // it stops moving and its collision check goes off.
  void Finish(bool aborted) override;
  // One step of the planning state machine; in state 4 DrivePath.
  int Update() override;
  // Owner; the target point's x, y and z as floats.
  void GetCallbackData(ActionCallback& callback) override;

  bool SerializeTo(ESerializer& serializer) override;
  // False on a damaged record: a stream cut short, an entry count outside
  // 0 .. 3, a target or path its own reader refuses.
  bool SerializeFrom(ESerializer& serializer) override;

  // To a point; to a point arriving with a heading (handed to the point
  // target as given).
  bool Init(EGenericObject* owner, float x, float y, float z);
  bool Init(EGenericObject* owner, float x, float y, float z, float heading);
  // To an object's approach point of the kind (a TargetPoint); false for a
  // null target.
  bool Init(EGenericObject* owner, EGenericObject* target, int targetPointKind,
            float shootingDistance, float followStopDistance, float followWaitDistance);
  // With a ready route target (a copy is taken).
  bool Init(EGenericObject* owner, const ETarget& routeTarget);

  // The formation place of owner among the selection for a destination:
  // persons in rows of three in front (tx_rf_pof deep, tx_rf_pos apart),
  // vehicles behind them (tx_rf_vof, tx_rf_vos), facing from the
  // selection's centre to the destination. The ground height is not
  // applied. The destination when the owner is not in the selection.
  static OstVector_cl ComputeFormationPlace(const std::vector<EGenericObject*>& selection,
                                            const EGenericObject* owner,
                                            const OstVector_cl& destination);

  // Stops the owner when it is a moving obstacle (settle: it stops being
  // one); the current speed goes to 0.
  void Stop(bool settle);
  // Sets the owner moving as a moving obstacle.
  void StartMoving();

  int GetState() const { return m_state; }
  int GetAttempts() const { return m_attempts; }
  int GetRequestFlags() const { return m_requestFlags; }
  bool IsStreetMode() const { return m_streetMode; }
  bool IsFirstSquadAttempt() const { return m_firstSquadAttempt; }
  bool IsLimited() const { return m_limited; }
  int GetTargetObjectId() const { return m_targetObjectId; }
  const OstVector_cl& GetTargetPoint() const { return m_targetPoint; }
  const ETarget* GetRouteTarget() const { return m_routeTarget.get(); }
  const ETarget* GetGroupTarget() const { return m_groupTarget.get(); }
  const ETarget* GetStreetEntryTarget() const { return m_streetEntryTarget.get(); }
  const ERouterPath& GetPath(int index) const { return m_paths[index]; }
  int GetEntryCount() const { return m_entryCount; }
  int GetEntryIndex(int slot) const { return m_entryIndices[slot]; }
  float GetBaseSpeed() const { return m_baseSpeed; }
  float GetPathPosition() const { return m_pathPosition; }

 private:
  // State 0: the route target; false when the target object is gone.
  bool BuildRouteTarget();
  // The owner's formation place for the point, once and only while the
  // queue holds fewer than two actions; the point otherwise.
  OstVector_cl ApplyFormation(const OstVector_cl& point);
  // Whether the owner is one of a selection of more than one and its next
  // action is not a return to base.
  bool InGroupSelection() const;
  // The route target of an object target by the target point kind.
  std::unique_ptr<ETarget> MakeObjectRouteTarget(EGenericObject* object);
  // A counted request (local or street search); state 5 after three.
  void MakeRequest();
  // A search from the owner's current placement, not counted.
  void RequestDirect(const ETarget& target);
  // State 1 success in street mode: the way to a street entry.
  void ContinueWithStreetEntry();
  // The mark position at a success.
  void TakeMarkPosition();
  // Reads the owner's request into path index.
  int ReadState(int pathIndex);
  // Driving the found path; 1 at its end.
  int DrivePath();
  bool IsOwnerVehicle() const;
  bool IsOwnerPerson() const;

  OstVector_cl m_targetPoint{0.0f, 0.0f, 0.0f};
  int m_targetObjectId = -1;
  bool m_hasHeading = false;
  float m_heading = 0.0f;
  int m_targetPointKind = 0;
  float m_shootingDistance = 0.0f;
  bool m_formationDone = false;
  bool m_streetSnapDone = false;
  bool m_groupStreetTarget = false;
  float m_followStopDistance = 0.0f;
  float m_followWaitDistance = 0.0f;
  std::unique_ptr<ETarget> m_routeTarget;
  std::unique_ptr<ETarget> m_groupTarget;
  std::unique_ptr<ETarget> m_streetEntryTarget;
  int m_entryIndices[3] = {0, 0, 0};
  int m_chosenEntry = -1;
  int m_entryCount = 0;
  float m_baseSpeed = 0.0f;
  float m_speedLimit = 0.0f;
  float m_currentSpeed = 0.0f;
  float m_pathPosition = 0.0f;
  OstVector_cl m_spareVector{0.0f, 0.0f, 0.0f};
  OstVector_cl m_lastMarkPosition{0.0f, 0.0f, 0.0f};
  int m_state = 0;
  bool m_streetMode = false;
  bool m_noStreets = false;
  ERouterPath m_paths[3];
  int m_streetPathIndex = 0;
  bool m_notAPerson = false;
  char m_pathFlags = 0;
  bool m_waiting = false;
  float m_waitingTime = 0.0f;
  bool m_firstSquadAttempt = false;
  bool m_simpleObstacleTest = false;
  int m_requestFlags = kRequestDefault;
  int m_attempts = 0;
  bool m_moving = false;
  int m_requestTick = 0;
  bool m_forcedWalk = false;
  bool m_limited = false;
  // The smoothing's scratch list; not saved.
  std::vector<OstVector_cl> m_workList;
  int m_smoothingIndex = 0;
  int m_smoothingEnd = 0;
  int m_smoothingPath = 0;
  bool m_followThroughHouse = false;
};
