/*
 * Places and edits bridge install points through a list, a name box and mouse drags in the scene.
 * The selection is held as an actor id that GetSelected resolves, and Select, Clear and
 * DeleteInstallPoint keep the id, name box and marker in step. In OnEvent a press stores a
 * reference in m_dragPoint, and the drag methods compare the cursor with it to move, lift,
 * lengthen or turn the point or to set its radius. RefreshPontoons lines up preview pontoons
 * beside the selected point.
 */
#include "editor/mapmodes/EBridgeInstallPointsDialog.h"

#include <algorithm>
#include <cmath>

#include "editor/dialogs/EDialogHelpers.h"
#include "maptools/MapToolDrags.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/model/OstModel.h"
#include "vehicles/bridge/EBridgeInstallPointActor.h"
#include "world/geometry/EOrientedBox.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

constexpr float kInstallPointDegreesPerRadian = 57.295776f;

// Takes its argument by value, so the caller's vector keeps its length.
OstVector_cl UnitOf(OstVector_cl v) {
  v.Normalize();
  return v;
}

}  // namespace

EBridgeInstallPointsDialog::EBridgeInstallPointsDialog(EPrototype* pontoon) {
  CreateEditorDialog(m_dialog, kLayout, "Bridge Install Points", this, kEditorDialogFlags, 2, 20);
  PlaceLowerLeft(m_dialog.GetWindow());
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_name = m_dialog.GetControlOf<XEditbox>("Name");
  m_list = EMapObjectList(m_dialog.GetControlOf<XListbox>("BridgeIPList"));
  if (XListbox* list = m_list.GetListbox()) list->Sort(0);
  m_marker.Create(OstVector_cl(0.0f, 0.0f, 0.0f), kMarkerInner, kMarkerOuter, kMarkerSegments);
  // The marker stays hidden until a point is selected.
  SetMarkerVisible(false);
  // Without a prototype all previews stay null, and no pontoons are shown.
  if (pontoon == nullptr) return;
  for (EGenericObject*& preview : m_previews) {
    preview = new EGenericObject(ACTOR_OBJECT, pontoon);
    // The previews are not the scene's: the engine shows their models only.
    preview->OnAddedToScene();
    preview->Hide();
  }
  const OstBaseEntity_cl* entity = m_previews[0]->GetEntity();
  if (entity != nullptr && entity->GetModel() != nullptr) {
    const OstBoundingBox_cl& box = entity->GetModel()->GetModelBoundingBox();
    // The model's extent along each axis; it sets the size of new boxes, the limits on their
    // length and the spacing of the previews.
    m_pontoonSize = OstVector_cl(box.maxX - box.minX, box.maxY - box.minY, box.maxZ - box.minZ);
  }
}

EBridgeInstallPointsDialog::~EBridgeInstallPointsDialog() {
  EScene* scene = EScene::GetInstance();
  for (EGenericObject*& preview : m_previews) {
    if (preview == nullptr) continue;
    // The previews belong to this dialog, so they are taken out of the grid before being deleted;
    // otherwise the grid could keep a pointer to a freed object.
    if (scene != nullptr) scene->GetGrid().RemoveActor(preview, true);
    delete preview;
    preview = nullptr;
  }
  m_marker.Destroy();
}

bool EBridgeInstallPointsDialog::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

void EBridgeInstallPointsDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  // Hide keeps the selection, so reopening brings back the marker and pontoons of the point chosen
  // before.
  if (GetSelected() == nullptr) return;
  SetMarkerVisible(true);
  RefreshPontoons();
}

void EBridgeInstallPointsDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  SetMarkerVisible(false);
  HidePontoons();
}

void EBridgeInstallPointsDialog::Clear() {
  m_selectedId = -1;
  m_list.Clear();
  if (m_name != nullptr) m_name->SetCaption("");
  SetMarkerVisible(false);
  HidePontoons();
}

void EBridgeInstallPointsDialog::AddInstallPoint(EBridgeInstallPointActor* point) {
  if (point != nullptr) m_list.Add(*point);
}

// Looks the actor up by id at each call instead of keeping a pointer, so a point that has left the
// scene is not reached through a stale address. An id of -1 means no selection.
EBridgeInstallPointActor* EBridgeInstallPointsDialog::GetSelected() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_selectedId < 0) return nullptr;
  return EBridgeInstallPointActor::Of(scene->GetActor(m_selectedId));
}

void EBridgeInstallPointsDialog::Select(EBridgeInstallPointActor* point) {
  // A null point leaves the present selection as it is.
  if (point == nullptr) return;
  m_selectedId = point->GetID();
  m_list.Select(m_selectedId);
  if (m_name != nullptr) m_name->SetCaption(point->GetName());
  SetMarkerVisible(true);
  // The radius has to be taken from the new point before PlaceMarker, which draws with
  // m_markerRadius.
  m_markerRadius = point->GetLengthValue();
  PlaceMarker(point);
}

void EBridgeInstallPointsDialog::PlaceMarker(EBridgeInstallPointActor* point) {
  m_marker.SetCenter(point->GetPosition());
  m_marker.SetOuterRadius(m_markerRadius);
}

void EBridgeInstallPointsDialog::SetMarkerVisible(bool visible) {
  if (ERadiusMarkerObject* object = m_marker.GetMeshBufferObject()) object->SetVisible(visible);
}

bool EBridgeInstallPointsDialog::IsMarkerVisible() const {
  const ERadiusMarkerObject* object = m_marker.GetMeshBufferObject();
  return object != nullptr && object->IsVisible();
}

void EBridgeInstallPointsDialog::NewInstallPoint() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  EBridgeInstallPointActor* point = EBridgeInstallPointActor::Of(scene->CreateBridgeInstallPoint());
  if (point == nullptr) return;
  // Boxes are described by half extents, so the pontoon's size is halved while kNewHalfHeight is
  // used as it stands.
  const OstVector_cl half(m_pontoonSize.x / 2.0f, m_pontoonSize.y / 2.0f, kNewHalfHeight);
  point->SetBox(EOrientedBox(half, TraceCameraForward(), OstMatrix3x3_cl()));
  AddInstallPoint(point);
  Select(point);
}

void EBridgeInstallPointsDialog::DeleteInstallPoint() {
  EBridgeInstallPointActor* point = GetSelected();
  if (point == nullptr || m_list.GetSelected() == -1) return;
  // The scene keeps the point while the editor runs and frees it at its
  // next clear.
  if (EScene* scene = EScene::GetInstance()) scene->RemoveActor(point);
  // The list entry is found by the id, so the id is cleared only afterwards.
  m_list.Remove(m_selectedId);
  m_selectedId = -1;
  if (m_name != nullptr) m_name->SetCaption("");
  SetMarkerVisible(false);
  HidePontoons();
}

bool EBridgeInstallPointsDialog::OnEvent(const XEvent& event) {
  XDesktop* desktop = XGetDesktop();
  const bool fromDesktop = desktop != nullptr && event.sender == desktop;
  const float x = event.a.Float();
  const float y = event.b.Float();
  EBridgeInstallPointActor* point = GetSelected();
  if (fromDesktop) {
    // A left press sets the reference for the drag that follows, but the event is still returned
    // as not handled.
    if (event.type == editor_event::kLeftPress && point != nullptr) BeginDrag(x, y);
    // Runs on desktop events of any type, because it also draws the selected point's box.
    RefreshPontoons();
  }
  switch (event.type) {
    case editor_event::kClicked:
      if (event.sender == nullptr || fromDesktop) return false;
      if (event.sender == m_new) {
        NewInstallPoint();
        return true;
      }
      if (event.sender == m_delete) {
        DeleteInstallPoint();
        return true;
      }
      return false;
    case editor_event::kRightPress:
      if (!fromDesktop || point == nullptr) return false;
      // A right drag needs its own reference, for turning and for the radius.
      BeginDrag(x, y);
      return true;
    case editor_event::kChanged:
      OnChanged(event);
      return event.sender != nullptr &&
             (event.sender == m_list.GetListbox() || event.sender == m_name);
    case editor_event::kLeftDrag:
      if (!fromDesktop || point == nullptr) return false;
      // Alt is tested first, so holding both keys lifts the point.
      if (IsModifierHeld(kModifierLeftAlt)) {
        MoveVertical(x, y);
      } else if (IsModifierHeld(kModifierLeftCtrl)) {
        ChangeLength(x, y);
      } else {
        MoveHorizontal(x, y);
      }
      return true;
    case editor_event::kRightDrag:
      if (!fromDesktop || point == nullptr) return false;
      if (IsModifierHeld(kModifierLeftCtrl)) {
        DragRadius(x, y);
      } else {
        Turn(x, y);
      }
      return true;
    default:
      return false;
  }
}

void EBridgeInstallPointsDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) return;
  if (sender == m_list.GetListbox()) {
    const int key = event.a.Int();
    if (key == -1) {
      if (m_name != nullptr) m_name->SetCaption("");
      return;
    }
    EScene* scene = EScene::GetInstance();
    if (scene == nullptr) return;
    Select(EBridgeInstallPointActor::Of(scene->GetActor(m_list.IdOf(key))));
  } else if (sender == m_name) {
    EBridgeInstallPointActor* point = GetSelected();
    if (point == nullptr) return;
    // The name is stored on the actor first and read back from it for the list, so both show the
    // same text.
    point->SetName(m_name->GetCaption().GetText());
    // The entry's text only: the order stays until the next sort.
    XListbox* list = m_list.GetListbox();
    if (list != nullptr && list->GetSelected() != -1)
      list->SetItemText(list->GetSelected(), point->GetName());
    Select(point);
  }
}

void EBridgeInstallPointsDialog::BeginDrag(float x, float y) {
  EBridgeInstallPointActor* point = GetSelected();
  if (point == nullptr) return;
  OstVector_cl hit;
  // The cursor is projected onto the horizontal plane through the box's centre. If the ray misses
  // that plane the former reference stays.
  if (ScreenToPlaneZ(x, y, point->GetOrientedBox()->GetPosition().z, hit)) m_dragPoint = hit;
}

void EBridgeInstallPointsDialog::MoveHorizontal(float x, float y) {
  EBridgeInstallPointActor* point = GetSelected();
  OstVector_cl hit;
  if (point == nullptr || !ScreenToPlaneZ(x, y, point->GetOrientedBox()->GetPosition().z, hit))
    return;
  // Moves by the cursor's travel since the last event, not to the cursor itself, so the point does
  // not jump when grabbed off centre. The reference then advances for the next step.
  point->Move(hit - m_dragPoint);
  m_dragPoint = hit;
  PlaceMarker(point);
}

void EBridgeInstallPointsDialog::MoveVertical(float x, float y) {
  EBridgeInstallPointActor* point = GetSelected();
  if (point == nullptr) return;
  const float height = LiftedReference(x, y, m_dragPoint).z;
  // Only the height changes: a reference lifted from z 10 to 12 raises the point by 2 and leaves x
  // and y alone.
  point->Move(OstVector_cl(0.0f, 0.0f, height - m_dragPoint.z));
  m_dragPoint.z = height;
  PlaceMarker(point);
}

void EBridgeInstallPointsDialog::ChangeLength(float x, float y) {
  EBridgeInstallPointActor* point = GetSelected();
  OstVector_cl hit;
  if (point == nullptr || !ScreenToPlaneZ(x, y, point->GetOrientedBox()->GetPosition().z, hit))
    return;
  const EOrientedBox& box = *point->GetOrientedBox();
  // The transposed rotation is its inverse, so the cursor's travel is turned into the box's own
  // axes and x runs along its length however the box is turned.
  const OstVector_cl delta = box.GetRotation().GetTransposed() * (hit - m_dragPoint);
  m_dragPoint = hit;
  const float length = 2.0f * (box.GetExtents().x + delta.x);
  const float pontoon = m_pontoonSize.x;
  // With a pontoon 10 long the length may lie between 15 and 125. A half length of 20 and a travel
  // of 3 give 46, which is accepted; a step outside the limits leaves the box unchanged.
  if (length >= pontoon + 5.0f && length <= 10.0f * pontoon + 25.0f) point->GrowLength(delta.x);
  PlaceMarker(point);
}

void EBridgeInstallPointsDialog::DragRadius(float x, float y) {
  EBridgeInstallPointActor* point = GetSelected();
  OstVector_cl hit;
  if (point == nullptr || !ScreenToPlaneZ(x, y, point->GetPosition().z, hit)) return;
  // The radius is the distance from where the press began, and the reference is deliberately not
  // advanced: a cursor 30 and 40 away from it on the two axes gives 50.
  const float radius = (hit - m_dragPoint).GetLength();
  point->SetLengthValue(radius);
  m_markerRadius = radius;
  PlaceMarker(point);
}

void EBridgeInstallPointsDialog::Turn(float x, float y) {
  EBridgeInstallPointActor* point = GetSelected();
  OstVector_cl hit;
  if (point == nullptr || !ScreenToPlaneZ(x, y, point->GetOrientedBox()->GetPosition().z, hit))
    return;
  const OstVector_cl& centre = point->GetOrientedBox()->GetPosition();
  const OstVector_cl a = UnitOf(m_dragPoint - centre);
  const OstVector_cl b = UnitOf(hit - centre);
  // The angle between the directions from the centre to the old and new cursor positions. The arc
  // cosine has no sign, so the z of the cross product supplies it: from (1, 0) to (0, 1) the dot
  // product is 0 and the z is 1, giving +90 degrees.
  float angle = std::acos(a.x * b.x + a.y * b.y + a.z * b.z);
  if (a.x * b.y - a.y * b.x < 0.0f) angle = -angle;
  // Rounding can push the dot product just past 1, where acos gives NaN; such a step must not
  // reach the rotation.
  if (std::isfinite(angle) && std::fabs(angle) > kMinTurn) {
    point->Rotate(angle * kInstallPointDegreesPerRadian);
    PlaceMarker(point);
  }
  m_dragPoint = hit;
}

void EBridgeInstallPointsDialog::HidePontoons() {
  for (EGenericObject* preview : m_previews) {
    // Only previews that are showing are hidden, so repeated calls do no further work.
    if (preview != nullptr && !preview->IsHidden()) preview->Hide();
  }
  m_shown = 0;
}

void EBridgeInstallPointsDialog::RefreshPontoons() {
  EBridgeInstallPointActor* point = GetSelected();
  // Neighbouring pontoons overlap, so their spacing is less than their length.
  const float pitch = m_pontoonSize.x - kPontoonOverlap;
  int count = 0;
  // The constructor makes either all previews or none, so testing the first is enough. The pitch
  // must be positive because it divides below.
  if (point != nullptr && pitch > 0.0f && m_previews[0] != nullptr) {
    const EOrientedBox& box = *point->GetOrientedBox();
    // Whole pontoons that fit the box's length: a half length of 26 and a pitch of 10 give 5.2, so
    // 5.
    const int held = static_cast<int>(std::floor(2.0f * box.GetExtents().x / pitch));
    // The preview has only so many pontoons.
    count = std::clamp(held, 0, kPreviewCount);
    const OstMatrix3x3_cl& rotation = box.GetRotation();
    const OstVector_cl along = rotation.GetColumn(0);
    const OstVector_cl beside = rotation.GetColumn(1);
    OstVector_cl at = point->GetPosition() - beside * kPontoonBeside;
    // Stands the pontoons on the bottom of the box: a centre at 100, a half height of 4 and a
    // pontoon 6 high give 100 - 4 + 3 = 99.
    at.z = box.GetPosition().z - box.GetExtents().z + m_pontoonSize.z / 2.0f;
    // A pontoon is placed by its centre, so the first one lies half a pitch further out, plus a
    // fixed gap; the others follow one pitch apart in the same direction.
    at = at - along * (pitch / 2.0f + kPontoonBeyond);
    for (int i = 0; i < count; ++i) {
      EGenericObject* preview = m_previews[i];
      preview->SetPositionAndRotation(at, rotation);
      if (preview->IsHidden()) preview->Show();
      at = at - along * pitch;
    }
  }
  // Hides the previews left over from a longer box, or all of them when no point is selected and
  // count is 0.
  for (int i = count; i < kPreviewCount; ++i) {
    if (m_previews[i] != nullptr && !m_previews[i]->IsHidden()) m_previews[i]->Hide();
  }
  m_shown = count;
  if (point != nullptr) point->GetOrientedBox()->Draw(255, 255, 255);
}

int EBridgeInstallPointsDialog::GetShownPontoonCount() const {
  return m_shown;
}

EGenericObject* EBridgeInstallPointsDialog::GetPreview(int i) const {
  // An index outside the previews gives null, as does a valid one when no prototype was given.
  return i >= 0 && i < kPreviewCount ? m_previews[i] : nullptr;
}
