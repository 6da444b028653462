// GFXUtil: 3D drawing helpers over the engine core and the conversions
// between metres and world units. The operations keep no state; the object
// exists so that the GFX start-up and shut-down make and destroy it with the
// other managers (a singleton, BLSingleton.h). Main thread only.
#pragma once

#include <cstdint>

#include "baselib/system/BLSingleton.h"
#include "ostra71/math/OstVector.h"

class OstBaseEntity_cl;
class OstBone_cl;

class GFXUtil : public BLSingleton {
 public:
  static GFXUtil* GetInstance();
  static void CreateInstance();
  static void DestroyInstance();

  // Formats with the Windows runtime's rules into a buffer of 1024
  // characters (longer text is cut to 1023) and queues the text at the
  // world point for the next frame (Ostra::Message).
  static void DrawMessage3D(const OstVector_cl& position, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  // The smallest power of two, starting at 1, that is not below n; n up to
  // 2^30.
  static int NextPowerOfTwo(int n);
  // The world has 50 units per metre: times 50 and times 0.02.
  static float MetresToUnits(float metres) { return metres * 50.0f; }
  static OstVector_cl MetresToUnits(const OstVector_cl& metres) { return metres * 50.0f; }
  static float UnitsToMetres(float units) { return units * 0.02f; }
  static OstVector_cl UnitsToMetres(const OstVector_cl& units) { return units * 0.02f; }
  // While a world is loaded: 30 debug lines of the radius from the centre,
  // (radius, 0, 0) turned by the Euler angles (a, 0, 0), (0, a, 0) and
  // (0, 0, a) for a = 0, 36, ..., 324 degrees; nothing without a world.
  static void DrawSphere(const OstVector_cl& centre, float radius, uint8_t r, uint8_t g, uint8_t b,
                         float lineWidth);
  // The translation of the bone's global matrix (world units). Nothing is
  // written for a null entity or bone, or a name the entity's model has no
  // bone of.
  static void GetBonePosition(OstBaseEntity_cl* entity, const char* boneName, OstVector_cl& out);
  static void GetBonePosition(const OstBone_cl* bone, OstVector_cl& out);
  // The bone's position minus the entity's; nothing written as above.
  static void GetBoneOffset(OstBaseEntity_cl* entity, const char* boneName, OstVector_cl& out);

 private:
  template <class T>
  friend class BLSingletonOf;
  GFXUtil() = default;
};
