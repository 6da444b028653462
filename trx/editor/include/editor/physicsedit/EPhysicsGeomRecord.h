// EPhysicsGeomRecord: the physics editor's editable copy of one collision
// geometry's values, written back into the geometry when applied, and the
// size rules of a change of the geometry's class.
#pragma once

class PHGeom;

struct EPhysicsGeomRecord {
  // The slots in their stored order. Angles are in degrees (the geometry's
  // yaw, pitch and roll); a capsule's or a cylinder's length goes in the
  // height slot.
  enum Slot {
    kPositionX,
    kPositionY,
    kPositionZ,
    kAngleX,
    kAngleY,
    kAngleZ,
    kWidth,
    kHeight,
    kLength,
    kRadius,
    kMass,
    kDensity,
    kFriction,
    kBounce,
    kSlotCount
  };
  // The smallest size or radius a geometry is given.
  static constexpr float kMinimumSize = 4.0f;

  float values[kSlotCount] = {};

  float& operator[](int slot) { return values[slot]; }
  float operator[](int slot) const { return values[slot]; }

  // The slot takes an edit box's text read as a decimal number; a text
  // that is no finite number ("nan", "inf") reads 0, so that it never
  // reaches the simulation.
  void SetFromText(int slot, const char* text);
  // Fills the record from the geometry: its local position, its angles (the
  // kept ones, or those of its local rotation with yaw and pitch swapped),
  // its surface values and the sizes of its class.
  void Read(const PHGeom& geom);
  // Each angle reduced modulo 360 with its sign kept; sizes and radius
  // below the minimum raised to it.
  void Normalise();
  // Normalises, then writes the record into the geometry: local position,
  // angles, the sizes of its class (a box on a body refreshes the body's
  // bounds for it), mass, density, friction and bounce.
  void Apply(PHGeom& geom);
  // Adjusts the sizes for a change of the geometry to the class (box 1,
  // sphere 2, cylinder 3, capsule 4) and returns the new geometry with the
  // old one's local position and rotation (the caller owns it). Null, the
  // record unchanged, when a box or sphere is to become what it is, or for
  // an unknown class. A capsule or cylinder is rebuilt even when it already
  // is one.
  PHGeom* ChangeClass(const PHGeom& current, int geomClass);
};
