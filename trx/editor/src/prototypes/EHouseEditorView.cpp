/*
 * Previews a house prototype as a set of entities plus a separate jumppad marker, and lets the
 * mouse move and turn the selected part. SetPrototype stores the house and lets Rebuild create the
 * entities. Update then shows them, renders them to the view's texture and hides them again, and
 * Draw puts that texture on screen. m_selected points either at a child in the set or at the
 * marker, and SelectedEntity turns it into the matching entity. Drags write straight into the
 * selected part, while the vertex snap is kept apart in m_snapOffset until the left button is
 * released.
 */
#include "editor/prototypes/EHouseEditorView.h"

#include <cmath>
#include <vector>

#include "editor/preview/EPartDrag.h"
#include "editor/preview/EPreviewEntity.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstBoundingBox.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "xgui/core/XEvent.h"
#include "xgui/desktop/XInputSource.h"

namespace {

// Without an input source each key counts as up.
bool IsHouseViewKeyDown(int key) {
  XInputSource* source = XGetInputSource();
  return source != nullptr && source->IsKeyDown(key);
}

}  // namespace

EHouseEditorView::EHouseEditorView(int x, int y, int width, int height, const char* caption)
    : EPreviewView(x, y, width, height, caption, kTexture) {
  // The marker is made once, when its prototype is found.
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  // With no manager or no such prototype both marker pointers stay null, which is why the other
  // methods test them.
  EPrototype* marker = manager != nullptr ? manager->FindPrototype(kMarkerPrototype) : nullptr;
  if (marker != nullptr) {
    m_marker = std::make_unique<EPrototypeChild>(marker);
    m_markerEntity = std::make_unique<EPreviewChildEntity>(m_marker.get());
    m_markerEntity->SetVisible(false);
  }
}

EHouseEditorView::~EHouseEditorView() {
  // The entity was made from the raw m_marker pointer, so it goes before the child it refers to.
  m_markerEntity.reset();
  m_marker.reset();
  m_set.Clear();
}

void EHouseEditorView::SetPrototype(EHousePrototype* house) {
  m_house = house;
  // The selection belongs to the former house and has to go before Rebuild, which would otherwise
  // try to highlight it.
  m_selected = nullptr;
  m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
  m_jumppadVisible = false;
  // Rebuild returns at once for a null house, so the old entities are cleared here.
  if (house == nullptr) m_set.Clear();
  Rebuild();
  ResetCamera();
}

void EHouseEditorView::Rebuild() {
  if (m_house == nullptr) return;
  m_set.Build(m_house, true);
  if (m_marker != nullptr) {
    // The house's stored target overwrites the marker's pose. A drag changes only m_marker, so the
    // caller must copy it into the house before a Rebuild or it is lost.
    m_marker->SetPosition(m_house->jumppadTargetPosition);
    m_marker->SetRotation(m_house->jumppadTargetRotation);
    m_markerEntity->Rebuild();
    m_markerEntity->SetHighlight(m_selected == m_marker.get());
  }
  if (m_selected != nullptr && m_selected != m_marker.get()) m_set.HighlightChild(m_selected, true);
}

EPreviewEntity* EHouseEditorView::SelectedEntity() const {
  if (m_selected == nullptr) return nullptr;
  // The marker is not part of the set, so it is matched before the set is searched.
  if (m_selected == m_marker.get()) return m_markerEntity.get();
  return m_set.FindChild(m_selected);
}

void EHouseEditorView::SelectPart(EPrototypeChild* part) {
  // The old highlight is taken off before m_selected changes, because SelectedEntity reads that
  // field.
  if (EPreviewEntity* old = SelectedEntity()) old->SetHighlight(false);
  m_selected = part;
  if (EPreviewEntity* now = SelectedEntity()) now->SetHighlight(true);
}

void EHouseEditorView::SelectJumppad() {
  // Without a marker this passes null and so clears the selection.
  SelectPart(m_marker.get());
}

void EHouseEditorView::SetPartVisible(const EPrototypeChild* part, bool visible) {
  if (part != nullptr) m_set.SetChildVisible(part, visible);
}

void EHouseEditorView::SetCeilingHidden(bool hidden) {
  if (m_house != nullptr && m_house->ceiling != nullptr)
    m_set.SetChildVisible(m_house->ceiling.get(), !hidden);
}

void EHouseEditorView::SetJumppadVisible(bool visible) {
  m_jumppadVisible = visible;
  // Update reads the flag, while the entity's own visibility decides whether a selected marker is
  // shown at its snapped place.
  if (m_markerEntity != nullptr) m_markerEntity->SetVisible(visible);
}

void EHouseEditorView::GetJumppadPosition(OstVector_cl& out) const {
  // Without a marker, out keeps the caller's value.
  if (m_marker != nullptr) out = m_marker->position;
}

void EHouseEditorView::GetJumppadRotation(OstMatrix3x3_cl& out) const {
  if (m_marker != nullptr) out = m_marker->rotation;
}

OstVector_cl EHouseEditorView::PartPoint() const {
  // Part positions are relative to m_origin; picking needs the sum. With nothing selected the
  // origin itself is returned.
  return m_selected != nullptr ? m_selected->position + m_origin : m_origin;
}

// Shift wins over Ctrl when both are held. The keys are read at each call, so changing them during
// a turn changes the axis from the next mouse move on.
int EHouseEditorView::TurnAxis() const {
  if (IsHouseViewKeyDown(kShiftKey)) return 0;
  if (IsHouseViewKeyDown(kCtrlKey)) return 1;
  return 2;
}

void EHouseEditorView::StartMove(float mx, float my) {
  OstVector_cl hit;
  if (PickOnFacingPlane(mx, my, PartPoint(), hit)) m_dragPoint = hit;
  m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
}

// Needs a selected part; HandleEvent checks that before calling.
void EHouseEditorView::Move(float mx, float my, bool vertical) {
  if (vertical) {
    m_selected->position.z += PartDragHeightStep(*this, mx, my, m_dragPoint);
  } else {
    OstVector_cl hit;
    if (!PickOnFacingPlane(mx, my, PartPoint(), hit)) return;
    const OstVector_cl d = hit - m_dragPoint;
    // The drag point follows the mouse, so each move adds only the change since the last one.
    m_dragPoint = hit;
    m_selected->position += PartDragChange(*this, d, kDragFactor);
  }
  UpdateSnap();
}

// Finds the snap without applying it. A part at x = 10 with an accepted offset of 2 keeps position
// 10, is drawn at 12 by Update, and gets 12 when the left button is released.
void EHouseEditorView::UpdateSnap() {
  m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
  EPreviewEntity* own = SelectedEntity();
  if (!m_objectSnap || own == nullptr) return;
  // Every entity stands where its part now is.
  m_set.Show(m_origin);
  own->Show(m_origin);
  std::vector<EPreviewEntity*> entities;
  m_set.CollectEntities(entities);
  // CollectEntities covers the set alone, so a selected marker has to be added by hand.
  if (own == m_markerEntity.get()) entities.push_back(own);
  const OstVector_cl offset = FindVertexSnapOffset(entities, *own);
  m_set.Hide();
  own->Hide();
  // An offset as long as kSnapReach or longer is dropped, and the part stays unsnapped.
  if (offset.GetLength() < kSnapReach) m_snapOffset = offset;
}

void EHouseEditorView::StartTurn(float mx, float my) {
  m_turnStarted = PartTurnCrossing(*this, mx, my, PartPoint(), TurnAxis(), m_rotationStart);
  // The rotation at the start is kept as the base that PartTurnStep receives for angle snapping.
  if (m_turnStarted && m_angleSnap) m_savedRotation = m_selected->rotation;
}

void EHouseEditorView::Turn(float mx, float my) {
  // If the press found no crossing, each later move tries to start again, and the move that
  // succeeds only sets the start point.
  if (!m_turnStarted) {
    StartTurn(mx, my);
    return;
  }
  const int axis = TurnAxis();
  const OstVector_cl part = PartPoint();
  OstVector_cl hit;
  if (!PartTurnCrossing(*this, mx, my, part, axis, hit)) return;
  // The start point advances only when the step reports a turn. Otherwise it stays, so small mouse
  // moves add up until they are enough.
  if (PartTurnStep(part, axis, m_rotationStart, hit, m_angleSnap, m_savedRotation,
                   m_selected->rotation))
    m_rotationStart = hit;
}

bool EHouseEditorView::HandleEvent(const XEvent& event) {
  if (EPreviewView::HandleEvent(event)) return true;
  // Event coordinates are made relative to the view's corner, as the picking helpers expect.
  const float mx = event.a.Float() - static_cast<float>(GetX());
  const float my = event.b.Float() - static_cast<float>(GetY());
  const bool editable = m_house != nullptr && m_selected != nullptr;
  switch (event.type) {
    case XE_LBUTTONDOWN:
      // The undo group opens on the press and closes on the release, even with nothing selected,
      // so begin and end stay paired. Both callbacks are optional.
      if (m_undo.beginGroup) m_undo.beginGroup(kMoveGroup);
      if (editable) StartMove(mx, my);
      return false;
    case XE_RBUTTONDOWN:
      if (m_undo.beginGroup) m_undo.beginGroup(kRotateGroup);
      if (editable) StartTurn(mx, my);
      return false;
    case XE_MOUSEMOVE:
      if (!editable) return false;
      if ((GetMouseButtons() & 1) != 0) {
        Move(mx, my, IsHouseViewKeyDown(kAltKey));
      } else if ((GetMouseButtons() & 2) != 0) {
        Turn(mx, my);
      }
      return false;
    case XE_LBUTTONUP:
      if (m_undo.endGroup) m_undo.endGroup();
      if (m_selected != nullptr) m_selected->position += m_snapOffset;
      // Cleared once it is part of the position, or Update would draw the part shifted a second
      // time.
      m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
      return false;
    case XE_RBUTTONUP:
      if (m_undo.endGroup) m_undo.endGroup();
      m_turnStarted = false;
      return true;
    default:
      return false;
  }
}

// Works on the first visible particle child and then returns, so the set's particles advance at
// most once per call. The blue box and axes appear only if that very child is selected.
void EHouseEditorView::DrawParticleGizmo() {
  if (m_house == nullptr) return;
  for (const auto& child : m_house->children) {
    if (child->prototype == nullptr || !child->prototype->particle) continue;
    EPreviewChildEntity* entity = m_set.FindChild(child.get());
    if (entity == nullptr || !entity->IsVisible()) continue;
    // The emitters face the view's camera while they are advanced: the
    // engine camera takes its rotation, keeping its position, and gets its
    // own back afterwards (attached again to the entity it followed).
    OstCamera_cl& camera = Ostra::Camera;
    OstBaseEntity_cl* followed = camera.GetEntity();
    const OstMatrix3x3_cl rotation = camera.GetRotationMatrix();
    const OstVector_cl position = camera.GetPosition();
    camera.Set(GetCameraMatrix(), position);
    m_set.UpdateParticles();
    camera.Set(rotation, position);
    if (followed != nullptr && camera.GetEntity() == nullptr) camera.AttachToEntity(followed);
    if (m_selected == child.get()) {
      const OstVector_cl p = child->position + m_origin;
      const OstMatrix3x3_cl& r = child->rotation;
      const OstVector_cl corner(15.0f, 15.0f, 15.0f);
      Ostra::Game.DrawSimpleBox(p - corner, p + corner, 0, 0, 255);
      // The longer line runs 20 units along the part's own z axis, the other 15 units to both
      // sides along its x axis, so they show its rotation.
      Ostra::Game.DrawSingleLine(p, p + r * OstVector_cl(0.0f, 0.0f, 20.0f), 0, 0, 255, 2.0f);
      Ostra::Game.DrawSingleLine(p + r * OstVector_cl(15.0f, 0.0f, 0.0f),
                                 p - r * OstVector_cl(15.0f, 0.0f, 0.0f), 0, 0, 255, 1.0f);
    }
    return;
  }
}

void EHouseEditorView::Update() {
  if (m_house == nullptr || !IsVisible() || m_set.GetMainEntity() == nullptr) return;
  // 1. The camera on the set.
  const OstBoundingBox_cl box = m_set.GetBoundingBox();
  const float dx = box.maxX - box.minX;
  const float dy = box.maxY - box.minY;
  const float dz = box.maxZ - box.minZ;
  // The box diagonal sets the distance: a box of 300 by 400 by 0 gives 500.
  SetBaseDistance(std::sqrt(dx * dx + dy * dy + dz * dz));
  SetTarget(OstVector_cl((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                         (box.minZ + box.maxZ) * 0.5f) +
            m_origin);
  // 2. The set, the marker while its flag is set, the snap shown.
  m_set.Show(m_origin);
  if (m_markerEntity != nullptr && m_jumppadVisible) m_markerEntity->Show(m_origin);
  // Shows the selected entity again at its snapped place, replacing the unsnapped one from the
  // calls above.
  if (EPreviewEntity* selected = SelectedEntity(); selected != nullptr && selected->IsVisible())
    selected->Show(m_origin + m_snapOffset);
  // 3. The first visible particle child.
  DrawParticleGizmo();
  // 4. The render, then hidden again.
  RenderFromScreen();
  // Hiding has to wait for the render; the entities stand in the scene only while this view draws
  // them.
  m_set.Hide();
  if (m_markerEntity != nullptr) m_markerEntity->Hide();
}

void EHouseEditorView::Draw() {
  DrawCropped();
}
