// The lighting shader effects of the game objects: the lit families of the
// shader cache (EShaderCache) the objects choose from, the variant bits they
// set, the darkening level of a burnt object, and the choice of family and
// bits from a prototype's shadow and surface settings. Houses and vehicles
// use the same choice for their own entities.
#pragma once

#include <cstdint>

class EPrototype;
class OstBaseEntity_cl;

namespace ObjectShading {

// The lit families: base + 0 default, + 1 "NoCast", + 2 "NoRecv".
constexpr int kFamilyLight = 1;
constexpr int kFamilyShinyLight = 4;
// A full-burned object without its own burnt model: the stored family + 6.
constexpr int kFamilyLightBurn = 7;
// The occluded look (shader level above 3) of the families 1, 3, 4, 6.
constexpr int kFamilyLightOcc = 10;
constexpr int kFamilyLightNoRecvOcc = 11;
constexpr int kFamilyShinyLightOcc = 12;
constexpr int kFamilyShinyLightNoRecvOcc = 13;
// The painted ground shadow: its first and second drawn object.
constexpr int kFamilyFakeShadow = 34;
constexpr int kFamilyFakeShadow2 = 35;

constexpr uint32_t kVariantAmbient = 1u << 31;
constexpr uint32_t kVariantDoubleSided = 1u << 30;
constexpr uint32_t kVariantCullFront = 1u << 29;
constexpr uint32_t kVariantCullBack = 1u << 28;
// The full-burned textures 1, 2 and 3.
constexpr uint32_t kVariantBurnTexture1 = 1u << 27;
constexpr uint32_t kVariantBurnTexture2 = 1u << 26;
constexpr uint32_t kVariantBurnTexture3 = 1u << 25;
// The darkening level, 0..31, darkening by level x 0.05.
constexpr uint32_t kVariantDarkenMask = 31u;

// The darkening level of a darkness d (0 to 1): c = d x 100 x 0.8, halved
// unless full-burned; c rounded down to a multiple of 5 and scaled by the
// single-precision 0.01 and 20, which lies just below 0.01, so every
// multiple of 5 from 5 upward gives one less than c / 5 (20 gives 3, 25
// gives 4, 80 gives 15). Kept within the five darkening bits, so that a
// level never reaches the bits above them.
int DarkeningLevel(float darkness, bool fullBurned);

// The family and variant bits an object's model is drawn with.
struct Choice {
  // The family the object keeps (1..6) and the one applied now (LightBurn
  // for a burnt look).
  int storedFamily = kFamilyLight;
  int appliedFamily = kFamilyLight;
  // Ambient and culling bits, kept as the object's variant flags.
  uint32_t flags = 0;
  // The full-burned texture bit, added to the applied bits only.
  uint32_t textureBit = 0;
  // The full-burned texture number 1..3 (the name form's file).
  int textureNumber = 1;
  // Whether the burnt look ("LightBurn") is applied.
  bool burntLook = false;
};

// The choice for an object of actor type objectType (2 object, 4 house,
// 8192 open house take the burnt look) with the burn status, shiny unless
// noReflection (a vehicle's own flag), and one draw r of the engine's random
// table (r mod 3 picks the texture).
Choice ChooseShader(const EPrototype& prototype, int burnStatus, int objectType, bool noReflection,
                    int r);
// The identifier form's occluded look: 1, 3, 4, 6 become 10, 11, 12, 13;
// other families stay.
int OccludedFamily(int family);

// The effect name of a lit family ("Light_Default" .. "LightBurn_NoRecv"
// for 1..9), "" otherwise.
const char* FamilyEffectName(int family);
// The name form's parameters of the variant flags: the ambient part, then
// the culling part ("ambient=0.0;cullmode=back;").
const char* AmbientParameter(uint32_t flags);
const char* CullParameter(uint32_t flags);

// Gives every surface of the entity's model (at most 64) doubleSided when
// the surface is double-sided, else oneSided; the primary sorting key is
// the low byte of oneSided, lowered by 128 (modulo 256) when no surface is
// double-sided; the entity is hidden in mirrors unless mirrored. With
// removeFirst the entity's effects go first. Nothing for null or an entity
// without a model.
void ApplyEffectPair(OstBaseEntity_cl* entity, int oneSided, int doubleSided, bool mirrored,
                     bool removeFirst);
// The shader cache's effect of the family for the variant bits, and the
// double-sided one (the bits with kVariantDoubleSided).
struct EffectPair {
  int oneSided;
  int doubleSided;
};
EffectPair CachedEffectPair(int family, uint32_t variantBits);
// The name form of the same: every surface gets the effect by name with the
// parameters, double-sided ones with "/doublesided;" appended; the mirror
// rule as above.
void ApplyEffectByName(OstBaseEntity_cl* entity, const char* name, const char* parameters,
                       bool mirrored);

}  // namespace ObjectShading
