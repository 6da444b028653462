// The fire brigade's boat (VT_FIREFIGHTERS_FMB) and its transporter
// (VT_FIREFIGHTERS_TFMB).
//
// The boat's own actions (dropping a carried object, emptying the boat,
// entering it) use the role base's FindLandingStage; the boat role only
// keeps its installed flag and, when the boat is destroyed, deletes the
// placeholder persons its pick-ups loaded.
//
// The transporter carries one boat, shown as an attachment made from the
// first child of its prototype, whose name (boatId) is the boat's entry in
// the squad vehicle catalogue. Standing in a TFMB landing stage (waiting
// point kind 6; an FMB stage, kind 7, does not count for it) it puts the
// boat into the water as a vehicle of its own, and takes a boat vehicle
// lying inside that stage back: the load action deletes that vehicle and
// the attachment shows again. The boat loaded is not remembered: the
// attachment and boatId stay those of the transporter's prototype.
//
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "vehicles/vehicle/EVehicleRole.h"

class EGenericObject;
class EVehicle;
class EWaitingPoint;

class EVehicleRoleFMB : public EVehicleRole {
 public:
  EVehicleRoleFMB(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {}

  // The installed flag.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // The transported persons that carry the placeholder flag leave the
  // transport places and the scene; the others stay for the vehicle's own
  // destruction.
  void OnDestroyed() override;

  // Nothing in the game sets it; the scripts read it and saves keep it.
  bool IsInstalled() const { return m_installed; }

 private:
  bool m_installed = false;
};

class EVehicleRoleTFMB : public EVehicleRole {
 public:
  // The boat is looked for this far around the point in front of the stage.
  static constexpr float kBoatSearchRadius = 120.0f;
  // The boat is put this share of the stage's radius along its direction.
  static constexpr float kBoatStageShare = 0.7f;

  EVehicleRoleTFMB(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {}
  // The boat attachment out of the grid and deleted.
  ~EVehicleRoleTFMB() override;

  // The loaded flag; reading false hides the attachment Start made. The
  // attachment and boatId come from the prototype, not from the record.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // boatId and the attachment from the prototype's first child (out of the
  // grid, physics off); loaded when that child has a name.
  bool Start() override;
  // The attachment on the vehicle's stored pose while loaded and intact.
  bool Update() override;
  // The attachment on the vehicle entity's pose, loaded or not.
  bool UpdateAttachments(const OstVector_cl& movement) override;
  // The attachment deleted; loaded keeps its value.
  void OnDestroyed() override;

  bool HasBoat() const { return m_loaded; }
  const BLString& GetBoatId() const { return m_boatId; }
  EGenericObject* GetBoatAttachment() const { return m_boat.object; }

  // The first TFMB landing stage (kind 6), in ascending id order, whose
  // radius holds the transporter (3D, the radius included); null for none.
  EWaitingPoint* FindOwnLandingStage() const;
  // A boat is given, none is loaded, and the boat lies within the radius
  // of the transporter's own landing stage (3D, the radius included).
  bool CanLoadBoat(const EGenericObject* boat) const;
  // A boat is loaded and the transporter stands in a TFMB landing stage;
  // otherwise false with the reason as a warning line.
  bool CanUnloadBoat() const;
  // Loading (a boat given, none loaded): the attachment shows and is
  // placed. Unloading (loaded, and UnloadBoat succeeds): it hides. False,
  // and nothing changed, otherwise.
  bool SetBoatLoaded(bool load, EGenericObject* boat);
  // The boat of boatId's catalogue entry made a vehicle of the scene, put
  // in the water in front of the own landing stage. False (no boat left in
  // the scene) without a stage, catalogue entry, prototype or free water
  // position; a missing entry and no free position are logged as errors.
  bool UnloadBoat();

 private:
  bool m_loaded = false;
  Attachment m_boat;
  BLString m_boatId;
};
