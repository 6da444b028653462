/*
 * Steers the editor's camera from a small window of buttons. Clicks and repeat events both arrive
 * in OnEvent, which passes them to Step; Step turns the sender into one move or one turn and
 * applies it to the camera that the callback returns at that moment. The fast toggle changes
 * nothing but the factor that later moves use, and the menu item flips the window's visibility
 * along with its own caption.
 */
#include "editor/mapsettings/ENavigator.h"

#include <utility>

#include "editor/dialogs/EDialogHelpers.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

ENavigator::ENavigator(XMenu* editMenu, std::function<ECamera*()> camera)
    : m_camera(std::move(camera)) {
  CreateEditorDialog(m_dialog, kLayout, "Navigator", this, kWindowFlags);
  m_fast = m_dialog.GetControlOf<XToggleButton>("Fast");
  m_fwd = m_dialog.GetControlOf<XButton>("Fwd");
  m_bwd = m_dialog.GetControlOf<XButton>("Bwd");
  m_left = m_dialog.GetControlOf<XButton>("Left");
  m_right = m_dialog.GetControlOf<XButton>("Right");
  m_up = m_dialog.GetControlOf<XButton>("Up");
  m_down = m_dialog.GetControlOf<XButton>("Dn");
  m_turnLeft = m_dialog.GetControlOf<XButton>("TurnLeft");
  m_turnRight = m_dialog.GetControlOf<XButton>("TurnRight");
  for (XButton* button : {m_fwd, m_bwd, m_left, m_right, m_up, m_down, m_turnLeft, m_turnRight}) {
    if (button != nullptr) button->SetRepeatTimes(kRepeatMs, kRepeatMs);
  }
  if (editMenu != nullptr) {
    m_item = editMenu->AddItem(kShowItem);
    if (m_item != nullptr) m_item->SetEventHandler(this);
  }
}

ENavigator::~ENavigator() = default;

bool ENavigator::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

void ENavigator::Toggle() {
  const bool show = !IsShown();
  ShowEditorWindow(m_dialog.GetWindow(), show);
  // The hotkey stays Ctrl+Shift+N: Ctrl+N is the new map's.
  if (m_item != nullptr) m_item->SetCaption(show ? kHideItem : kShowItem);
}

// Returns whether the sender is a step button, not whether the camera moved. A null sender is
// refused first, since it would equal any button pointer that is null.
bool ENavigator::Step(XControl* sender) {
  if (sender == nullptr) return false;
  const float step = kStep * m_factor;
  float dx = 0.0f, dy = 0.0f, dz = 0.0f, yaw = 0.0f;
  if (sender == m_fwd) {
    dx = step;
  } else if (sender == m_bwd) {
    dx = -step;
  } else if (sender == m_left) {
    dy = step;
  } else if (sender == m_right) {
    dy = -step;
  } else if (sender == m_up) {
    dz = step;
  } else if (sender == m_down) {
    dz = -step;
  } else if (sender == m_turnLeft) {
    yaw = kTurnDegrees;
  } else if (sender == m_turnRight) {
    yaw = -kTurnDegrees;
  } else {
    return false;
  }
  // Asked for at every step, so no camera pointer is kept between events. An empty function counts
  // as no camera.
  ECamera* camera = m_camera ? m_camera() : nullptr;
  if (camera == nullptr) return true;
  // The chain above sets one value at most, so a nonzero yaw means a turn. Turns ignore the fast
  // factor.
  if (yaw != 0.0f) {
    camera->Turn(yaw, 0.0f, 0.0f);
  } else {
    camera->MoveRelative(dx, dy, dz);
  }
  return true;
}

bool ENavigator::OnEvent(const XEvent& event) {
  XControl* sender = event.sender;
  switch (event.type) {
    case editor_event::kClicked:
      if (sender != nullptr && sender == m_item) {
        Toggle();
      } else if (sender != nullptr && sender == m_fast) {
        m_factor = m_fast->GetState() != 0 ? kFastFactor : 1.0f;
      } else {
        Step(sender);
      }
      return true;
    case editor_event::kRepeat:
      Step(sender);
      return true;
    case editor_event::kHideClicked:
      // Toggle flips the state, so without this test a hide event for a hidden window would open
      // it.
      if (IsShown()) Toggle();
      return true;
    default:
      return false;
  }
}
