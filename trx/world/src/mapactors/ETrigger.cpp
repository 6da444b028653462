/*
 * Implements an actor whose volume is a polygon raised to a height and which reports the actors
 * found inside that prism. Shape data comes in through Read, SerializeFrom or the setters; Refresh
 * then turns it into a drawable mesh, provided the trigger is visible and an editor is present.
 * CollectObjects leaves its result in m_found and counts successful collections against the
 * trigger's mode. HasMatchingActorInside answers a yes-or-no question through the filter and
 * leaves that count alone.
 */
#include "world/mapactors/ETrigger.h"

#include "baselib/files/BLFile.h"
#include "mapactors/PrismGeometry.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EVolumeServices.h"
#include "world/serializer/MapFileIO.h"

#include <memory>
#include <strings.h>

namespace {

constexpr prism::Color kTriggerPrismColor{0, 255, 128, 64};

}  // namespace

ETrigger::ETrigger()
    : EActor(ACTOR_TRIGGER),
      m_polygon(new EPolygon),
      m_mesh(prism::NewMeshBuffer()),
      m_meshObject(new OstMeshBufferObject_cl(m_mesh)) {
  // Hidden at first because nothing has been filled into the mesh buffer yet; RefreshMesh shows it
  // once there are triangles.
  m_meshObject->SetVisible(false);
  m_meshObject->SetOrder(kDrawOrder);
}

ETrigger::~ETrigger() {
  prism::DeleteMesh(m_mesh, m_meshObject);
  delete m_polygon;
}

// Copies the shape and nothing more: mesh and grid placement keep the old outline until
// RefreshMesh runs.
void ETrigger::SetPolygon(const EPolygon& polygon) {
  *m_polygon = polygon;
}

void ETrigger::SetHeight(float height) {
  m_height = height;
  Refresh();
}

void ETrigger::Refresh() {
  if (m_visible && EEditorServices::Get()->IsEditorPresent()) RefreshMesh();
}

void ETrigger::RefreshMesh() {
  // Two points or fewer enclose no area, so there is nothing to triangulate and an older mesh has
  // to disappear.
  if (m_polygon->GetNumPoints() <= 2) {
    if (m_meshObject != nullptr) m_meshObject->SetVisible(false);
    return;
  }
  BLArray<OstVector_cl> corners;
  EEditorServices::Get()->TriangulatePolygon(*m_polygon, corners);
  std::vector<prism::Vertex> vertices;
  prism::AppendCap(vertices, corners, m_height, false, kTriggerPrismColor);
  prism::AppendWalls(vertices, *m_polygon, m_height, kTriggerPrismColor);
  prism::FillMeshBuffer(*m_mesh, vertices);

  // The grid placement uses the same polygon and height as the mesh just built, so the two agree
  // after an edit.
  prism::RegridPrism(*this, *m_polygon, m_height);

  m_meshObject->SetVisible(true);
  m_mesh->SetDefaultEffect(EVolumeWorld::Get()->GetPrismEffect());
  m_mesh->SetDefaultTransparency(2);
}

void ETrigger::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  // Hiding always goes through, but showing needs a polygon of at least three points; otherwise
  // m_visible is set while the mesh object stays hidden.
  if ((!visible || m_polygon->GetNumPoints() > 2) && m_meshObject != nullptr) {
    m_meshObject->SetVisible(visible);
  }
}

// The result of the last call is cleared before the mode is checked, so a used-up trigger yields
// an empty list and not a stale one. The type mask alone selects here; Accepts is not consulted.
void ETrigger::CollectObjects(uint32_t typeMask) {
  m_found.Clear();
  if (m_mode == TRIGGER_MODE_ONCE && m_hits >= 1) return;
  // With a limit of 3, collections run while m_hits is 0, 1 or 2; after the third success the list
  // stays empty.
  if (m_mode == TRIGGER_MODE_LIMITED && m_hits >= m_limit) return;
  prism::CollectInPrism(*this, *m_polygon, typeMask, false, m_found);
  // An empty collection costs nothing, so polling an empty volume does not use up the trigger.
  if (!m_found.IsEmpty()) ++m_hits;
}

bool ETrigger::HasMatchingActorInside() {
  BLList<EActor*> inside;
  prism::CollectInPrism(*this, *m_polygon, ACTOR_OBJECT | ACTOR_VEHICLE | ACTOR_PERSON, false,
                        inside);
  for (auto* node = inside.GetHead(); node != nullptr; node = node->GetNext()) {
    if (Accepts(*node->GetValue())) return true;
  }
  return false;
}

bool ETrigger::Accepts(const EActor& actor) const {
  // An actor of another type keeps kind 0, which matches no filter bit and is refused. The name
  // test comes on top of the type test and ignores case, so "Gate" matches "gate".
  int32_t kind = 0;
  if (actor.GetType() == ACTOR_OBJECT) kind = TRIGGER_FILTER_OBJECTS;
  if (actor.GetType() == ACTOR_VEHICLE) kind = TRIGGER_FILTER_VEHICLES;
  if (actor.GetType() == ACTOR_PERSON) kind = TRIGGER_FILTER_PERSONS;
  if ((m_filter & kind) == 0) return false;
  return (m_filter & TRIGGER_FILTER_NAME) == 0 ||
         strcasecmp(actor.GetName().GetText(), m_filterName.GetText()) == 0;
}

void ETrigger::DrawWireframe() {
  prism::DrawWireframe(*m_polygon, m_height);
}

bool ETrigger::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  const uint32_t version = kMapVersion;
  if (file->Write(&version, 4) != 4) return false;
  if (file->Write(&m_height, 4) != 4) return false;
  if (file->Write(&m_filter, 4) != 4) return false;
  if (!WriteString(file, m_filterName)) return false;
  return m_polygon->Write(*file);
}

bool ETrigger::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  float height = 0.0f;
  int32_t filter = 0;
  if (file->Read(&version, 4) != 4) return false;
  if (file->Read(&height, 4) != 4) return false;
  if (file->Read(&filter, 4) != 4) return false;
  BLString filterName;
  // Records below version 257 carry no filter name, so nothing may be read for it or the polygon
  // would start at the wrong byte.
  if (version >= 257 && !ReadString(file, filterName)) return false;
  auto read = std::make_unique<EPolygon>();
  if (!read->Read(*file)) return false;
  // Members change after the last read has succeeded; a short file leaves the trigger's own fields
  // untouched.
  m_height = height;
  m_filter = filter;
  m_filterName = filterName;
  SetPolygon(*read);
  read.reset();
  Refresh();
  if (EEditorServices::Get()->IsEditorPresent()) EEditorVolumeLists::Get()->AddTrigger(this);
  return true;
}

// The order of these writes is the format: SerializeFrom reads the same sequence, so both must
// change together.
bool ETrigger::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  if (!m_polygon->SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_height);
  serializer.WriteInt(m_filter);
  serializer.WriteBLString(m_filterName);
  serializer.WriteBool(m_active);
  serializer.WriteBool(m_visible);
  serializer.WriteBool(m_flag);
  serializer.WriteInt(m_mode);
  serializer.WriteInt(m_limit);
  serializer.WriteInt(m_hits);
  return !serializer.Failed();
}

bool ETrigger::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  EPolygon polygon;
  if (!polygon.SerializeFrom(serializer)) return false;
  float height = 0.0f;
  int32_t filter = 0, mode = 0, limit = 0, hits = 0;
  BLString filterName;
  bool active = false, visible = false, flag = false;
  serializer.ReadFloat(&height);
  serializer.ReadInt(&filter);
  serializer.ReadBLString(&filterName);
  serializer.ReadBool(&active);
  serializer.ReadBool(&visible);
  serializer.ReadBool(&flag);
  serializer.ReadInt(&mode);
  serializer.ReadInt(&limit);
  serializer.ReadInt(&hits);
  if (serializer.Failed()) return false;
  SetPolygon(polygon);
  m_height = height;
  m_filter = filter;
  m_filterName = filterName;
  m_active = active;
  m_flag = flag;
  m_mode = mode;
  m_limit = limit;
  m_hits = hits;
  // Visibility goes through SetVisible so that the mesh object follows. It comes after SetPolygon
  // because it looks at the point count, and m_visible must still hold the old value for the
  // comparison.
  SetVisible(visible);
  return true;
}
