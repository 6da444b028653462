// What the persons ask of the subsystems that come later: the screen quads
// of the status bars and the screen projection (game interface), the blood
// spots (environment), the voice lines (audio), the personal fire object
// (fire), the water effect (particles), the debug text and the open houses'
// person lists. One class with a static Get/Set; until one is installed the
// default answers as if those subsystems were absent: no quads, nothing
// projects, no fire object, no effect, and every notice is ignored. Only the
// entity's visibility is the engine's own answer.
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

class EFireObject;
class EGenericObject;
class OstBaseEntity_cl;
class ParticleEffect;

class EPersonServices {
 public:
  virtual ~EPersonServices() = default;

  // --- Screen quads (the status bars) ---
  // A new hidden quad (framed or plain) with a drawing order; its handle,
  // -1 when none can be made.
  virtual int CreateScreenQuad(bool framed, int order) {
    (void)framed;
    (void)order;
    return -1;
  }
  // Corners (screen pixels) and colour (ARGB) of the quad.
  virtual void SetScreenQuadGeometry(int quad, float left, float top, float right, float bottom,
                                     uint32_t argb) {
    (void)quad;
    (void)left;
    (void)top;
    (void)right;
    (void)bottom;
    (void)argb;
  }
  virtual void ShowScreenQuad(int quad) { (void)quad; }
  virtual void HideScreenQuad(int quad) { (void)quad; }
  virtual bool IsScreenQuadVisible(int quad) const {
    (void)quad;
    return false;
  }
  // Deletes the quad.
  virtual void ReleaseScreenQuad(int quad) { (void)quad; }
  // The screen point of a world point; false when it cannot be projected.
  virtual bool ProjectToScreen(const OstVector_cl& point, float& x, float& y) const {
    (void)point;
    (void)x;
    (void)y;
    return false;
  }
  // Whether the entity was drawn in the last frame (false for null).
  virtual bool WasVisibleLastFrame(const OstBaseEntity_cl* entity) const;
  // The debug text at a world point.
  virtual void DrawText3D(const OstVector_cl& point, const char* text) {
    (void)point;
    (void)text;
  }

  // --- Environment, audio, fire and particles ---
  // A blood spot laid under the person at the position and added to the
  // scene's blood spots.
  virtual void PlaceBloodSpot(EGenericObject& person, const OstVector_cl& position, float size,
                              float fade, bool editor) {
    (void)person;
    (void)position;
    (void)size;
    (void)fade;
    (void)editor;
  }
  // The line ("carried", "injured", "treated", "death", ...) of the game's
  // voice table for the gender name and voice number, at the position.
  virtual void PlayVoice(const char* genderName, int voice, const char* line,
                         const OstVector_cl& position) {
    (void)genderName;
    (void)voice;
    (void)line;
    (void)position;
  }
  // The scene's temporary fire object of the person, owned by the scene
  // (both owner references the person), of the fire material (its heat
  // resistance given back); null when none is made.
  virtual EFireObject* CreatePersonFireObject(EGenericObject& person, const char* material,
                                              float* heatResistance) {
    (void)person;
    (void)material;
    (void)heatResistance;
    return nullptr;
  }
  // The particle effect of the name at the position; null when none.
  virtual ParticleEffect* CreateEffect(const char* name, const OstVector_cl& position) {
    (void)name;
    (void)position;
    return nullptr;
  }
  virtual void MoveEffect(ParticleEffect* effect, const OstVector_cl& position) {
    (void)effect;
    (void)position;
  }
  virtual void DestroyEffect(ParticleEffect* effect) { (void)effect; }

  // --- Open houses ---
  // The person joins (leaves) the open house's list of squad persons or of
  // the others; the default asks the house itself (EGenericObject::
  // AddPersonInside), which only an enterable building answers.
  virtual void AddPersonToHouse(EGenericObject& house, EGenericObject& person, bool squad);
  virtual void RemovePersonFromHouse(EGenericObject& house, EGenericObject& person, bool squad);

  // Never null; Set(nullptr) installs the default again.
  static EPersonServices* Get();
  static void Set(EPersonServices* services);
};
