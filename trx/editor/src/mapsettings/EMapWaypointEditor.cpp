/*
 * Edits the base, the target and three lines of waypoints of the map screen by mouse on a picture.
 * Open copies the scene's data into m_base, m_target and m_lines, the mouse changes these copies,
 * and Apply, run by the Ok button, writes them back; Close alone drops the changes. The mode
 * decides which of the three the mouse acts on, and the path list decides which line. Mouse
 * positions go through ToMap before use and come back through ToScreen for drawing. m_selected is
 * an index into the current line, so a change of mode or line must reset it.
 */
#include "editor/mapsettings/EMapWaypointEditor.h"

#include <limits>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XImage.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/draw/XRenderer.h"

namespace {

// The row in the list is used as the index into m_lines and into the scene's waypoints, so the
// order must match the stored data.
constexpr const char* kPathTypeNames[EMapWaypointEditor::kPathTypes] = {"Land", "Sea", "Air"};
// The position of a button's name is the mode that a click on it sets.
constexpr const char* kModeNames[3] = {"ModeBase", "ModeTarget", "ModeWaypoint"};
constexpr uint32_t kLineColour = 0xffffffffu;
constexpr uint32_t kPointColour = 0x60ffffffu;
constexpr uint32_t kTargetColour = 0xffff4040u;
constexpr uint32_t kBaseColour = 0xff40ff40u;
constexpr float kPointBox = 6.0f;
constexpr float kEndBox = 8.0f;

// The squared distance of p to the segment a-b: to the nearer end when the
// foot of the perpendicular falls outside it.
float SquaredDistanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 ab = b - a;
  const float length = ab.LengthSquared();
  // The share of the way from a to b, cut to 0..1. For a = (0, 0), b = (10, 0) and p = (13, 4) it
  // is 1.3 and becomes 1, so the result is 9 + 16 = 25. Where a and b coincide, 0 avoids a
  // division by zero and gives the distance to a.
  float t = length > 0.0f ? (p - a).Dot(ab) / length : 0.0f;
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  return (p - (a + ab * t)).LengthSquared();
}

Vec2 FromScene(const EMapScreenData::Point& point) {
  return Vec2(point.x, point.y);
}

EMapScreenData::Point ToScenePoint(const Vec2& point) {
  EMapScreenData::Point out;
  out.x = point.x;
  out.y = point.y;
  return out;
}

void DrawBox(XRenderer& renderer, const Vec2& centre, float size, uint32_t colour) {
  // The size is the full edge, so half of it goes to either side.
  const float half = size / 2.0f;
  renderer.FillRect(centre.x - half, centre.y - half, centre.x + half, centre.y + half, colour);
}

}  // namespace

EMapWaypointEditor::EMapWaypointEditor(EEditor* editor, XEventHandler* mapProperties)
    : m_editor(editor), m_mapProperties(mapProperties) {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kEditorDialogHideFlags);
  if (XWindow* window = m_dialog.GetWindow()) {
    // Placed as the layout's controls are: from the window's client area.
    m_view = new XImage(XRect(kViewX, kViewY, kViewWidth, kViewHeight), kPicture);
    window->AddChild(m_view);
    // Presses, drags and the drawn notice of the picture then arrive in OnEvent with m_view as
    // sender.
    m_view->SetEventHandler(this);
  }
  m_pathType = m_dialog.GetControlOf<XListbox>("PathType");
  if (m_pathType != nullptr) {
    m_pathType->Clear();
    for (const char* name : kPathTypeNames) m_pathType->AddItem(name, 0);
    m_pathType->SetSelectedRow(0);
  }
  for (int i = 0; i < 3; ++i) m_modeButtons[i] = m_dialog.GetControlOf<XButton>(kModeNames[i]);
  m_targetName = m_dialog.GetControlOf<XEditbox>("TargetName");
  if (m_targetName != nullptr) m_targetName->SetAnyCharacter(true);
  m_ok = m_dialog.GetControl("Ok");
  m_cancel = m_dialog.GetControl("Cancel");
  // Comes after the lookup of the buttons, so that the target button shows as pressed.
  SetMode(kModeTarget);
}

// Gives the active handler back if this editor still holds it, so that no pointer to the destroyed
// object stays there.
EMapWaypointEditor::~EMapWaypointEditor() {
  if (m_editor != nullptr && m_editor->GetActiveHandler() == this)
    m_editor->SetActiveHandler(m_mapProperties);
}

bool EMapWaypointEditor::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

// Loads fresh copies from the scene and so replaces edits left over from an earlier opening.
// Without a scene the old copies stay.
void EMapWaypointEditor::Open() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  if (m_editor != nullptr) m_editor->SetActiveHandler(this);
  SetMode(kModeTarget);
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  const EMapScreenData& data = scene->GetMapScreenData();
  m_base = FromScene(data.basePosition);
  m_target = FromScene(data.secondPosition);
  for (int type = 0; type < kPathTypes; ++type) {
    m_lines[type].clear();
    for (const EMapScreenData::Point& point : data.waypoints[type])
      m_lines[type].push_back(FromScene(point));
  }
  if (m_targetName != nullptr) m_targetName->SetCaption(data.mapImageName);
}

// Hides without storing, so Ok has to call Apply as well. The drag and the selection are ended,
// and the active handler goes back just when it is still this editor.
void EMapWaypointEditor::Close() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  m_dragging = false;
  m_selected = -1;
  if (m_editor != nullptr && m_editor->GetActiveHandler() == this)
    m_editor->SetActiveHandler(m_mapProperties);
}

void EMapWaypointEditor::Apply() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  EMapScreenData& data = scene->GetMapScreenData();
  data.basePosition = ToScenePoint(m_base);
  data.secondPosition = ToScenePoint(m_target);
  // All three lines are replaced as a whole, not just the one shown.
  for (int type = 0; type < kPathTypes; ++type) {
    data.waypoints[type].clear();
    for (const Vec2& point : m_lines[type]) data.waypoints[type].push_back(ToScenePoint(point));
  }
  if (m_targetName != nullptr) data.mapImageName = m_targetName->GetCaption();
}

void EMapWaypointEditor::SetMode(int mode) {
  // The old button is released before the mode changes, since m_mode is its index. The range test
  // skips a mode that has no button.
  if (m_mode >= 0 && m_mode < 3 && m_modeButtons[m_mode] != nullptr)
    m_modeButtons[m_mode]->SetPressed(0);
  m_mode = mode;
  if (m_mode >= 0 && m_mode < 3 && m_modeButtons[m_mode] != nullptr)
    m_modeButtons[m_mode]->SetPressed(1);
  m_selected = -1;
  m_dragging = false;
}

// A row outside the range is set back to the first, so the result can be used as an index into
// m_lines without a test.
int EMapWaypointEditor::GetPathType() const {
  if (m_pathType == nullptr) return 0;
  int row = m_pathType->GetSelectedRow();
  if (row < 0 || row >= kPathTypes) {
    m_pathType->SetSelectedRow(0);
    row = 0;
  }
  return row;
}

// Refers to the line itself and not to a copy. Which one depends on the list's selection, so
// callers ask anew for each event.
std::vector<Vec2>& EMapWaypointEditor::CurrentLine() {
  return m_lines[GetPathType()];
}

// Takes the picture's corner off and adds kMapOffset: with the picture at x = 200, a press at 250
// gives 50 + kMapOffset. ToScreen is the exact inverse, and the two must be changed together.
Vec2 EMapWaypointEditor::ToMap(float x, float y) const {
  const XRect view = m_view != nullptr ? m_view->GetRect() : XRect();
  return Vec2(x - view.x + kMapOffset, y - view.y + kMapOffset);
}

Vec2 EMapWaypointEditor::ToScreen(const Vec2& point) const {
  const XRect view = m_view != nullptr ? m_view->GetRect() : XRect();
  return Vec2(view.x - kMapOffset + point.x, view.y - kMapOffset + point.y);
}

// Tells whether the current mode has a point within kPickRange, and in the waypoint mode stores
// its index in m_selected, or -1. Distances are compared as squares, which saves the roots.
bool EMapWaypointEditor::PickPoint(const Vec2& position) {
  const float range = kPickRange * kPickRange;
  if (m_mode == kModeBase) return m_base.IsSet() && (m_base - position).LengthSquared() <= range;
  if (m_mode == kModeTarget)
    return m_target.IsSet() && (m_target - position).LengthSquared() <= range;
  const std::vector<Vec2>& line = CurrentLine();
  int found = -1;
  float nearest = range;
  for (size_t i = 0; i < line.size(); ++i) {
    const float distance = (line[i] - position).LengthSquared();
    // The test for found < 0 lets in a first point lying exactly at the range, which the strict
    // comparison alone would refuse. Of equally near points the first stays.
    if (distance <= range && (found < 0 || distance < nearest)) {
      found = static_cast<int>(i);
      nearest = distance;
    }
  }
  m_selected = found;
  return found >= 0;
}

void EMapWaypointEditor::PlacePoint(const Vec2& position) {
  if (m_mode == kModeBase) {
    m_base = position;
    return;
  }
  if (m_mode == kModeTarget) {
    m_target = position;
    return;
  }
  std::vector<Vec2>& line = CurrentLine();
  // With no or one point there is no part to insert into, so the new point goes to the end.
  if (line.size() < 2) {
    line.push_back(position);
    return;
  }
  // Before the first point (from the base when it is set), between two
  // points, or after the last (to the target when it is set): the nearest
  // wins. Of equal distances the ends win over the part between them,
  // since the part's nearest place then is that end point, and the first
  // point over the last.
  const size_t last = line.size() - 1;
  const float before = m_base.IsSet() ? SquaredDistanceToSegment(position, m_base, line[0])
                                      : (position - line[0]).LengthSquared();
  const float after = m_target.IsSet() ? SquaredDistanceToSegment(position, line[last], m_target)
                                       : (position - line[last]).LengthSquared();
  float between = std::numeric_limits<float>::max();
  size_t insertAt = 1;
  for (size_t i = 0; i < last; ++i) {
    const float distance = SquaredDistanceToSegment(position, line[i], line[i + 1]);
    if (distance < between) {
      between = distance;
      insertAt = i + 1;
    }
  }
  // For the line (0, 0) to (10, 0) without base and target, a press at (5, 2) gives 29, 4 and 29
  // for before, between and after, so the point goes in the middle. A press at (-3, 0) gives 9, 9
  // and 169, and the tie puts it first.
  if (before <= between && before <= after) {
    insertAt = 0;
  } else if (after <= between) {
    insertAt = line.size();
  }
  line.insert(line.begin() + static_cast<std::ptrdiff_t>(insertAt), position);
}

// Draws the way from the base through the waypoints to the target, leaving out ends that are not
// set. The boxes come after the lines that meet them and so lie on top.
void EMapWaypointEditor::DrawOverlay() {
  XRenderer* renderer = XGetRenderer();
  if (renderer == nullptr) return;
  const std::vector<Vec2>& line = CurrentLine();
  const bool base = m_base.IsSet();
  const bool target = m_target.IsSet();
  const Vec2 baseOnScreen = ToScreen(m_base);
  if (base && !line.empty()) {
    const Vec2 first = ToScreen(line.front());
    renderer->DrawLine(baseOnScreen.x, baseOnScreen.y, first.x, first.y, kLineColour);
  }
  // Written as i + 1 < size because size() - 1 would wrap round for an empty line.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const Vec2 a = ToScreen(line[i]);
    const Vec2 b = ToScreen(line[i + 1]);
    renderer->DrawLine(a.x, a.y, b.x, b.y, kLineColour);
  }
  for (const Vec2& point : line) DrawBox(*renderer, ToScreen(point), kPointBox, kPointColour);
  if (target) {
    const Vec2 end = ToScreen(m_target);
    // Without waypoints the target is joined straight to the base; with neither, its box stands
    // alone.
    if (!line.empty() || base) {
      const Vec2 from = line.empty() ? baseOnScreen : ToScreen(line.back());
      renderer->DrawLine(from.x, from.y, end.x, end.y, kLineColour);
    }
    DrawBox(*renderer, end, kEndBox, kTargetColour);
  }
  if (base) DrawBox(*renderer, baseOnScreen, kEndBox, kBaseColour);
}

void EMapWaypointEditor::OnViewPress(const Vec2& position) {
  // A press on a point starts a drag. A press elsewhere places a point and starts none, so moving
  // the new point takes another press.
  m_dragging = PickPoint(position);
  if (m_dragging) {
    m_last = position;
  } else {
    PlacePoint(position);
  }
}

void EMapWaypointEditor::OnViewRightPress(const Vec2& position) {
  m_dragging = false;
  m_selected = -1;
  // In the waypoint mode this sets m_selected, which is what makes the erase below valid.
  if (!PickPoint(position)) return;
  if (m_mode == kModeBase) {
    m_base = Vec2();
  } else if (m_mode == kModeTarget) {
    m_target = Vec2();
  } else {
    std::vector<Vec2>& line = CurrentLine();
    line.erase(line.begin() + m_selected);
    m_selected = -1;
  }
}

void EMapWaypointEditor::OnViewDrag(const Vec2& position) {
  if (!m_dragging) return;
  // Moves by the step since the last event, so the point keeps its distance from the mouse: caught
  // at (50, 50) and dragged to (60, 50), a point at (48, 51) goes to (58, 51).
  const Vec2 delta = position - m_last;
  m_last = position;
  if (m_mode == kModeBase) {
    if (m_base.IsSet()) m_base += delta;
  } else if (m_mode == kModeTarget) {
    if (m_target.IsSet()) m_target += delta;
  } else {
    std::vector<Vec2>& line = CurrentLine();
    if (m_selected >= 0 && static_cast<size_t>(m_selected) < line.size())
      line[static_cast<size_t>(m_selected)] += delta;
  }
}

bool EMapWaypointEditor::Forward(const XEvent& event) {
  return m_mapProperties != nullptr && m_mapProperties->OnEvent(event);
}

bool EMapWaypointEditor::OnEvent(const XEvent& event) {
  XControl* sender = event.sender;
  // The null test keeps a sender of null from matching a view that was not made.
  const bool fromView = sender != nullptr && sender == m_view;
  // Cases left with break end in Forward, so events of other controls still reach the map
  // properties dialog.
  switch (event.type) {
    case XImage::kLeftPress:  // also a control's click
      if (fromView) {
        OnViewPress(ToMap(event.a.Float(), event.b.Float()));
        return true;
      }
      if (sender == nullptr) break;
      if (sender == m_cancel) {
        Close();
        return true;
      }
      if (sender == m_ok) {
        Apply();
        Close();
        return true;
      }
      for (int i = 0; i < 3; ++i) {
        if (sender == m_modeButtons[i]) {
          SetMode(i);
          return true;
        }
      }
      break;
    case XImage::kRightPress:
      if (!fromView) break;
      OnViewRightPress(ToMap(event.a.Float(), event.b.Float()));
      return true;
    case XImage::kLeftDrag:
      if (!fromView) break;
      OnViewDrag(ToMap(event.a.Float(), event.b.Float()));
      return true;
    case XN_IMAGEDRAWN:
      if (!fromView) break;
      // Drawn in answer to the picture's own notice, so the overlay lies over the picture.
      DrawOverlay();
      return true;
    case XN_RESIZED:
      return true;
    case XN_HIDE:
      // However the window came to be hidden, the drag ends and the active handler is given back.
      Close();
      return true;
    case XN_CHANGED:
      // Another line: the picked point was one of the old line's.
      if (sender != nullptr && sender == m_pathType) {
        m_selected = -1;
        m_dragging = false;
        return true;
      }
      break;
    default:
      break;
  }
  return Forward(event);
}
