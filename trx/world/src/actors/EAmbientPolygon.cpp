/*
 * Implements an actor made of a closed outline and a sound name, plus a helper that deletes one by
 * name. Both ways of storing it put the base actor first, then the polygon, then the sound. The
 * actor owns its polygon and replaces the contents, not the object.
 */
#include "world/actors/EAmbientPolygon.h"

#include "baselib/files/BLFile.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EditorServices.h"
#include "world/serializer/MapFileIO.h"

#include <memory>
#include <vector>

EAmbientPolygon::EAmbientPolygon() : EActor(ACTOR_AMBIENTPOLYGON), m_polygon(new EPolygon) {
  // The outline must be closed, since an open polygon reports no point as inside.
  m_polygon->SetClosed(true);
}

EAmbientPolygon::~EAmbientPolygon() {
  delete m_polygon;
}

void EAmbientPolygon::SetPolygon(const EPolygon& polygon) {
  *m_polygon = polygon;
}

bool EAmbientPolygon::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  const uint32_t version = kMapVersion;
  if (file->Write(&version, 4) != 4) return false;
  if (!m_polygon->Write(*file)) return false;
  return WriteString(file, m_sound);
}

// Polygon and sound go into temporaries first, so a failure there leaves the old ones in place.
// The base fields have already been replaced by then.
bool EAmbientPolygon::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  if (file->Read(&version, 4) != 4) return false;
  auto read = std::make_unique<EPolygon>();
  if (!read->Read(*file)) return false;
  BLString sound;
  if (!ReadString(file, sound)) return false;
  SetPolygon(*read);
  m_sound = sound;
  // Registers with the editor's list last, once outline and sound are complete.
  if (EEditorServices::Get()->IsEditorPresent()) {
    EEditorAmbientList::Get()->AddAmbientPolygon(this);
  }
  return true;
}

bool EAmbientPolygon::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  if (!m_polygon->SerializeTo(serializer)) return false;
  serializer.WriteBLString(m_sound);
  return !serializer.Failed();
}

bool EAmbientPolygon::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  if (!m_polygon->SerializeFrom(serializer)) return false;
  BLString sound;
  serializer.ReadBLString(&sound);
  if (serializer.Failed()) return false;
  m_sound = sound;
  return true;
}

// Removes the first actor whose name matches and stops; others with the same name stay. The masks
// are rebuilt after the removal so that they no longer count this actor.
bool DeleteAmbientPolygonByName(ESceneServices& scene, const char* name) {
  std::vector<EActor*> actors;
  scene.GetActors(ACTOR_AMBIENTPOLYGON, actors);
  const BLString wanted(name);
  for (EActor* actor : actors) {
    if (actor->GetName() == wanted) {
      scene.RemoveActor(actor);
      scene.RebuildAmbientMasks();
      return true;
    }
  }
  return false;
}
