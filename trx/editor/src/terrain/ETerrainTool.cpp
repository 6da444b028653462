/*
 * Turns mouse events on the desktop into strokes on the heightmap and passes changed heights on to
 * what depends on them. A left press opens an undo group, presses and drags paint at the picked
 * sample, and the release closes the group and refreshes the detail polygons. Changes go out
 * through UpdateRegion, which uploads the height field, or defers that during a batch, then
 * updates the overview, mesh and objects. It also gathers the stroke's extent for
 * RefreshDetailPolygons, so BeginStroke must reset that first. Brush settings and masks live in
 * the dialog.
 */
#include "editor/terrain/ETerrainTool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "baselib/containers/BLList.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor/terrain/EHeightmapRadar.h"
#include "editor/terrain/ETerrainDialog.h"
#include "editor/terrain/TerrainSamples.h"
#include "environment/surfaces/EDetailPolygon.h"
#include "ostra71/texture/OstTextureManager.h"
#include "world/actors/ActorType.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"

namespace {

// Indexed by the brush mode in BeginStroke, so the order must match the mode values.
constexpr const char* kStrokeNames[4] = {"Lower Terrain", "Raise Terrain", "Set Terrain",
                                         "Soften Terrain"};
constexpr uint32_t kGameObjectTypes =
    ACTOR_OBJECT | ACTOR_HOUSE | ACTOR_VEHICLE | ACTOR_PERSON | ACTOR_OPEN_HOUSE;

int ClampTo(int v, int lo, int hi) {
  return std::max(lo, std::min(v, hi));
}

}  // namespace

ETerrainTool::ETerrainTool(EPolygonEditor* polygonEditor, EUndoHistoryDialog* history,
                           EHeightmapRadar* radar)
    : m_polygonEditor(polygonEditor),
      m_history(history),
      m_radar(radar),
      m_dialog(std::make_unique<ETerrainDialog>(this, polygonEditor, history)) {}

ETerrainTool::~ETerrainTool() {
  // A tool destroyed in mid-stroke still closes its undo group, so the history must outlive the
  // tool.
  if (m_strokeActive && m_history != nullptr) m_history->EndGroup();
}

void ETerrainTool::Activate() {
  ShowEditorWindow(m_dialog->GetWindow(), true);
  if (m_dialog->IsMasksPressed()) m_dialog->EnterMaskMode();
  if (m_polygonEditor != nullptr) m_polygonEditor->SetPolygon(nullptr);
}

void ETerrainTool::Deactivate() {
  ShowEditorWindow(m_dialog->GetWindow(), false);
  // Asks for the mode, not the button. The button's state is left alone, and Activate uses it to
  // return to mask mode.
  if (m_dialog->IsInMaskMode()) m_dialog->LeaveMaskMode();
}

// Goes from screen to floor point to sample. Callers may use x and y only on true, which also
// tells them that a scene exists.
bool ETerrainTool::PickSample(float sx, float sy, int& x, int& y) const {
  const EScene* scene = EScene::GetInstance();
  OstVector_cl floor;
  if (scene == nullptr || !PickFloorPoint(sx, sy, floor)) return false;
  return terrain_samples::WorldToSample(floor.x, floor.y, scene->GetHeightmapWidth(),
                                        scene->GetHeightmapHeight(), x, y);
}

bool ETerrainTool::OnEvent(const XEvent& event) {
  // Handled ahead of the mask and sender checks, so the masks are drawn in either mode. A pending
  // refresh runs once here, however often it was asked for since the last frame.
  if (event.type == editor_event::kPreDraw) {
    m_dialog->DrawMasks();
    if (m_detailRefreshPending) {
      RefreshDetailPolygons();
      m_detailRefreshPending = false;
    }
    return true;
  }
  // While Masks is pressed, the remaining events belong to the polygon editor and none of them
  // paints.
  if (m_dialog->IsMasksPressed())
    return m_polygonEditor != nullptr && m_polygonEditor->OnEvent(event);
  XDesktop* desktop = XGetDesktop();
  // Only events sent by the desktop itself count as strokes; those from other controls are left to
  // others.
  if (desktop == nullptr || event.sender != desktop) return false;
  int x = 0, y = 0;
  switch (event.type) {
    case editor_event::kLeftRelease:
      EndStroke();
      return true;
    case editor_event::kLeftPress:
    case editor_event::kLeftDrag:
      if (PickSample(event.a.Float(), event.b.Float(), x, y)) {
        // Must come before Paint, so that the first dab's undo step falls inside the group and its
        // rectangle counts towards the new extent.
        if (event.type == editor_event::kLeftPress) BeginStroke();
        Paint(x, y);
      }
      return true;
    case editor_event::kRightPress:
      if (PickSample(event.a.Float(), event.b.Float(), x, y)) {
        const EScene* scene = EScene::GetInstance();
        // Takes the height under the cursor as the strength, so that a Set stroke can carry it
        // elsewhere.
        m_dialog->SetStrength(
            scene->GetHeightmap()[static_cast<size_t>(y) * scene->GetHeightmapWidth() + x]);
      }
      return true;
    case editor_event::kRightDrag:
      return true;
    default:
      return false;
  }
}

void ETerrainTool::BeginStroke() {
  if (m_history != nullptr) {
    // A press while a stroke is still active closes the old group first, which keeps begins and
    // ends paired.
    if (m_strokeActive) m_history->EndGroup();
    m_history->BeginGroup(kStrokeNames[ClampTo(m_dialog->GetMode(), 0, 3)]);
  }
  // INT_MAX lets the first rectangle win the minimum in UpdateRegion, and it tells
  // RefreshDetailPolygons that nothing has been touched.
  m_extentX = m_extentY = INT_MAX;
  m_extentW = m_extentH = 0;
  m_strokeActive = true;
}

void ETerrainTool::EndStroke() {
  // A release without a stroke must not close a group that this tool never opened.
  if (!m_strokeActive) return;
  if (m_history != nullptr) m_history->EndGroup();
  RefreshDetailPolygons();
  m_strokeActive = false;
}

void ETerrainTool::UploadHeightfield(int x, int y, int w, int h) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || scene->GetHeightmap().empty()) return;
  OstTextureManipulationData_t record;
  if (!Ostra::TextureManager.GetColorMapDataByTextureName(EScene::kHeightfieldTexture, record))
    return;
  const int width = scene->GetHeightmapWidth();
  const int height = scene->GetHeightmapHeight();
  // The record points at the whole map, while its rectangle names the part that changed.
  record.data = scene->GetHeightmap().data();
  record.width = static_cast<uint16_t>(width);
  record.height = static_cast<uint16_t>(height);
  record.rect = {ClampTo(x, 0, width - 1), ClampTo(y, 0, height - 1), ClampTo(w, 0, width),
                 ClampTo(h, 0, height)};
  ++m_uploads;
  Ostra::TextureManager.UpdateColorMap(record);
}

// Call this after the samples are written, since the steps below work from the new heights. A
// batch delays only the upload; the rest runs at once.
void ETerrainTool::UpdateRegion(int x, int y, int w, int h) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  const int width = scene->GetHeightmapWidth();
  const int height = scene->GetHeightmapHeight();
  if (width <= 0 || height <= 0) return;
  // 1-2: the engine's height field now or, while a batch runs, later.
  if (m_batchUpdate) {
    if (m_deferred[0] < 0) {
      m_deferred[0] = x;
      m_deferred[1] = y;
      m_deferred[2] = x + w;
      m_deferred[3] = y + h;
    } else {
      // Corners are stored instead of sizes so that a union is a plain minimum and maximum: 10 to
      // 15 joined with 20 to 25 gives 10 to 25. A negative first value means that nothing is
      // waiting.
      m_deferred[0] = std::min(m_deferred[0], x);
      m_deferred[1] = std::min(m_deferred[1], y);
      m_deferred[2] = std::max(m_deferred[2], x + w);
      m_deferred[3] = std::max(m_deferred[3], y + h);
    }
  } else {
    UploadHeightfield(x, y, w, h);
  }
  // 3: the stroke's extent.
  m_extentX = std::min(m_extentX, x);
  m_extentY = std::min(m_extentY, y);
  m_extentW = std::max(m_extentW, w);
  m_extentH = std::max(m_extentH, h);
  // 4: the overview.
  if (m_radar != nullptr) m_radar->Redraw(x, y, w, h);
  // 5: what stands there, and the grid's normals.
  const OstVector_cl centre = terrain_samples::SampleRectCentre(x, y, w, h, width, height);
  // The longer side as a share of the map, in world units: 64 of 512 samples gives an eighth of
  // kMapSize. Measured from the centre, that reaches past the rectangle's corners.
  const float half = static_cast<float>(std::max(w, h)) /
                     static_cast<float>(std::max(width, height)) * terrain_samples::kMapSize;
  BLList<EActor*> around;
  scene->GetGrid().GetActorsAround(centre.x, centre.y, 0.0f, around, half, 0xFFFFFFFFu);
  scene->GetGrid().InvalidateTerrain(centre.x, centre.y, 0.0f, half);
  // 6: the terrain mesh for the rectangle grown by 2 samples and clipped;
  // the mesh counts its sample rows from the map's lower edge.
  const int64_t mx0 = std::max<int64_t>(static_cast<int64_t>(x) - 2, 0);
  const int64_t my0 = std::max<int64_t>(static_cast<int64_t>(y) - 2, 0);
  const int64_t mx1 = std::min<int64_t>(static_cast<int64_t>(x) + w + 2, width);
  const int64_t my1 = std::min<int64_t>(static_cast<int64_t>(y) + h + 2, height);
  if (mx1 > mx0 && my1 > my0) {
    // With 512 rows, a change of 10 rows from row 100 grows to rows 98 up to 112, so the mesh
    // update starts at row 400 and covers 14.
    scene->UpdateTerrainMesh(static_cast<int>(mx0), static_cast<int>(height - my1),
                             static_cast<int>(mx1 - mx0), static_cast<int>(my1 - my0));
  }
  // 7: the objects placed on the new ground.
  for (const BLListNode<EActor*>* n = around.GetHead(); n != nullptr; n = n->GetNext()) {
    EActor* actor = n->GetValue();
    if ((static_cast<uint32_t>(actor->GetType()) & kGameObjectTypes) == 0) continue;
    if (auto* object = dynamic_cast<ESceneObject*>(actor)) object->UpdatePlacement();
  }
}

// Ending the batch first sends out what was deferred and makes the upload below happen at once.
void ETerrainTool::RefreshTerrain(int x, int y, int w, int h) {
  SetBatchUpdate(false);
  UpdateRegion(x, y, w, h);
}

void ETerrainTool::SetBatchUpdate(bool on) {
  if (on == m_batchUpdate) return;
  // Cleared before UpdateRegion runs below, which would otherwise defer the rectangle again
  // instead of uploading it.
  m_batchUpdate = on;
  if (!on && m_deferred[0] >= 0) {
    const int x0 = m_deferred[0], y0 = m_deferred[1];
    const int x1 = m_deferred[2], y1 = m_deferred[3];
    m_deferred[0] = m_deferred[1] = m_deferred[2] = m_deferred[3] = -1;
    UpdateRegion(x0, y0, x1 - x0, y1 - y0);
  }
  m_deferred[0] = m_deferred[1] = m_deferred[2] = m_deferred[3] = -1;
}

void ETerrainTool::RefreshDetailPolygons() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_extentX == INT_MAX) return;
  const int width = scene->GetHeightmapWidth();
  const int height = scene->GetHeightmapHeight();
  if (width <= 0 || height <= 0) return;
  const OstVector_cl centre =
      terrain_samples::SampleRectCentre(m_extentX, m_extentY, m_extentW, m_extentH, width, height);
  // Half the longer side in world units: 64 of 512 samples gives a sixteenth of kMapSize.
  const float radius = static_cast<float>(std::max(m_extentW, m_extentH)) /
                       static_cast<float>(std::max(width, height)) * terrain_samples::kMapSize *
                       0.5f;
  const EScene::ActorMap* polygons = scene->GetActorMap(ACTOR_DETAILPOLYGON);
  if (polygons == nullptr) return;
  for (auto* node = polygons->GetFirst(); node != nullptr; node = polygons->GetNext(node)) {
    auto* polygon = dynamic_cast<EDetailPolygon*>(node->GetValue());
    if (polygon == nullptr) continue;
    const EPolygon& outline = polygon->GetOutline();
    if (outline.GetNumPoints() == 0) continue;
    const OstVector_cl c = outline.GetCenter();
    const float own = (outline.GetBoundsMax() - c).GetLength();
    const float dx = c.x - centre.x;
    const float dy = c.y - centre.y;
    // Compares two circles in plan, so it may also take in a polygon that only comes close. With
    // own 30 and radius 20, a distance of 45 updates the mesh and 60 does not.
    if (own + radius >= std::sqrt(dx * dx + dy * dy)) polygon->UpdateMesh();
  }
}

bool ETerrainTool::IsEditable(int x, int y) const {
  return m_dialog->IsEditable(x, y);
}

bool ETerrainTool::IsMasksPressed() const {
  return m_dialog->IsMasksPressed();
}

int ETerrainTool::GetBrush() const {
  return m_dialog->GetBrushIndex();
}

// Gives null while the dialog has no brush.
const char* ETerrainTool::GetBrushTexture() const {
  const ETerrainBrush* brush = m_dialog->GetBrush();
  return brush != nullptr ? brush->path.GetText() : nullptr;
}

int ETerrainTool::GetTerrainMode() const {
  return m_dialog->GetMode();
}

int ETerrainTool::GetBrushSize() const {
  return m_dialog->GetSize();
}

void ETerrainTool::SetTerrainMode(int mode) {
  m_dialog->SetMode(mode);
}

void ETerrainTool::SetBrushStrength(int strength) {
  m_dialog->SetStrength(strength);
}

void ETerrainTool::SetBrushSize(int size) {
  m_dialog->SetSize(size);
}

bool ETerrainTool::SetBrush(const char* name) {
  return m_dialog->SetBrush(name);
}

// Does all that UpdateRegion does, upload and mesh included, not just the placing of objects.
void ETerrainTool::ReplaceObjects(int x, int y, int w, int h) {
  UpdateRegion(x, y, w, h);
}
