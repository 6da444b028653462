/*
 * Runs the property window and the viewport mouse handling for one force field. The field is held
 * by its actor id and looked up in the scene each time it is needed, so handlers must cope with
 * the lookup giving null. A press on the desktop arms a drag, the drag events move, turn or resize
 * the field by the difference since the last event, and a release closes the undo group. Typed
 * values are clamped, written to the field and then read back into the boxes through
 * UpdateControls.
 */
#include "editor/mapmodes/EForceFieldDialog.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "baselib/math/BLMath.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/mapmodes/EMapObjectList.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "maptools/MapToolDrags.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EForceField.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// Only a caption: the entry is recognised by its item data of -1, so a volume that is itself named
// "none" can still be chosen.
constexpr const char* kNoVolume = "none";
// The array index is the value passed to SetType, so "Radial" is type 1. Reordering the captions
// would change what existing fields show.
constexpr const char* kFieldTypeCaptions[2] = {"Directed", "Radial"};
constexpr const char* kForceTypeCaptions[3] = {"Constant", "Linear", "Exponential"};

// atof gives 0 for text that does not start with a number, so a word typed as the radius ends up
// as 1.0 after the clamp in OnKeyDown. The box must not be null; callers have already matched it
// against a non-null sender.
float ReadFloat(const XEditbox* box) {
  return static_cast<float>(std::atof(box->GetCaption().GetText()));
}

}  // namespace

EForceFieldDialog::EForceFieldDialog(EUndoHistoryDialog* history) : m_history(history) {
  CreateEditorDialog(m_dialog, kLayout, "Force-Field", this, kEditorDialogFlags, -1, -1);
  m_radius = m_dialog.GetControlOf<XEditbox>("Radius");
  m_directionVariation = m_dialog.GetControlOf<XEditbox>("DirectionVariation");
  m_force = m_dialog.GetControlOf<XEditbox>("Force");
  m_forceVariation = m_dialog.GetControlOf<XEditbox>("ForceVariation");
  m_forceFactor = m_dialog.GetControlOf<XEditbox>("ForceFactor");
  m_duration = m_dialog.GetControlOf<XEditbox>("Duration");
  m_fieldType = m_dialog.GetControlOf<XRadioGroup>("FieldTypeGroup");
  m_forceType = m_dialog.GetControlOf<XRadioGroup>("ForceTypeGroup");
  m_volumes = m_dialog.GetControlOf<XDropList>("VolumeList");
  // Buttons are added in index order, so m_fieldTypes[i] is the button for type value i.
  // UpdateControls and OnTypeClicked both rely on that mapping.
  if (m_fieldType != nullptr) {
    for (int i = 0; i < 2; ++i)
      m_fieldTypes[i] = m_fieldType->AddRadioButton(kFieldTypeCaptions[i]);
  }
  if (m_forceType != nullptr) {
    for (int i = 0; i < 3; ++i)
      m_forceTypes[i] = m_forceType->AddRadioButton(kForceTypeCaptions[i]);
  }
  FillVolumeList();
  UpdateControls();
}

EForceFieldDialog::~EForceFieldDialog() = default;

// A negative id means no field, and the cast turns an actor of another class into null. Fetch the
// field again for each event instead of keeping the pointer.
EForceField* EForceFieldDialog::GetForceField() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_fieldId < 0) return nullptr;
  return dynamic_cast<EForceField*>(scene->GetActor(m_fieldId));
}

// Clearing both flags stops a drag begun on the previous field from carrying on with the new one,
// whose position has nothing to do with the stored anchor.
void EForceFieldDialog::SetForceField(EForceField* field) {
  m_fieldId = field != nullptr ? field->GetID() : -1;
  m_dragging = false;
  m_resizing = false;
  FillVolumeList();
  UpdateControls();
}

// Rebuilds the list from the scene's volumes and selects the one the field is bound to. The
// binding is by name, not by id, so it has to be resolved again on each fill. This can also write
// to the field, see the end of the method.
void EForceFieldDialog::FillVolumeList() {
  if (m_volumes == nullptr) return;
  m_volumes->Clear();
  // Real entries carry their actor id as item data. Negative ids count as "no actor" in this
  // dialog, so -1 is free to mark the unbound entry.
  const int none = m_volumes->AddItem(kNoVolume, -1);
  EForceField* field = GetForceField();
  int bound = -1;
  if (EScene* scene = EScene::GetInstance()) {
    std::vector<EActor*> volumes;
    scene->GetActors(ACTOR_FORCEVOLUME, volumes);
    for (EActor* volume : volumes) {
      if (volume == nullptr) continue;
      const int key = m_volumes->AddItem(volume->GetName(), volume->GetID());
      // The first volume with a matching name wins when names repeat. The length test keeps an
      // unbound field from matching a volume whose name is empty.
      if (field != nullptr && bound == -1 && field->GetForceVolume().Length() > 0 &&
          volume->GetName() == field->GetForceVolume()) {
        bound = key;
      }
    }
  }
  if (bound != -1) {
    m_volumes->SetSelected(bound);
    return;
  }
  m_volumes->SetSelected(none);
  // The field names a volume that the scene no longer has under that name, so the binding is
  // dropped to agree with the "none" now selected.
  if (field != nullptr && field->GetForceVolume().Length() > 0) field->SetForceVolume("");
}

// Copies the field's values into the controls. Without a field the boxes go blank and both radio
// groups fall back to their first button.
void EForceFieldDialog::UpdateControls() {
  EForceField* field = GetForceField();
  if (field == nullptr) {
    for (XEditbox* box :
         {m_radius, m_directionVariation, m_force, m_forceVariation, m_forceFactor, m_duration}) {
      if (box != nullptr) box->SetCaption("");
    }
    if (m_fieldType != nullptr) m_fieldType->Select(m_fieldTypes[0]);
    if (m_forceType != nullptr) m_forceType->Select(m_forceTypes[0]);
    return;
  }
  const EForceFieldValues& values = field->GetValues();
  ShowValue(m_radius, "%.1f", values.radius);
  ShowValue(m_directionVariation, "%.1f", values.directionVariation);
  ShowValue(m_force, "%.1f", values.force);
  ShowValue(m_forceVariation, "%.1f", values.forceVariation);
  ShowValue(m_forceFactor, "%.1f", values.forceFactor);
  // Shown as a whole number because OnKeyDown reads it back with atoi, which would drop any
  // fraction.
  if (m_duration != nullptr)
    m_duration->SetCaption(BLString("%d", static_cast<int>(values.duration)));
  // The type indexes a two-element array, so a value outside 0 to 1 leaves the selection as it was
  // instead of reading past the end.
  if (m_fieldType != nullptr && values.type >= 0 && values.type < 2)
    m_fieldType->Select(m_fieldTypes[values.type]);
  if (m_forceType != nullptr && values.forceType >= 0 && values.forceType < 3)
    m_forceType->Select(m_forceTypes[values.forceType]);
}

void EForceFieldDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
}

void EForceFieldDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
}

bool EForceFieldDialog::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

// EForcesDialog::OnEvent forwards desktop events here and stops handling an event once this
// returns true. Mouse events carry the cursor position in a and b, while OnKeyDown reads a as an
// integer key code.
bool EForceFieldDialog::OnEvent(const XEvent& event) {
  XDesktop* desktop = XGetDesktop();
  const bool fromDesktop = desktop != nullptr && event.sender == desktop;
  const float x = event.a.Float();
  const float y = event.b.Float();
  switch (event.type) {
    // Releases are handled whatever the sender, so a drag that ends over a window still closes its
    // undo group and stops.
    case editor_event::kLeftRelease:
      if (m_history != nullptr) m_history->EndGroup();
      m_dragging = false;
      return false;
    case editor_event::kRightRelease:
      if (m_history != nullptr) m_history->EndGroup();
      m_resizing = false;
      return false;
    case editor_event::kLeftPress:
      if (fromDesktop) {
        BeginMove(x, y);
        if (m_history != nullptr) {
          // Alt is tested before Ctrl, here and in the drag case, so Alt wins when both are held.
          // The group keeps the name chosen at the press, while the drag case tests the keys again
          // on each event and can change mode midway.
          if (IsModifierHeld(kModifierLeftAlt)) {
            m_history->BeginGroup("Move ForceField vertical");
          } else if (IsModifierHeld(kModifierLeftCtrl)) {
            m_history->BeginGroup("Change ForceField Direction");
          } else {
            m_history->BeginGroup("Move ForceField");
          }
        }
        return true;
      }
      OnTypeClicked(event.sender);
      return false;
    case editor_event::kRightPress:
      if (!fromDesktop) return false;
      BeginResize(x, y);
      if (m_history != nullptr) m_history->BeginGroup("Resize ForceField");
      return true;
    case editor_event::kChanged:
      if (event.sender == nullptr || event.sender != m_volumes) return false;
      if (EForceField* field = GetForceField()) {
        const int key = m_volumes->GetSelected();
        // Both no selection and the "none" entry are stored as an empty volume name.
        const bool none = key == -1 || m_volumes->GetItemData(key) == -1;
        field->SetForceVolume(none ? "" : m_volumes->GetItemText(key));
      }
      return true;
    case editor_event::kKeyDown:
      return OnKeyDown(event);
    case XN_ACTIVATED:
      if (event.sender == nullptr || event.sender != m_volumes) return false;
      // Refilling on activation picks up volumes that were created, renamed or removed since the
      // last fill.
      FillVolumeList();
      return true;
    case editor_event::kLeftDrag:
      if (!fromDesktop) return false;
      // The flag is unset when the press found no point on the field's plane. The drag is still
      // consumed, but moves nothing.
      if (m_dragging) {
        if (IsModifierHeld(kModifierLeftAlt)) {
          MoveVertical(x, y);
        } else if (IsModifierHeld(kModifierLeftCtrl)) {
          TurnDirection(x, y);
        } else {
          Move(x, y);
        }
      }
      return true;
    case editor_event::kRightDrag:
      if (!fromDesktop || !m_resizing) return false;
      Resize(x, y);
      return true;
    case editor_event::kPreDraw:
      if (EForceField* field = GetForceField()) field->Draw();
      return true;
    default:
      return false;
  }
}

// The sender is the radio group, not a button, so the chosen value is found by comparing the
// group's selection with the stored buttons.
void EForceFieldDialog::OnTypeClicked(XControl* sender) {
  EForceField* field = GetForceField();
  if (field == nullptr || sender == nullptr) return;
  if (sender == m_fieldType) {
    for (int i = 0; i < 2; ++i) {
      if (m_fieldType->GetSelected() == m_fieldTypes[i]) field->SetType(i);
    }
  } else if (sender == m_forceType) {
    for (int i = 0; i < 3; ++i) {
      if (m_forceType->GetSelected() == m_forceTypes[i]) field->SetForceType(i);
    }
  }
}

// Applies a box when Enter is pressed in it. The final UpdateControls shows the value the field
// really took: a typed radius of 0.2 is stored as 1 and reads "1.0" afterwards. Enter is reported
// as not consumed on all paths.
bool EForceFieldDialog::OnKeyDown(const XEvent& event) {
  EForceField* field = GetForceField();
  XControl* sender = event.sender;
  if (event.a.Int() != editor_event::kEnterKey || field == nullptr || sender == nullptr)
    return false;
  if (sender == m_radius) {
    // Typing cannot go below 1, whereas dragging in Resize can shrink the radius to 0.
    field->SetRadius(std::max(1.0f, ReadFloat(m_radius)));
  } else if (sender == m_directionVariation) {
    field->SetDirectionVariation(std::max(0.0f, ReadFloat(m_directionVariation)));
  } else if (sender == m_force) {
    // The force has no lower bound, so negative values are accepted, unlike in the other boxes.
    field->SetForce(ReadFloat(m_force));
  } else if (sender == m_forceVariation) {
    field->SetForceVariation(std::max(0.0f, ReadFloat(m_forceVariation)));
  } else if (sender == m_forceFactor) {
    field->SetForceFactor(std::max(0.0f, ReadFloat(m_forceFactor)));
  } else if (sender == m_duration) {
    // The clamp must come before the cast: -5 becomes 0, where a direct cast to unsigned would
    // wrap to a huge duration.
    field->SetDuration(
        static_cast<uint32_t>(std::max(0, std::atoi(m_duration->GetCaption().GetText()))));
  } else {
    return false;
  }
  UpdateControls();
  return false;
}

// Anchors the drag at the point under the cursor on the horizontal plane through the field. Using
// that point, not the field's centre, keeps the field from jumping to the cursor on the first drag
// event.
void EForceFieldDialog::BeginMove(float x, float y) {
  EForceField* field = GetForceField();
  if (field == nullptr) return;
  m_lastX = x;
  m_lastY = y;
  OstVector_cl hit;
  if (ScreenToPlaneZ(x, y, field->GetFieldPosition().z, hit)) {
    m_anchor = hit;
    m_dragging = true;
  }
}

// Shifts the field by the distance the cursor's plane point has travelled since the last event.
// With the anchor at x 10, a hit at x 12 moves a field from x 30 to 32, and the anchor becomes 12
// for the next event.
void EForceFieldDialog::Move(float x, float y) {
  EForceField* field = GetForceField();
  // Recorded even when nothing moves, so that switching to Ctrl during the drag starts turning
  // from the current cursor and not from a distant old one.
  m_lastX = x;
  m_lastY = y;
  if (field == nullptr) return;
  OstVector_cl hit;
  if (!ScreenToPlaneZ(x, y, field->GetFieldPosition().z, hit)) return;
  const OstVector_cl delta = hit - m_anchor;
  m_anchor = hit;
  field->SetPosition(field->GetFieldPosition() + delta);
  UpdateControls();
}

void EForceFieldDialog::MoveVertical(float x, float y) {
  EForceField* field = GetForceField();
  m_lastX = x;
  m_lastY = y;
  if (field == nullptr) return;
  const float dz = LiftedReference(x, y, m_anchor).z - m_anchor.z;
  // The anchor rises with the field. The next event then measures only new movement, and a later
  // Move starts from the height the field has reached.
  m_anchor.z += dz;
  OstVector_cl position = field->GetFieldPosition();
  position.z += dz;
  field->SetPosition(position);
  UpdateControls();
}

// Turns the direction by the pixels moved since the last event, so a step of kPixelsPerRadian
// pixels sideways makes the first angle one radian. The third angle stays 0.
void EForceFieldDialog::TurnDirection(float x, float y) {
  const float dx = x - m_lastX;
  const float dy = y - m_lastY;
  m_lastX = x;
  m_lastY = y;
  EForceField* field = GetForceField();
  if (field == nullptr) return;
  float r[9];
  SetRotationFromEuler(r, dx / kPixelsPerRadian, dy / kPixelsPerRadian, 0.0f);
  const OstVector_cl& d = field->GetValues().direction;
  // Row-by-row product of the 3x3 matrix and the old direction, finished in a separate vector so
  // that no component mixes old and new values.
  const OstVector_cl turned(r[0] * d.x + r[1] * d.y + r[2] * d.z,
                            r[3] * d.x + r[4] * d.y + r[5] * d.z,
                            r[6] * d.x + r[7] * d.y + r[8] * d.z);
  field->SetDirection(turned);
  UpdateControls();
}

void EForceFieldDialog::BeginResize(float x, float y) {
  if (GetForceField() == nullptr) return;
  m_lastX = x;
  m_lastY = y;
  m_resizing = true;
}

// Turns the cursor's step from the last position to this one into a change of radius. The last
// position may only be overwritten after ResizeChange has used it. The radius stops at 0: 2 with a
// change of -3 gives 0.
void EForceFieldDialog::Resize(float x, float y) {
  EForceField* field = GetForceField();
  if (field == nullptr) return;
  const float change = ResizeChange(field->GetFieldPosition(), m_lastX, m_lastY, x, y);
  m_lastX = x;
  m_lastY = y;
  field->SetRadius(std::max(0.0f, field->GetFieldRadius() + change));
  UpdateControls();
}
