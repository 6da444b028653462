// EVehicleRoleFGRR: the recovery crane (VT_THW_FGRR_BKF). The crane is five
// parts the vehicle prototype names as children: the turntable ("base"),
// the main arm ("arm"), two telescopic sections ("arm2", "arm3") and the
// hook ("hook"). It has four degrees of freedom: the turntable's turn, the
// main arm's pitch, the telescopic extension and the rope length. Every
// game step the role places the parts, draws the two hoist ropes, plays the
// winch sound while the crane moves and keeps a carried object hanging from
// the hook; an idle crane that carries nothing folds back by itself.
//
// Each motion primitive moves one bounded step and reports whether its
// goal is reached; the crane actions call them once per game step. The load
// handling (EVehicleRoleFGRRLoad.cpp) decides what is within reach, finds a
// standing place for the vehicle, attaches, lifts, swings and lowers the
// load, asking the route finder's obstacle world and the physics world.
//
// The carried object is held by scene id, so an object the scene deleted is
// simply gone. A part the prototype lacks stays null; every use of a part
// checks it. The answer of FindReachablePosition is remembered per crane,
// for the input position and the object's id and position; destruction and
// a change of the load forget it.
//
// Angles are degrees (pitch: negative raises the arm), lengths world units,
// times seconds. Main thread only.
#pragma once

#include "objects/core/EObjectSoundServices.h"
#include "vehicles/vehicle/EVehicleRole.h"

#include <cstdint>
#include <vector>

class EActor;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;

class EVehicleRoleFGRR : public EVehicleRole {
 public:
  // The parts, in the order of the record's rotations.
  enum Part { kArm, kArm2, kArm3, kBase, kHook, kPartCount };
  // The child names, matched without case.
  static const char* const kPartNames[kPartCount];

  // Limits of the motion primitives.
  static constexpr float kMinPitch = -60.0f;
  static constexpr float kMinRope = -2000.0f;
  static constexpr float kRopeStep = 4.0f;
  static constexpr float kExtendStep = 2.0f;
  // The shares of the telescopic sections the crane extends to.
  static constexpr float kArm2Share = 0.7f;
  static constexpr float kArm3Share = 0.9f;
  // Stow folds the arm up to this pitch and the extension below this share
  // of the maximum.
  static constexpr float kStowPitch = -40.0f;
  static constexpr float kStowExtensionShare = 0.4f;
  // The point ahead of the vehicle the parked turntable faces.
  static constexpr float kParkDistance = 4096.0f;
  // The load handling: a lift or move blocked this long gives up; the
  // margin the load's top keeps above what lies below it; the lift height
  // above the box top; a house higher than this is no curb to climb.
  static constexpr float kBlockedSeconds = 5.0f;
  static constexpr float kLoadClearance = 75.0f;
  static constexpr float kCurbHeight = 2.5f;
  static constexpr float kCurbRaise = 10.0f;
  // The route finder's obstacle test: water areas ignored, boxes grown by
  // 10.
  static constexpr uint32_t kCollisionFilter = 8;
  static constexpr float kCollisionMargin = 10.0f;
  // The free-place search of FindReachablePosition.
  static constexpr float kStandingRadius = 50.0f;

  static constexpr const char* kWinchSample = "mod:Audio/FX/Vehicles/Winch01.wav";
  static constexpr const char* kDropSample = "mod:Audio/FX/Vehicles/Dropdown01.wav";

  // The rope mesh's vertex: position and colour (RGBA), 16 bytes.
  struct RopeVertex {
    float x, y, z;
    uint8_t colour[4];
  };
  static_assert(sizeof(RopeVertex) == 16, "the rope vertex is 16 bytes");

  // World positions and rotations of the five parts for a vehicle pose.
  struct PartTransforms {
    OstVector_cl base, arm, arm2, arm3, hook;
    OstMatrix3x3_cl baseRotation, armRotation, arm2Rotation, arm3Rotation, hookRotation;
  };

  // No parts yet, both rope meshes made and hidden, not moving, no sound.
  EVehicleRoleFGRR(EVehicle& vehicle, int32_t type);
  // The winch sample stops; the parts and the rope meshes go.
  ~EVehicleRoleFGRR() override;

  // The crane's role of the vehicle; null for another object or role.
  static EVehicleRoleFGRR* Of(const EGenericObject* vehicle);

  // The record (typed through the serializer): rotations, rope, pitch,
  // extension, the telescope offsets, flags, the carried object and its
  // pose, the blocked timer. A damaged record (short, or a value that is
  // not finite) is refused and changes nothing; an id that names no object
  // carries nothing, and a saved winch sample only says it was playing.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Builds the parts from the prototype's children, the crane at rest;
  // false for a wreck.
  bool Start() override;
  // One game step: winch sound, parts, ropes, the carried object, folding
  // back when idle. Nothing for a wreck. Always true.
  bool Update() override;
  // The parts and ropes placed from the vehicle's engine entity.
  bool UpdateAttachments(const OstVector_cl& movement) override;
  // The parts and the rope meshes go; the reach memo is forgotten.
  void OnDestroyed() override;

  // --- Motion primitives (one step each) ---
  void Turn(float degrees);
  // Turns the turntable by at most 1 degree towards the point; true when
  // the turn was below 1.
  bool TurnTowards(const OstVector_cl& point);
  // Pitch steps, kept within -60 .. 0.
  void Pitch(float degrees);
  // The elevation of the point seen from the turntable (negative above).
  float GetElevationTo(const OstVector_cl& point) const;
  bool AimPitch(const OstVector_cl& point);
  // The first stage moves arm2 alone up to 0.7 x its length, the second
  // both sections up to the maximum extension.
  void Extend(float delta);
  bool ExtendTowards(const OstVector_cl& point);
  // The rope, kept within -2000 .. 0.
  void MoveRope(float delta);
  bool HaulInRope();
  // Lowers (or raises) the hook towards z; a hauled-in hook that cannot go
  // higher sets blocked and reports true.
  bool LowerHookTo(float z);
  bool Stow();
  bool Park();
  // At rest and facing forward (the facing counts as met while the vehicle
  // finds its path).
  bool IsReady() const;
  EGenericObject* GetCarriedObject() const;
  void SetMoving(bool moving) { m_moving = moving; }
  bool IsMoving() const { return m_moving; }
  float GetMaxExtension() const;
  float GetMaxReach() const;
  float GetMinReach() const;
  // The parts' world poses for the vehicle's current pose (or its engine
  // entity's).
  PartTransforms ComputePartTransforms(bool fromEntity = false) const;

  // --- Load handling ---
  bool CanReach(const OstVector_cl& vehiclePosition, const OstVector_cl& point) const;
  bool CanTake(const OstVector_cl& vehiclePosition, EGenericObject* object) const;
  // A standing place for the vehicle near p from which it can take the
  // object; p holds the found place on true.
  bool FindReachablePosition(OstVector_cl& p, EGenericObject* object);
  bool AimAtObject(EGenericObject* object, bool underWater);
  // Kind 1: where the hook takes hold; kind 2: the lift height.
  bool GetAttachPoint(int kind, EGenericObject* object, OstVector_cl& out) const;
  float GetSupportHeight(float radius, const OstVector_cl& point) const;
  float GetTerrainMaxHeight(float radius, const OstVector_cl& point) const;
  float GetLowestBoxBottom(EGenericObject* object) const;
  // Releases the current load (if any), then attaches the object (null:
  // none).
  void SetLoad(EGenericObject* object);
  bool LiftTo(float height);
  // target's z is raised by 10 when the load climbs a curb or a person.
  bool MoveLoadTo(OstVector_cl& target);
  bool Lower();
  bool TestPhysicsAt(const OstVector_cl& point);
  bool TestDropPlacement(const OstVector_cl& point);
  // The script's checks: CanTake from the vehicle and a clear line from
  // above onto the object; CanReach and TestDropPlacement for a point.
  bool CanBeTaken(EGenericObject* object);
  bool CanBeDropped(const OstVector_cl& point);

  // --- State ---
  bool AreSupportsOut() const { return m_supportsOut; }
  void SetSupportsOut(bool out) { m_supportsOut = out; }
  bool IsBlocked() const { return m_blocked; }
  float GetBlockedTimer() const { return m_blockedTimer; }
  float GetRope() const { return m_rope; }
  float GetPitch() const { return m_pitch; }
  float GetExtension() const { return m_extension; }
  float GetLength(Part part) const;
  const OstVector_cl& GetArmToArm2() const { return m_armToArm2; }
  const OstVector_cl& GetArmToArm3() const { return m_armToArm3; }
  const OstMatrix3x3_cl& GetPartRotation(Part part) const { return m_parts[part].rotation; }
  EGenericObject* GetPart(Part part) const { return m_parts[part].object; }
  EObjectSoundServices::SampleId GetWinchSound() const { return m_winchSound; }
  OstMeshBufferObject_cl* GetRopeObject(int index) const { return m_ropeObjects[index & 1]; }
  OstMeshBuffer_cl* GetRopeMesh(int index) const { return m_ropeMeshes[index & 1]; }

 private:
  // The last answer of FindReachablePosition.
  struct ReachMemo {
    bool valid = false;
    OstVector_cl input;
    int objectId = -1;
    OstVector_cl objectPosition;
    OstVector_cl found;
    bool answer = false;
  };

  // The vehicle's pose: its stored one (the entity's rotation while it
  // rocks), or its entity's.
  void VehiclePose(bool fromEntity, OstVector_cl& position, OstMatrix3x3_cl& rotation) const;
  // Places the parts and draws the ropes.
  void PlaceParts(bool fromEntity);
  void DrawRope(int index, const OstVector_cl& top, float hookZ);
  void CreateRopes();
  void DeleteRopes();
  void ReleaseParts();
  void UpdateWinchSound();
  void UpdateCarriedObject(const PartTransforms& transforms);
  // The object's first collision box's top and bottom; false without one.
  static bool GetBoxExtent(const EGenericObject* object, float& top, float& bottom);
  // The owners of the obstacles the object's boxes hit at the pose.
  void FindColliders(EGenericObject* object, const OstVector_cl& position,
                     const OstMatrix3x3_cl& rotation, std::vector<EActor*>& out) const;
  // The push that moves a pullable or recoverable obstacle out of the way;
  // true when a force was added.
  bool PushObstacle(EGenericObject& obstacle, const OstVector_cl& testedPosition) const;
  void ReleaseLoad(EGenericObject& load);
  void AttachLoad(EGenericObject& load);
  // The physics world's penetration test of the load, its simulation and
  // physics switched on for the test and off again: the depth, 0 when free.
  float ProbeLoadPhysics(EGenericObject& load) const;

  Attachment m_parts[kPartCount];
  float m_lengths[kPartCount] = {};
  OstVector_cl m_baseToArm;
  OstVector_cl m_armToArm2;
  OstVector_cl m_armToArm3;
  OstVector_cl m_arm2ToHook;
  float m_rope = 0.0f;
  float m_pitch = 0.0f;
  float m_extension = 0.0f;
  bool m_supportsOut = false;
  int m_carriedId = -1;
  bool m_reserved = false;
  bool m_carriedRigid = false;
  int m_carriedPlacement = 0;
  bool m_moving = false;
  EObjectSoundServices::SampleId m_winchSound = 0;
  OstMatrix3x3_cl m_carriedRotation;
  OstVector_cl m_carriedOffset;
  float m_blockedTimer = 0.0f;
  bool m_blocked = false;
  OstMeshBuffer_cl* m_ropeMeshes[2] = {nullptr, nullptr};
  OstMeshBufferObject_cl* m_ropeObjects[2] = {nullptr, nullptr};
  ReachMemo m_reachMemo;
};
