/*
 * Implements a point in the map where actors queue up, shown in the editor as a sphere with a
 * direction and a catchment radius. Editor setters first record an undo step, then change the
 * value and, where the sphere depends on it, call Refresh, which also renews bounds and grid
 * entry. The waiting list holds plain pointers to actors the point does not own, and civilians may
 * point back at it, so links are cut on destruction. The undo command keeps its values in a second
 * EWaitingPoint, whose borrowed list must be emptied before it dies.
 */
#include "world/mapactors/EWaitingPoint.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "mapactors/SceneAccess.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneObject.h"
#include "world/serializer/MapFileIO.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;

// The layout is handed to the mesh buffer by stride and offsets in Refresh, which take the size
// and the colour offset from this struct.
struct WaitingSphereVertex {
  float pos[3];
  uint8_t rgba[4];
};

bool WaitingInEditor() {
  return EEditorServices::Get()->IsEditorPresent();
}

bool WaitingInGame() {
  return ESceneNeighbours::Get()->IsGameRunning();
}

void WaitingLine(const OstVector_cl& a, const OstVector_cl& b, uint8_t r, uint8_t g, uint8_t bl) {
  Ostra::Game.DrawSingleLine(a, b, r, g, bl, 1.0f);
}

void WaitingCross(const OstVector_cl& c, uint8_t r, uint8_t g, uint8_t b) {
  WaitingLine(c - OstVector_cl(30, 0, 0), c + OstVector_cl(30, 0, 0), r, g, b);
  WaitingLine(c - OstVector_cl(0, 30, 0), c + OstVector_cl(0, 30, 0), r, g, b);
  WaitingLine(c - OstVector_cl(0, 0, 30), c + OstVector_cl(0, 0, 30), r, g, b);
}

// A circle on the ground: every vertex at the height probe's value.
void GroundCircle(const OstVector_cl& c, float radius, int segments, uint8_t r, uint8_t g,
                  uint8_t b) {
  EEditorToolServices* tools = EEditorToolServices::Get();
  OstVector_cl previous;
  // Runs one step past the last segment to close the circle: 20 segments give 21 points, 18
  // degrees apart, the last at 360 degrees on top of the first. The first point draws no line, as
  // it has no predecessor.
  for (int i = 0; i <= segments; ++i) {
    const float angle = static_cast<float>(i) * 360.0f / static_cast<float>(segments) * kDegToRad;
    const float x = c.x + std::cos(angle) * radius;
    const float y = c.y + std::sin(angle) * radius;
    const OstVector_cl point(x, y, tools->GetGroundHeight(x, y));
    if (i > 0) WaitingLine(previous, point, r, g, b);
    previous = point;
  }
}

}  // namespace

EWaitingPoint::EWaitingPoint() : EActor(ACTOR_WAITINGPOINT) {}

EWaitingPoint::EWaitingPoint(const OstVector_cl& position, float radius)
    : EActor(ACTOR_WAITINGPOINT),
      m_position(position),
      m_radius(radius),
      m_catchmentRadius(radius) {}

// The civilians are unlinked while m_waiting is still filled, since FreeCivilians walks that list.
EWaitingPoint::~EWaitingPoint() {
  DeleteSphere();
  // The scene takes its actors out of the grid before it deletes them; a
  // point deleted otherwise must not stay listed in the grid's cells.
  if (EGrid* grid = mapactors::SceneGrid()) grid->RemoveActor(this, true);
  // Every waiting civilian loses its link, whatever the kind: a civilian
  // left pointing at this point would reach freed memory.
  FreeCivilians(true);
  m_waiting.clear();
  delete m_lightObject;
}

// The object was built on the mesh, so it goes first. Clearing both pointers makes a repeated call
// harmless and lets Refresh build the sphere again.
void EWaitingPoint::DeleteSphere() {
  delete m_sphereObject;
  m_sphereObject = nullptr;
  delete m_sphereMesh;
  m_sphereMesh = nullptr;
}

// Unless allKinds is set, this acts for the two gazer kinds alone. It cuts the civilians' links
// but leaves m_waiting as it is, so callers clear the list themselves.
void EWaitingPoint::FreeCivilians(bool allKinds) {
  if (!allKinds && m_kind != WPK_GAZER_LOCATION && m_kind != WPK_GAZER_TARGET) return;
  EObjectServices* objects = EObjectServices::Get();
  for (EActor* actor : m_waiting) {
    if (actor != nullptr && actor->GetType() == ACTOR_PERSON && objects->HasCivilianRole(actor)) {
      objects->SetCivilianWaitingPoint(actor, nullptr);
    }
  }
}

// Call this before changing a value: the command copies the point's state when it is constructed,
// and a later call would store the new value as the old one.
void EWaitingPoint::RecordUndo(const char* step) {
  EEditorServices* editor = EEditorServices::Get();
  if (!editor->IsEditorPresent()) return;
  editor->AddCommand(new EWaitingPointUndo(this, step), 1);
}

// No Refresh is needed, because neither the sphere nor the bounds depend on the direction.
void EWaitingPoint::SetDirection(const OstVector_cl& direction) {
  RecordUndo("Direction");
  m_direction = direction;
}

void EWaitingPoint::SetPosition(const OstVector_cl& position) {
  RecordUndo("Position");
  m_position = position;
  Refresh();
}

void EWaitingPoint::SetRadius(float radius) {
  RecordUndo("Radius");
  m_radius = radius;
  Refresh();
}

// The catchment radius is not part of the sphere or the bounds, so nothing has to be rebuilt; Draw
// reads it directly.
void EWaitingPoint::SetCatchmentRadius(float radius) {
  RecordUndo("CatchmentRadius");
  m_catchmentRadius = radius;
}

void EWaitingPoint::Move(const OstVector_cl& delta) {
  RecordUndo("Move");
  m_position += delta;
  Refresh();
}

void EWaitingPoint::MoveToFloor() {
  if (!WaitingInEditor()) return;
  RecordUndo("MoveToFloor");
  // Adding the radius rests the sphere on the ground: at ground height 100 and radius 50 the
  // centre goes to 150.
  m_position.z = EEditorToolServices::Get()->GetGroundHeight(m_position.x, m_position.y) + m_radius;
  Refresh();
}

void EWaitingPoint::MoveCenterToFloor() {
  if (!WaitingInEditor()) return;
  RecordUndo("MoveCenterToFloor");
  // Here the centre itself lies on the ground, so the lower half of the sphere is below it.
  m_position.z = EEditorToolServices::Get()->GetGroundHeight(m_position.x, m_position.y);
  Refresh();
}

void EWaitingPoint::SetProbability(float probability) {
  // Values outside 0 to 1 are ignored, not clamped, and the old probability stays; NaN fails both
  // comparisons and is ignored too.
  if (probability >= 0.0f && probability <= 1.0f) m_probability = probability;
}

void EWaitingPoint::SetVisible(bool visible) {
  if (visible == m_visible) return;
  // The flag must be set before Refresh, which returns at once for a hidden point.
  m_visible = visible;
  if (visible) {
    Refresh();
  } else {
    DeleteSphere();
  }
}

void EWaitingPoint::SetActive(bool active) {
  if (active == m_active) return;
  m_active = active;
  // The queue is dropped just when a point is switched off during a running game; in the editor
  // the list is kept.
  if (active || !WaitingInGame()) return;
  FreeCivilians(false);
  m_waiting.clear();
}

void EWaitingPoint::SetLight(bool on, bool side) {
  EObjectServices* objects = EObjectServices::Get();
  if (on && m_lightObject != nullptr) objects->UpdateLights(m_lightObject, false);
  if (on == m_lightOn && side == m_lightSide) return;
  // The light object is made on the first call that changes a flag and is reused afterwards;
  // switching off hides it without deleting it.
  m_lightOn = on;
  m_lightSide = side;
  if (m_lightObject == nullptr) {
    EPrototypeLookup* lookup = EPrototypeLookup::GetInstance();
    EPrototype* prototype = lookup != nullptr ? lookup->FindPrototype(kLightPrototype) : nullptr;
    if (prototype == nullptr) return;
    m_lightObject = objects->CreateGenericObject(prototype);
    if (m_lightObject == nullptr) return;
    m_lightObject->OnAddedToScene();
  }
  if (!on) {
    m_lightObject->Hide();
    return;
  }
  m_lightObject->Show();
  // The light stands half a radius ahead of the centre or behind it. With x 500, radius 100 and
  // direction (1, 0, 0), side gives 550 and its opposite 450. The direction is not normalized
  // here, so its length scales the offset.
  const float offset = (side ? 0.5f : -0.5f) * m_radius;
  const float x = m_position.x + offset * m_direction.x;
  const float y = m_position.y + offset * m_direction.y;
  EGrid* grid = mapactors::SceneGrid();
  // The height is asked for from far above, at z 32000, and the light is set 5 units over the
  // result. Without a grid the ground counts as 0.
  const float ground = grid != nullptr ? grid->GetGroundHeight(OstVector_cl(x, y, 32000.0f)) : 0.0f;
  m_lightObject->SetPosition(OstVector_cl(x, y, ground + 5.0f));
  objects->UpdateLights(m_lightObject, true);
}

// Duplicates are not filtered, and RemoveWaiting takes out just the first match, so an actor added
// twice must be removed twice.
void EWaitingPoint::AddWaiting(EActor* actor) {
  m_waiting.push_back(actor);
}

bool EWaitingPoint::RemoveWaiting(EActor* actor) {
  for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
    if (*it == actor) {
      m_waiting.erase(it);
      return true;
    }
  }
  return false;
}

// First come, first served: AddWaiting appends at the back and this takes from the front. An empty
// queue gives null.
EActor* EWaitingPoint::PopWaiting() {
  if (m_waiting.empty()) return nullptr;
  EActor* first = m_waiting.front();
  m_waiting.pop_front();
  return first;
}

// The waiting list is copied as pointers, so afterwards both points name the same actors. A
// temporary copy must clear its list before it is destroyed, or the destructor would unlink
// civilians still waiting at the live point. Pass refresh as false for such copies, which keeps
// them out of the grid and without a sphere.
void EWaitingPoint::CopyValues(const EWaitingPoint& other, bool refresh) {
  m_position = other.m_position;
  m_direction = other.m_direction;
  m_radius = other.m_radius;
  m_catchmentRadius = other.m_catchmentRadius;
  m_probability = other.m_probability;
  m_duration = other.m_duration;
  m_active = other.m_active;
  m_kind = other.m_kind;
  m_waiting = other.m_waiting;
  if (refresh) Refresh();
}

void EWaitingPoint::Refresh() {
  // While the game runs, the sphere, the bounds and the grid entry are all left as they are.
  if (!m_visible || WaitingInGame()) return;
  // The buffer is created once and refilled later. The loops below write 10 bands by 10 segments
  // by 6 vertices, so kSphereVertices must be at least 600, which makes 200 triangles.
  if (m_sphereMesh == nullptr) {
    OstMBVertexDescriptor_t descriptor;
    descriptor.stride = sizeof(WaitingSphereVertex);
    descriptor.posOffset = 0;
    descriptor.colorOffset = offsetof(WaitingSphereVertex, rgba);
    m_sphereMesh = new OstMeshBuffer_cl(descriptor, kSphereVertices, OST_MB_PRIMTYPE_TRILIST);
    m_sphereMesh->SetDefaultEffect("Sphere", "");
    m_sphereMesh->SetDefaultTransparency(2);
    m_sphereMesh->SetPrimitiveCount(kSphereVertices / 3);
  }
  auto* vertices = static_cast<WaitingSphereVertex*>(m_sphereMesh->LockVertices());
  if (vertices != nullptr) {
    int i = 0;
    // Band counts 18 degree steps down from the pole, segment 36 degree steps around it. Band 5,
    // segment 0 gives 90 and 0 degrees, a vertex at about (radius, 0, 0). Vertices are relative to
    // the centre, as the object carries the position.
    auto put = [&](int band, int segment) {
      const float theta = static_cast<float>(band) * 18.0f * kDegToRad;
      const float phi = static_cast<float>(segment) * 36.0f * kDegToRad;
      WaitingSphereVertex& v = vertices[i++];
      v.pos[0] = std::sin(theta) * std::cos(phi) * m_radius;
      v.pos[1] = std::sin(theta) * std::sin(phi) * m_radius;
      v.pos[2] = std::cos(theta) * m_radius;
      v.rgba[0] = 200;
      v.rgba[1] = 200;
      v.rgba[2] = 255;
      v.rgba[3] = 64;
    };
    // Each field of the sphere is two triangles sharing a diagonal. In the first and last band one
    // of the two collapses, because the vertices at a pole coincide.
    for (int band = 0; band < 10; ++band) {
      for (int segment = 0; segment < 10; ++segment) {
        put(band, segment);
        put(band + 1, segment);
        put(band + 1, segment + 1);
        put(band, segment);
        put(band + 1, segment + 1);
        put(band, segment + 1);
      }
    }
    m_sphereMesh->UnLockVertices();
  }
  if (m_sphereObject == nullptr) m_sphereObject = new OstMeshBufferObject_cl(m_sphereMesh);
  m_sphereObject->SetPosition(m_position);
  m_sphereObject->SetVisible(true);

  EGrid* grid = mapactors::SceneGrid();
  // The actor leaves the grid while its old bounds still stand and returns after the new ones are
  // set, so that it is entered with its current extent.
  if (grid != nullptr) grid->RemoveActor(this, true);
  ResetBounds();
  // Two opposite corners are enough for the box: a centre at 100 with radius 20 spans 80 to 120 on
  // that axis.
  AddPointToBounds(m_position.x - m_radius, m_position.y - m_radius, m_position.z - m_radius);
  AddPointToBounds(m_position.x + m_radius, m_position.y + m_radius, m_position.z + m_radius);
  if (grid != nullptr) grid->AddActor(this);
}

void EWaitingPoint::Draw() {
  if (!m_visible) return;
  EEditorToolServices* tools = EEditorToolServices::Get();
  const OstVector_cl ground(m_position.x, m_position.y,
                            tools->GetGroundHeight(m_position.x, m_position.y));
  WaitingCross(ground, 255, 255, 0);
  // Works on a copy, since normalizing the member would change the stored direction.
  OstVector_cl dir = m_direction;
  dir.Normalize();
  // The shaft ends 20 units outside the sphere, so the arrow head stays visible at any positive
  // radius.
  const OstVector_cl tip = m_position + dir * (m_radius + 20.0f);
  WaitingLine(m_position, tip, 255, 255, 0);
  // The head: two lines of 20 units back from the tip, 45 degrees off the
  // shaft in the ground plane.
  const OstVector_cl side(-dir.y, dir.x, 0.0f);
  for (float s : {1.0f, -1.0f}) {
    OstVector_cl back = dir * -1.0f + side * s;
    back.Normalize();
    WaitingLine(tip, tip + back * 20.0f, 255, 255, 0);
  }
  GroundCircle(m_position, m_radius, 20, 255, 255, 0);
  // The catchment circle is drawn, in green, for these four kinds alone.
  if (m_kind == WPK_GAZER_LOCATION || m_kind == WPK_GAZER_TARGET ||
      m_kind == WPK_TFMB_LANDING_STAGE || m_kind == WPK_FMB_LANDING_STAGE) {
    GroundCircle(m_position, m_catchmentRadius, 20, 0, 255, 0);
  }
  WaitingCross(m_position, 255, 255, 255);
}

bool EWaitingPoint::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  bool ok = true;
  // The write stands before "&& ok", so later fields are still attempted after a failure, while
  // the result stays false once one has failed.
  auto put = [&](const void* data, int size) { ok = file->Write(data, size) == size && ok; };
  const uint32_t version = kMapVersion;
  put(&version, 4);
  ok = WriteFileVector(file, m_direction) && ok;
  ok = WriteFileVector(file, m_position) && ok;
  put(&m_radius, 4);
  const uint8_t active = m_active ? 1 : 0;
  put(&active, 1);
  put(&m_kind, 4);
  put(&m_probability, 4);
  put(&m_duration, 4);
  put(&m_durationVariance, 4);
  put(&m_catchmentRadius, 4);
  return ok;
}

bool EWaitingPoint::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  if (file->Read(&version, 4) != 4) return false;
  // A newer version may have a layout this code does not know, so it is refused before further
  // fields are read.
  if (version > kMapVersion) {
    BLGetConsole()->PrintLog("?Invalid waiting point version");
    return false;
  }
  OstVector_cl direction;
  OstVector_cl position;
  float radius = 0.0f;
  if (!ReadFileVector(file, direction) || !ReadFileVector(file, position) ||
      file->Read(&radius, 4) != 4) {
    return false;
  }
  // Fields a record lacks keep the point's current values: active and kind arrive with version
  // 257, probability and duration with 258, the variance with 259, the catchment radius with 260.
  // A version 258 record thus leaves the last two unchanged.
  bool active = m_active;
  int32_t kind = m_kind;
  if (version >= 257) {
    uint8_t flag = 0;
    if (file->Read(&flag, 1) != 1 || file->Read(&kind, 4) != 4) return false;
    active = flag != 0;
  }
  float probability = m_probability;
  float duration = m_duration;
  float variance = m_durationVariance;
  float catchment = m_catchmentRadius;
  if (version >= 258 && (file->Read(&probability, 4) != 4 || file->Read(&duration, 4) != 4)) {
    return false;
  }
  if (version >= 259 && file->Read(&variance, 4) != 4) return false;
  if (version >= 260 && file->Read(&catchment, 4) != 4) return false;
  // All reads have succeeded by now, so a short record does not leave the point's own fields half
  // replaced.
  m_direction = direction;
  m_position = position;
  m_radius = radius;
  m_active = active;
  m_kind = kind;
  m_probability = probability;
  m_duration = duration;
  m_durationVariance = variance;
  m_catchmentRadius = catchment;
  Refresh();
  if (WaitingInEditor()) EEditorToolServices::Get()->AddWaitingPoint(this);
  return true;
}

bool EWaitingPoint::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  serializer.WriteVector(m_direction);
  serializer.WriteVector(m_position);
  serializer.WriteFloat(m_radius);
  serializer.WriteFloat(m_catchmentRadius);
  serializer.WriteBool(m_visible);
  serializer.WriteBool(m_active);
  serializer.WriteInt(m_kind);
  serializer.WriteUInt(static_cast<uint32_t>(m_waiting.size()));
  // Actors are stored by id, because pointers mean nothing after loading; a null entry is written
  // as -1 so that the count before it stays right.
  for (EActor* actor : m_waiting) serializer.WriteInt(actor != nullptr ? actor->GetID() : -1);
  serializer.WriteFloat(m_probability);
  serializer.WriteFloat(m_duration);
  serializer.WriteFloat(m_durationVariance);
  serializer.WriteBool(m_lightOn);
  serializer.WriteBool(m_lightSide);
  return !serializer.Failed();
}

bool EWaitingPoint::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  OstVector_cl direction;
  OstVector_cl position;
  float radius = 0.0f;
  float catchment = 0.0f;
  bool visible = true;
  bool active = true;
  int32_t kind = 0;
  uint32_t count = 0;
  serializer.ReadVector(&direction);
  serializer.ReadVector(&position);
  serializer.ReadFloat(&radius);
  serializer.ReadFloat(&catchment);
  serializer.ReadBool(&visible);
  serializer.ReadBool(&active);
  serializer.ReadInt(&kind);
  serializer.ReadUInt(&count);
  // Each id takes 4 bytes at the least: a larger count is a damaged record.
  if (serializer.Failed() || static_cast<int64_t>(count) * 4 > serializer.GetBytesLeft()) {
    return false;
  }
  std::vector<int32_t> ids(count);
  for (int32_t& id : ids) serializer.ReadInt(&id);
  float probability = 0.0f;
  float duration = 0.0f;
  float variance = 0.0f;
  bool lightOn = false;
  bool lightSide = false;
  serializer.ReadFloat(&probability);
  serializer.ReadFloat(&duration);
  serializer.ReadFloat(&variance);
  serializer.ReadBool(&lightOn);
  serializer.ReadBool(&lightSide);
  if (serializer.Failed()) return false;
  m_direction = direction;
  m_position = position;
  m_radius = radius;
  m_catchmentRadius = catchment;
  m_visible = visible;
  m_active = active;
  m_kind = kind;
  m_probability = probability;
  m_duration = duration;
  m_durationVariance = variance;
  // The ids are turned into pointers by looking them up in the scene, so the waiting actors must
  // already exist there when the point is loaded.
  m_waiting.clear();
  for (int32_t id : ids) {
    // An id without object is dropped silently.
    if (EActor* actor = mapactors::SceneGetGameObject(id)) m_waiting.push_back(actor);
  }
  // Comes after position, direction and radius, from which the place of the light is worked out.
  // The flags are passed in and not assigned, because SetLight compares them with the current
  // ones.
  SetLight(lightOn, lightSide);
  return true;
}

// The title reads "Edit WaitingPoint: Radius" for the step "Radius", and just "Edit WaitingPoint"
// for a null or empty step. The target is kept as a plain pointer and must still exist when Undo
// runs.
EWaitingPointUndo::EWaitingPointUndo(EWaitingPoint* target, const char* step)
    : EUndoCommand(BLString("Edit WaitingPoint%s%s", step != nullptr && *step ? ": " : "",
                            step != nullptr ? step : "")
                       .GetText()),
      m_copy(new EWaitingPoint),
      m_target(target) {
  m_copy->CopyValues(*target, false);
}

EWaitingPointUndo::~EWaitingPointUndo() {
  // The copy's list names actors that wait at the live point: it must not
  // free them.
  m_copy->m_waiting.clear();
  delete m_copy;
}

// Swaps the live values with the stored ones, so a second call redoes the change. If the radius
// went from 50 to 80, the copy holds 50; after Undo the point has 50 and the copy 80.
bool EWaitingPointUndo::Undo() {
  EWaitingPoint held;
  held.CopyValues(*m_target, false);
  m_target->CopyValues(*m_copy, true);
  m_copy->CopyValues(held, false);
  // The local point is destroyed on return, and with a filled list its destructor would cut the
  // links of civilians that belong to the target.
  held.m_waiting.clear();
  EEditorToolServices::Get()->RefreshWaitingPoint(m_target);
  return true;
}
