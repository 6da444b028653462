/*
 * Edits the scene's entry and exit points, one vehicle type at a time, through a dialog and the
 * mouse in the 3D view. Show makes the dialog the editor's active handler, so OnEvent gets the
 * view's events; Hide gives that role back to the parent. The points belong to the scene, while
 * m_current and m_exitItems hold bare pointers to them, so a removal must go through RemovePoint
 * and Reset must drop the pointers when the points go. Most changes end in Refresh, which rebuilds
 * the controls from the scene and takes the vehicle type from m_current when there is one.
 */
#include "editor/mapsettings/EEntryExitDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/render/OstRenderer.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"
#include "world/view/ECamera.h"
#include "environment/points/EntryExitPointDraw.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

namespace {

constexpr float kTraceTop = 32000.0f;
constexpr float kTraceBottom = -32000.0f;
constexpr float kGotoDistance = 1.4f;
// An integer divisor: a repeat event carrying 1000 steps the length by 4, and one carrying less
// than 250 by 0.
constexpr int kRepeatDivisor = 250;

float Distance(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// The parent gets the events this dialog does not use and becomes the active handler again in
// Hide. The other methods test the control pointers found here for null before using them.
EEntryExitDialog::EEntryExitDialog(EEditor* editor, XEventHandler* parent)
    : m_editor(editor), m_parent(parent) {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kEditorDialogFlags);
  m_ok = m_dialog.GetControlOf<XButton>("Ok");
  m_vehicleTypes = m_dialog.GetControlOf<XDropList>("VehicleType");
  m_entryAdd = m_dialog.GetControlOf<XButton>("EntryAdd");
  m_entryRemove = m_dialog.GetControlOf<XButton>("EntryRemove");
  m_entryGoto = m_dialog.GetControlOf<XButton>("EntryGoto");
  m_entryLength = m_dialog.GetControlOf<XEditbox>("EntryLength");
  m_lengthPlus = m_dialog.GetControlOf<XButton>("EntryLengthPlus");
  m_lengthMinus = m_dialog.GetControlOf<XButton>("EntryLengthMinus");
  m_exitList = m_dialog.GetControlOf<XListbox>("ExitList");
  m_exitAdd = m_dialog.GetControlOf<XButton>("ExitAdd");
  m_exitRemove = m_dialog.GetControlOf<XButton>("ExitRemove");
  m_exitGoto = m_dialog.GetControlOf<XButton>("ExitGoto");
}

// Hiding first gives the active handler back, so the editor does not keep a pointer to a destroyed
// dialog.
EEntryExitDialog::~EEntryExitDialog() {
  Hide();
}

void EEntryExitDialog::Show() {
  ShowEditorWindow(GetWindow(), true);
  if (m_editor != nullptr) m_editor->SetActiveHandler(this);
  // Row 0 is just the starting choice: if a point is still current, Refresh moves the list to that
  // point's type.
  if (m_vehicleTypes != nullptr) m_vehicleTypes->SetSelectedRow(0);
  Refresh();
}

void EEntryExitDialog::Hide() {
  ShowEditorWindow(GetWindow(), false);
  // Another tool may have become the active handler meanwhile; its place is not taken away.
  if (m_editor != nullptr && m_editor->GetActiveHandler() == this) {
    m_editor->SetActiveHandler(m_parent);
  }
}

// Forgets the pointers into the scene without touching the scene's points.
void EEntryExitDialog::Reset() {
  m_current = nullptr;
  m_exitItems.clear();
  if (m_exitList != nullptr) m_exitList->Clear();
}

// Looked up anew on each call and not kept, so it follows every change of m_vehicleType. Null
// means that the type has no entry or that there is no scene.
EEntryExitPoint* EEntryExitDialog::Entry() const {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->FindEntryPoint(m_vehicleType) : nullptr;
}

void EEntryExitDialog::Refresh() {
  // 1: the vehicle type of the current point, else the one chosen.
  if (m_vehicleTypes != nullptr) {
    if (m_current != nullptr) {
      m_vehicleType = m_current->vehicleClass;
    } else {
      m_vehicleType = -1;
      // m_vehicleType is a row number while GetSelected gives a key, so the row holding that key
      // is searched for. With no match it stays -1 and the fallback below applies.
      for (int row = 0; row < m_vehicleTypes->GetItemCount(); ++row) {
        if (m_vehicleTypes->KeyAtRow(row) == m_vehicleTypes->GetSelected()) m_vehicleType = row;
      }
    }
    // A type without a row sends both the list and m_vehicleType to 0, so that the two agree.
    if (!m_vehicleTypes->SetSelectedRow(m_vehicleType)) {
      m_vehicleTypes->SetSelectedRow(0);
      m_vehicleType = 0;
    }
  } else if (m_current != nullptr) {
    m_vehicleType = m_current->vehicleClass;
  }
  // 2: the entry's buttons.
  EEntryExitPoint* entry = Entry();
  // Adding stays possible when an entry exists, because OnClicked then replaces the old one.
  SetControlActive(m_entryAdd, true);
  SetControlActive(m_entryRemove, entry != nullptr);
  SetControlActive(m_entryGoto, entry != nullptr);
  // 3, 4: the exits of the type.
  m_exitItems.clear();
  if (m_exitList != nullptr) {
    m_exitList->Clear();
    if (EScene* scene = EScene::GetInstance()) {
      // Counts the exits of this type in the scene's order. The names are not stored: once Exit1
      // is removed, the former Exit2 is shown as Exit1.
      int number = 0;
      for (EEntryExitPoint* point : scene->GetEntryExitPoints()) {
        if (point->kind != EEntryExitPoint::kExit || point->vehicleClass != m_vehicleType) continue;
        char text[24];
        std::snprintf(text, sizeof text, "Exit%d", ++number);
        const int key = m_exitList->AddItem(text, 0);
        // OnChanged finds the point through this key, so the map has to be rebuilt together with
        // the list.
        m_exitItems[key] = point;
        if (point == m_current) m_exitList->SetSelected(key);
      }
    }
    const bool any = m_exitList->GetItemCount() > 0;
    SetControlActive(m_exitRemove, any);
    SetControlActive(m_exitGoto, any);
  }
  // 5: the entry's length as a whole number.
  if (entry != nullptr && m_entryLength != nullptr) {
    char text[24];
    // The cast cuts the fraction: a length of 7.9 is shown as 7.
    std::snprintf(text, sizeof text, "%i", static_cast<int>(entry->length));
    m_entryLength->SetCaption(text);
  }
}

// Adds a point on the floor under the middle of the screen, facing along +x. Without a scene or a
// floor hit nothing is added and null is returned. The caller sets kind and vehicleClass through
// the returned pointer before it calls Refresh, which sorts by them.
EEntryExitPoint* EEntryExitDialog::NewPoint() {
  EScene* scene = EScene::GetInstance();
  OstVector_cl floor(0.0f, 0.0f, 0.0f);
  if (scene == nullptr) return nullptr;
  if (!PickFloorPoint(static_cast<float>(Ostra::Renderer.GetScreenWidth()) * 0.5f,
                      static_cast<float>(Ostra::Renderer.GetScreenHeight()) * 0.5f, floor)) {
    return nullptr;
  }
  EEntryExitPoint point;
  point.position = floor;
  point.direction = OstVector_cl(1.0f, 0.0f, 0.0f);
  return scene->AddEntryExitPoint(point);
}

// Moves the camera back from the point along its view and keeps its height and angles. At height
// 1000, looking 45 degrees down along x, view.x is about 0.707, so the camera ends some 990 units
// before the point, which then lies near the middle of the view if its ground is near z = 0.
void EEntryExitDialog::GotoPoint(const EEntryExitPoint& point) {
  const float h = Ostra::Camera.GetPosition().z;
  const OstVector_cl view = Ostra::Camera.GetRotationMatrix().GetColumn(0);
  MoveSceneCamera(OstVector_cl(point.position.x - kGotoDistance * h * view.x,
                               point.position.y - kGotoDistance * h * view.y, h));
}

// Clears the dialog's own references before the scene removes the point, so none is left dangling.
// Null is accepted, which lets callers pass Entry() or m_current untested.
void EEntryExitDialog::RemovePoint(EEntryExitPoint* point) {
  if (point == nullptr) return;
  if (point == m_current) m_current = nullptr;
  for (auto it = m_exitItems.begin(); it != m_exitItems.end();) {
    // erase returns the next iterator; advancing the erased one would be invalid.
    it = it->second == point ? m_exitItems.erase(it) : std::next(it);
  }
  if (EScene* scene = EScene::GetInstance()) scene->RemoveEntryExitPoint(point);
}

void EEntryExitDialog::SetEntryLength(float length) {
  EEntryExitPoint* entry = Entry();
  if (entry == nullptr) return;
  // Typed numbers and button steps both pass through here, so this clamp holds the range for the
  // two. Refresh then writes the accepted length back into the field.
  entry->length = std::clamp(length, 0.0f, kMaxLength);
  Refresh();
}

bool EEntryExitDialog::Forward(const XEvent& event) {
  return m_parent != nullptr && m_parent->OnEvent(event);
}

bool EEntryExitDialog::OnEvent(const XEvent& event) {
  XDesktop* desktop = XGetDesktop();
  // Desktop events that OnDesktop declines go on to the switch below.
  if (desktop != nullptr && event.sender == desktop && OnDesktop(event)) return true;
  switch (event.type) {
    case editor_event::kClicked:
      return OnClicked(event);
    case editor_event::kRepeat:
      // The null test matters: a button missing from the layout is null too and would equal a null
      // sender.
      if (event.sender != nullptr &&
          (event.sender == m_lengthPlus || event.sender == m_lengthMinus)) {
        if (EEntryExitPoint* entry = Entry()) {
          const float step = static_cast<float>(event.a.Int() / kRepeatDivisor);
          SetEntryLength(entry->length + (event.sender == m_lengthPlus ? step : -step));
        }
        return true;
      }
      return Forward(event);
    case editor_event::kChanged:
      return OnChanged(event);
    case XN_RESIZED:
      return true;
    case editor_event::kPreDraw:
      if (EScene* scene = EScene::GetInstance()) {
        for (EEntryExitPoint* point : scene->GetEntryExitPoints()) {
          DrawEntryExitPoint(*point, point == m_current);
        }
      }
      return true;
    default:
      return Forward(event);
  }
}

// Left press picks a point, left drag moves it, right press or drag turns it. These events count
// as handled even when no floor is hit.
bool EEntryExitDialog::OnDesktop(const XEvent& event) {
  const float x = event.a.Float();
  const float y = event.b.Float();
  OstVector_cl floor(0.0f, 0.0f, 0.0f);
  switch (event.type) {
    case editor_event::kLeftPress: {
      if (!PickFloorPoint(x, y, floor)) return true;
      EEntryExitPoint* nearest = nullptr;
      // The strict comparison below makes this the limit of the reach, and of two equally near
      // points the first in the scene's order wins. Points of all kinds and vehicle types compete;
      // Refresh then switches the list to the type of the one picked.
      float best = kPickRange;
      if (EScene* scene = EScene::GetInstance()) {
        for (EEntryExitPoint* point : scene->GetEntryExitPoints()) {
          const float distance = Distance(point->position, floor);
          if (distance < best) {
            best = distance;
            nearest = point;
          }
        }
      }
      if (nearest != nullptr) {
        m_current = nearest;
        Refresh();
      }
      // Set even if no point was near: the current point stays chosen, and a following drag moves
      // it by the mouse's path from here.
      m_reference = OstVector_cl(floor.x, floor.y, 0.0f);
      return true;
    }
    case editor_event::kLeftDrag: {
      if (m_current == nullptr || !PickFloorPoint(x, y, floor)) return true;
      const OstVector_cl at(floor.x, floor.y, 0.0f);
      // Moved by the difference, so the point does not jump under the mouse. Pressed at (100, 100)
      // and dragged to (130, 90), a point at (98, 103) goes to (128, 93).
      m_current->position.x += at.x - m_reference.x;
      m_current->position.y += at.y - m_reference.y;
      m_reference = at;
      // The point follows the ground; where the trace finds none it keeps
      // its height.
      OstTraceLineInfo_t info{};
      const OstVector_cl top(m_current->position.x, m_current->position.y, kTraceTop);
      const OstVector_cl bottom(m_current->position.x, m_current->position.y, kTraceBottom);
      if (EditorTrace(top, bottom, EDITOR_TRACE_GROUND, &info))
        m_current->position = info.touchPoint;
      return true;
    }
    case editor_event::kRightPress:
    case editor_event::kRightDrag: {
      if (m_current == nullptr || !PickFloorPoint(x, y, floor)) return true;
      // With z at 0 the direction stays level. For a point at (100, 100) and a floor hit at (100,
      // 300) it becomes (0, 1, 0).
      OstVector_cl direction(floor.x - m_current->position.x, floor.y - m_current->position.y,
                             0.0f);
      // A press on the point itself gives no direction: it keeps its own.
      if (direction.GetLength() > 0.0f) {
        direction.Normalize();
        m_current->direction = direction;
      }
      return true;
    }
    default:
      return false;
  }
}

bool EEntryExitDialog::OnClicked(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) return Forward(event);
  if (sender == m_ok) {
    Hide();
    return true;
  }
  if (sender == m_entryAdd) {
    // A type has one entry here, so the old one goes before the new one is made.
    RemovePoint(Entry());
    if (EEntryExitPoint* point = NewPoint()) {
      point->kind = EEntryExitPoint::kEntry;
      point->vehicleClass = m_vehicleType;
      point->length = kNewEntryLength;
      m_current = point;
    }
    Refresh();
    return true;
  }
  if (sender == m_entryRemove) {
    RemovePoint(Entry());
    Refresh();
    return true;
  }
  if (sender == m_entryGoto) {
    if (EEntryExitPoint* entry = Entry()) GotoPoint(*entry);
    return Forward(event);
  }
  if (sender == m_exitAdd) {
    if (EEntryExitPoint* point = NewPoint()) {
      point->kind = EEntryExitPoint::kExit;
      point->vehicleClass = m_vehicleType;
      // Being current, the new exit gets selected in the list by Refresh.
      m_current = point;
    }
    Refresh();
    return true;
  }
  if (sender == m_exitRemove) {
    RemovePoint(m_current);
    Refresh();
    return true;
  }
  if (sender == m_exitGoto) {
    if (m_current != nullptr) GotoPoint(*m_current);
    return true;
  }
  if (sender == m_lengthPlus || sender == m_lengthMinus) {
    if (EEntryExitPoint* entry = Entry()) {
      // A single click steps by 1; a held button steps through the kRepeat case in OnEvent.
      SetEntryLength(entry->length + (sender == m_lengthPlus ? 1.0f : -1.0f));
    }
    return true;
  }
  return Forward(event);
}

bool EEntryExitDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender != nullptr && sender == m_exitList) {
    const auto found = m_exitItems.find(m_exitList->GetSelected());
    if (found != m_exitItems.end()) m_current = found->second;
    return true;
  }
  if (sender != nullptr && sender == m_vehicleTypes) {
    if (m_vehicleTypes->GetSelected() >= 0) {
      // Without this Refresh would take the type from the current point again and undo the user's
      // choice.
      m_current = nullptr;
      Refresh();
    }
    return true;
  }
  if (sender != nullptr && sender == m_entryLength) {
    const BLString& text = m_entryLength->GetCaption();
    if (Entry() == nullptr) {
      m_entryLength->SetCaption("");
    } else if (text.Length() > 0) {
      SetEntryLength(ENumericField::ReadNumber(text.GetText()));
    }
    return Forward(event);
  }
  return Forward(event);
}
