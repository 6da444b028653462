// EVehicleRoleHeli: the role of the two helicopters, VT_POLICE_PHC and
// VT_AMBULANCE_RHC. A flying helicopter rocks gently, keeps its rotor sound
// looping (trying again every step while no sample plays) and points its
// searchlight at the object it follows; the flight actions start its rotor
// dust and its start and landing sounds. The rescue helicopter also has a
// winch rope with a stretcher that the rope actions lower and raise, on
// which one person lies. The role answers whether the helicopter stands on
// the ground and whether a point suits a landing or setting a person down.
//
// Flying is decided anew in every Update (IsOnGround); nothing stores it.
// The rope is hidden (rope active false) or out; while it is out Update
// redraws it every step, and only the two rope actions change its length.
//
// The rope is a camera-facing strip of width 5 drawn by an engine mesh
// buffer of four vertices; the stretcher is an engine entity of its own.
// Both exist only for the rescue helicopter and are made by Start.
//
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"
#include "router/geometry/EPlacement.h"
#include "vehicles/vehicle/EVehicleRole.h"

#include <cstdint>

class EActor;
class EGenericObject;
class EPerson;
class OstBaseEntity_cl;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;
class ParticleEffect;

// What the helicopter asks of the route finder: the area factor of a mover
// column at a point, the helicopter's own box tested for a column, and a
// free-standing box tested for a column. The default asks the game's route
// finder (TRX::Router()); tests install their own answers.
class EHeliRouterQueries {
 public:
  virtual ~EHeliRouterQueries() = default;
  virtual float GetSpeedForColumn(int column, const OstVector_cl& point);
  // The helicopter's first collision box grown by marginUnits at the
  // placement, against the obstacles closed to the column (filter 0).
  virtual bool HasCollisionForColumn(EActor* helicopter, const EPlacement& placement,
                                     float marginUnits, int column);
  // A box of the half extents at the placement, against the obstacles
  // closed to the column (filter 0).
  virtual bool IsBlocked(const OstVector_cl& halfExtents, const EPlacement& placement, int column);

  // Never null; Set(nullptr) installs the default again.
  static EHeliRouterQueries* Get();
  static void Set(EHeliRouterQueries* queries);
};

class EVehicleRoleHeli : public EVehicleRole {
 public:
  // --- Values the role works with ---
  static constexpr const char* kRotorLoopSound = "mod:Audio/FX/Vehicles/Rotor01.wav";
  // A rotor sample name read from a save must lie under this folder.
  static constexpr const char* kSoundFolder = "mod:Audio/";
  static constexpr const char* kRotorDustEffect = "helidust01";
  static constexpr const char* kRopeTexture = "mod:/Textures/helirope.dds";
  static constexpr const char* kEmptyStretcherModel =
      "mod:/Models/Objects/ObjectChildren/rhc_stretcher_empty.O3O";
  static constexpr const char* kFullStretcherModel =
      "mod:/Models/Objects/ObjectChildren/rhc_stretcher_full.O3O";
  // Below the box bottom by at most this the ground still carries it.
  static constexpr float kGroundTolerance = 15.0f;
  // The wobble: the two angles' steps and bounds in degrees.
  static constexpr float kWobbleStepA = 0.07f;
  static constexpr float kWobbleStepB = 0.025f;
  static constexpr float kWobbleBoundA = 2.0f;
  static constexpr float kWobbleBoundB = 1.0f;
  // The searchlight: the follow range, the heading cone (degrees), the
  // default aim ahead and the most it moves per step.
  static constexpr float kLightRange = 750.0f;
  static constexpr float kLightCone = 20.0f;
  static constexpr float kLightAhead = 500.0f;
  static constexpr float kLightStep = 75.0f;
  // The rope: its top above the position, its speed per second, the
  // dead band of the let-down, the arrival band, the strip's width, the
  // stretcher's hang below the rope end and the lift's hang below the
  // helicopter with a person on it.
  static constexpr float kRopeTopHeight = 40.0f;
  static constexpr float kRopeSpeed = 200.0f;
  static constexpr float kLetDownBand = 20.0f;
  static constexpr float kRopeArrival = 40.0f;
  static constexpr float kRopeWidth = 5.0f;
  static constexpr float kStretcherHang = 40.0f;
  static constexpr float kLoadedHang = 100.0f;
  static constexpr int kRopeRenderOrder = 8;
  // The mover columns of the landing and the rope drop tests, the landing
  // box's margin and the drop box's margin.
  static constexpr int kLandingColumn = 12;
  static constexpr int kSquadColumn = 10;
  static constexpr float kLandingMargin = 8.0f;
  static constexpr float kDropMargin = 25.0f;
  // The rope mesh's vertex: position, texture coordinate, colour (RGBA).
  struct RopeVertex {
    float x, y, z;
    float u, v;
    uint8_t colour[4];
  };
  static_assert(sizeof(RopeVertex) == 24, "the rope vertex is 24 bytes");

  EVehicleRoleHeli(EVehicle& vehicle, int32_t type);
  // Stops the rotor sound when it plays, destroys the rotor dust, removes
  // the stretcher entity with its model and deletes the rope.
  ~EVehicleRoleHeli() override;

  // --- Virtual operations ---
  bool SerializeTo(ESerializer& serializer) override;
  // The whole record is read and checked before anything changes; a
  // damaged one answers false with a "?" line and leaves the role as it
  // was. A sound id only says the sample was playing: it is started again.
  bool SerializeFrom(ESerializer& serializer) override;
  // No sound, no dust, nobody on the stretcher, the rope in; the rescue
  // helicopter's rope mesh, rope object and hidden stretcher entity.
  bool Start() override;
  // Once per game step: wobble, rotor sound and searchlight while flying,
  // the sound following the helicopter, finished dust cleared, the rope.
  bool Update() override;
  // The stretcher person killed and put down, the helicopter falling with
  // physics, sound, dust, stretcher and rope gone.
  void OnDestroyed() override;

  // --- Queries and operations of the actions and scripts ---
  // The ground height under the position is at least the box bottom - 15.
  bool IsOnGround() const;
  // The first special light's switch (false without one).
  bool IsSearchlightOn() const;
  bool HasTransportOnStretcher() const { return m_stretcherPerson > 0; }
  // The person's scene id, -1 for null.
  void SetStretcherTransport(EGenericObject* person);
  int GetStretcherPerson() const { return m_stretcherPerson; }
  // The rope goes out towards the point (or back up to the helicopter,
  // 100 lower with a person on the stretcher); the stretcher is shown.
  void SetRopeTarget(float x, float y, float z);
  void SetRopeTargetToVehicle();
  // The rope end's height is within 40 of the target's.
  bool IsRopeAtTarget() const;
  // Stretcher and rope hidden, the rope in; its length stays.
  void HideRope();
  // The stretcher entity made again, empty or full by its person, shown.
  void ReplaceStretcherModel();
  // The "helidust01" effect at the position (a running one destroyed).
  void StartRotorDust();
  // Starts the sample as a 3D sound at the position (the current one
  // stopped first) and keeps its id, name and loop flag.
  void PlayRotorSound(const char* file, bool loop);
  void UpdateSearchlight();
  void UpdateRope();
  // The first landing heading (0, 45, 90, 135) at which the helicopter's
  // box, grown by 8, is free for the helilanding column; -1 when the point
  // is no landing ground or all four collide.
  float IsValidLandingPosition(EGenericObject* target, const OstVector_cl& point) const;
  // Whether the stretcher person can be set down at the point.
  bool IsValidRopeDropPosition(EGenericObject* target, const OstVector_cl& point) const;

  // --- State (tests, the infobar, the record) ---
  int GetRotorSound() const { return m_rotorSound; }
  const BLString& GetSoundName() const { return m_soundName; }
  bool IsSoundLooping() const { return m_soundLoops; }
  ParticleEffect* GetRotorDust() const { return m_rotorDust; }
  float GetWobbleAngleA() const { return m_wobbleAngleA; }
  float GetWobbleAngleB() const { return m_wobbleAngleB; }
  const OstVector_cl& GetLightPoint() const { return m_lightPoint; }
  // The searchlight's last aim in the helicopter's frame: forward
  // distance, sideways offset, height.
  const OstVector_cl& GetLightAim() const { return m_lightAim; }
  OstBaseEntity_cl* GetStretcherEntity() const { return m_stretcherEntity; }
  float GetRopeLength() const { return m_ropeLength; }
  const OstVector_cl& GetRopeTop() const { return m_ropeTop; }
  const OstVector_cl& GetRopeBottom() const { return m_ropeBottom; }
  const OstVector_cl& GetRopeSide() const { return m_ropeSide; }
  OstMeshBuffer_cl* GetRopeMesh() const { return m_ropeMesh; }
  OstMeshBufferObject_cl* GetRopeObject() const { return m_ropeObject; }
  bool IsRopeActive() const { return m_ropeActive; }
  const OstVector_cl& GetRopeTarget() const { return m_ropeTarget; }

 private:
  bool IsRescueHelicopter() const { return GetType() == VT_AMBULANCE_RHC; }
  EPerson* FindStretcherPerson() const;
  void Wobble();
  void StopRotorSound();
  void DestroyRotorDust();
  // The stretcher entity of the model at the origin with its shader.
  void CreateStretcherEntity(const char* model);
  void RemoveStretcherEntity();
  void DeleteRope();
  void ShowStretcher(bool shown);
  // The rope's ends from the position and the length.
  void PlaceRopeEnds();

  // --- Fields, in the record's order where they are saved ---
  int32_t m_rotorSound = 0;
  int32_t m_stretcherPerson = -1;
  ParticleEffect* m_rotorDust = nullptr;
  float m_wobbleAngleA = 0.0f;
  float m_wobbleStepA = kWobbleStepA;
  float m_wobbleAngleB = 0.0f;
  float m_wobbleStepB = kWobbleStepB;
  OstVector_cl m_lightPoint;
  OstVector_cl m_lightAim;
  OstBaseEntity_cl* m_stretcherEntity = nullptr;
  float m_ropeLength = 0.0f;
  OstVector_cl m_ropeTop;
  OstVector_cl m_ropeBottom;
  OstMeshBuffer_cl* m_ropeMesh = nullptr;
  OstMeshBufferObject_cl* m_ropeObject = nullptr;
  OstVector_cl m_ropeSide;
  OstVector_cl m_ropeView;
  bool m_ropeActive = false;
  OstVector_cl m_ropeTarget;
  BLString m_soundName;
  bool m_soundLoops = false;
};
