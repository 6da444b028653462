// EAmbientPolygon: an invisible map object that marks a closed area of the
// map with an ambient sound (a file name under "mod:/Audio/Ambient/").
//
// Map record after the actor's: version (uint32, 256; any accepted), the
// polygon record, the sound as a map-file string. Save record after the
// actor's: the polygon's serializer record, then the sound string.
#pragma once

#include "world/actors/EActor.h"
#include "world/geometry/EPolygon.h"

class ESceneServices;

class EAmbientPolygon : public EActor {
 public:
  static constexpr uint32_t kMapVersion = 256;

  EAmbientPolygon();
  ~EAmbientPolygon() override;

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) override;
  // While the editor runs, a polygon read is added to the editor's list.
  bool Read(BLFile* file) override;

  // Copies the given polygon's points and bounds.
  void SetPolygon(const EPolygon& polygon);
  EPolygon* GetPolygon() const { return m_polygon; }
  BLString& GetSound() { return m_sound; }
  const BLString& GetSound() const { return m_sound; }

 private:
  EPolygon* m_polygon;
  BLString m_sound;
};

// Removes the first ambient polygon of the scene whose name matches without
// regard to case and has the masks rebuilt; false when none matches.
bool DeleteAmbientPolygonByName(ESceneServices& scene, const char* name);
