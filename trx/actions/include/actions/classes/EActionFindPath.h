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
// Following (state 4, EActionFindPathDrive.cpp): every step first smooths
// the path a little (DoSmoothing), then drives it: the speed grows by
// tx_rf_acf of the base speed per step up to the limit, comes to a
// standstill where the driving direction changes and halves on backward
// stretches; obstacles at the new place and some steps ahead make the
// owner follow a slower unit going the same way, wait for others and plan
// again after tx_rf_hrrt seconds, plan again at once around a new standing
// obstacle, or stop as arrived when blocked near the target. Normal mode
// follows path 1, street mode paths 0, 1 and 2 in turn. A hose-dragging
// owner stops at the hose's reach; TARGET_FOLLOW keeps planning while the
// followed object moves on.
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
class EPerson;

// What the path driving asks of the fire hoses: the point from which the
// hose an object drags reaches (its last corner point once the hose has a
// bend). The fire subsystem installs itself; the default answers that no
// object drags a hose. Main thread only.
class EHoseReachServices {
 public:
  virtual ~EHoseReachServices() = default;
  // False when the object drags no hose or its hose has no bend yet.
  virtual bool GetReachPoint(const EGenericObject* object, OstVector_cl& point) const {
    (void)object, (void)point;
    return false;
  }
  // Never null; Set(nullptr) installs the default again.
  static EHoseReachServices* Get();
  static void Set(EHoseReachServices* services);
};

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
  // With a ready route target (a copy is taken); false for a target
  // without points.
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

  // How far a dragged hose reaches from its reach point.
  static constexpr float kHoseReach = 500.0f;
  // The give-way push of a person in the way.
  static constexpr float kCarPushEnergy = 200.0f;
  // A follower plans again once the followed object is this far from the
  // route target's point.
  static constexpr float kFollowReplanDistance = 250.0f;
  // Seconds a followed object waits inside the follow wait distance.
  static constexpr float kFollowWaitSeconds = 10.0f;

  // The obstacle tests at a placement: 1 a moving obstacle counts, 2 a
  // standing obstacle to plan around, 4 a standing obstacle to wait for;
  // 0 when free. Moving units going the same way set the speed limit to
  // theirs; without obstacles (not in a look-ahead) the limit returns to
  // the base speed. With the age check on, standing obstacles the route
  // finder knew before the request are ignored.
  int CheckCollision(const ERoutePlacement& placement, bool lookAhead, bool ageCheck);
  // One step of waiting (settle: stop being a moving obstacle): true to
  // go on, false to give up as arrived. After tx_rf_hrrt seconds
  // (tx_rf_hrrtuc on a squad vehicle's first request) a new request is
  // made unless the target is near.
  bool CheckWaiting(bool settle);
  // Replaces runs of waypoints of the followed path by direct connections,
  // tx_rf_smoothsteps tries per step.
  void DoSmoothing();
  // Joins waypoints first and last of the path directly when a local
  // search finds a two-waypoint connection; false otherwise.
  bool TryShortcut(ERouterPath& path, int first, int last);

  float GetSpeedLimit() const { return m_speedLimit; }
  float GetCurrentSpeed() const { return m_currentSpeed; }
  bool IsWaiting() const { return m_waiting; }
  float GetWaitingTime() const { return m_waitingTime; }
  int GetStreetPathIndex() const { return m_streetPathIndex; }
  bool IsForcedWalk() const { return m_forcedWalk; }
  bool IsFollowThroughHouse() const { return m_followThroughHouse; }
  int GetSmoothingIndex() const { return m_smoothingIndex; }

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
  // Driving the found path (smoothing, then one following step); 1 when
  // following ends.
  int DrivePath();
  // One following step; 1 when following ends.
  int FollowStep();
  // Street mode at the start: false (state 5) when there is nothing to
  // drive or the owner already stands at the final path's end.
  bool StartStreet();
  // Street mode: moves on to the next path with the distance left over;
  // false when there is no next path to enter.
  bool EnterNextStreetPath(float remainder);
  // The judgement of one obstacle (the bits of CheckCollision).
  int JudgeObstacle(EActor* obstacle, const ERoutePlacement& placement, bool lookAhead,
                    bool ageCheck);
  // A moving unit in the way: 1 when it counts.
  int JudgeMoving(EGenericObject* unit, const ERoutePlacement& placement, bool lookAhead);
  // A person owner walks while the limit stays below a walking pace.
  void UpdateForcedWalk(EPerson* person);
  // Whether the owner may push persons that can give way aside.
  bool PushesPersonsAside() const;
  // TARGET_FOLLOW after a step that moved the owner: -1 to go on, else
  // the step's result.
  int FollowTarget(bool atEnd);
  // The footprint or skid mark at the point.
  void LayMark(const OstVector_cl& point, const OstVector_cl& direction);
  // The smoothing starts again on a new result.
  void ResetSmoothing();
  // The path followed now.
  ERouterPath& CurrentPath();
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
