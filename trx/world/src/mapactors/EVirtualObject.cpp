/*
 * Implements a polygon volume that gives an area its own terrain values and keeps four things in
 * step with its shape: the prism mesh, the grid, the route finder and a physics surface for water.
 * Refresh is the central path: it rebuilds the mesh, registers the object anew with the route
 * finder and then replaces the surface, which is made from the corners the mesh step stored.
 * m_meshCounter remembers which state of the polygon was last built, so that unchanged shapes are
 * not triangulated again.
 */
#include "world/mapactors/EVirtualObject.h"

#include "baselib/files/BLFile.h"
#include "mapactors/PrismGeometry.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHWorld.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EVolumeServices.h"
#include "world/prototypes/ETerrainSpecs.h"
#include "world/scene/ESceneGameServices.h"
#include "world/serializer/MapFileIO.h"

#include <memory>

namespace {

constexpr prism::Color kVirtualObjectPrismColor{0, 128, 255, 64};
constexpr uint32_t kCollectMask = ACTOR_OBJECT | ACTOR_VEHICLE | ACTOR_PERSON;

}  // namespace

// Water is closed to plain movement but open to at least one of boat, ship or diver. A value of 0
// with boat 1 qualifies; a value of 1 with boat 1 does not.
bool IsWaterTerrain(const EGridTerrain& values) {
  return values.value <= 0.0f && (values.boat > 0.0f || values.ship > 0.0f || values.diver > 0.0f);
}

EVirtualObject::EVirtualObject() : EGridActor(ACTOR_VIRTUAL), m_polygon(new EPolygon) {
  // Takes the new polygon's count as already built, so RefreshIfChanged does nothing until the
  // polygon changes.
  m_meshCounter = m_polygon->GetChangeCount();
  SetTerrain(kDefaultTerrain);
}

// Hiding comes first because, without an editor, it also takes a visible object out of the grid.
// The surface can be removed just while a physics world exists, hence the check.
EVirtualObject::~EVirtualObject() {
  SetVisible(false);
  prism::DeleteMesh(m_mesh, m_meshObject);
  if (m_surface != nullptr) {
    if (PHWorld* world = PHWorld::GetCurrent()) world->RemoveCollisionObject(m_surface);
    m_surface = nullptr;
  }
  delete m_polygon;
}

void EVirtualObject::SetPolygon(const EPolygon& polygon) {
  *m_polygon = polygon;
}

// An unknown terrain keeps the given name with default values, so Write still stores that name. A
// known one takes over the name as the table spells it.
void EVirtualObject::SetTerrain(const char* name) {
  m_terrain.name = name != nullptr ? name : "";
  m_terrain.values = EGridTerrain();
  const ETerrainSpecs* table = ETerrainSpecs::GetInstance();
  const ETerrainSpec* spec = table != nullptr ? table->FindSpec(name) : nullptr;
  if (spec != nullptr) {
    m_terrain.name = spec->GetName();
    m_terrain.values = spec->GetValues();
  }
}

void EVirtualObject::SetHeight(float height) {
  m_height = height;
  // The polygon's change count knows nothing of the height, so the stored count is made invalid to
  // force a rebuild.
  m_meshCounter = -1;
  Refresh();
}

void EVirtualObject::Refresh() {
  RebuildMesh();
  ERouteFinderServices* router = ERouteFinderServices::Get();
  // Removing and adding again makes the route finder take in the object anew after a change of
  // shape or terrain.
  router->RemoveVirtualObject(this);
  router->AddVirtualObject(this);
  UpdatePhysicsSurface();
}

void EVirtualObject::RebuildMesh() {
  if (m_polygon->GetChangeCount() == m_meshCounter) return;
  m_meshCounter = m_polygon->GetChangeCount();
  if (m_polygon->GetNumPoints() <= 2) {
    m_corners.clear();
    SetVisible(false);
    return;
  }
  // Set directly: SetVisible(true) would start a second Refresh from in here while no mesh exists.
  m_visible = true;
  BLArray<OstVector_cl> corners;
  EEditorServices::Get()->TriangulatePolygon(*m_polygon, corners);
  std::vector<prism::Vertex> vertices;
  prism::AppendCap(vertices, corners, m_height, false, kVirtualObjectPrismColor);
  // Unlike the trigger, this prism also gets a cap at height 0, because the same vertices serve as
  // corners of the physics surface.
  prism::AppendCap(vertices, corners, 0.0f, true, kVirtualObjectPrismColor);
  prism::AppendWalls(vertices, *m_polygon, m_height, kVirtualObjectPrismColor);
  m_corners.clear();
  m_corners.reserve(vertices.size());
  for (const prism::Vertex& v : vertices) m_corners.emplace_back(v.x, v.y, v.z);

  if (m_mesh == nullptr) m_mesh = prism::NewMeshBuffer();
  prism::FillMeshBuffer(*m_mesh, vertices);
  if (m_meshObject == nullptr) {
    m_meshObject = new OstMeshBufferObject_cl(m_mesh);
    m_meshObject->SetOrder(kDrawOrder);
  }

  prism::RegridPrism(*this, *m_polygon, m_height);

  // During a running game the mesh is still built, since the corners and the grid depend on this
  // pass, but it is not drawn.
  m_meshObject->SetVisible(!ESceneGameServices::Get()->IsGameRunning());
  m_mesh->SetDefaultEffect(EVolumeWorld::Get()->GetPrismEffect());
  m_mesh->SetDefaultTransparency(2);
}

// Drops the old surface before deciding on a new one, so an area that stops being water or loses
// its shape ends up without a surface. It must run after RebuildMesh, which fills m_corners.
void EVirtualObject::UpdatePhysicsSurface() {
  PHWorld* world = PHWorld::GetCurrent();
  if (m_surface != nullptr) {
    if (world != nullptr) world->RemoveCollisionObject(m_surface);
    m_surface = nullptr;
  }
  if (world == nullptr || m_polygon->GetNumPoints() <= 2 || !IsWaterTerrain(m_terrain.values)) {
    return;
  }
  m_surface = new PHCollisionObject(m_corners);
  m_surface->SetActive(true);
  world->AddCollisionObject(m_surface);
}

void EVirtualObject::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  if (!visible) {
    // Hiding deletes the mesh, which is why showing again has to build one.
    prism::DeleteMesh(m_mesh, m_meshObject);
    if (!EEditorServices::Get()->IsEditorPresent()) prism::RemoveFromGrid(*this);
    return;
  }
  if (m_mesh == nullptr) {
    // The polygon may be unchanged since the last build, so the count is reset or RebuildMesh
    // would return at once. With two points or fewer, that rebuild switches the object back to
    // hidden.
    m_meshCounter = -1;
    Refresh();
  }
}

// Lets queries and drawing pick up polygon edits that were made without a call to Refresh.
void EVirtualObject::RefreshIfChanged() {
  if (m_polygon->GetChangeCount() != m_meshCounter) Refresh();
}

void EVirtualObject::CollectObjects() {
  RefreshIfChanged();
  prism::CollectInPrism(*this, *m_polygon, kCollectMask, true, m_found);
}

void EVirtualObject::DrawWireframe() {
  RefreshIfChanged();
  prism::DrawWireframe(*m_polygon, m_height);
}

bool EVirtualObject::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  const uint32_t version = kMapVersion;
  if (file->Write(&version, 4) != 4) return false;
  if (file->Write(&m_height, 4) != 4) return false;
  if (!WriteString(file, m_terrain.name)) return false;
  if (!m_polygon->Write(*file)) return false;
  // Both flags are written in one go, footprints first; Read fetches them singly because version
  // 258 ends after the first.
  const uint8_t flags[2] = {m_footprints ? uint8_t{1} : uint8_t{0},
                            m_snowEffects ? uint8_t{1} : uint8_t{0}};
  return file->Write(flags, 2) == 2;
}

bool EVirtualObject::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  float height = 0.0f;
  if (file->Read(&version, 4) != 4) return false;
  if (file->Read(&height, 4) != 4) return false;
  // Starts from the current terrain, so a record below version 257, which has no name, keeps it.
  BLString terrain(m_terrain.name);
  if (version >= 257 && !ReadString(file, terrain)) return false;
  auto read = std::make_unique<EPolygon>();
  if (!read->Read(*file)) return false;
  uint8_t footprints = 0;
  uint8_t snow = 0;
  // A version 258 record supplies footprints but no snow byte, so snow stays 0 and the effect is
  // switched off.
  if (version >= 258 && file->Read(&footprints, 1) != 1) return false;
  if (version >= 259 && file->Read(&snow, 1) != 1) return false;
  m_height = height;
  SetTerrain(terrain.GetText());
  SetPolygon(*read);
  read.reset();
  m_footprints = footprints != 0;
  m_snowEffects = snow != 0;
  Refresh();
  if (EEditorServices::Get()->IsEditorPresent()) {
    EEditorVolumeLists::Get()->AddVirtualObject(this);
  }
  return true;
}

bool EVirtualObject::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  if (!m_polygon->SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_height);
  serializer.WriteBLString(m_terrain.name);
  serializer.WriteBool(m_footprints);
  serializer.WriteBool(m_visible);
  serializer.WriteBool(m_snowEffects);
  return !serializer.Failed();
}

bool EVirtualObject::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  EPolygon polygon;
  if (!polygon.SerializeFrom(serializer)) return false;
  float height = 0.0f;
  BLString terrain;
  bool footprints = false, visible = false, snow = false;
  serializer.ReadFloat(&height);
  serializer.ReadBLString(&terrain);
  serializer.ReadBool(&footprints);
  serializer.ReadBool(&visible);
  serializer.ReadBool(&snow);
  if (serializer.Failed()) return false;
  SetPolygon(polygon);
  m_height = height;
  m_footprints = footprints;
  m_visible = visible;
  m_snowEffects = snow;
  // The terrain must be set before Refresh, because the physics surface depends on its values.
  SetTerrain(terrain.GetText());
  Refresh();
  return true;
}
