/*
 * Maintains a prism-shaped volume that hands waiting force fields to the objects and vehicles
 * inside it, and shows it as an arrow and a translucent prism while no game runs. The setters
 * first record an undo command holding the old values, then change one value and mark the meshes
 * stale. RebuildMeshes compares the polygon's change count with m_meshCounter and redoes meshes
 * and grid entry only when they differ. RunForceVolumeStep drives GameStep, which gathers the
 * contents and matches pending fields by volume name. Loading reads into locals first, so the
 * volume's own values change only after a complete read.
 */
#include "world/mapactors/EForceVolume.h"

#include "baselib/files/BLFile.h"
#include "mapactors/PrismGeometry.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EForceField.h"
#include "world/mapactors/EVolumeServices.h"
#include "world/scene/ESceneGameServices.h"
#include "world/serializer/MapFileIO.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// Persons are gathered too, although GameStep passes them over when it applies fields; one person
// inside is enough to have the box drawn.
constexpr uint32_t kContentsMask = ACTOR_OBJECT | ACTOR_VEHICLE | ACTOR_PERSON;
constexpr prism::Color kVolumePrismColor{200, 200, 255, 64};
constexpr prism::Color kVolumeArrowColor{255, 255, 0, 64};
constexpr int kVolumeConeSegments = 10;

}  // namespace

EForceVolume::EForceVolume() : EActor(ACTOR_FORCEVOLUME), m_polygon(new EPolygon) {
  // The fresh polygon counts as already built, so RebuildMeshes returns early until the polygon
  // changes or a setter resets the counter.
  m_meshCounter = m_polygon->GetChangeCount();
}

EForceVolume::~EForceVolume() {
  // The grid entry goes first, while the volume is still whole and its polygon still exists.
  prism::RemoveFromGrid(*this);
  DeleteMeshes();
  delete m_polygon;
}

// Must run before the value changes, because the command copies the volume's current values in its
// constructor. Without an editor no command is created at all.
void EForceVolume::RecordUndo(const char* property) {
  EEditorServices* editor = EEditorServices::Get();
  if (!editor->IsEditorPresent()) return;
  editor->AddCommand(new EForceVolumeUndo(this, property), 1);
}

void EForceVolume::SetPosition(const OstVector_cl& position) {
  RecordUndo("Position");
  m_position = position;
  // Only the prism object follows the position; the arrow is placed at the polygon's centre when
  // the meshes are rebuilt.
  if (m_prismObject != nullptr) m_prismObject->SetPosition(position);
}

void EForceVolume::SetPolygon(const EPolygon& polygon) {
  RecordUndo("Polygon");
  *m_polygon = polygon;
  RebuildMeshes();
}

void EForceVolume::SetHeight(float height) {
  RecordUndo("Height");
  m_height = height;
  // The polygon's change count knows nothing of the height, so without this reset RebuildMeshes
  // would find the counts equal and keep the old prism.
  m_meshCounter = -1;
  RebuildMeshes();
}

void EForceVolume::SetDirection(const OstVector_cl& direction) {
  RecordUndo("Direction");
  m_direction = direction;
  // Kept at unit length here, so that the strength lies in m_force alone.
  m_direction.Normalize();
  // Only marks the meshes stale. The next DrawWireframe outside a running game sees the mismatch
  // and rebuilds the arrow.
  m_meshCounter = -1;
}

void EForceVolume::SetForce(float force) {
  RecordUndo("Force");
  m_force = force;
  m_meshCounter = -1;
  RebuildMeshes();
}

// Exchanges the values with the caller's instead of just taking them, so that calling it twice
// with the same variables restores the first state.
void EForceVolume::SwapValues(OstVector_cl& position, EPolygon& polygon, float& height,
                              OstVector_cl& direction, float& force) {
  std::swap(m_position, position);
  // The polygons trade contents through a temporary rather than trading pointers, so each stays
  // with its owner and m_polygon keeps its address.
  EPolygon own;
  own = *m_polygon;
  *m_polygon = polygon;
  polygon = own;
  std::swap(m_height, height);
  std::swap(m_direction, direction);
  std::swap(m_force, force);
  if (m_prismObject != nullptr) m_prismObject->SetPosition(m_position);
}

void EForceVolume::DeleteMeshes() {
  prism::DeleteMesh(m_arrowMesh, m_arrowObject);
  prism::DeleteMesh(m_prismMesh, m_prismObject);
}

void EForceVolume::SetVisible(bool visible) {
  m_visible = visible;
  // Hiding needs the reset as well: the meshes are deleted inside RebuildMeshes, behind the same
  // counter check.
  m_meshCounter = -1;
  RebuildMeshes();
}

void EForceVolume::RebuildMeshes() {
  // During a game nothing is rebuilt and the counter stays as it is, so the mismatch lasts until a
  // call made after the game.
  if (ESceneGameServices::Get()->IsGameRunning()) return;
  if (m_polygon->GetChangeCount() == m_meshCounter) return;
  // Stored before the branch below, so a hidden or too small volume is torn down once and not
  // again on every call.
  m_meshCounter = m_polygon->GetChangeCount();
  // Two points or fewer enclose no area. A polygon cut from three points to two loses both meshes
  // and its place in the grid.
  if (m_polygon->GetNumPoints() <= 2 || !m_visible) {
    DeleteMeshes();
    prism::RemoveFromGrid(*this);
    return;
  }
  const int effect = EVolumeWorld::Get()->GetPrismEffect();

  BLArray<OstVector_cl> cone;
  EEditorVolumeTools::Get()->BuildConeVertices(m_direction, m_force, kVolumeConeSegments, cone);
  std::vector<prism::Vertex> vertices;
  // Each three vertices form one triangle and an incomplete rest is dropped: with 7 vertices the
  // loop runs for i = 0 and i = 3 and ignores the seventh.
  for (int i = 0; i + 2 < cone.GetSize(); i += 3) {
    prism::AppendTriangle(vertices, cone[i], cone[i + 1], cone[i + 2], kVolumeArrowColor);
  }
  // Buffers and objects are made once and refilled afterwards. The object is constructed from the
  // buffer, so the buffer has to exist first.
  if (m_arrowMesh == nullptr) m_arrowMesh = prism::NewMeshBuffer();
  prism::FillMeshBuffer(*m_arrowMesh, vertices);
  m_arrowMesh->SetDefaultEffect(effect);
  m_arrowMesh->SetDefaultTransparency(2);
  if (m_arrowObject == nullptr) m_arrowObject = new OstMeshBufferObject_cl(m_arrowMesh);
  m_arrowObject->SetPosition(m_polygon->GetCenter());

  BLArray<OstVector_cl> corners;
  EEditorServices::Get()->TriangulatePolygon(*m_polygon, corners);
  // The vector is shared by both meshes; without clearing, the prism would also contain the
  // arrow's triangles.
  vertices.clear();
  prism::AppendCap(vertices, corners, m_height, false, kVolumePrismColor);
  prism::AppendWalls(vertices, *m_polygon, m_height, kVolumePrismColor);
  if (m_prismMesh == nullptr) m_prismMesh = prism::NewMeshBuffer();
  prism::FillMeshBuffer(*m_prismMesh, vertices);
  m_prismMesh->SetDefaultEffect(effect);
  m_prismMesh->SetDefaultTransparency(2);
  if (m_prismObject == nullptr) m_prismObject = new OstMeshBufferObject_cl(m_prismMesh);
  m_prismObject->SetPosition(m_position);

  // The grid entry is renewed with the meshes, so both follow the same polygon and height.
  prism::RegridPrism(*this, *m_polygon, m_height);
}

void EForceVolume::UpdateContents() {
  m_contents.Clear();
  // In a running game this rebuild returns at once; the search below works on the polygon itself
  // and does not depend on the meshes.
  if (m_polygon->GetChangeCount() != m_meshCounter) RebuildMeshes();
  prism::CollectInPrism(*this, *m_polygon, kContentsMask, false, m_contents);
}

void EForceVolume::GameStep() {
  UpdateContents();
  if (m_contents.IsEmpty()) return;
  EVolumeWorld::Get()->DrawBoundingBox(GetBounds(), 255, 255, 100, 4.0f);
  EForceFieldTargets* targets = EForceFieldTargets::Get();
  for (auto* node = m_contents.GetHead(); node != nullptr; node = node->GetNext()) {
    EActor* object = node->GetValue();
    if (object->GetType() != ACTOR_OBJECT && object->GetType() != ACTOR_VEHICLE) continue;
    BLList<EForceField*>* pending = targets->GetPendingForceFields(object);
    if (pending == nullptr) continue;
    auto* entry = pending->GetHead();
    while (entry != nullptr) {
      // Fetched before the entry may be erased, since an erased node can no longer lead to its
      // successor.
      auto* next = entry->GetNext();
      EForceField* field = entry->GetValue();
      // Fields meant for another volume stay pending. A matching one is applied once and taken off
      // the list, so the next step does not apply it again.
      if (field->GetForceVolume() == GetName()) {
        targets->ApplyForceField(object, *field);
        pending->Erase(entry);
      }
      entry = next;
    }
  }
}

void EForceVolume::DrawWireframe() {
  if (!ESceneGameServices::Get()->IsGameRunning() && m_polygon->GetChangeCount() != m_meshCounter) {
    RebuildMeshes();
  }
  if (m_visible) prism::DrawWireframe(*m_polygon, m_height);
}

// The order of the fields must match Read. Visibility is not part of the map record; only
// SerializeTo stores it.
bool EForceVolume::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  const uint32_t version = kMapVersion;
  if (file->Write(&version, 4) != 4) return false;
  if (!WriteFileVector(file, m_position)) return false;
  if (!m_polygon->Write(*file)) return false;
  if (file->Write(&m_height, 4) != 4) return false;
  if (!WriteFileVector(file, m_direction)) return false;
  return file->Write(&m_force, 4) == 4;
}

bool EForceVolume::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  // Version 256 is the last one accepted; 257 and above are refused before any of the volume's own
  // fields is touched.
  if (file->Read(&version, 4) != 4 || version >= 257) return false;
  OstVector_cl position;
  EPolygon polygon;
  float height = 0.0f;
  OstVector_cl direction;
  float force = 0.0f;
  if (!ReadFileVector(file, position)) return false;
  if (!polygon.Read(*file)) return false;
  if (file->Read(&height, 4) != 4) return false;
  if (!ReadFileVector(file, direction)) return false;
  if (file->Read(&force, 4) != 4) return false;
  // Everything has been read by now. A file that ends earlier leaves these members as they were,
  // though the EActor part has already been taken over.
  m_position = position;
  *m_polygon = polygon;
  m_height = height;
  m_direction = direction;
  m_force = force;
  if (m_prismObject != nullptr) m_prismObject->SetPosition(m_position);
  RebuildMeshes();
  if (EEditorServices::Get()->IsEditorPresent()) EEditorVolumeLists::Get()->AddForceVolume(this);
  return true;
}

bool EForceVolume::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  serializer.WriteVector(m_position);
  if (!m_polygon->SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_height);
  serializer.WriteVector(m_direction);
  serializer.WriteFloat(m_force);
  serializer.WriteBool(m_visible);
  return !serializer.Failed();
}

bool EForceVolume::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  OstVector_cl position;
  serializer.ReadVector(&position);
  // Checked before the polygon, which reads from the same stream; the plain values after it are
  // checked together in one go.
  if (serializer.Failed()) return false;
  EPolygon polygon;
  if (!polygon.SerializeFrom(serializer)) return false;
  float height = 0.0f;
  OstVector_cl direction;
  float force = 0.0f;
  bool visible = false;
  serializer.ReadFloat(&height);
  serializer.ReadVector(&direction);
  serializer.ReadFloat(&force);
  serializer.ReadBool(&visible);
  if (serializer.Failed()) return false;
  m_position = position;
  *m_polygon = polygon;
  m_height = height;
  m_direction = direction;
  m_force = force;
  m_visible = visible;
  if (m_prismObject != nullptr) m_prismObject->SetPosition(m_position);
  return true;
}

// Takes a snapshot of all the editable values, whichever property is named; the name only goes
// into the command's title.
EForceVolumeUndo::EForceVolumeUndo(EForceVolume* volume, const char* property)
    : EUndoCommand(BLString("Edit ForceVolume %s%s", ": ", property).GetText()),
      m_volume(volume),
      m_position(volume->GetVolumePosition()),
      m_polygon(new EPolygon),
      m_height(volume->GetHeight()),
      m_direction(volume->GetDirection()),
      m_force(volume->GetForce()) {
  // Switched off before the copy, so that filling the snapshot does not record undo steps of its
  // own.
  m_polygon->SetRecordUndo(false);
  *m_polygon = *volume->GetPolygon();
}

EForceVolumeUndo::~EForceVolumeUndo() {
  delete m_polygon;
}

bool EForceVolumeUndo::Undo() {
  // The swap leaves the replaced values in the command, so running it a second time brings the
  // edit back.
  m_volume->SwapValues(m_position, *m_polygon, m_height, m_direction, m_force);
  m_volume->RebuildMeshes();
  return true;
}

void RunForceVolumeStep(ESceneServices& scene) {
  std::vector<EActor*> volumes;
  scene.GetActors(ACTOR_FORCEVOLUME, volumes);
  // The cast relies on GetActors having been asked for ACTOR_FORCEVOLUME only.
  for (EActor* volume : volumes) static_cast<EForceVolume*>(volume)->GameStep();
}
