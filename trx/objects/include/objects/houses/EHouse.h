// EHouse: a closed building (ACTOR_HOUSE), made by the scene's factory by
// type before a map block is read, or from a prototype of kind 2. It adds
// only its own map-block version.
//
// RegisterHouseCreators puts the creators of EHouse (type ACTOR_HOUSE,
// kind 2) and EOpenHouse (type ACTOR_OPEN_HOUSE, kind 5) into the scene's
// factory. Main thread only.
#pragma once

#include "objects/core/EGenericObject.h"

#include <cstdint>

class EHouse : public EGenericObject {
 public:
  // The version both house classes write after the object block.
  static constexpr uint32_t kBlockVersion = 257;

  EHouse();
  explicit EHouse(EPrototype* prototype);
  ~EHouse() override;

  bool SetModel(const char* model) override { return EGenericObject::SetModel(model); }
  void SetBurningFlag(bool burning) override { EGenericObject::SetBurningFlag(burning); }
  void UpdateBurningFlag() override { EGenericObject::UpdateBurningFlag(); }
  bool SerializeTo(ESerializer& serializer) override {
    return EGenericObject::SerializeTo(serializer);
  }
  bool SerializeFrom(ESerializer& serializer) override {
    return EGenericObject::SerializeFrom(serializer);
  }
  // The object block, then the version.
  bool Write(BLFile* file) override;
  // The object block, then the version (below 257 an old string follows,
  // read and dropped; above 257 "?Invalid house version" and false). On
  // success the prototype's model, registration with the scene and the
  // stored pose set again. False, and nothing registered, for a damaged
  // block or without a scene.
  bool Read(BLFile* file) override;
  // TARGET_DLK_EXTINGUISH by the rule of DlkExtinguishPoint; every other
  // kind (and no fire near enough) by the base rule.
  OstVector_cl ComputeApproachPoint(EActor* asker, int targetPointKind,
                                    OstVector_cl* direction) override;

  static void RegisterHouseCreators();
};

// The point a turntable ladder extinguishes a house's fire from, asked by an
// object, vehicle or person: of the house's fire objects that are not inside
// fires, the nearest burning one when it lies closer than 1400 (3D, from the
// asker's position), else the nearest not burning one when it lies closer
// than 1400; that fire object's position. False (point untouched) for other
// askers and when no fire object is near enough.
bool DlkExtinguishPoint(const EGenericObject& house, const EActor* asker, OstVector_cl& point);

// Reads the house tail after the object block: the version, and below
// kBlockVersion the old string (dropped). False for a short block; a
// version above kBlockVersion is refused with the message. Nothing is
// changed either way.
bool ReadHouseVersion(BLFile* file, bool oldStringBelow, const char* refusal);
