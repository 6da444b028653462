// PHCollisionObject: a collider the game moves with a unit, a vehicle or a
// map object, or leaves in place: an oriented box (with an optional second
// box), up to five shape records of which the world makes a simulation
// body when needed, and optionally a triangle mesh. The simulation never
// moves it; it blocks and pushes the rigid bodies of physics objects, and
// a moving one collides with the other collision objects.
//
// Each world step runs Update on the awake objects the game moves: it
// moves the object by its displacement and its push, lets gravity act and
// keeps the contact bookkeeping that the world's collision response fills.
// The corner constructor makes a static surface of world triangles (the
// water surface of a virtual object) with a mesh of its own.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "physics/PHObject.h"

#include <memory>
#include <vector>

class PHGeom;
struct dxGeom;

// One shape of a collision object. Kind 4 is a capsule, 2 a sphere chain;
// other kinds have no simulation body. Orientation 1 lies with its height
// along y; 0 stands upright (and 2, the camera's sphere, behaves alike).
struct PHCollisionShape {
  static constexpr int kNone = 0;
  static constexpr int kBox = 1;
  static constexpr int kSphere = 2;
  static constexpr int kCapsule = 4;
  int kind = kNone;
  int orientation = 0;
  int sphereCount = 0;
  float radius = 0.0f;
  float size[3] = {0.0f, 0.0f, 0.0f};
  // The shape's height: its y size when it lies, else its z size.
  float Height() const { return orientation == 1 ? size[1] : size[2]; }
};

// The contact that supports a collision object: the surface attribute, the
// collision object and the geometry of the ground trace's hit.
struct PHGroundContact {
  int surface = -1;
  PHObject* collisionObject = nullptr;
  PHGeom* geom = nullptr;
};

class PHCollisionObject : public PHObject {
 public:
  static constexpr int kShapeCount = 5;
  static constexpr float kTiltStep = 0.002f;
  static constexpr float kMaxTilt = 0.5235988f;

  PHCollisionObject();
  // A static surface of world triangles (three corners each; a trailing
  // partial triangle is ignored): a mesh of its own with mesh collision on,
  // the box of the corners.
  explicit PHCollisionObject(std::vector<OstVector_cl> corners);
  ~PHCollisionObject() override;
  PHCollisionObject(const PHCollisionObject&) = delete;
  PHCollisionObject& operator=(const PHCollisionObject&) = delete;

  const std::vector<OstVector_cl>& GetCorners() const { return m_corners; }
  int GetTriangleCount() const { return static_cast<int>(m_corners.size() / 3); }

  // --- pose ---
  const OstVector_cl& GetPosition() const { return m_position; }
  const OstVector_cl& GetPreviousPosition() const { return m_previousPosition; }
  // With keepMotion the previous position moves along (the interpolation
  // keeps its segment); without, the motion stops and the pose becomes the
  // safe pose. A sleeping object that moves is woken; a static one gets
  // the moved countdown.
  void SetPosition(const OstVector_cl& position, bool keepMotion = false);
  const OstMatrix3x3_cl& GetRotation() const { return m_rotation; }
  const OstMatrix3x3_cl& GetPreviousRotation() const { return m_previousRotation; }
  // A lying shape turns by its lying correction after the rotation.
  void SetRotation(const OstMatrix3x3_cl& rotation);
  // The same from yaw, pitch and roll in radians.
  void SetAngles(float yaw, float pitch, float roll);
  const OstMatrix3x3_cl& GetBaseRotation() const { return m_baseRotation; }
  const OstMatrix3x3_cl& GetInterpolatedRotation() const { return m_interpolatedRotation; }
  // previous + (position - previous) x alpha.
  OstVector_cl GetInterpolatedPosition() const;
  void SetInterpolationAlpha(float alpha) { m_alpha = alpha; }
  float GetInterpolationAlpha() const { return m_alpha; }
  const OstVector_cl& GetForward() const { return m_forward; }
  const OstVector_cl& GetLastMovement() const { return m_lastMovement; }

  bool IsStatic() const override { return m_static; }
  void SetStatic(bool isStatic);

  // An object something outside the world keeps using (an engine entity's
  // model collision, the free camera's sphere): the world's rebuild for a
  // map (PHSimWorld::BuildCollisionMesh) keeps it entered, where Clear
  // destroys it.
  void SetHeldOutside(bool held) { m_heldOutside = held; }
  bool IsHeldOutside() const { return m_heldOutside; }

  // --- box ---
  // Local corner i = the half sizes with the signs of corner i, less the
  // entity offset (set the offset first).
  void SetBoxSize(float x, float y, float z);
  float GetBoxSizeX() const { return m_boxSize[0]; }
  float GetBoxSizeY() const { return m_boxSize[1]; }
  float GetBoxSizeZ() const { return m_boxSize[2]; }
  float GetSmallestBoxSize() const;
  // Added to the position to place the entity and the box.
  const OstVector_cl& GetEntityOffset() const { return m_entityOffset; }
  void SetEntityOffset(const OstVector_cl& offset) { m_entityOffset = offset; }
  // World corner i = rotation x local corner i + position + entity offset;
  // the bounds, the second box's corners and bounds and, with mesh
  // collision, the mesh transform follow.
  void UpdateCorners();
  void GetWorldCorners(OstVector_cl out[8]) const;
  const OstVector_cl* GetWorldCorners() const { return m_worldCorners; }
  const OstVector_cl* GetLocalCorners() const { return m_localCorners; }
  // The world box of the box's corners.
  void GetBounds(OstVector_cl& minimum, OstVector_cl& maximum) const {
    minimum = m_boundsMin;
    maximum = m_boundsMax;
  }
  // The second box in the object's frame, its world corners and world box;
  // false (nothing written) while it is empty, as it is from construction.
  bool GetSecondBox(OstVector_cl& minimum, OstVector_cl& maximum) const;
  bool GetSecondWorldCorners(OstVector_cl out[8]) const;
  bool GetSecondBounds(OstVector_cl& minimum, OstVector_cl& maximum) const;
  void SetSecondBox(const OstVector_cl& minimum, const OstVector_cl& maximum);

  // --- mesh ---
  // On needs a bound mesh with triangles (BLError code 2 otherwise, the
  // flag unchanged); without a bound mesh the flag is simply set.
  void SetMeshCollision(bool on);
  bool HasMeshCollision() const { return m_meshCollision; }

  // --- motion ---
  // A world that holds the object lists it as awake while it does not
  // sleep; waking refreshes it in the world.
  void SetSleeping(bool sleep);
  bool IsSleeping() const { return m_sleeping; }
  // Moved on, then the world places the object again.
  void MarkMoved();
  bool WasMoved() const { return m_moved; }
  bool GetMoved() const { return m_moved; }
  void SetMoved(bool moved) { m_moved = moved; }
  // Push and pending displacement zero, moved off.
  void ClearMovement();
  // Whether the game moves the object: on marks it moved and awake, off
  // takes both away.
  bool IsActive() const { return m_moved; }
  void SetActive(bool on);
  // velocity x the world's step seconds as the displacement.
  void SetVelocity(const OstVector_cl& velocity);
  // An upward displacement takes off (support and surface contact go).
  void SetDisplacement(const OstVector_cl& displacement);
  const OstVector_cl& GetDisplacement() const { return m_displacement; }
  // Stores it without the take-off (the world's collision response).
  void StoreDisplacement(const OstVector_cl& displacement) { m_displacement = displacement; }
  const OstVector_cl& GetPendingDisplacement() const { return m_pendingDisplacement; }
  void SetPendingDisplacement(const OstVector_cl& d) { m_pendingDisplacement = d; }
  // Added by the world during a step, applied once by the next update.
  void AddPush(const OstVector_cl& push) { m_push = m_push + push; }
  const OstVector_cl& GetPush() const { return m_push; }
  // 0: gravity and contacts move it vertically; 1: it moves freely. A new
  // mode clears the displacement.
  void SetMoveMode(int mode);
  int GetMoveMode() const { return m_moveMode; }
  void SetFalls(bool falls) { m_falls = falls; }
  bool GetFalls() const { return m_falls; }
  float GetPushStrength() const { return m_pushStrength; }
  void SetPushStrength(float strength) { m_pushStrength = strength; }
  // The margin a commandable vehicle's collision object is given (5.0);
  // kept for the game, not read by the world.
  float GetMarginValue() const { return m_marginValue; }
  void SetMarginValue(float value) { m_marginValue = value; }
  // The surface values of an entity's model description.
  void SetSurface(float friction, float bounce, float bounceVelocity) {
    m_friction = friction, m_bounce = bounce, m_bounceVelocity = bounceVelocity;
  }
  float GetFriction() const { return m_friction; }
  float GetBounce() const { return m_bounce; }
  float GetBounceVelocity() const { return m_bounceVelocity; }

  // --- shapes ---
  // Record index: kind 2, one sphere of the radius, x = y = 2 x radius,
  // z = height.
  void SetSphereShape(int index, float radius, float height, int orientation);
  void SetShape(int index, const PHCollisionShape& shape);
  PHCollisionShape* GetShape(int index);
  const PHCollisionShape* GetShape(int index) const;
  PHCollisionShape* GetCurrentShape() { return &m_shapes[m_currentShape]; }
  const PHCollisionShape* GetCurrentShape() const { return &m_shapes[m_currentShape]; }
  int GetCurrentShapeIndex() const { return m_currentShape; }
  // Makes the record current (the world's shape switch does the rest).
  void SetCurrentShapeIndex(int index);
  bool IsLying() const { return GetCurrentShape()->orientation == 1; }

  // --- tilt of a lying shape ---
  // +1 and -1 tilt by a growing step (restarting on a change of sign), 0
  // restarts; the tilt stays within plus or minus 30 degrees.
  void AdjustTilt(int direction);
  float GetTilt() const { return m_tilt; }
  const OstMatrix3x3_cl& GetLyingCorrection() const { return m_lyingCorrection; }

  // --- contact bookkeeping of the world's collision response ---
  void SetCollided(bool collided) { m_collided = collided; }
  bool HasCollided() const { return m_collided; }
  void CountContact(int n = 1) { m_contactCounter += n; }
  int GetContactCounter() const { return m_contactCounter; }
  void ResetContactCounter() { m_contactCounter = 0; }
  void SetSupportContact(bool on) { m_supportContact = on; }
  bool HasSupportContact() const { return m_supportContact; }
  void SetSurfaceContact(bool on) { m_surfaceContact = on; }
  bool HasSurfaceContact() const { return m_surfaceContact; }
  void SetStepContact(bool on) { m_stepContact = on; }
  bool HasStepContact() const { return m_stepContact; }
  void SetPreviousSupportContact(bool on) { m_previousSupportContact = on; }
  bool HasPreviousSupportContact() const { return m_previousSupportContact; }
  void SetStuck(bool stuck) { m_stuck = stuck; }
  bool IsStuck() const { return m_stuck; }
  bool HasLanded() const { return m_landed; }
  int GetFreeMoveCounter() const { return m_freeMoves; }
  int GetStepsWithoutSurface() const { return m_stepsWithoutSurface; }
  int GetStepsWithoutSupport() const { return m_stepsWithoutSupport; }
  void SetGroundIndex(int index) { m_groundIndex = index; }
  int GetGroundIndex() const { return m_groundIndex; }
  void SetGroundValue(float value) { m_groundValue = value; }
  float GetGroundValue() const { return m_groundValue; }
  void SetGroundContact(int surface, PHObject* collisionObject, PHGeom* geom) {
    m_ground = PHGroundContact{surface, collisionObject, geom};
  }
  const PHGroundContact& GetGroundContact() const { return m_ground; }
  // The pose a lying capsule that went too deep returns to.
  void StoreSafePose();
  void SetSafePose(const OstVector_cl& position, const OstMatrix3x3_cl& rotation) {
    m_safePosition = position;
    m_safeRotation = rotation;
  }
  const OstVector_cl& GetSafePosition() const { return m_safePosition; }
  const OstMatrix3x3_cl& GetSafeRotation() const { return m_safeRotation; }
  // Places the pose without any of SetPosition's and SetRotation's rules
  // (the world's collision response moves the object this way).
  void PlaceAt(const OstVector_cl& position) { m_position = position; }
  void PlaceRotation(const OstMatrix3x3_cl& rotation) { m_rotation = rotation; }
  void SetPreviousPosition(const OstVector_cl& position) { m_previousPosition = position; }
  // The pose with its tilt, kept and given back whole (the world's refused
  // shape switch).
  struct Pose {
    OstVector_cl position, previousPosition, forward;
    OstMatrix3x3_cl rotation, baseRotation, lyingCorrection;
    float tiltStep = 0.0f, lastTiltStep = 0.0f, tilt = 0.0f;
  };
  Pose SavePose() const;
  void RestorePose(const Pose& pose);

  // Whether the box registers contacts with other collision objects.
  bool GetBoxContact() const { return m_boxContact; }
  void SetBoxContact(bool on) { m_boxContact = on; }
  // 2 after the game moved or turned a static object; the control places
  // the entity while it is above 0.
  int GetMovedCountdown() const { return m_movedCountdown; }
  void SetMovedCountdown(int updates) { m_movedCountdown = updates; }
  void ClearMovedCountdown() { m_movedCountdown = 0; }

  // The geometry (a transform in the world's top space) the world made for
  // a capsule shape; null for none.
  dxGeom* GetSimulationGeom() const { return m_simGeom; }
  void SetSimulationGeom(dxGeom* geom) { m_simGeom = geom; }

  // The per-step update (see the class comment); a static object is left
  // alone.
  void Update();

 private:
  void BuildLocalCorners();
  // The world corners of the box low..high in the object's frame.
  void PlaceCorners(const OstVector_cl local[8], OstVector_cl out[8]) const;

  std::vector<OstVector_cl> m_corners;
  std::unique_ptr<PHTriMesh> m_ownMesh;

  bool m_collided = false;
  OstMatrix3x3_cl m_interpolatedRotation;
  OstVector_cl m_position;
  OstVector_cl m_previousPosition;
  OstMatrix3x3_cl m_rotation;
  OstMatrix3x3_cl m_previousRotation;
  OstVector_cl m_displacement;
  OstVector_cl m_pendingDisplacement;
  OstVector_cl m_push;
  OstVector_cl m_boundsMin;
  OstVector_cl m_boundsMax;
  OstVector_cl m_localCorners[8];
  OstVector_cl m_secondLocalCorners[8];
  OstVector_cl m_worldCorners[8];
  OstVector_cl m_secondWorldCorners[8];
  float m_boxSize[3] = {0.0f, 0.0f, 0.0f};
  OstVector_cl m_forward{1.0f, 0.0f, 0.0f};
  bool m_falls = true;
  bool m_static = true;
  bool m_heldOutside = false;
  bool m_meshCollision = false;
  int m_moveMode = 0;
  OstVector_cl m_entityOffset;
  int m_contactCounter = 0;
  bool m_supportContact = false;
  bool m_surfaceContact = false;
  bool m_stepContact = false;
  bool m_previousSupportContact = false;
  float m_alpha = 0.0f;
  bool m_moved = true;
  PHCollisionShape m_shapes[kShapeCount];
  int m_currentShape = 0;
  bool m_stuck = false;
  int m_stepsWithoutSurface = 0;
  int m_stepsWithoutSupport = 0;
  OstMatrix3x3_cl m_lyingCorrection;
  OstMatrix3x3_cl m_baseRotation;
  float m_tiltStep = 0.0f;
  float m_lastTiltStep = 0.0f;
  float m_tilt = 0.0f;
  float m_pushStrength = 250.0f;
  float m_marginValue = 0.0f;
  float m_friction = 300.0f;
  float m_bounce = 0.2f;
  float m_bounceVelocity = 0.1f;
  int m_groundIndex = -1;
  float m_groundValue = -1.0f;
  PHGroundContact m_ground;
  int m_freeMoves = 0;
  int m_movedCountdown = 0;
  bool m_landed = false;
  OstVector_cl m_safePosition;
  OstMatrix3x3_cl m_safeRotation;
  OstMatrix3x3_cl m_safeLyingCorrection;
  OstVector_cl m_lastMovement;
  OstVector_cl m_secondMin{1.0f, 0.0f, 0.0f};
  OstVector_cl m_secondMax{-1.0f, 0.0f, 0.0f};
  OstVector_cl m_secondBoundsMin;
  OstVector_cl m_secondBoundsMax;
  bool m_sleeping = false;
  bool m_boxContact = false;
  dxGeom* m_simGeom = nullptr;
};

// The entity at the object: the interpolated (Animate) or the current
// (Place) position plus the entity offset, and the current rotation.
void AnimateEntityFromCollisionObject(OstObject3D_cl* entity, const PHCollisionObject& object);
void PlaceEntityAtCollisionObject(OstObject3D_cl* entity, const PHCollisionObject& object);
