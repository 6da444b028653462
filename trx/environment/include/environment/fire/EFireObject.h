// EFireObject: one burnable spot of the world (ACTOR_FIREOBJECT). It keeps
// a temperature, the heat received since its last step, the fuel left and
// the name of its fire material, which gives every rate and threshold; two
// lists of flame effects (small and large flames), the soot ("smut") patch
// that darkens as it burns, and the heat it passes to the fire objects
// around it through the scene's grid.
//
// Objects make one per fire child of their prototype, persons and vehicles
// one of their own (whose heat goes to them instead of igniting it), and the
// map editor places free-standing ones. The Game controller steps each once
// every tx_firesteps game steps (Update); a step lasts tx_firesteps /
// tx_tickspersecond seconds and every rate is per second.
//
// The material is held by name and looked up in the scene's table whenever
// it is needed, so a table reloaded at a mod switch or a material deleted in
// the editor leaves no stale pointer behind; a name the table lacks gives
// "Standard", and a fire object without either takes no part in heating,
// cooling or burning (only in burning out and in warming back below 0).
//
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/actors/EActor.h"
#include "world/prototypes/EFireChildInfo.h"

#include <memory>
#include <vector>

class BLFile;
class EGenericObject;
class EMaterial;
class EMeshBuffer;
class ERadiusMarker;
class ESerializer;
class ParticleEffect;

// One flame of an effect list: the particle effect's name, its offset in
// the fire object's frame and its Euler angles (yaw, pitch, roll in
// degrees). The instance is made when the list starts and destroyed through
// the particle manager.
struct EFireEffect {
  BLString name;
  OstVector_cl offset{0.0f, 0.0f, 0.0f};
  OstVector_cl angles{0.0f, 0.0f, 0.0f};
  ParticleEffect* instance = nullptr;
};

class EFireObject : public EActor {
 public:
  // The state of an effect list.
  enum EffectListState : int { kEffectsOff = 0, kEffectsFading = 1, kEffectsRunning = 2 };
  using EffectList = std::vector<std::unique_ptr<EFireEffect>>;

  // The map record version Write stores; Read takes 256 (and anything
  // below, read as 256) to 260.
  static constexpr int32_t kRecordVersion = 260;
  // At most this many flames per list in a record; a larger count is damage.
  static constexpr int kMaxEffectsPerList = 256;
  // The temperature StopBurning leaves, and the energy it gives the heat
  // receiver.
  static constexpr float kStoppedTemperature = -3000.0f;
  static constexpr float kStoppedReceiverEnergy = -5000.0f;
  // Degrees per second a fire object below 0 warms back.
  static constexpr float kWarmingPerSecond = 10.0f;
  // The smut mesh's shader family and draw order.
  static constexpr int kSmutEffectFamily = 21;
  static constexpr int kSmutOrder = 32;
  static constexpr int kSmutSubOrder = -1000;
  static constexpr uint32_t kSmutVisTestFlags = 65537;
  static constexpr int kMarkerSegments = 10;

  // A smut vertex of the mesh: position, normal, texture coordinates and the
  // colour R, G, B, A (36 bytes).
  struct SmutVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t colour[4];
  };

  // The defaults: at the origin with a zero rotation, radii 50 and 100, no
  // material name, fuel 1; the radius marker made at once while the editor
  // runs. Not in the grid until it is placed.
  EFireObject();
  // At the position with the radii (the inner one kept within 0 .. outer)
  // and the material, bounds set and entered into the scene's grid.
  EFireObject(const OstVector_cl& position, float innerRadius, float outerRadius,
              const char* material);
  // Leaves the grid; destroys the marker, the smut mesh and every effect.
  ~EFireObject() override;
  EFireObject(const EFireObject&) = delete;
  EFireObject& operator=(const EFireObject&) = delete;

  // --- The records (EFireObjectRecords.cpp) ---
  // The save record; false when the actor part or the stream fails, or for
  // a damaged record (a count or length beyond the bytes left or the
  // limits, a value that is not a number), which changes no list.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // The map record (version 260). Read: "Invalid fire-object version" and
  // false for 261 and above; false for a record cut short or damaged, with
  // nothing applied.
  bool Write(BLFile* file) override;
  bool Read(BLFile* file) override;

  // The editor's filter: hidden, a fire object shows neither its flames
  // nor its radii and smut.
  void Hide() override;
  void Show() override;

  // --- The fire step (EFireObject.cpp) ---
  // One step of tx_firesteps / tx_tickspersecond seconds. True only when the
  // fire object is inactive and finished.
  bool Update();
  // Adds amount x factor to the energy; a burning fire object drops a
  // positive amount; a person's fire object passes it to the person at once
  // as fire energy. source (null for none) is handed on to the person.
  void ApplyEnergy(float amount, float factor, EActor* source);
  // Burning at temperature and energy 0, the small flames started.
  void Burn();
  // Put out: temperature -3000, energy 0, the flames fading, the heat
  // receiver given -5000 fire energy.
  void StopBurning();
  // An inactive fire object takes part again and re-enters the grid.
  void Enable();
  // The editor's switch: on as Enable; off an active fire object leaves the
  // grid and takes no more part (its flames stay as they are until the
  // fire step lets them die away).
  void SetActive(bool active);
  // Back to the state before any fire (free play's clean-up of a burnt
  // object): temperature, energy 0, fuel 1, not burning, exploded or
  // finished, the owner's burning flag again.
  void Restore();

  // --- Flames (EFireObjectEffects.cpp) ---
  void StartSmall();
  void StartLarge();
  void FadeSmall();
  void FadeLarge();
  void StopSmall();
  void StopLarge();
  // The new record (owned by the list); a running list gives it its
  // instance at once.
  EFireEffect* AddSmallFireChild(const char* name, const OstVector_cl& offset,
                                 const OstVector_cl& angles);
  EFireEffect* AddLargeFireChild(const char* name, const OstVector_cl& offset,
                                 const OstVector_cl& angles);
  // False when the record is not in that list.
  bool RemoveSmallFireChild(const EFireEffect* record);
  bool RemoveLargeFireChild(const EFireEffect* record);
  // The live particles of every instance of both lists.
  int GetLiveParticleCount() const;

  // --- Placement ---
  // Ignored for an inactive fire object while a game runs. Re-places the
  // instances of the lists that are not off; bounds and marker follow.
  void SetPosition(const OstVector_cl& position, const OstMatrix3x3_cl& rotation);
  // Kept within 0 .. outer radius; at least the inner radius.
  void SetInnerRadius(float radius);
  void SetOuterRadius(float radius);
  // The name is kept; the material is the scene's of that name, else
  // "Standard".
  void SetMaterial(const char* name);
  // The bounds are the position +- the inner radius; out of the grid and,
  // while active, into it again.
  void UpdateBounds();
  // The point a unit aims its water at: the edge point towards the unit
  // (direction (1, 0, 0) when it stands on the centre), or for
  // TARGET_FLAME_EFFECT the nearest still emitting large flame, else small
  // flame. direction (may be null) gets the unit's direction from there.
  OstVector_cl GetExtinguishPoint(const EActor* unit, int targetKind,
                                  OstVector_cl* direction) const;

  // --- Smut ---
  // Copies the patch (columns x rows cells, row by row) and builds the
  // mesh; no cells, fewer than 2 rows or fewer than 1 column build none.
  void SetSmutPatch(const SmutCell* cells, int columns, int rows);
  // "mod:/Textures/Smut/" + name, given to an existing mesh.
  void SetSmutTexture(const char* name);
  // Kept within 0..1; rewrites only the vertices' alpha, shows the mesh
  // above 0 and hides it at 0.
  void SetSmutIntensity(float intensity);
  void SetSmutPosition(const OstVector_cl& position);
  void SetSmutRotation(const OstMatrix3x3_cl& rotation);

  // --- Radii display ---
  void ShowRadii(bool visible);
  void SetMarkerVisible(bool visible);
  void UpdateRadiusMarker();

  // --- Editing (EFireObjectRecords.cpp): each records its undo step while
  // the editor runs ---
  void Move(const OstVector_cl& delta);
  void MoveToFloor();
  void MoveCenterToFloor();
  void SetDefaultSize();
  // The white cross through the centre, then the ground marker.
  void DebugDraw();
  // The yellow cross on the ground below the centre and the ground circles
  // of both radii.
  void DrawGroundMarker();
  // The undo step's exchange: the stored values go in, the fire object's go
  // out; nothing is recorded.
  void ExchangeEditedValues(OstVector_cl& position, float& innerRadius, float& outerRadius,
                            BLString& material);

  // --- State ---
  // The scene's material of the name, else "Standard"; null without either
  // (or without a scene).
  const EMaterial* GetMaterial() const;
  const BLString& GetMaterialName() const { return m_materialName; }
  const OstVector_cl& GetFirePosition() const { return m_position; }
  const OstMatrix3x3_cl& GetRotation() const { return m_rotation; }
  float GetInnerRadius() const { return m_innerRadius; }
  float GetOuterRadius() const { return m_outerRadius; }
  float GetTemperature() const { return m_temperature; }
  void SetTemperature(float value) { m_temperature = value; }
  float GetEnergy() const { return m_energy; }
  void SetEnergy(float value) { m_energy = value; }
  float GetFuel() const { return m_fuel; }
  void SetFuel(float value) { m_fuel = value; }
  float GetSmutIntensity() const { return m_smutIntensity; }
  bool IsInHouse() const { return m_inhouse; }
  void SetInHouse(bool inhouse) { m_inhouse = inhouse; }
  EGenericObject* GetOwner() const { return m_owner; }
  void SetOwner(EGenericObject* owner) { m_owner = owner; }
  EGenericObject* GetHeatReceiver() const { return m_heatReceiver; }
  void SetHeatReceiver(EGenericObject* receiver) { m_heatReceiver = receiver; }
  const EffectList& GetSmallEffects() const { return m_smallEffects; }
  const EffectList& GetLargeEffects() const { return m_largeEffects; }
  int GetSmallState() const { return m_smallState; }
  int GetLargeState() const { return m_largeState; }
  bool IsExploded() const { return m_exploded; }
  int GetChildId() const { return m_childId; }
  void SetChildId(int id) { m_childId = id; }
  bool IsActive() const { return m_active; }
  bool IsUnlinked() const { return m_unlinked; }
  void SetUnlinked(bool unlinked) { m_unlinked = unlinked; }
  bool IsFinished() const { return m_finished; }
  bool AreRadiiShown() const { return m_radiiShown; }
  const BLString& GetSmutTexture() const { return m_smutTextureName; }
  // The smut mesh (null without one) and the radius marker (null while
  // none is shown).
  const EMeshBuffer* GetSmutMesh() const { return m_smutMesh.get(); }
  const ERadiusMarker* GetRadiusMarker() const { return m_marker.get(); }

  // The fire step's length in seconds: 1 / tx_tickspersecond x
  // tx_firesteps (a tick rate below 1 counts as 1).
  static float StepSeconds();

 private:
  // The step's parts (EFireObject.cpp).
  void Ignite(const EMaterial& material);
  void ExplodeOnce(const EMaterial& material);
  void BurnStep(const EMaterial& material, float dt);
  void HeatNeighbours(float dt);
  bool PassesBuildingFilter(const EFireObject& target) const;
  void TakeFuelFromOwner();
  void UpdateOwnerBurningFlag();
  void DrawFireData(const EMaterial* material) const;
  bool HasLiveParticles() const;

  // The lists' parts (EFireObjectEffects.cpp).
  void StartList(EffectList& list, int& state);
  void FadeList(EffectList& list, int& state);
  void StopList(EffectList& list, int& state);
  EFireEffect* AddToList(EffectList& list, int& state, const char* name, const OstVector_cl& offset,
                         const OstVector_cl& angles);
  bool RemoveFromList(EffectList& list, int& state, const EFireEffect* record);
  void PlaceInstance(const EFireEffect& effect) const;
  void PlaceRunningInstances();
  void SetInstancesVisible(bool visible);
  void BuildSmutMesh();
  void WriteSmutAlpha();
  void FitSmutVisibilityBox();
  void RecreateMarker();
  // Records the editor's undo step of the kind (EFireObjectRecords.cpp);
  // dialogOnly: only while the fire-object dialog is shown.
  void RecordUndo(const char* kind, bool dialogOnly);
  // Sets the values without recording an undo step.
  void PlaceAt(const OstVector_cl& position, const OstMatrix3x3_cl& rotation);
  void SetRadii(float innerRadius, float outerRadius);
  void LeaveGrid();
  void EnterGrid();

  OstVector_cl m_position{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_rotation{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  float m_innerRadius = 50.0f;
  float m_outerRadius = 100.0f;
  BLString m_materialName;
  bool m_showRadii = false;
  bool m_radiiShown = false;
  float m_temperature = 0.0f;
  float m_energy = 0.0f;
  float m_fuel = 1.0f;
  // The burning flag is the actor's (EActor::IsBurning), which the grid's
  // view counts.
  float m_smutIntensity = 0.0f;
  bool m_inhouse = false;
  EGenericObject* m_owner = nullptr;
  EffectList m_smallEffects;
  EffectList m_largeEffects;
  int m_smallState = kEffectsOff;
  int m_largeState = kEffectsOff;
  EGenericObject* m_heatReceiver = nullptr;
  std::vector<SmutCell> m_smutCells;
  int m_smutColumns = 0;
  int m_smutRows = 0;
  BLString m_smutTextureName = "dummysmut.tga";
  std::unique_ptr<EMeshBuffer> m_smutMesh;
  std::unique_ptr<ERadiusMarker> m_marker;
  bool m_exploded = false;
  int m_childId = -1;
  bool m_active = true;
  bool m_unlinked = false;
  bool m_finished = false;
};
