// Hand-written vehicle map blocks for the tests and the fuzz target (no
// test framework here): the little-endian bytes of an actor block, the
// game object's block of today naming a vehicle prototype, and the
// vehicle's own fields by version.
#pragma once

#include "objects/core/ObjectEnums.h"
#include "world/actors/ActorType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vehicles_test {

class BlockBytes {
 public:
  BlockBytes& U32(uint32_t v) { return Raw(&v, 4); }
  BlockBytes& I32(int32_t v) { return Raw(&v, 4); }
  BlockBytes& F32(float v) { return Raw(&v, 4); }
  BlockBytes& U8(uint8_t v) { return Raw(&v, 1); }
  BlockBytes& Str(const std::string& s) {
    I32(static_cast<int32_t>(s.size()));
    return Raw(s.c_str(), static_cast<int>(s.size()) + 1);
  }
  BlockBytes& Raw(const void* p, int n) {
    const auto* b = static_cast<const uint8_t*>(p);
    data.insert(data.end(), b, b + n);
    return *this;
  }
  std::vector<uint8_t> data;
};

// The vehicle's fields of a block.
struct VehicleBlockValues {
  float energy = 1234.0f;
  float maxEnergy = 4000.0f;
  uint8_t destroyed = 0;
  int32_t legacyState = 3;
  uint8_t parking = 0;
  std::string standardPath = "patrol";
  std::string escapePath = "flee";
  std::string enclosedPerson = "trapped";
  float shotResistance = 35.0f;
};

// The actor block (258: type, the id, a name, bounds) and the game object's
// block of version 278 naming the vehicle prototype of the file at
// (10, 20, 30), upright.
inline BlockBytes VehicleObjectPart(int32_t id, const std::string& prototypeFile) {
  BlockBytes b;
  b.U32(258).U32(ACTOR_VEHICLE).I32(id).Str("car");
  for (int i = 0; i < 6; ++i) b.F32(0.0f);
  b.U32(278).I32(3).Str("car").Str(prototypeFile).I32(0);
  b.F32(10.0f).F32(20.0f).F32(30.0f);
  for (int i = 0; i < 9; ++i) b.F32(i % 4 == 0 ? 1.0f : 0.0f);
  b.I32(PLACEMENT_NONE).F32(0.0f);
  b.I32(0).I32(0);  // enabled children, reserved
  b.Str("none").I32(0);
  b.I32(-1).I32(0).I32(OBS_NORMAL).I32(0);
  b.U8(0).U32(0).I32(-1).U8(1).I32(0).U8(0);
  return b;
}

// The vehicle's part of a block of version v (the base role's block is
// empty).
inline void AppendVehicleFields(BlockBytes& b, int32_t v, const VehicleBlockValues& values) {
  b.I32(v);
  if (v < 257) b.Str("obsolete");
  if (v >= 258) {
    b.F32(values.energy).F32(values.maxEnergy).U8(values.destroyed);
    if (v <= 260) b.I32(values.legacyState);
    b.U8(values.parking).Str(values.standardPath).Str(values.escapePath);
  }
  if (v >= 260) b.Str(values.enclosedPerson);
  if (v >= 262) b.F32(values.shotResistance);
}

inline std::vector<uint8_t> VehicleBlock(int32_t id, const std::string& prototypeFile, int32_t v,
                                         const VehicleBlockValues& values) {
  BlockBytes b = VehicleObjectPart(id, prototypeFile);
  AppendVehicleFields(b, v, values);
  return b.data;
}

}  // namespace vehicles_test
