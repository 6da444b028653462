// EActionMove: moves its owner in a straight line over the ground to a
// target point (x, y), without route finding. Persons walk, vehicles drive
// with their siren; consecutive moves are joined by a continuous turn at
// the corner (half the heading change before it, half after it); with
// tx_rf_use on the route finder's obstacles stop or end the move as the
// mission's collision hook answers; footprints and skid marks are laid on
// the way, and the brake lights of a vehicle show while it waits.
//
// Pushed by EGenericObject::PushActionMove (mode, x, y, z) and made by its
// class name "EActionMove" when a queue is loaded.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <vector>

class EActor;

class EActionMove : public EAction {
 public:
  // Starts the vehicle's siren at the position: none while its last siren
  // still plays or none of its blue lights is on; the sample by vehicle
  // type (types 1 to 3 only when the mod brings their file).
  static void StartVehicleSiren(EGenericObject* owner, const OstVector_cl& position);

  // A move closer than this to its target at the start ends at once.
  static constexpr float kArrivedDistance = 3.0f;
  // Distance between two footprints.
  static constexpr float kMarkSpacing = 128.0f;
  // Seconds without a collision after which a blocked move resumes.
  static constexpr float kResumeSeconds = 0.6f;

  EActionMove();
  ~EActionMove() override;

  const char* GetClassName() const override;
  // Aborted: the owner stops and its turn rate goes to 0. Then the owner
  // stops unless a following move or a looping object path carries the
  // movement on; the brake lights go off.
  void Finish(bool aborted) override;
  // One step: 0 while moving or waiting, 1 on arrival or when a collision
  // rule ends the move, 2 when a collision rule abandons the queue.
  int Update() override;
  // Owner; target x, target y and the current speed as floats.
  void GetCallbackData(ActionCallback& callback) override;

  // The saved fields after the base's; false when the stream fails.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // Takes the owner (false when refused) and the target (z unused); the
  // speed from the owner's object path or its own speed.
  bool Init(EGenericObject* owner, float x, float y, float z);

  // The owner's object-path speed while it follows a path; else for persons
  // and vehicles their speed now; else the speed taken at Init.
  float GetCurrentSpeed() const;
  // The owner stops being a moving obstacle, settles where its entity
  // stands (with tx_smoothmovement) and stops moving.
  void StopMovement();

  float GetTargetX() const { return m_targetX; }
  float GetTargetY() const { return m_targetY; }
  float GetSpeedValue() const { return m_speed; }
  float GetTurnAngle() const { return m_turnAngle; }
  float GetSmoothingDistance() const { return m_smoothingDistance; }
  float GetTotalDistance() const { return m_totalDistance; }
  bool IsStartPending() const { return m_startPending; }
  bool IsBlocked() const { return m_blocked; }
  bool IsInEndZone() const { return m_inEndZone; }
  bool IsGetaway() const { return m_getaway; }
  float GetBlockedTime() const { return m_blockedTime; }
  const OstVector_cl& GetLastMarkPosition() const { return m_lastMarkPosition; }
  const OstVector_cl& GetStartPosition() const { return m_startPosition; }
  const OstVector_cl& GetDirection() const { return m_direction; }
  const OstMatrix3x3_cl& GetBaseOrientation() const { return m_baseOrientation; }

 private:
  // The length of one step at the owner's position.
  float ComputeStepLength() const;
  // The first step; false when the owner already stands at the target.
  bool Start(float stepLength);
  // The vehicle's siren at the start.
  void StartSiren();
  // The change of heading to the next segment, -180 .. 180 (persons 0).
  float ComputeTurnAngle() const;
  // The orientation at the new position, turned at the corners.
  OstMatrix3x3_cl ComputeCornerOrientation(const OstVector_cl& position);
  // The obstacle tests at the new position and the look-ahead; the result
  // of the step as the collision rules give it.
  int CheckCollision(const OstVector_cl& position, const OstVector_cl& lookAhead,
                     const OstMatrix3x3_cl& rotation);
  // A getaway owner's test of one placement: whether it blocks; the
  // obstacles hit are added to hits.
  bool TestGetawayPlacement(const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                            std::vector<EActor*>& hits);
  // The footprint or skid mark at the new position in the direction of
  // travel, once 128 units lie behind the last one.
  void LayMark(const OstVector_cl& position, const OstVector_cl& direction);
  // One trail at the position: a person's footprint (128 units long), a
  // vehicle's skid mark over the stretch; nothing for other owners.
  void AddTrail(const OstVector_cl& position, const OstVector_cl& direction, float stretch);
  // Settles the owner where its entity stands.
  void SnapToEntity();

  float m_targetX = 0.0f;
  float m_targetY = 0.0f;
  float m_speed = 5.0f;
  float m_turnAngle = 0.0f;
  float m_endZoneRemaining = 0.0f;
  float m_totalDistance = 0.0f;
  float m_cornerYaw = 0.0f;
  float m_smoothingDistance = 0.0f;
  bool m_startPending = false;
  bool m_targetWest = false;
  bool m_targetSouth = false;
  OstVector_cl m_lastMarkPosition;
  OstVector_cl m_startPosition;
  OstVector_cl m_direction;
  OstMatrix3x3_cl m_baseOrientation;
  bool m_blocked = false;
  bool m_inEndZone = false;
  bool m_spareFlag1 = true;
  bool m_spareFlag2 = true;
  float m_spareValue = 0.0f;
  float m_blockedTime = 0.0f;
  float m_arrivalPlane = 0.0f;
  bool m_getaway = false;
};
