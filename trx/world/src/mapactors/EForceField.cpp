/*
 * Holds a spherical force field: its editable values, its editor meshes, its storage and the step
 * that makes it act on objects. Each step gathers the actors whose bounds the sphere reaches, then
 * either applies the field to them directly or, when a force volume is named, queues it on them
 * for that volume. Edits record an undo copy first and rebuild the meshes when the drawn shape
 * depends on the value. Loading fills a separate set of values and swaps it in only once
 * everything was read. A field that was ever queued takes its entries back when it is destroyed.
 */
#include "world/mapactors/EForceField.h"

#include "baselib/files/BLFile.h"
#include "mapactors/PrismGeometry.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/actors/EActorServices.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EVolumeServices.h"
#include "world/scene/ESceneGameServices.h"
#include "world/serializer/MapFileIO.h"

#include <cmath>
#include <vector>

namespace {

// The destructor searches these same three types for queued entries, so a type added here has to
// be added there as well.
constexpr uint32_t kReachMask = ACTOR_OBJECT | ACTOR_VEHICLE | ACTOR_PERSON;
constexpr prism::Color kArrowColor{255, 255, 0, 64};
constexpr prism::Color kSphereColor{200, 200, 255, 64};
constexpr int kConeSegments = 10;
constexpr int kSphereBands = 10;     // of 18 degrees
constexpr int kSphereSegments = 10;  // of 36 degrees

// Band 0 is the pole at +z and band kSphereBands the one at -z; segment kSphereSegments falls back
// on segment 0. Radius 100, band 5, segment 0 gives (100, 0, 0) up to rounding.
OstVector_cl SpherePoint(float radius, int band, int segment) {
  const double theta = band * (M_PI / kSphereBands);
  const double phi = segment * (2.0 * M_PI / kSphereSegments);
  return OstVector_cl(static_cast<float>(radius * std::sin(theta) * std::cos(phi)),
                      static_cast<float>(radius * std::sin(theta) * std::sin(phi)),
                      static_cast<float>(radius * std::cos(theta)));
}

}  // namespace

EForceField::EForceField() : EActor(ACTOR_FORCEFIELD) {}

// Writes the values directly instead of through the setters, so creating a field leaves no undo
// commands.
EForceField::EForceField(const OstVector_cl& position, float radius, float force)
    : EActor(ACTOR_FORCEFIELD) {
  m_values.position = position;
  m_values.radius = radius;
  m_values.force = force;
  m_values.direction = OstVector_cl(0.0f, 0.0f, 1.0f);
  m_values.forceFactor = 1.0f;
  RebuildMeshes();
}

EForceField::~EForceField() {
  // The flag spares fields that were never queued the search through all objects.
  if (m_queued) {
    // A pending entry must not outlive its field: every object that may hold
    // one is searched, since objects consume their entries on their own.
    ESceneServices* scene = ESceneServices::Get();
    EForceFieldTargets* targets = EForceFieldTargets::Get();
    std::vector<EActor*> actors;
    for (ActorType type : {ACTOR_OBJECT, ACTOR_VEHICLE, ACTOR_PERSON}) {
      scene->GetActors(type, actors);
      for (EActor* actor : actors) {
        BLList<EForceField*>* pending = targets->GetPendingForceFields(actor);
        if (pending == nullptr) continue;
        // Repeats until nothing is removed, so no second entry for this field can stay behind.
        while (pending->Remove(this)) {
        }
      }
    }
  }
  DeleteMeshes();
}

// Must run before the value changes, because the command copies the field's values as they are
// now. Without an editor nothing is recorded.
void EForceField::RecordUndo(const char* property) {
  EEditorServices* editor = EEditorServices::Get();
  if (!editor->IsEditorPresent()) return;
  editor->AddCommand(new EForceFieldUndo(this, property), 1);
}

// Besides moving the meshes, the rebuild renews the bounds and the grid entry, which both depend
// on the position.
void EForceField::SetPosition(const OstVector_cl& position) {
  RecordUndo("Position");
  m_values.position = position;
  RebuildMeshes();
}

void EForceField::SetRadius(float radius) {
  RecordUndo("Radius");
  m_values.radius = radius;
  RebuildMeshes();
}

void EForceField::SetType(int32_t type) {
  RecordUndo("Type");
  m_values.type = type;
}

void EForceField::SetDirection(const OstVector_cl& direction) {
  RecordUndo("Direction");
  m_values.direction = direction;
  RebuildMeshes();
}

// Neither mesh shows the variation, so there is nothing to rebuild.
void EForceField::SetDirectionVariation(float variation) {
  RecordUndo("Direction Variation");
  m_values.directionVariation = variation;
}

// The force is one of the inputs of the arrow's cone, hence the rebuild.
void EForceField::SetForce(float force) {
  RecordUndo("Force");
  m_values.force = force;
  RebuildMeshes();
}

void EForceField::SetForceVariation(float variation) {
  RecordUndo("Force Variation");
  m_values.forceVariation = variation;
}

void EForceField::SetForceType(int32_t forceType) {
  RecordUndo("Force Type");
  m_values.forceType = forceType;
}

void EForceField::SetForceFactor(float factor) {
  RecordUndo("Force Factor");
  m_values.forceFactor = factor;
}

void EForceField::SetDuration(uint32_t duration) {
  RecordUndo("Duration");
  m_values.duration = duration;
}

// A null name is stored as an empty one, which leaves the field unbound: RunForceFieldStep then
// applies it directly instead of queueing it.
void EForceField::SetForceVolume(const char* name) {
  RecordUndo("ForceVolume");
  m_values.forceVolume = name != nullptr ? name : "";
}

// Exchanges the values without touching the meshes or recording undo; callers follow it with
// RebuildMeshes.
void EForceField::SwapValues(EForceFieldValues& other) {
  EForceFieldValues own = m_values;
  m_values = other;
  other = own;
}

// Tests a sphere against a box: first the sphere's own bounding box, then the faces, then the
// corners. With a box from 0 to 10 on each axis, centre (12, 5, 5) and radius 3 pass the x face
// test, since 12 - 3 is below 10. At (13, 5, 5) the sphere only touches the face, which does not
// count because the later tests are strict.
bool ForceFieldReachesBox(const OstVector_cl& c, float r, const OstBoundingBox_cl& box) {
  const OstVector_cl m(box.minX, box.minY, box.minZ);
  const OstVector_cl M(box.maxX, box.maxY, box.maxZ);
  // Written as a negated conjunction so that a NaN coordinate, which fails every comparison, is
  // rejected too.
  if (!(c.x + r >= m.x && c.x - r <= M.x && c.y + r >= m.y && c.y - r <= M.y && c.z + r >= m.z &&
        c.z - r <= M.z)) {
    return false;
  }
  // The sphere meets a face when the centre lies over the face and the
  // sphere reaches across it, for the x, y and z faces in turn.
  if (c.x + r > m.x && c.x - r < M.x && m.y < c.y && c.y < M.y && m.z < c.z && c.z < M.z) {
    return true;
  }
  if (m.x < c.x && c.x < M.x && m.y < c.y + r && M.y > c.y - r && m.z < c.z && c.z < M.z) {
    return true;
  }
  if (m.x < c.x && c.x < M.x && m.y < c.y && c.y < M.y && m.z < c.z + r && c.z - r < M.z) {
    return true;
  }
  // The low three bits of i choose the maximum on x, y and z: i = 5 is the corner (M.x, m.y, M.z).
  // Centre (11, 11, 11) with radius 2 reaches the corner (10, 10, 10), about 1.73 away.
  for (int i = 0; i < 8; ++i) {
    const OstVector_cl corner((i & 1) ? M.x : m.x, (i & 2) ? M.y : m.y, (i & 4) ? M.z : m.z);
    if ((corner - c).GetLength() < r) return true;
  }
  return false;
}

// Rebuilds the list of reached objects from scratch. The grid supplies the candidates and the box
// test narrows them down; without a grid the list ends up empty. It holds plain pointers, so it
// should be used right after collecting.
void EForceField::CollectObjects() {
  m_reached.Clear();
  EGrid* grid = EVolumeWorld::Get()->GetGrid();
  if (grid == nullptr) return;
  const OstVector_cl& c = m_values.position;
  BLList<EActor*> candidates;
  grid->GetActorsAround(c.x, c.y, c.z, candidates, m_values.radius, kReachMask);
  for (auto* node = candidates.GetHead(); node != nullptr; node = node->GetNext()) {
    EActor* candidate = node->GetValue();
    if (ForceFieldReachesBox(c, m_values.radius, candidate->GetBounds())) m_reached.Add(candidate);
  }
}

void EForceField::QueueOn(EActor* object) {
  BLList<EForceField*>* pending = EForceFieldTargets::Get()->GetPendingForceFields(object);
  // An object without a pending list cannot take a queued field and is passed over.
  if (pending == nullptr) return;
  // Once is enough: the volume applies a pending field once and drops it,
  // and an object outside any volume of that name (or a person) would
  // otherwise gather one entry per step.
  m_queued = true;
  if (pending->Find(this) != nullptr) return;
  pending->Add(this);
}

// The flag is stored first because RebuildMeshes returns early while it is false. Hiding also
// takes the field out of the grid, yet it can still act, since RunForceFieldStep gets its fields
// from the scene and does not look at visibility.
void EForceField::SetVisible(bool visible) {
  m_values.visible = visible;
  if (visible) {
    RebuildMeshes();
    return;
  }
  DeleteMeshes();
  prism::RemoveFromGrid(*this);
}

// RebuildMeshes creates a buffer or object only where its pointer is null, so both pairs have to
// be null after this.
void EForceField::DeleteMeshes() {
  prism::DeleteMesh(m_arrowMesh, m_arrowObject);
  prism::DeleteMesh(m_sphereMesh, m_sphereObject);
}

// Brings the arrow, the sphere, the bounds and the grid entry in line with the values. For a
// hidden field or a running game it does nothing, and all four stay as they were; CollectObjects
// is not affected, as it reads position and radius from the values.
void EForceField::RebuildMeshes() {
  if (!m_values.visible || ESceneGameServices::Get()->IsGameRunning()) return;

  BLArray<OstVector_cl> cone;
  EEditorVolumeTools::Get()->BuildConeVertices(m_values.direction, m_values.force, kConeSegments,
                                               cone);
  std::vector<prism::Vertex> vertices;
  // The bound drops an incomplete last triangle: with 7 vertices the loop takes those at 0 and 3
  // and stops at 6.
  for (int i = 0; i + 2 < cone.GetSize(); i += 3) {
    prism::AppendTriangle(vertices, cone[i], cone[i + 1], cone[i + 2], kArrowColor);
  }
  // Existing buffers and objects are refilled rather than replaced, so repeated edits do not pile
  // up meshes.
  if (m_arrowMesh == nullptr) m_arrowMesh = prism::NewMeshBuffer();
  prism::FillMeshBuffer(*m_arrowMesh, vertices);
  m_arrowMesh->SetDefaultEffect("Arrow", nullptr);
  m_arrowMesh->SetDefaultTransparency(2);
  if (m_arrowObject == nullptr) m_arrowObject = new OstMeshBufferObject_cl(m_arrowMesh);
  m_arrowObject->SetPosition(m_values.position);
  // Only type 0 shows its direction; Draw makes the same distinction.
  m_arrowObject->SetVisible(m_values.type == 0);

  vertices.clear();
  vertices.reserve(kSphereVertices);
  // Each of the 10 by 10 patches gives two triangles, 600 vertices in all. At the poles two
  // corners of a patch coincide, so one of its triangles has no area.
  for (int band = 0; band < kSphereBands; ++band) {
    for (int segment = 0; segment < kSphereSegments; ++segment) {
      const OstVector_cl a = SpherePoint(m_values.radius, band, segment);
      const OstVector_cl b = SpherePoint(m_values.radius, band + 1, segment);
      const OstVector_cl c = SpherePoint(m_values.radius, band + 1, segment + 1);
      const OstVector_cl d = SpherePoint(m_values.radius, band, segment + 1);
      prism::AppendTriangle(vertices, a, b, c, kSphereColor);
      prism::AppendTriangle(vertices, a, c, d, kSphereColor);
    }
  }
  if (m_sphereMesh == nullptr) m_sphereMesh = prism::NewMeshBuffer();
  prism::FillMeshBuffer(*m_sphereMesh, vertices);
  m_sphereMesh->SetDefaultEffect("ForceField", nullptr);
  m_sphereMesh->SetDefaultTransparency(2);
  if (m_sphereObject == nullptr) m_sphereObject = new OstMeshBufferObject_cl(m_sphereMesh);
  m_sphereObject->SetPosition(m_values.position);
  m_sphereObject->SetVisible(true);

  // The field leaves the grid before its bounds change and enters again afterwards, so it is not
  // left listed under the old ones.
  prism::RemoveFromGrid(*this);
  const OstVector_cl& p = m_values.position;
  const float r = m_values.radius;
  ResetBounds();
  AddPointToBounds(p.x - r, p.y - r, p.z - r);
  AddPointToBounds(p.x + r, p.y + r, p.z + r);
  if (EGrid* grid = EVolumeWorld::Get()->GetGrid()) grid->AddActor(this);
}

// Draws the radius on the ground, a cross of 30 units each way at the centre and, for type 0, the
// direction. With x = 100, force 50 and direction.x = 1 that line ends at x = 150, and each end
// takes the ground height at its own place.
void EForceField::Draw() {
  const OstVector_cl& p = m_values.position;
  EEditorVolumeTools* tools = EEditorVolumeTools::Get();
  EEditorServices* editor = EEditorServices::Get();
  tools->DrawGroundCircle(p, m_values.radius, 20, 255, 255, 0, 1.0f);
  if (m_values.type == 0) {
    const float ex = p.x + m_values.force * m_values.direction.x;
    const float ey = p.y + m_values.force * m_values.direction.y;
    editor->DrawLine3DCoords(p.x, p.y, tools->GetGroundHeight(p.x, p.y), ex, ey,
                             tools->GetGroundHeight(ex, ey), 255, 255, 0, 1.0f);
  }
  editor->DrawLine3DCoords(p.x - 30.0f, p.y, p.z, p.x + 30.0f, p.y, p.z, 255, 255, 255, 1.0f);
  editor->DrawLine3DCoords(p.x, p.y - 30.0f, p.z, p.x, p.y + 30.0f, p.z, 255, 255, 255, 1.0f);
  editor->DrawLine3DCoords(p.x, p.y, p.z - 30.0f, p.x, p.y, p.z + 30.0f, 255, 255, 255, 1.0f);
}

// The order and the sizes of these fields are the file format, and Read has to follow them
// exactly. After the first failed write the rest are skipped. Visibility, age and secondList are
// not stored.
bool EForceField::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  const EForceFieldValues& v = m_values;
  const uint32_t version = kMapVersion;
  bool ok = file->Write(&version, 4) == 4;
  ok = ok && WriteFileVector(file, v.position);
  ok = ok && file->Write(&v.radius, 4) == 4;
  ok = ok && file->Write(&v.type, 4) == 4;
  ok = ok && WriteFileVector(file, v.direction);
  ok = ok && file->Write(&v.directionVariation, 4) == 4;
  ok = ok && file->Write(&v.force, 4) == 4;
  ok = ok && file->Write(&v.forceVariation, 4) == 4;
  ok = ok && file->Write(&v.forceType, 4) == 4;
  ok = ok && file->Write(&v.forceFactor, 4) == 4;
  ok = ok && file->Write(&v.duration, 4) == 4;
  return ok && WriteString(file, v.forceVolume);
}

// Reads into a local copy, so a short or damaged file leaves the field's values unchanged,
// although the base actor's part has been read by then.
bool EForceField::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  // Versions 0 to 256 are accepted, and all are read with the same layout.
  if (file->Read(&version, 4) != 4 || version >= 257) return false;
  EForceFieldValues v;
  bool ok = ReadFileVector(file, v.position);
  ok = ok && file->Read(&v.radius, 4) == 4;
  ok = ok && file->Read(&v.type, 4) == 4;
  ok = ok && ReadFileVector(file, v.direction);
  ok = ok && file->Read(&v.directionVariation, 4) == 4;
  ok = ok && file->Read(&v.force, 4) == 4;
  ok = ok && file->Read(&v.forceVariation, 4) == 4;
  ok = ok && file->Read(&v.forceType, 4) == 4;
  ok = ok && file->Read(&v.forceFactor, 4) == 4;
  ok = ok && file->Read(&v.duration, 4) == 4;
  ok = ok && ReadString(file, v.forceVolume);
  if (!ok) return false;
  // These three are not in the file; without the copies the swap would replace them with defaults.
  v.visible = m_values.visible;
  v.age = m_values.age;
  v.secondList = m_values.secondList;
  // Swapping instead of calling the setters keeps loading out of the undo history.
  SwapValues(v);
  RebuildMeshes();
  if (EEditorServices::Get()->IsEditorPresent()) EEditorVolumeLists::Get()->AddForceField(this);
  return true;
}

// Unlike the map file, this form also carries visibility and age, so a restored field goes on from
// the age it had. SerializeFrom must read in the same order.
bool EForceField::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  const EForceFieldValues& v = m_values;
  serializer.WriteVector(v.position);
  serializer.WriteFloat(v.radius);
  serializer.WriteInt(v.type);
  serializer.WriteVector(v.direction);
  serializer.WriteFloat(v.directionVariation);
  serializer.WriteFloat(v.force);
  serializer.WriteFloat(v.forceVariation);
  serializer.WriteInt(v.forceType);
  serializer.WriteFloat(v.forceFactor);
  serializer.WriteUInt(v.duration);
  serializer.WriteBLString(v.forceVolume);
  serializer.WriteBool(v.visible);
  serializer.WriteUInt(v.age);
  return !serializer.Failed();
}

bool EForceField::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  EForceFieldValues v;
  serializer.ReadVector(&v.position);
  serializer.ReadFloat(&v.radius);
  serializer.ReadInt(&v.type);
  serializer.ReadVector(&v.direction);
  serializer.ReadFloat(&v.directionVariation);
  serializer.ReadFloat(&v.force);
  serializer.ReadFloat(&v.forceVariation);
  serializer.ReadInt(&v.forceType);
  serializer.ReadFloat(&v.forceFactor);
  serializer.ReadUInt(&v.duration);
  serializer.ReadBLString(&v.forceVolume);
  serializer.ReadBool(&v.visible);
  serializer.ReadUInt(&v.age);
  // The single reads are not checked, so this test has to come before the swap to keep incomplete
  // values out of the field.
  if (serializer.Failed()) return false;
  v.secondList = m_values.secondList;
  SwapValues(v);
  RebuildMeshes();
  return true;
}

// Copies the complete values, not just the named property, which serves only as the command's
// label. It has to be built before the edit.
EForceFieldUndo::EForceFieldUndo(EForceField* field, const char* property)
    : EUndoCommand(BLString("Edit ForceField %s%s", ": ", property).GetText()),
      m_field(field),
      m_copy(field->GetValues()) {}

// The swap leaves the undone values in m_copy, so a second call brings them back. After a radius
// change from 100 to 200 the copy holds 100; undoing gives the field 100 and the copy 200.
bool EForceFieldUndo::Undo() {
  m_field->SwapValues(m_copy);
  m_field->RebuildMeshes();
  return true;
}

// Runs one step for all fields in the scene. Outside a running game fields still age and act, but
// none is removed as expired.
void RunForceFieldStep(ESceneServices& scene) {
  std::vector<EActor*> fields;
  scene.GetActors(ACTOR_FORCEFIELD, fields);
  EForceFieldTargets* targets = EForceFieldTargets::Get();
  const bool gameRunning = ESceneGameServices::Get()->IsGameRunning();
  for (EActor* actor : fields) {
    EForceField* field = static_cast<EForceField*>(actor);
    field->IncrementAge();
    field->CollectObjects();
    // Checked after the age goes up and before any force is applied, so a field that expires in
    // this step no longer acts.
    if (gameRunning && field->IsExpired()) {
      scene.RemoveActor(field);
      // The field must not be touched after its removal. The loop itself can go on, because it
      // walks a separate vector of the actors.
      continue;
    }
    const bool bound = field->GetForceVolume().Length() > 0;
    for (auto* node = field->GetReachedObjects().GetHead(); node != nullptr;
         node = node->GetNext()) {
      EActor* object = node->GetValue();
      // Being in reach is not enough: actors without a physics body are neither queued on nor
      // pushed.
      if (!targets->HasPhysicsBody(object)) continue;
      if (bound) {
        // The named volume applies the field later, so nothing acts on the object at this point.
        field->QueueOn(object);
      } else {
        targets->ApplyForceField(object, *field);
      }
    }
  }
}
