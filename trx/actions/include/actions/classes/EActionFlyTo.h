// EActionFlyTo: a police or rescue helicopter or the fire-fighting aircraft
// flies to a point along a helicopter route at a height above the ground,
// slows behind slower aircraft, waits or replans when blocked, and lands at
// the point when asked, with a free landing heading. Several selected
// helicopters sent to one point spread out in rows of three.
//
// EActionHeliFollow: a helicopter follows a moving object, along routes
// while far, straight to a point 1000 short of it when near, and hovers
// there facing it.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "objects/core/ERouteRequests.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <memory>

class EActionFlyTo : public EAction {
 public:
  // The source of the waits' random draws (0 .. 32767); BLRand by default,
  // injected by tests. Null restores the default.
  using RandFunction = int (*)();
  static void SetRandFunction(RandFunction rand);

  static constexpr float kBaseSpeed = 20.0f;
  // The route finder's mover column of landing helicopters.
  static constexpr int kLandingColumn = 12;

  EActionFlyTo();
  ~EActionFlyTo() override;

  const char* GetClassName() const override { return "EActionFlyTo"; }
  // 1 on arrival (landed when asked), after a second failed route search
  // and after a climb or a landing that collides; 2 for an owner that
  // cannot fly.
  int Update() override;
  // A pending route search is cancelled; the aircraft is levelled and stops.
  void Finish(bool aborted) override;
  // Stores the point and the landing wish; headingDeg -1 for any heading.
  bool Init(EGenericObject* owner, float x, float y, float z, bool land, float headingDeg);
  // The route search goes to the point from now on.
  void SetTargetPoint(const OstVector_cl& point);

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  const OstVector_cl& GetTargetPoint() const { return m_targetPoint; }
  float GetLandingHeading() const { return m_landingHeading; }
  float GetSpeedLimit() const { return m_speedLimit; }
  bool IsWaiting() const { return m_waiting; }
  const ETarget* GetRouteTarget() const { return m_routeTarget.get(); }

 protected:
  // The flight's steps and fields, shared with the observing flight that
  // builds on this one.
  float SpeedProfile(float speed) const;
  void ResumeMoving();
  void Settle(bool level, bool release);
  void RequestRoute();
  void Wait(bool level, bool release);
  int CheckAirspace(const OstVector_cl& position, const OstMatrix3x3_cl& rotation, bool ahead);
  void ComputeFormationPoint();
  int FlyAlongRoute();
  // Sets the owner at the height above its position (offset, placement,
  // heading); false, nothing changed, when that collides (column test
  // when asked).
  bool MoveToHeight(float z, bool columnTest);
  int FinishFlight();
  int UpdateLanding();

  OstVector_cl m_targetPoint{0.0f, 0.0f, 0.0f};
  std::unique_ptr<ETarget> m_routeTarget;
  bool m_routeFailedOnce = false;
  bool m_land = false;
  float m_landingHeading = 0.0f;
  float m_turnHeading = 0.0f;
  float m_baseSpeed = kBaseSpeed;
  float m_speedLimit = kBaseSpeed;
  bool m_formationDone = false;
  int m_state = 0;
  ERouterPath m_route;
  float m_distanceFlown = 0.0f;
  float m_routeHeight = 0.0f;
  bool m_waiting = false;
  float m_waitTime = 0.0f;
};

class EActionHeliFollow : public EAction {
 public:
  static constexpr float kBaseSpeed = 20.0f;
  // Nearer than this the helicopter steers straight at the point this far
  // short of the target.
  static constexpr float kHoverDistance = 1000.0f;

  EActionHeliFollow();
  ~EActionHeliFollow() override;

  const char* GetClassName() const override { return "EActionHeliFollow"; }
  // 2 when the target is gone, outside the map or hidden; 1 when it is a
  // wrecked vehicle or a hurt person, or the helicopter has no role.
  int Update() override;
  void Finish(bool aborted) override;
  void GetCallbackData(ActionCallback& callback) override;
  // False when SetOwner refuses, the target is null or the owner is not a
  // vehicle.
  virtual bool Init(EGenericObject* owner, EGenericObject* target);

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  bool IsAvoiding() const { return m_avoiding; }
  float GetCurrentSpeed() const { return m_currentSpeed; }

 private:
  void Plan(EGenericObject* target);
  void FlyRoute(EGenericObject* target);
  void SteerDirect(EGenericObject* target);
  bool CheckAirspace(const OstVector_cl& position, const OstMatrix3x3_cl& rotation, bool ahead);
  // Blocked: hovers when the target is within two radii, else plans anew.
  void Blocked(EGenericObject* target);
  // Moves to the first look-ahead point, turning towards the second.
  void MoveTo(const OstVector_cl& first, const OstMatrix3x3_cl& rotation,
              const OstVector_cl& second, float secondHeadingDeg, float speed);
  void Settle();

  int m_targetId = -1;
  std::unique_ptr<ETarget> m_followTarget;
  int m_state = 0;
  float m_baseSpeed = kBaseSpeed;
  float m_speedLimit = kBaseSpeed;
  float m_currentSpeed = 0.0f;
  ERouterPath m_route;
  float m_distanceFlown = 0.0f;
  float m_heightAboveGround = 0.0f;
  bool m_avoiding = false;
};
