/*
 * Shows a prototype at a fixed, remote spot in the world and lets the mouse edit its current fire
 * child. Render places the model, aims the camera, draws the helpers, advances the emitters, takes
 * the picture and hides everything again. Mouse events go from HandleEvent to the button and move
 * handlers, and each drag step is measured from the pick or pointer position stored by the one
 * before. SmutRaysOf builds the ray frame used both by UpdateSmutExtents, which finds the range of
 * lines that hit, and by ComputeSmutPatches, which turns that range into a grid. Radius markers
 * and extents are matched to the fire children by index, so markers must be rebuilt after a child
 * is added or removed.
 */
#include "editor/prototypes/EFireChildView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/draw/ERadiusMarker.h"
#include "gfx/draw/GFX2D.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/texture/OstTextureManager.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/desktop/XInputSource.h"

namespace {

// Stored positions are relative to the prototype, and adding this gives the world position. Near
// 50000 a float moves in steps of about 0.004, which limits how exact positions read back from the
// world can be.
const OstVector_cl kFireChildOrigin(50000.0f, 50000.0f, 0.0f);
// Degrees per radian, 180 / pi.
constexpr float kFireChildDegrees = 57.2957763671875f;
// Serves as both the starting best distance and the coordinates of a missed sample. Such a sample
// lies about 1.7e10 away, beyond the limit, so it can never be chosen.
constexpr float kFireChildMiss = 1.0e10f;
constexpr uint32_t kFireChildAllBits = 0xffffffffu;

bool IsFireChildKeyHeld(int key) {
  XInputSource* source = XGetInputSource();
  return source != nullptr && source->IsKeyDown(key);
}

// v / |v|, or zero for a vector without a length.
OstVector_cl FireChildUnit(const OstVector_cl& v) {
  const float length = std::sqrt(v.Dot(v));
  // Written as a negated test so that a NaN length is caught too; an overflowed one fails the
  // finite test.
  if (!(length > 0.0f) || !std::isfinite(length)) return OstVector_cl(0.0f, 0.0f, 0.0f);
  return v * (1.0f / length);
}

// Exact comparison is enough, because FireChildUnit returns true zeros when it has no direction to
// give.
bool IsFireChildZero(const OstVector_cl& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Returns a reference, so the caller changes the angle in place. Any index other than 0 and 1
// means z.
float& FireChildAngle(OstVector_cl& angles, int index) {
  return index == 0 ? angles.x : index == 1 ? angles.y : angles.z;
}

// The nearest hit of the segment; false for none.
bool TraceFireChildSegment(const OstVector_cl& a, const OstVector_cl& b, uint32_t worldMask,
                           OstTraceLineInfo_t& info) {
  // A return of 0 means the line was blocked, so a hit gives true. Only then do callers read info.
  return Ostra::CollisionToolkit.TraceLine(a, b, worldMask, kFireChildAllBits, nullptr, nullptr,
                                           &info, 0) == 0;
}

// The cell's raw floats: position, normal, texture coordinates.
void PutSmutCell(SmutCell& cell, const OstVector_cl& p, const OstVector_cl& n, float u, float v) {
  // Eight floats fill 32 bytes: position at 0, normal at 12, texture coordinates at 24.
  // SmutCellPosition and SetSmutCellNormal depend on these offsets.
  const float values[8] = {p.x, p.y, p.z, n.x, n.y, n.z, u, v};
  std::memcpy(cell.bytes, values, sizeof values);
}

OstVector_cl SmutCellPosition(const SmutCell& cell) {
  float values[3];
  std::memcpy(values, cell.bytes, sizeof values);
  return OstVector_cl(values[0], values[1], values[2]);
}

void SetSmutCellNormal(SmutCell& cell, const OstVector_cl& n) {
  const float values[3] = {n.x, n.y, n.z};
  // Skips the three position floats, 3 * 4 = 12 bytes.
  std::memcpy(cell.bytes + 12, values, sizeof values);
}

// The box spanned by two points.
OstBoundingBox_cl FireChildSpan(const OstVector_cl& a, const OstVector_cl& b) {
  // Sorts each axis on its own, so the two points may come in any order.
  return OstBoundingBox_cl(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z),
                           std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

}  // namespace

EFireChildView::EFireChildView(int x, int y, int width, int height, const char* caption)
    : EPreviewView(x, y, width, height, caption != nullptr ? caption : "", kTexture) {}

// Markers and emitters are destroyed explicitly because the manager and the marker objects hold
// resources of their own. The prototype reference taken by SetPrototype goes last.
EFireChildView::~EFireChildView() {
  DestroyRadiusMarkers();
  DestroyCurrentEmitters();
  DestroyAllEmitters();
  m_set.Clear();
  if (m_prototype != nullptr) m_prototype->Release();
  m_prototype = nullptr;
}

const OstVector_cl& EFireChildView::Origin() {
  return kFireChildOrigin;
}

EFireChildInfo* EFireChildView::CurrentInfo() const {
  return m_current != nullptr ? m_current->GetInfo() : nullptr;
}

// Null means the mode has no effects, and callers then do nothing.
std::vector<EFireEffectEntry>* EFireChildView::ModeEffects(EFireChildInfo& child) const {
  if (m_editMode == kSmallEffectMode) return &child.smallFires;
  if (m_editMode == kLargeEffectMode) return &child.largeFires;
  return nullptr;
}

// For a child at (100, 0, 0) and an offset of (10, 0, 0), the x coordinate is 50110 when linked
// and 50010 when unlinked.
OstVector_cl EFireChildView::EffectPoint(const EFireChildInfo& child,
                                         const EFireEffectEntry& effect) {
  return child.unlink ? kFireChildOrigin + effect.position
                      : kFireChildOrigin + child.position + effect.position;
}

// AddRef precedes Release so that setting the same prototype again cannot destroy it. Null empties
// the view, and the markers are rebuilt in either case because they belong to the previous
// children.
void EFireChildView::SetPrototype(EPrototype* prototype) {
  // The view keeps what it shows alive while it shows it.
  if (prototype != nullptr) prototype->AddRef();
  // Has to run while m_prototype is still the old one and alive: in an effect mode it walks that
  // prototype's fire children to start their effects.
  SetCurrentChild(nullptr);
  m_currentEffect = nullptr;
  if (m_prototype != nullptr) m_prototype->Release();
  m_prototype = prototype;
  if (prototype != nullptr) {
    m_set.Build(prototype, true);
    m_set.SetBurnState(1);
    if (prototype->type == kOpenHouseKind) {
      // The cast gives null if the object is not a house, and a house may have no ceiling; the set
      // is then left as it is.
      if (auto* house = dynamic_cast<EHousePrototype*>(prototype); house && house->ceiling)
        m_set.SetChildVisible(house->ceiling.get(), false);
    }
  } else {
    m_set.Clear();
  }
  // The extents are indexed by fire child, so those of the old prototype would be wrong for the
  // new one. The next scan sizes them again.
  m_lower.clear();
  m_upper.clear();
  RebuildRadiusMarkers();
  ResetCamera();
}

// The old child's emitters go before the pointer changes. With no child selected, an effect mode
// plays the effects of all children. For a selected child nothing starts here; that is left to
// RefreshEffects.
void EFireChildView::SetCurrentChild(EPrototypeFireChildSlot* slot) {
  DestroyCurrentEmitters();
  m_current = slot;
  DestroyAllEmitters();
  if (slot == nullptr && (m_editMode == kSmallEffectMode || m_editMode == kLargeEffectMode))
    StartAllEffects();
}

// Emitters of the previous mode are dropped first, because StartAllEffects does nothing while
// m_allEmitters still has entries.
void EFireChildView::SetEditMode(int mode) {
  m_editMode = mode;
  DestroyAllEmitters();
  if (m_current == nullptr && (mode == kSmallEffectMode || mode == kLargeEffectMode))
    StartAllEffects();
}

void EFireChildView::SetBurnState(int state) {
  m_set.SetBurnState(state);
}

// Works on the set built by SetPrototype, so it must be called after that, as the editor's Open
// does.
void EFireChildView::SetChildrenVisible(bool visible) {
  if (m_prototype == nullptr) return;
  for (const auto& child : m_prototype->children) m_set.SetChildVisible(child.get(), visible);
}

// Destroys and recreates instead of updating, since the effect name is used only when an emitter
// is created.
void EFireChildView::RefreshEffects() {
  DestroyCurrentEmitters();
  StartCurrentEffects();
  if (m_current == nullptr) {
    DestroyAllEmitters();
    if (m_editMode == kSmallEffectMode || m_editMode == kLargeEffectMode) StartAllEffects();
  }
}

// Appends to out without clearing it, so one vector can gather several children. An effect the
// manager cannot create is left out. The emitters must later go back to the manager through
// DestroyEffect.
void EFireChildView::StartEffects(EFireChildInfo& child, std::vector<ParticleEffect*>& out) {
  std::vector<EFireEffectEntry>* effects = ModeEffects(child);
  if (effects == nullptr) return;
  ParticleManager* particles = ParticleManager::GetInstance();
  for (const EFireEffectEntry& effect : *effects) {
    ParticleEffect* emitter = particles->CreateEffect(effect.effect.GetText());
    if (emitter == nullptr) continue;
    emitter->SetPosition(EffectPoint(child, effect));
    emitter->SetOrientation(effect.rotation);
    out.push_back(emitter);
  }
}

void EFireChildView::StartCurrentEffects() {
  EFireChildInfo* child = CurrentInfo();
  if (child == nullptr) return;
  if (!m_currentEmitters.empty()) DestroyCurrentEmitters();
  StartEffects(*child, m_currentEmitters);
}

void EFireChildView::StartAllEffects() {
  // Already running effects are kept, so a caller that wants a restart must destroy them first.
  if (!m_allEmitters.empty()) return;
  if (m_prototype == nullptr) {
    DestroyAllEmitters();
    return;
  }
  for (const auto& slot : m_prototype->fireChildren) {
    if (slot->GetInfo() != nullptr) StartEffects(*slot->GetInfo(), m_allEmitters);
  }
}

// Emitters are returned to the manager that made them, not deleted. The early return avoids asking
// for the manager when there is nothing to destroy.
void EFireChildView::DestroyCurrentEmitters() {
  if (m_currentEmitters.empty()) return;
  ParticleManager* particles = ParticleManager::GetInstance();
  for (ParticleEffect* emitter : m_currentEmitters) particles->DestroyEffect(emitter);
  m_currentEmitters.clear();
}

void EFireChildView::DestroyAllEmitters() {
  if (m_allEmitters.empty()) return;
  ParticleManager* particles = ParticleManager::GetInstance();
  for (ParticleEffect* emitter : m_allEmitters) particles->DestroyEffect(emitter);
  m_allEmitters.clear();
}

void EFireChildView::DestroyRadiusMarkers() {
  for (auto& marker : m_markers) marker->Destroy();
  m_markers.clear();
}

// Also destroys the current child's emitters, so a caller that still wants them must start them
// again, which the editor does through FillEffectList.
void EFireChildView::RebuildRadiusMarkers() {
  DestroyRadiusMarkers();
  DestroyCurrentEmitters();
  if (m_prototype == nullptr) return;
  for (const auto& slot : m_prototype->fireChildren) {
    // A slot without info gets a marker as well, left uncreated, so that marker i goes on
    // belonging to fire child i.
    auto marker = std::make_unique<ERadiusMarker>();
    if (const EFireChildInfo* child = slot->GetInfo()) {
      marker->Create(kFireChildOrigin + child->position, child->innerRadius, child->outerRadius,
                     kMarkerSegments);
    }
    // Markers stay hidden outside Render, which shows the ones it needs and hides them again at
    // its end.
    if (ERadiusMarkerObject* object = marker->GetMeshBufferObject()) object->SetVisible(false);
    m_markers.push_back(std::move(marker));
  }
}

void EFireChildView::SetMarkersVisible(bool visible) {
  for (auto& marker : m_markers) {
    if (ERadiusMarkerObject* object = marker->GetMeshBufferObject()) object->SetVisible(visible);
  }
}

// Moves the existing marker and emitters instead of recreating them, so running effects are not
// restarted during a drag. Only the current child has emitters of its own, and other slots stop
// after the marker.
void EFireChildView::PlaceEmitters(EPrototypeFireChildSlot* slot) {
  if (m_prototype == nullptr || slot == nullptr || slot->GetInfo() == nullptr) return;
  EFireChildInfo& child = *slot->GetInfo();
  for (size_t i = 0; i < m_prototype->fireChildren.size() && i < m_markers.size(); ++i) {
    if (m_prototype->fireChildren[i].get() != slot) continue;
    m_markers[i]->SetCenter(kFireChildOrigin + child.position);
    m_markers[i]->SetInnerRadius(child.innerRadius);
    m_markers[i]->SetOuterRadius(child.outerRadius);
  }
  if (slot != m_current || m_currentEmitters.empty()) return;
  const std::vector<EFireEffectEntry>* effects = ModeEffects(child);
  if (effects == nullptr) return;
  for (size_t j = 0; j < m_currentEmitters.size() && j < effects->size(); ++j) {
    m_currentEmitters[j]->SetPosition(EffectPoint(child, (*effects)[j]));
    m_currentEmitters[j]->SetOrientation((*effects)[j].rotation);
  }
}

// Draws a box 20 units wide, a 20-unit line along the effect's own z axis and a bar across it
// along its x axis, so the rotation can be read from the picture. Without rotation the line runs
// from p to p + (0, 0, 20).
void EFireChildView::DrawEffectGizmo() const {
  const EFireChildInfo* child = CurrentInfo();
  if (child == nullptr || m_currentEffect == nullptr) return;
  if (m_editMode != kSmallEffectMode && m_editMode != kLargeEffectMode) return;
  const OstVector_cl p = EffectPoint(*child, *m_currentEffect);
  OstMatrix3x3_cl r;
  Ostra::Math.EulerToMatrix(m_currentEffect->rotation.x, m_currentEffect->rotation.y,
                            m_currentEffect->rotation.z, r);
  const OstVector_cl ten(10.0f, 10.0f, 10.0f);
  Ostra::Game.DrawSimpleBox(p - ten, p + ten, 0, 0, 255, 1.0f);
  Ostra::Game.DrawSingleLine(p, p + r * OstVector_cl(0.0f, 0.0f, 20.0f), 0, 0, 255, 2.0f);
  const OstVector_cl side = r * OstVector_cl(10.0f, 0.0f, 0.0f);
  Ostra::Game.DrawSingleLine(p + side, p - side, 0, 0, 255, 1.0f);
}

void EFireChildView::Render() {
  if (!IsVisible() || m_set.GetMainEntity() == nullptr) return;
  // 1. The camera on the set's box.
  const OstBoundingBox_cl box = m_set.GetBoundingBox();
  const float dx = box.maxX - box.minX;
  const float dy = box.maxY - box.minY;
  const float dz = box.maxZ - box.minZ;
  // The distance is one and a half times the box's diagonal: a box of 300 by 400 by 0 has a
  // diagonal of 500 and gives 750.
  SetBaseDistance(1.5f * std::sqrt(dx * dx + dy * dy + dz * dz));
  // The set's box is relative to the set, so the origin is added to the centre.
  SetTarget(OstVector_cl((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                         (box.minZ + box.maxZ) * 0.5f) +
            kFireChildOrigin);
  // 2. The set at the origin; 3. the markers.
  m_set.Show(kFireChildOrigin);
  // A selected child shows only its own marker. With none selected, all markers appear, but only
  // in child mode.
  if (m_current != nullptr && m_prototype != nullptr) {
    for (size_t i = 0; i < m_prototype->fireChildren.size() && i < m_markers.size(); ++i) {
      if (m_prototype->fireChildren[i].get() != m_current) continue;
      if (ERadiusMarkerObject* object = m_markers[i]->GetMeshBufferObject())
        object->SetVisible(true);
    }
  } else if (m_editMode == kChildMode) {
    SetMarkersVisible(true);
  }
  // 4. The effect gizmo; 5. the scan.
  DrawEffectGizmo();
  // The scan traces against the model, so it has to come after Show. The range test relies on the
  // smut mode following the two effect modes in number.
  if (m_editMode >= kSmallEffectMode && m_editMode <= kSmutMode && m_current != nullptr)
    UpdateSmutExtents();
  // 6. The emitters advance as seen from the preview camera.
  if (!m_currentEmitters.empty() || !m_allEmitters.empty()) {
    // The global camera takes the preview's rotation only for the updates and gets its own back
    // afterwards. If setting it dropped the entity it was attached to, the entity is attached
    // again.
    OstBaseEntity_cl* entity = Ostra::Camera.GetEntity();
    const OstMatrix3x3_cl rotation = Ostra::Camera.GetRotationMatrix();
    const OstVector_cl position = Ostra::Camera.GetPosition();
    Ostra::Camera.Set(GetCameraMatrix(), position);
    for (ParticleEffect* emitter : m_currentEmitters) emitter->Update();
    for (ParticleEffect* emitter : m_allEmitters) emitter->Update();
    Ostra::Camera.Set(rotation, position);
    if (Ostra::Camera.GetEntity() == nullptr && entity != nullptr)
      Ostra::Camera.AttachToEntity(entity, OstVector_cl(0.0f, 0.0f, 0.0f), nullptr);
  }
  // 7. The picture, then everything hidden again.
  RenderFromScreen();
  // The model and markers must not stay in the world after the picture is taken, so they are
  // visible only during this call.
  m_set.Hide();
  SetMarkersVisible(false);
}

// Builds the frame of a child's rays: f points from the target to the centre, s1 and s2 span the
// plane across it, and n is the line count. With the centre 200 above the target, f is (0, 0, 1),
// p1 lies 300 above the centre and p2 500 below it, which is 300 beyond the target. Callers must
// check valid first.
EFireChildSmutRays EFireChildView::SmutRaysOf(const EFireChildInfo& child) {
  EFireChildSmutRays rays;
  const OstVector_cl d = child.smutCentre - child.smutTarget;
  const float length = std::sqrt(d.Dot(d));
  // A centre on the target gives no direction: no rays at all.
  if (!(length > 0.0f) || !std::isfinite(length)) return rays;
  rays.f = d * (1.0f / length);
  const OstVector_cl a = kFireChildOrigin + child.smutCentre;
  rays.p1 = a + rays.f * (length + 100.0f);
  rays.p2 = a - rays.f * (2.0f * length + 100.0f);
  // Rays along x have no side from the x axis: the y axis stands in.
  OstVector_cl side = OstVector_cl(1.0f, 0.0f, 0.0f).Cross(rays.f);
  // Without this the cross product would be almost zero and s1 would have no direction.
  if (std::sqrt(side.Dot(side)) < 1.0e-6f) side = OstVector_cl(0.0f, 1.0f, 0.0f).Cross(rays.f);
  rays.s1 = FireChildUnit(side);
  rays.s2 = FireChildUnit(rays.f.Cross(rays.s1));
  // The cast drops the fraction, so a radius smaller than one spacing gives no lines.
  rays.n = std::min(kMaxLines, static_cast<int>(child.rayRadius / kRaySpacing));
  // Subtracting h centres the lines on the axis: with n = 10 the index runs from 0 - 5 = -5
  // upwards.
  rays.h = static_cast<float>(rays.n) / 2.0f;
  rays.valid = true;
  return rays;
}

// Stores for each fire child the first diagonal line that hits and one past the last. Both stay 0
// when the child has no info, no direction, too few lines or no hit, so the width is 0. The model
// must be standing at the origin. It also draws the helper lines and boxes as it goes.
void EFireChildView::UpdateSmutExtents() {
  if (m_prototype == nullptr) return;
  const size_t count = m_prototype->fireChildren.size();
  m_lower.assign(count, 0);
  m_upper.assign(count, 0);
  if (EPreviewMainEntity* main = m_set.GetMainEntity()) {
    if (OstBaseEntity_cl* entity = main->GetEntity()) entity->SetTraceAccuracy(7);
  }
  for (size_t c = 0; c < count; ++c) {
    const EPrototypeFireChildSlot* slot = m_prototype->fireChildren[c].get();
    const EFireChildInfo* child = slot->GetInfo();
    if (child == nullptr) continue;
    const bool current = slot == m_current;
    const EFireChildSmutRays rays = SmutRaysOf(*child);
    if (!rays.valid) continue;
    // 1. The axis; 2. too few lines.
    if (current) Ostra::Game.DrawSingleLine(rays.p1, rays.p2, 255, 255, 0, 1.0f);
    // A grid needs at least three lines each way, and fewer are not worth tracing.
    if (rays.n < 3) continue;
    // 3. The first line of the diagonal that hits, from below.
    const OstVector_cl diagonal = rays.s1 + rays.s2;
    OstVector_cl hit1(0.0f, 0.0f, 0.0f);
    OstVector_cl hit2(0.0f, 0.0f, 0.0f);
    OstTraceLineInfo_t info;
    // Stepping along s1 and s2 together lets one pass bound rows and columns alike, which is why
    // ComputeSmutPatches uses the same lower index for both.
    for (int i = 0; i < rays.n; ++i) {
      const OstVector_cl offset = diagonal * (kRaySpacing * (static_cast<float>(i) - rays.h));
      if (!TraceFireChildSegment(rays.p1 + offset, rays.p2 + offset, kFireChildAllBits, info))
        continue;
      m_lower[c] = i;
      // The point is pulled 24 units back toward the source, so the box stands clear of the
      // surface.
      hit1 = info.touchPoint + rays.f * 24.0f;
      if (current) Ostra::Game.DrawSingleLine(rays.p1 + offset, rays.p2 + offset, 255, 0, 0, 1.0f);
      break;
    }
    // 4. The last one, from above.
    for (int i = rays.n; i >= 1; --i) {
      const OstVector_cl offset = diagonal * (kRaySpacing * (static_cast<float>(i) - rays.h));
      if (!TraceFireChildSegment(rays.p1 + offset, rays.p2 + offset, 0u, info)) continue;
      m_upper[c] = i + 1;
      hit2 = info.touchPoint + rays.f * 24.0f;
      if (current) Ostra::Game.DrawSingleLine(rays.p1 + offset, rays.p2 + offset, 0, 255, 0, 1.0f);
      break;
    }
    // 5. The boxes.
    const OstBoundingBox_cl span = FireChildSpan(hit1, hit2);
    // The centre and target boxes appear only for the current child in smut mode, where they can
    // be dragged; otherwise just the span is drawn.
    if (current && m_editMode == kSmutMode) {
      Ostra::Game.DrawBoundingBox(span, 0, 0, 255, 1.0f);
      const OstVector_cl twenty(20.0f, 20.0f, 20.0f);
      const OstVector_cl centre = kFireChildOrigin + child->smutCentre;
      const OstVector_cl target = kFireChildOrigin + child->smutTarget;
      Ostra::Game.DrawBoundingBox(FireChildSpan(centre - twenty, centre + twenty), 255, 255, 0,
                                  1.0f);
      Ostra::Game.DrawBoundingBox(FireChildSpan(target - twenty, target + twenty), 255, 0, 255,
                                  1.0f);
    } else {
      Ostra::Game.DrawBoundingBox(span, 255, 255, 255, 1.0f);
    }
  }
}

// Samples the model through each child's rays into a square grid of positions, normals and texture
// coordinates, and gives the grid to the child. A child whose rays find too little has its old
// grid removed. The model is hidden again at the end, whatever its state before.
void EFireChildView::ComputeSmutPatches() {
  if (m_prototype == nullptr) return;
  // 1. The model at the origin, then the scan: without a frame rendered
  // since the prototype came, the model stands elsewhere and the scan would
  // find nothing.
  m_set.Show(kFireChildOrigin);
  UpdateSmutExtents();
  EPreviewMainEntity* main = m_set.GetMainEntity();
  const OstBaseEntity_cl* mainEntity = main != nullptr ? main->GetEntity() : nullptr;
  // For an open house a hit on any object counts. For other kinds only hits on the main model do,
  // and a ray stopped by something else is a miss.
  const bool anyHit = m_prototype->type == kOpenHouseKind;
  for (size_t c = 0; c < m_prototype->fireChildren.size(); ++c) {
    EFireChildInfo* child = m_prototype->fireChildren[c]->GetInfo();
    if (child == nullptr) continue;
    const EFireChildSmutRays rays = SmutRaysOf(*child);
    // 2. The size: at least three lines hit, at most 31 kept.
    int d = c < m_lower.size() ? m_upper[c] - m_lower[c] : 0;
    if (!rays.valid || d < 3) {
      child->SetSmutData(nullptr, 0, 0);
      continue;
    }
    // With 31 lines the extents can run from 0 to 32, one more than fits; the cut drops lines at
    // the upper end, since lower stays.
    d = std::min(d, kMaxLines);
    const int lower = m_lower[c];
    // Row-major, so cell (r, col) is at r * d + col. The array is owned here until SetSmutData
    // takes it at the end of this pass, so nothing in between may leave the loop early.
    auto* cells = new SmutCell[static_cast<size_t>(d) * d];
    // 3.-4. Each cell from its nearest sample.
    bool anyHitCell = false;
    // Holds the last cell that hit. A later cell without a hit repeats it, which leaves no holes
    // in the grid; cells before the first hit are zero.
    OstVector_cl lastPosition(0.0f, 0.0f, 0.0f);
    float lastU = 0.0f, lastV = 0.0f;
    OstTraceLineInfo_t info;
    for (int r = 0; r < d; ++r) {
      const float a = static_cast<float>(lower + r) - rays.h;
      // Inner cells sample four steps in each direction, 16 rays in all; cells on an edge take 4
      // and corners 1. The outline therefore stays exactly on the grid lines.
      const int tCount = (r > 0 && r < d - 1) ? 4 : 1;
      for (int col = 0; col < d; ++col) {
        const float b = static_cast<float>(lower + col) - rays.h;
        const int sCount = (col > 0 && col < d - 1) ? 4 : 1;
        // Inner points are lifted 18 units off the surface toward the source, while the border
        // stays closer at 6.
        const float pullBack = (tCount == 4 && sCount == 4) ? 18.0f : 6.0f;
        float best = kFireChildMiss;
        bool taken = false;
        OstVector_cl point(0.0f, 0.0f, 0.0f);
        float u = 0.0f, v = 0.0f;
        for (int t = 0; t < tCount; ++t) {
          for (int s = 0; s < sCount; ++s) {
            const OstVector_cl offset =
                rays.s1 * (kRaySpacing * (a + static_cast<float>(t) / 4.0f)) +
                rays.s2 * (kRaySpacing * (b + static_cast<float>(s) / 4.0f));
            OstVector_cl sample(kFireChildMiss, kFireChildMiss, kFireChildMiss);
            // A miss, or a hit on the wrong object, leaves sample at its far value, and the
            // distance test below then rejects it.
            if (TraceFireChildSegment(rays.p1 + offset, rays.p2 + offset, 0u, info) &&
                (anyHit || (mainEntity != nullptr && info.hitEntity == mainEntity)))
              sample = info.touchPoint + rays.f * pullBack;
            const OstVector_cl away = sample - rays.p1;
            const float distance = std::sqrt(away.Dot(away));
            // The sample closest to the source wins, so the cell follows the foremost surface
            // among its rays.
            if (distance < best) {
              best = distance;
              taken = true;
              point = sample;
              // The coordinates follow the chosen sample, not the cell's corner: with d = 5,
              // column 2 and s = 1, u is 2.25 / 4 = 0.5625. The last column has only s = 0, so u
              // ends exactly at 1, and d of at least 3 keeps the divisor above zero.
              u = (static_cast<float>(s) / 4.0f + static_cast<float>(col)) /
                  static_cast<float>(d - 1);
              v = (static_cast<float>(t) / 4.0f + static_cast<float>(r)) /
                  static_cast<float>(d - 1);
            }
          }
        }
        if (taken) {
          // Grid positions are stored relative to the prototype, so the preview's origin is taken
          // off again.
          lastPosition = point - kFireChildOrigin;
          lastU = u;
          lastV = v;
          anyHitCell = true;
        }
        const OstVector_cl zero(0.0f, 0.0f, 0.0f);
        PutSmutCell(cells[static_cast<size_t>(r) * d + col], anyHitCell ? lastPosition : zero, zero,
                    anyHitCell ? lastU : 0.0f, anyHitCell ? lastV : 0.0f);
      }
    }
    // 5. The normals from the neighbours; one that cannot be made (cells
    // that repeat a hit) faces the rays' source.
    auto at = [cells, d](int r, int col) {
      return SmutCellPosition(cells[static_cast<size_t>(r) * d + col]);
    };
    // A second pass, because each normal needs neighbours that the first pass may not have written
    // yet.
    for (int r = 0; r < d; ++r) {
      for (int col = 0; col < d; ++col) {
        const OstVector_cl p = at(r, col);
        OstVector_cl n;
        const bool lastRow = r == d - 1;
        const bool lastCol = col == d - 1;
        // The last row and column have no next neighbour and use the previous one. The order of
        // each cross product is chosen to match: on a flat patch across the rays all four cases
        // give f, so the normals face the source everywhere.
        if (!lastRow && !lastCol) {
          n = (at(r + 1, col) - p).Cross(at(r, col + 1) - p);
        } else if (lastCol && !lastRow) {
          n = (at(r, col - 1) - p).Cross(at(r + 1, col) - p);
        } else if (lastRow && !lastCol) {
          n = (at(r, col + 1) - p).Cross(at(r - 1, col) - p);
        } else {
          n = (at(r - 1, col) - p).Cross(at(r, col - 1) - p);
        }
        n = FireChildUnit(n);
        if (IsFireChildZero(n)) n = rays.f;
        SetSmutCellNormal(cells[static_cast<size_t>(r) * d + col], n);
      }
    }
    // 6. The child owns the grid.
    child->SetSmutData(cells, d, d);
  }
  // 7.
  m_set.Hide();
}

void EFireChildView::Draw() {
  // The square texture cropped to the view's aspect, flipped.
  DrawCropped();
}

// --- Mouse tools ---

bool EFireChildView::Pick(float mx, float my, const OstVector_cl& handle) {
  // Intersects the pointer's ray with the camera-facing plane through the handle. The hit becomes
  // the anchor for the next drag step; on failure the old anchor stays.
  OstVector_cl hit;
  if (!PickOnFacingPlane(mx, my, handle, hit)) return false;
  m_lastPick = hit;
  return true;
}

// Turns a pointer movement in the facing plane into one along the ground, at half size. Sideways
// movement stays sideways and the up part becomes forward. Looking along (1, 0, -1), a delta of
// (1, 0, 1) has an up part of 1.41 and moves the point 0.71 forward. The new hit replaces the
// anchor, so each step counts once.
OstVector_cl EFireChildView::HorizontalStep(const OstVector_cl& hit) {
  const OstVector_cl delta = hit - m_lastPick;
  m_lastPick = hit;
  const OstVector_cl dir = GetLookAt() - GetCameraPosition();
  const OstVector_cl side = FireChildUnit(OstVector_cl(dir.y, -dir.x, 0.0f));
  const OstVector_cl fwd = FireChildUnit(OstVector_cl(dir.x, dir.y, 0.0f));
  OstVector_cl up = FireChildUnit(dir.Cross(side));
  // Turns up so that its horizontal part points away from the camera, in line with fwd.
  if (dir.z < 0.0f) up = up * -1.0f;
  return side * (0.5f * side.Dot(delta)) + fwd * (0.5f * up.Dot(delta));
}

// Changes point, which is relative to the origin, and only when the pick succeeds. A vertical drag
// touches z alone, at half size: a hit 8 units higher raises the point by 4.
bool EFireChildView::MovePoint(float mx, float my, OstVector_cl& point, bool vertical) {
  OstVector_cl hit;
  if (!PickOnFacingPlane(mx, my, point + kFireChildOrigin, hit)) return false;
  if (vertical) {
    point.z += 0.5f * (hit.z - m_lastPick.z);
    m_lastPick = hit;
  } else {
    point = point + HorizontalStep(hit);
  }
  return true;
}

// Sets the anchor from which MovePoint measures. The handle must be the point that OnMove will
// drag, so Shift chooses between target and centre here as it does there.
bool EFireChildView::OnLeftDown(float mx, float my) {
  EFireChildInfo* child = CurrentInfo();
  if (child == nullptr) return true;
  if (m_editMode == kChildMode) {
    Pick(mx, my, kFireChildOrigin + child->position);
  } else if (m_editMode == kSmutMode) {
    Pick(
        mx, my,
        kFireChildOrigin + (IsFireChildKeyHeld(kShiftKey) ? child->smutTarget : child->smutCentre));
  } else if (m_currentEffect != nullptr) {
    Pick(mx, my, kFireChildOrigin + m_currentEffect->position);
  }
  return true;
}

// Shift turns about x, Ctrl about y and neither about z; with both held, Shift wins.
int EFireChildView::TurnAxis() const {
  if (IsFireChildKeyHeld(kShiftKey)) return 0;
  if (IsFireChildKeyHeld(kCtrlKey)) return 1;
  return 2;
}

// Finds where the pointer's ray crosses the plane through q at right angles to the axis. A ray
// almost parallel to that plane has no usable crossing and gives false.
bool EFireChildView::TurnCrossing(float mx, float my, int axis, OstVector_cl& out) const {
  const EFireChildInfo* child = CurrentInfo();
  if (child == nullptr || m_currentEffect == nullptr) return false;
  const OstVector_cl n(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
  const OstVector_cl q = kFireChildOrigin + child->position + m_currentEffect->position;
  const OstVector_cl r = GetViewRay(mx, my);
  const float along = r.Dot(n);
  if (std::fabs(along) < 0.001f) return false;
  const OstVector_cl camera = GetCameraPosition();
  // Example for the z axis: with the camera 100 above q and r.z at -0.5, the factor is -100 / -0.5
  // = 200 lengths of r.
  out = camera + r * ((q - camera).Dot(n) / along);
  return true;
}

// Adds the angle swept around q since the last accepted crossing. It needs a start set by
// OnRightDown, which HandleEvent clears when the button is released.
void EFireChildView::TurnEffect(float mx, float my, int axis) {
  EFireChildInfo* child = CurrentInfo();
  OstVector_cl h;
  if (!m_turnStarted || !TurnCrossing(mx, my, axis, h)) return;
  const OstVector_cl n(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
  const OstVector_cl q = kFireChildOrigin + child->position + m_currentEffect->position;
  const OstVector_cl a = FireChildUnit(m_turnStart - q);
  const OstVector_cl b = FireChildUnit(h - q);
  // Rounding can push the product of two unit vectors just past 1, where acos would give NaN.
  float angle = std::acos(std::clamp(a.Dot(b), -1.0f, 1.0f));
  // Less than about 0.57 degrees is not applied yet. m_turnStart stays where it was, so a slow
  // turn adds up until it counts.
  if (angle < 0.01f) return;
  if (a.Cross(b).Dot(n) < 0.0f) angle = -angle;
  // The angles are stored in reverse order of the axes: a turn about z changes rotation.x and one
  // about x changes rotation.z.
  FireChildAngle(m_currentEffect->rotation, 2 - axis) += angle * kFireChildDegrees;
  m_turnStart = h;
  PlaceEmitters(m_current);
}

// The radius follows the change in distance between the child and the pointer's ray, a tenth of it
// at a time: moving from 50 to 80 units away adds 3. Shift changes the inner radius instead of the
// outer.
void EFireChildView::DragRadius(float sx, float sy) {
  EFireChildInfo* child = CurrentInfo();
  const OstVector_cl p = kFireChildOrigin + child->position;
  OstVector_cl a0, b0, a1, b1;
  ScreenToWorldRay(m_lastMouse[0], m_lastMouse[1], a0, b0);
  ScreenToWorldRay(sx, sy, a1, b1);
  const float delta = 0.1f * (DistancePointToLine(p, a1, b1) - DistancePointToLine(p, a0, b0));
  if (IsFireChildKeyHeld(kShiftKey)) {
    child->SetInnerRadius(child->innerRadius + delta);
  } else {
    child->SetOuterRadius(child->outerRadius + delta);
  }
  PlaceEmitters(m_current);
  m_lastMouse[0] = sx;
  m_lastMouse[1] = sy;
}

void EFireChildView::DragRayRadius(float sx, float sy) {
  EFireChildInfo* child = CurrentInfo();
  // Half a unit per pixel, so 10 pixels to the right add 5.
  float r = child->rayRadius + 0.5f * (sx - m_lastMouse[0]);
  // The negated test also replaces a NaN by the minimum.
  if (!(r > kMinRayRadius)) r = kMinRayRadius;
  child->rayRadius = r;
  m_lastMouse[0] = sx;
  m_lastMouse[1] = sy;
  // The event names the radius box as its sender, by which the editor's OnChanged recognises it.
  if (m_radiusReceiver != nullptr)
    m_radiusReceiver->OnEvent(XEvent(XN_CHANGED, m_radiusBox, r, 0.0f));
}

// Effect modes store a crossing to turn from, the others the pointer position. If no crossing is
// found, the turn does not start and the following moves have no effect.
bool EFireChildView::OnRightDown(float mx, float my, float sx, float sy) {
  if (CurrentInfo() == nullptr) return true;
  if (m_editMode == kSmallEffectMode || m_editMode == kLargeEffectMode) {
    OstVector_cl start;
    if (TurnCrossing(mx, my, TurnAxis(), start)) {
      m_turnStart = start;
      m_turnStarted = true;
    }
    return true;
  }
  m_lastMouse[0] = sx;
  m_lastMouse[1] = sy;
  return true;
}

// With both buttons held the left one wins. Modifier keys are read at every move, so pressing Alt
// during a drag switches it between level and vertical.
bool EFireChildView::OnMove(float mx, float my, float sx, float sy, bool left, bool right) {
  EFireChildInfo* child = CurrentInfo();
  if (child == nullptr || (!left && !right)) return true;
  const bool alt = IsFireChildKeyHeld(kAltKey);
  const bool shift = IsFireChildKeyHeld(kShiftKey);
  const bool effects = m_editMode == kSmallEffectMode || m_editMode == kLargeEffectMode;
  if (left) {
    if (m_editMode == kChildMode) {
      // Works on a copy, so the child's position changes only through SetPosition.
      OstVector_cl position = child->position;
      if (MovePoint(mx, my, position, alt)) {
        child->SetPosition(position);
        PlaceEmitters(m_current);
      }
    } else if (effects) {
      if (m_currentEffect != nullptr && MovePoint(mx, my, m_currentEffect->position, alt))
        PlaceEmitters(m_current);
    } else if (m_editMode == kSmutMode) {
      MovePoint(mx, my, shift ? child->smutTarget : child->smutCentre, alt);
    }
    return true;
  }
  if (m_editMode == kChildMode) {
    DragRadius(sx, sy);
  } else if (effects) {
    if (m_currentEffect != nullptr) TurnEffect(mx, my, TurnAxis());
  } else if (m_editMode == kSmutMode) {
    DragRayRadius(sx, sy);
  }
  return true;
}

bool EFireChildView::HandleEvent(const XEvent& event) {
  // The base keeps the held-button bits.
  if (EPreviewView::HandleEvent(event)) return true;
  // Depends on the mouse events being numbered in one run from XE_MOUSEMOVE to XE_RBUTTONUP.
  if (event.type < XE_MOUSEMOVE || event.type > XE_RBUTTONUP) return false;
  if (m_prototype == nullptr || CurrentInfo() == nullptr) return true;
  const float sx = event.a.Float();
  const float sy = event.b.Float();
  // Events carry screen coordinates, and picking wants them relative to the view: 300 with the
  // view at 40 gives 260. The radius drags keep using the screen values.
  const float mx = sx - static_cast<float>(GetX());
  const float my = sy - static_cast<float>(GetY());
  switch (event.type) {
    case XE_LBUTTONDOWN:
      return OnLeftDown(mx, my);
    case XE_RBUTTONDOWN:
      return OnRightDown(mx, my, sx, sy);
    case XE_MOUSEMOVE: {
      const int held = GetMouseButtons();
      return OnMove(mx, my, sx, sy, (held & 1) != 0, (held & 2) != 0);
    }
    default:
      // The remaining mouse events, releases among them, end a turn, so the next one needs a fresh
      // start point.
      m_turnStarted = false;
      return true;
  }
}
