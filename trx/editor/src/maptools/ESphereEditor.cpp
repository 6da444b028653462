/*
 * Lets the user move and resize one sphere with the mouse in the view, and drop it to the floor
 * with two buttons. A press stores a reference and opens an undo group, each drag event applies
 * the difference from that reference and then advances it, and a release closes the group. The
 * shared reference is a world point for left drags but a screen position for right drags, so a
 * press has to set it before its drag reads it.
 */
#include "editor/maptools/ESphereEditor.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "maptools/MapToolDrags.h"
#include "world/mapactors/ESphere.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

ESphereEditor::ESphereEditor(EUndoHistoryDialog* history)
    : m_group(std::make_unique<DragUndoGroup>(history)) {
  CreateEditorDialog(m_dialog, kLayout, "Sphere", this, kEditorDialogFlags);
  m_toFloor = m_dialog.GetControlOf<XButton>("ToFloor");
  m_centreToFloor = m_dialog.GetControlOf<XButton>("CenterToFloor");
  m_centre = m_dialog.GetControlOf<XLabel>("Center");
  m_radius = m_dialog.GetControlOf<XLabel>("Radius");
  UpdateLabels();
}

// Defined here because destroying the unique_ptr member needs the complete DragUndoGroup type.
ESphereEditor::~ESphereEditor() = default;

void ESphereEditor::SetSphere(ESphere* sphere) {
  m_sphere = sphere;
  // A reference taken for the previous sphere must not move the new one, so left drags do nothing
  // until the next press.
  m_referenceValid = false;
  if (sphere != nullptr) Notify();
  UpdateLabels();
}

void ESphereEditor::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
}

void ESphereEditor::Hide() {
  // Closes a group that a drag may have left open, since hiding can come before the release.
  m_group->End();
  ShowEditorWindow(m_dialog.GetWindow(), false);
}

void ESphereEditor::UpdateLabels() {
  if (m_sphere == nullptr) {
    if (m_centre != nullptr) m_centre->SetCaption("Center: ");
    if (m_radius != nullptr) m_radius->SetCaption("Radius: ");
    return;
  }
  const OstVector_cl& c = m_sphere->GetCentre();
  if (m_centre != nullptr)
    m_centre->SetCaption(BLString("Center: %.1f, %.1f, %.1f", c.x, c.y, c.z));
  if (m_radius != nullptr) m_radius->SetCaption(BLString("Radius: %.1f", m_sphere->GetRadius()));
}

bool ESphereEditor::OnEvent(const XEvent& event) {
  // Handled before the sender is checked, so a release over a control ends the drag's group too.
  // Returning false reports the event as not consumed.
  if (event.type == editor_event::kLeftRelease || event.type == editor_event::kRightRelease) {
    m_group->End();
    return false;
  }
  XDesktop* desktop = XGetDesktop();
  const bool fromView = desktop != nullptr && event.sender == desktop;
  const float x = event.a.Float();
  const float y = event.b.Float();
  if (fromView) {
    switch (event.type) {
      case editor_event::kLeftPress:
        // If the press misses the floor the reference stays invalid, and the following left drags
        // are consumed without moving anything.
        m_referenceValid = PickFloorPoint(x, y, m_reference);
        m_group->Begin("Move Sphere");
        return true;
      case editor_event::kRightPress:
        m_reference = OstVector_cl(x, y, 0.0f);
        m_referenceValid = true;
        m_group->Begin("Resize Sphere");
        return true;
      case editor_event::kLeftDrag:
        if (m_referenceValid) {
          if (IsModifierHeld(kModifierLeftAlt)) {
            MoveVertically(x, y);
          } else {
            MoveHorizontally(x, y);
          }
        }
        return true;
      case editor_event::kRightDrag:
        Resize(x, y);
        return true;
      case editor_event::kPreDraw:
        if (m_sphere != nullptr) m_sphere->Draw();
        return true;
      default:
        return false;
    }
  }
  // View events have all returned above, so only clicks on the dialog's own controls get past this
  // line.
  if (event.type != editor_event::kClicked || event.sender == nullptr) return false;
  if (event.sender == m_toFloor) {
    if (m_sphere != nullptr) m_sphere->MoveToFloor();
  } else if (event.sender == m_centreToFloor) {
    if (m_sphere != nullptr) m_sphere->MoveCenterToFloor();
  } else {
    return false;
  }
  UpdateLabels();
  return true;
}

void ESphereEditor::Notify() {
  if (m_listener == nullptr || m_sphere == nullptr) return;
  m_listener->OnEvent(XEvent(editor_event::kChanged, nullptr, static_cast<const void*>(m_sphere),
                             static_cast<int32_t>(0)));
}

// Moves by the floor distance since the last event, which keeps the grabbed spot under the cursor.
// From reference (10, 4, 0) to floor point (12, 4, 0) the sphere shifts by (2, 0, 0), and (12, 4,
// 0) becomes the reference.
void ESphereEditor::MoveHorizontally(float x, float y) {
  if (m_sphere == nullptr) return;
  OstVector_cl floor;
  if (PickFloorPoint(x, y, floor)) {
    m_sphere->Move(floor - m_reference);
    m_reference = floor;
    Notify();
  }
  UpdateLabels();
}

void ESphereEditor::MoveVertically(float x, float y) {
  if (m_sphere == nullptr) return;
  const OstVector_cl reference = LiftedReference(x, y, m_reference);
  OstVector_cl centre = m_sphere->GetCentre();
  // Only the height difference is applied: a reference lifted from z 5 to z 7 raises the centre by
  // 2.
  centre.z += reference.z - m_reference.z;
  m_reference = reference;
  m_sphere->SetPosition(centre);
  UpdateLabels();
  Notify();
}

void ESphereEditor::Resize(float x, float y) {
  if (m_sphere == nullptr) return;
  float radius = m_sphere->GetRadius() +
                 ResizeChange(m_sphere->GetCentre(), m_reference.x, m_reference.y, x, y);
  // Keeps the radius from going negative: radius 3 with a change of -5 gives -2, which becomes 1.
  if (radius < 0.0f) radius = 1.0f;
  m_sphere->SetRadius(radius);
  m_reference = OstVector_cl(x, y, 0.0f);
  UpdateLabels();
  Notify();
}
