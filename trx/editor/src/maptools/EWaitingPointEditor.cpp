/*
 * Lets the user edit one waiting point through a dialog and by dragging in the map view. The point
 * is held by id and fetched from the scene in each handler, and changes made by dragging, by
 * buttons or by choosing a kind end in UpdateControls, which reads the values back into the
 * dialog. A press on the desktop stores a reference position and begins an undo group, drags apply
 * the change since that reference and move it along, and a release ends the group. Typed durations
 * go straight to the point without a refresh.
 */
#include "editor/maptools/EWaitingPointEditor.h"

#include <cmath>
#include <cstdlib>

#include "editor/dialogs/EDialogHelpers.h"
#include "maptools/MapToolDrags.h"
#include "maptools/MapToolKeys.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

namespace {

// The index is the kind's number: it is stored as item data, passed to SetKind and used as the row
// to select. The order must therefore follow the WPK values.
constexpr const char* kTypeNames[EWaitingPointEditor::kTypeCount] = {"No function",
                                                                     "Gazer location",
                                                                     "Taxi station",
                                                                     "Bus stop",
                                                                     "Gazer target",
                                                                     "Gangster stop",
                                                                     "Transporter landing stage",
                                                                     "Boat landing stage"};
constexpr int kEnterKey = 13;
constexpr float kProbabilityClick = 0.01f;
constexpr float kProbabilityRepeat = 0.1f;

// The caller must rule out x and y both being zero, as Turn does, or this divides by zero.
OstVector_cl HorizontalUnit(float x, float y) {
  const float length = std::sqrt(x * x + y * y);
  return OstVector_cl(x / length, y / length, 0.0f);
}

// A typed duration: negative values (and what is no number) count as 0.
float TypedSeconds(const XControl& box) {
  // atof stops at the first character that does not fit a number, so "2.5s" gives 2.5 and "abc"
  // gives 0. It also accepts "inf" and "nan", which the finite test turns into 0.
  const double value = std::atof(box.GetCaption().GetText());
  return std::isfinite(value) && value > 0.0 ? static_cast<float>(value) : 0.0f;
}

// Decides which kinds have their duration and probability controls enabled; for other kinds
// UpdateControls still fills in the values but makes the controls inactive.
bool TakesTiming(int type) {
  return type == WPK_NO_FUNCTION || type == WPK_GANGSTER_STOP;
}

}  // namespace

// The control members are tested for null wherever they are used, so a layout lacking one of them
// still works with the rest.
EWaitingPointEditor::EWaitingPointEditor(EUndoHistoryDialog* history)
    : m_group(std::make_unique<DragUndoGroup>(history)) {
  CreateEditorDialog(m_dialog, kLayout, "Waiting Point", this, kEditorDialogFlags);
  m_toFloor = m_dialog.GetControlOf<XButton>("MoveToFloor");
  m_centreToFloor = m_dialog.GetControlOf<XButton>("MoveCenterToFloor");
  m_centre = m_dialog.GetControlOf<XLabel>("CenterLabel");
  m_radius = m_dialog.GetControlOf<XLabel>("RadiusLabel");
  m_catchment = m_dialog.GetControlOf<XLabel>("CatchmentRadiusLabel");
  m_active = m_dialog.GetControlOf<XCheckbox>("Active");
  m_types = m_dialog.GetControlOf<XDropList>("Types");
  m_probability = m_dialog.GetControlOf<XLabel>("Probability");
  m_probMinus = m_dialog.GetControlOf<XButton>("ProbM");
  m_probPlus = m_dialog.GetControlOf<XButton>("ProbP");
  m_duration = m_dialog.GetControlOf<XEditbox>("Duration");
  m_variance = m_dialog.GetControlOf<XEditbox>("DuraVariance");
  if (m_types != nullptr) {
    // The layout's caption item goes: the rows are the functions alone.
    m_types->Clear();
    for (int type = 0; type < kTypeCount; ++type) m_types->AddItem(kTypeNames[type], type);
  }
  // A minus sign and a decimal point must get through.
  if (m_duration != nullptr) m_duration->SetAnyCharacter(true);
  if (m_variance != nullptr) m_variance->SetAnyCharacter(true);
  UpdateControls();
}

// Defined here, where DragUndoGroup is a complete type, because unique_ptr needs that to delete
// it.
EWaitingPointEditor::~EWaitingPointEditor() = default;

const char* EWaitingPointEditor::TypeName(int type) {
  return type >= 0 && type < kTypeCount ? kTypeNames[type] : "";
}

bool EWaitingPointEditor::HasCatchmentRadius(int type) {
  return type == WPK_GAZER_LOCATION || type == WPK_GAZER_TARGET || type == WPK_TFMB_LANDING_STAGE ||
         type == WPK_FMB_LANDING_STAGE;
}

// Returns null when no point is set, when the scene is gone or when the id no longer names a live
// waiting point. Callers must test the result each time and should not keep it between events.
EWaitingPoint* EWaitingPointEditor::GetWaitingPoint() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_pointId < 0) return nullptr;
  return dynamic_cast<EWaitingPoint*>(scene->GetWaitingPoint(m_pointId));
}

// Null clears the editor. Dropping the reference stops a left drag begun on the previous point
// from moving the new one; it takes a new press to start again.
void EWaitingPointEditor::SetWaitingPoint(EWaitingPoint* point) {
  m_pointId = point != nullptr ? point->GetID() : -1;
  m_referenceValid = false;
  UpdateControls();
}

void EWaitingPointEditor::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
}

void EWaitingPointEditor::Hide() {
  // Closes a group that a drag may have left open, since the release might not reach a hidden
  // editor.
  m_group->End();
  ShowEditorWindow(m_dialog.GetWindow(), false);
}

bool EWaitingPointEditor::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

// Without a point only the captions and the kind selection are cleared; the edit boxes, the
// checkbox and the enabled states stay as they were.
void EWaitingPointEditor::UpdateControls() {
  EWaitingPoint* point = GetWaitingPoint();
  if (point == nullptr) {
    if (m_centre != nullptr) m_centre->SetCaption("Center: ");
    if (m_radius != nullptr) m_radius->SetCaption("Radius: ");
    if (m_catchment != nullptr) m_catchment->SetCaption("Catchment Radius: ");
    if (m_types != nullptr) m_types->SetSelected(-1);
    return;
  }
  const OstVector_cl c = point->GetPosition();
  const int type = point->GetKind();
  if (m_centre != nullptr)
    m_centre->SetCaption(BLString("Center: %.1f, %.1f, %.1f", c.x, c.y, c.z));
  if (m_radius != nullptr) m_radius->SetCaption(BLString("Radius: %.1f", point->GetCircleRadius()));
  if (m_catchment != nullptr) {
    m_catchment->SetCaption(HasCatchmentRadius(type)
                                ? BLString("Catchment Radius: %.1f", point->GetCatchmentRadius())
                                : BLString("Catchment Radius: "));
  }
  if (m_active != nullptr) m_active->SetChecked(point->IsActive());
  // A kind outside the table selects no row instead of indexing past the list.
  if (m_types != nullptr) m_types->SetSelectedRow(type >= 0 && type < kTypeCount ? type : -1);
  if (m_duration != nullptr) m_duration->SetCaption(BLString("%.1f", point->GetDuration()));
  if (m_variance != nullptr) m_variance->SetCaption(BLString("%.1f", point->GetDurationVariance()));
  if (m_probability != nullptr)
    m_probability->SetCaption(BLString("%.2f", point->GetProbability()));
  const bool timing = TakesTiming(type);
  // Looked up by name because the labels among them have no member of their own.
  for (const char* name : {"Duration", "DurationLabel", "Probability", "ProbM", "ProbP",
                           "ProbabilityLabel", "DuraVarianceLabel", "DuraVariance"}) {
    if (XControl* control = m_dialog.GetControl(name)) control->SetActive(timing);
  }
}

bool EWaitingPointEditor::OnEvent(const XEvent& event) {
  // Tested before the sender, so a drag that ends over a control closes its undo group too.
  // Returning false leaves the release open to other handlers.
  if (event.type == editor_event::kLeftRelease || event.type == editor_event::kRightRelease) {
    m_group->End();
    return false;
  }
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr && event.sender == desktop) return OnDesktop(event);
  switch (event.type) {
    case editor_event::kClicked:
      return OnClicked(event.sender);
    case editor_event::kRepeat:
      return OnRepeat(event.sender);
    case editor_event::kChanged:
      return OnChanged(event);
    case editor_event::kKeyUp: {
      EWaitingPoint* point = GetWaitingPoint();
      if (event.a.Int() != kEnterKey || event.sender == nullptr) return false;
      // Enter replaces the typed text with the value the point holds, to one decimal, so 3.14
      // becomes 3.1. Doing this while typing would rewrite the text under the user's cursor.
      if (event.sender == m_duration) {
        if (point != nullptr) m_duration->SetCaption(BLString("%.1f", point->GetDuration()));
        return true;
      }
      if (event.sender == m_variance) {
        if (point != nullptr)
          m_variance->SetCaption(BLString("%.1f", point->GetDurationVariance()));
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// m_reference has two meanings here: a left press stores a picked world position, while a right
// press without Ctrl stores raw screen coordinates in x and y. Each drag method relies on the kind
// of reference its own button stored.
bool EWaitingPointEditor::OnDesktop(const XEvent& event) {
  EWaitingPoint* point = GetWaitingPoint();
  const float x = event.a.Float();
  const float y = event.b.Float();
  switch (event.type) {
    case editor_event::kLeftPress:
      // If the press hits no floor, the left drags that follow are consumed but move nothing.
      m_referenceValid = PickFloorPoint(x, y, m_reference);
      m_group->Begin("Move waiting point");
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
    case editor_event::kRightPress:
      if (IsModifierHeld(kModifierLeftCtrl)) {
        Turn(x, y);
        m_group->Begin("Rotate waiting point");
      } else {
        m_reference = OstVector_cl(x, y, 0.0f);
        m_referenceValid = true;
        m_group->Begin("Resize waiting point");
      }
      return true;
    case editor_event::kRightDrag:
      if (IsModifierHeld(kModifierLeftCtrl)) {
        Turn(x, y);
      } else {
        // Shift resizes the catchment radius, but only for kinds that have one; for the others the
        // circle radius changes even with Shift held.
        Resize(x, y,
               IsShiftHeldAtEvent() && point != nullptr && HasCatchmentRadius(point->GetKind()));
      }
      return true;
    case editor_event::kPreDraw:
      if (point != nullptr) point->Draw();
      return true;
    default:
      return false;
  }
}

bool EWaitingPointEditor::OnClicked(XControl* sender) {
  // A control missing from the layout leaves a null member, and a null sender would match it in
  // the comparisons below.
  if (sender == nullptr) return false;
  EWaitingPoint* point = GetWaitingPoint();
  if (sender == m_toFloor || sender == m_centreToFloor) {
    if (point == nullptr) return true;
    if (sender == m_toFloor) {
      point->MoveToFloor();
    } else {
      point->MoveCenterToFloor();
    }
    UpdateControls();
    return true;
  }
  if (sender == m_active) {
    if (point != nullptr) point->SetActive(m_active->GetState() != 0);
    return true;
  }
  if (sender == m_probMinus) {
    // A click does nothing at 0.01 or below, whereas the larger repeat step can bring the value
    // down to 0.
    if (point != nullptr && point->GetProbability() > kProbabilityClick)
      StepProbability(-kProbabilityClick);
    return true;
  }
  if (sender == m_probPlus) {
    if (point != nullptr && point->GetProbability() < 1.0f) StepProbability(kProbabilityClick);
    return true;
  }
  return false;
}

bool EWaitingPointEditor::OnRepeat(XControl* sender) {
  if (sender == nullptr || (sender != m_probMinus && sender != m_probPlus)) return false;
  if (GetWaitingPoint() != nullptr)
    StepProbability(sender == m_probPlus ? kProbabilityRepeat : -kProbabilityRepeat);
  return true;
}

void EWaitingPointEditor::StepProbability(float step) {
  EWaitingPoint* point = GetWaitingPoint();
  if (point == nullptr) return;
  float probability = point->GetProbability() + step;
  // Sums of tenths drift: what lies within a rounding of an end is the end.
  if (probability < 0.0f || std::fabs(probability) < 1e-5f) probability = 0.0f;
  if (probability > 1.0f || std::fabs(probability - 1.0f) < 1e-5f) probability = 1.0f;
  point->SetProbability(probability);
  UpdateControls();
}

bool EWaitingPointEditor::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) return false;
  EWaitingPoint* point = GetWaitingPoint();
  if (sender == m_types) {
    const int key = event.a.Int();
    // A key of -1 means no item is selected, so there is no item data to read.
    if (key == -1) return false;
    if (point != nullptr) {
      // The refresh is needed because the kind decides whether the timing controls are active and
      // whether a catchment radius is shown.
      point->SetKind(m_types->GetItemData(key));
      UpdateControls();
    }
    return true;
  }
  // The durations are stored at every change, left as typed and not
  // taken as handled.
  if (sender == m_duration) {
    if (point != nullptr) point->SetDuration(TypedSeconds(*m_duration));
    return false;
  }
  if (sender == m_variance) {
    if (point != nullptr) point->SetDurationVariance(TypedSeconds(*m_variance));
    return false;
  }
  return false;
}

// Moves by the difference between the new floor hit and the last one, then takes the new hit as
// reference so that no distance counts twice. With the reference at (10, 5, 0) and a hit at (12,
// 5, 0), Move gets (2, 0, 0). When the pick misses, the reference stays, and the next hit makes up
// the whole distance.
void EWaitingPointEditor::MoveHorizontally(float x, float y) {
  EWaitingPoint* point = GetWaitingPoint();
  OstVector_cl floor;
  if (point == nullptr || !PickFloorPoint(x, y, floor)) return;
  point->Move(floor - m_reference);
  m_reference = floor;
  UpdateControls();
}

// Takes only the z difference between the lifted reference and the old one, so the point keeps its
// x and y.
void EWaitingPointEditor::MoveVertically(float x, float y) {
  EWaitingPoint* point = GetWaitingPoint();
  if (point == nullptr) return;
  const OstVector_cl reference = LiftedReference(x, y, m_reference);
  OstVector_cl position = point->GetPosition();
  position.z += reference.z - m_reference.z;
  m_reference = reference;
  point->SetPosition(position);
  UpdateControls();
}

// Points the direction from the centre towards the floor position under the cursor, ignoring
// height. A centre at (10, 10) and a hit at (13, 14) give (0.6, 0.8, 0). A hit exactly on the
// centre has no direction and leaves the old one.
void EWaitingPointEditor::Turn(float x, float y) {
  EWaitingPoint* point = GetWaitingPoint();
  OstVector_cl floor;
  if (point == nullptr || !PickFloorPoint(x, y, floor)) return;
  const OstVector_cl centre = point->GetPosition();
  const float dx = floor.x - centre.x;
  const float dy = floor.y - centre.y;
  if (dx == 0.0f && dy == 0.0f) return;
  point->SetDirection(HorizontalUnit(dx, dy));
  UpdateControls();
}

// Adds the change between the last and the present cursor position to the chosen radius: 5.0 with
// a change of 0.5 becomes 5.5. A result not above kMinRadius is dropped, not clamped. The
// reference moves on even then, so dragging back outwards grows the radius at once instead of
// first making up the lost distance.
void EWaitingPointEditor::Resize(float x, float y, bool catchment) {
  EWaitingPoint* point = GetWaitingPoint();
  if (point == nullptr) return;
  const float radius = ResizeChange(point->GetPosition(), m_reference.x, m_reference.y, x, y) +
                       (catchment ? point->GetCatchmentRadius() : point->GetCircleRadius());
  if (radius > kMinRadius) {
    if (catchment) {
      point->SetCatchmentRadius(radius);
    } else {
      point->SetRadius(radius);
    }
  }
  m_reference = OstVector_cl(x, y, 0.0f);
  UpdateControls();
}
