/*
 * Runs the UI: it holds the root container, the cursor and the focused, hovered and capturing
 * elements, and routes input to them. Each Update handles the mouse, then the keyboard, then
 * updates and draws the tree. The mouse picks the focus by a hit test in UI units; keys go to the
 * capturing element, or else to the focused one. A handler may destroy elements, so input passes
 * and sent events open a Delivery, and DestroyElement puts off deletion until the last Delivery
 * closes.
 */
#include "Gui/manager/UIManager.h"

#include <algorithm>
#include <climits>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UISensitiveArea.h"
#include "Gui/manager/UICursor.h"
#include "Gui/services/UIInputServices.h"
#include "gfx/engine/RendererVars.h"

namespace {

BLSingletonGuard<UIManager> g_uiManagerGuard;

constexpr float kUIScreenWidth = 1024.0f, kUIScreenHeight = 768.0f;

// The far edges are outside: x 0 is in, x 1024 is not.
bool InUISpace(float x, float y) {
  return x >= 0 && x < kUIScreenWidth && y >= 0 && y < kUIScreenHeight;
}

}  // namespace

UIManager* UIManager::GetInstance() {
  return BLSingletonOf<UIManager>::Get();
}

UIManager* UIManager::Existing() {
  return BLSingletonOf<UIManager>::Peek();
}

void UIManager::DestroyInstance() {
  BLSingletonOf<UIManager>::Destroy();
}

UIManager::UIManager() {
  // Must match the root's own rectangle below, since hit tests, hover and drawing all start from
  // this placement.
  m_rootPlacement.SetRect(-1000, -1000, 3024, 2768);
  m_root.SetRect(-1000, -1000, 3024, 2768);
  UIElementServices::Set(this);
}

UIManager::~UIManager() {
  m_root.Clear();
  if (m_tipBackground != nullptr) m_tipBackground->Release();
  for (UIBase* element : m_doomed) delete element;
  m_doomed.clear();
  m_cursor.reset();
  // Withdraws the registration only if it is still this manager's.
  if (UIElementServices::Get() == this) UIElementServices::Set(nullptr);
}

// Deliveries nest, and only the outermost one deletes. The swap empties m_doomed first, so a
// destructor that destroys further elements does not disturb the loop.
UIManager::Delivery::~Delivery() {
  if (--m_manager.m_deliveries > 0) return;
  std::vector<UIBase*> doomed;
  doomed.swap(m_manager.m_doomed);
  for (UIBase* element : doomed) delete element;
}

UIBase* UIManager::CreateElement(const char* type, bool quiet) {
  return UIElementServices::CreateElement(type, quiet);
}

// Drops the manager's plain pointers to an element and must run before it is deleted. The element
// gets no Unhighlight or OnMouseLeave call.
void UIManager::Forget(UIBase* element) {
  if (element == nullptr) return;
  if (m_hovered != nullptr && static_cast<UIBase*>(m_hovered) == element) m_hovered = nullptr;
  if (m_focused != nullptr && static_cast<UIBase*>(m_focused) == element) m_focused = nullptr;
  if (m_lastPage != nullptr && static_cast<UIBase*>(m_lastPage) == element) m_lastPage = nullptr;
  if (m_lastClicked != nullptr && static_cast<UIBase*>(m_lastClicked) == element)
    m_lastClicked = nullptr;
  if (m_captureElement != nullptr && static_cast<UIBase*>(m_captureElement) == element)
    m_captureElement = nullptr;
}

void UIManager::DestroyElement(UIBase* element) {
  if (element == nullptr) return;
  Forget(element);
  // Out of the tree first: a shown element would dangle in the root.
  UIElement* e = element->AsElement();
  if (e != nullptr) {
    if (UIContainer* parent = e->GetParent()) parent->RemoveChild(e);
  }
  // With no delivery open, no input handler run by the manager can still be using the element.
  if (m_deliveries == 0) {
    delete element;
    return;
  }
  // Its children are forgotten as they are destroyed by its Clear later;
  // until then nothing may reach them: hidden.
  if (e != nullptr) {
    e->HideVisuals();
    if (auto* container = dynamic_cast<UIContainer*>(e)) {
      std::vector<UIElement*> stack(container->GetChildren().begin(),
                                    container->GetChildren().end());
      // Walks the descendants level by level, by index because the inserts may move the vector's
      // storage. With children A and B, and C inside A, the visits are A, B, C.
      for (size_t i = 0; i < stack.size(); ++i) {
        Forget(stack[i]);
        if (auto* inner = dynamic_cast<UIContainer*>(stack[i]))
          stack.insert(stack.end(), inner->GetChildren().begin(), inner->GetChildren().end());
      }
    }
  }
  m_doomed.push_back(element);
}

void UIManager::ShowAt(UIElement* element, bool head) {
  if (element == nullptr) return;
  SetFocus(nullptr);
  if (element->IsPage()) {
    // Collected first, because Hide may change the root's children while they are being walked.
    std::vector<UIElement*> pages;
    for (UIElement* child : m_root.GetChildren())
      if (child->IsPage() && child != element) pages.push_back(child);
    if (!pages.empty()) m_lastPage = pages.front();
    for (UIElement* page : pages) page->Hide();
  }
  // Taking the element out first makes a repeated show a move to the front or back instead of a
  // second entry.
  m_root.RemoveChild(element);
  if (head)
    m_root.AddChildFront(element);
  else
    m_root.AddChild(element);
  UpdateCursorVisibility();
  // Matches no position on the screen, so the next ProcessMouse sees a move and picks again in the
  // changed tree.
  m_lastMouseX = m_lastMouseY = -1;
}

void UIManager::ShowElement(UIElement* element) {
  ShowAt(element, true);
}

void UIManager::ShowElementBelow(UIElement* element) {
  ShowAt(element, false);
}

// Takes the element off the screen without deleting it.
void UIManager::RemoveElement(UIElement* element) {
  if (element == nullptr) return;
  SetFocus(nullptr);
  m_root.RemoveChild(element);
  UpdateCursorVisibility();
  element->HideVisuals();
  m_lastMouseX = m_lastMouseY = -1;
}

bool UIManager::SendEvent(const UIEvent& event) {
  // Keeps elements that a handler destroys in memory until the event has passed through the tree.
  Delivery delivery(*this);
  return m_root.HandleEvent(event);
}

void UIManager::SetCursor(std::unique_ptr<UICursor> cursor) {
  m_cursor = std::move(cursor);
}

void UIManager::UpdateCursorVisibility() {
  if (m_cursor == nullptr) return;
  if (!m_root.GetChildren().empty())
    m_cursor->Show();
  else
    m_cursor->Hide();
}

// The hover follows a new focus to its pivot, so moving by keyboard also triggers the enter and
// leave calls. Clearing the focus leaves the hover as it is.
void UIManager::SetFocus(UISelectable* element) {
  if (element == m_focused) return;
  if (m_focused != nullptr) m_focused->Unhighlight();
  m_focused = element;
  if (element != nullptr) {
    element->Highlight();
    UIPlacement placement = element->GetScreenPlacement();
    UpdateHover(placement.GetPivotX(), placement.GetPivotY());
  }
}

void UIManager::ClearFocus() {
  SetFocus(nullptr);
  m_lastMouseX = m_lastMouseY = -1;
}

UISelectable* UIManager::FindFocus(bool next, int from) {
  int best = next ? INT_MAX : INT_MIN + 1;
  UIElement* found = nullptr;
  if (next)
    m_root.FindNextFocus(from, best, found);
  else
    m_root.FindPrevFocus(from, best, found);
  return found != nullptr ? found->AsSelectable() : nullptr;
}

void UIManager::FocusNext() {
  int from = m_focused != nullptr ? m_focused->GetSelectionPriority() : INT_MIN;
  UISelectable* found = FindFocus(true, from);
  // Wraps around: with priorities 10 and 20 and the focus on 20, the first search finds nothing
  // and this one starts again from the bottom.
  if (found == nullptr) found = FindFocus(true, INT_MIN);
  SetFocus(found);
}

void UIManager::FocusPrevious() {
  int from = m_focused != nullptr ? m_focused->GetSelectionPriority() : INT_MAX;
  UISelectable* found = FindFocus(false, from);
  if (found == nullptr) found = FindFocus(false, INT_MAX);
  SetFocus(found);
}

void UIManager::Repick() {
  SetFocus(nullptr);
  m_lastMouseX = m_lastMouseY = -1;
  float x = 0, y = 0;
  GetMousePosition(x, y);
  PickFocus(x, y);
}

void UIManager::StopAllBlinking() {
  m_root.StopBlinking();
}

// Scales cursor pixels to the 1024 by 768 UI space: on a 1280 by 960 screen, pixel 640,480 becomes
// 512,384. Without a cursor, or for an axis whose resolution is 0, the result is 0.
void UIManager::GetMousePosition(float& x, float& y) const {
  x = y = 0;
  if (m_cursor == nullptr) return;
  int px = 0, py = 0;
  m_cursor->GetPosition(px, py);
  int w = r_xres.GetInt(), h = r_yres.GetInt();
  if (w > 0) x = static_cast<float>(px) * kUIScreenWidth / static_cast<float>(w);
  if (h > 0) y = static_cast<float>(py) * kUIScreenHeight / static_cast<float>(h);
}

void UIManager::PickFocus(float x, float y) {
  UISelectable* candidate = nullptr;
  UIElement* hit = nullptr;
  if (InUISpace(x, y) && m_root.HitTest(x, y, m_rootPlacement, &hit) && hit != nullptr) {
    candidate = hit->AsSelectable();
    // Restriction concerns general buttons only: one that neither blinks nor is allowed cannot
    // take the focus. Other selectable elements pass.
    if (candidate != nullptr && m_restricted) {
      UIGeneralButton* button = candidate->AsGeneralButton();
      if (button != nullptr && !button->IsBlinking() && !button->IsAllowedWhenRestricted())
        candidate = nullptr;
    }
  }
  // Records whatever was hit, selectable or not, and on plain mouse moves too, since ProcessMouse
  // also picks then.
  m_lastClicked = hit;
  SetFocus(candidate);
}

void UIManager::UpdateHover(float x, float y) {
  UIElement* found = nullptr;
  m_mouseOverInterface = InUISpace(x, y) && m_root.PickHover(x, y, m_rootPlacement, false, &found);
  UISensitiveArea* area = found != nullptr ? found->AsSensitiveArea() : nullptr;
  if (!InUISpace(x, y)) area = nullptr;
  if (area != m_hovered) {
    // The old area hears of the leave while it is still m_hovered; the new one is stored before
    // its enter call.
    if (m_hovered != nullptr) m_hovered->OnMouseLeave();
    m_hovered = area;
    if (area != nullptr) area->OnMouseEnter(x, y);
  } else if (area != nullptr) {
    area->OnMouseMove(x, y);
  }
}

void UIManager::ProcessMouse() {
  UIInputServices* input = UIInputServices::Get();
  if (!input->IsForeground() || !input->HasSystemMouse()) return;
  Delivery delivery(*this);
  float x = 0, y = 0;
  GetMousePosition(x, y);
  // Left, middle, right; the input numbers them 0 left, 1 right, 2 middle.
  static const int kInputButton[3] = {0, 2, 1};
  bool changed = false, held = false;
  for (int i = 0; i < 3; ++i) {
    bool pressed = input->IsMouseButtonPressed(kInputButton[i]);
    held = held || pressed;
    // Only changes go on to the elements, but held above has already counted a button that simply
    // stays down.
    if (pressed == m_lastButtons[i]) continue;
    changed = true;
    m_lastButtons[i] = pressed;
    // A press first moves the focus to the element under the mouse. A release goes to whatever has
    // the focus, even if the mouse has left it.
    if (pressed) PickFocus(x, y);
    if (m_focused == nullptr) continue;
    switch (i) {
      case 0:
        pressed ? m_focused->OnLeftDown(x, y) : m_focused->OnLeftUp(x, y);
        break;
      case 1:
        pressed ? m_focused->OnMiddleDown(x, y) : m_focused->OnMiddleUp(x, y);
        break;
      default:
        pressed ? m_focused->OnRightDown(x, y) : m_focused->OnRightUp(x, y);
        break;
    }
  }
  int px = 0, py = 0;
  if (m_cursor != nullptr) m_cursor->GetPosition(px, py);
  bool moved = px != m_lastMouseX || py != m_lastMouseY;
  m_lastMouseX = px, m_lastMouseY = py;
  // Stays set until a navigation action clears it, so the focus follows the mouse on every pass;
  // after such an action the mouse must move or click to take over again.
  if (moved || changed) m_repick = true;
  // No new pick while a button is held or the focused element is pressed, or the element would
  // lose its release or drag.
  if (m_repick && !held &&
      (m_focused == nullptr || m_focused->GetState() != UISelectable::kPressed))
    PickFocus(x, y);
  if (moved) {
    if (m_focused != nullptr && m_focused->GetState() == UISelectable::kPressed)
      m_focused->OnDrag(x, y);
    UpdateHover(x, y);
  }
  UpdateTooltip(x, y, GetFrameSeconds());
}

void UIManager::ProcessKeyboard() {
  UIInputServices* input = UIInputServices::Get();
  if (!m_keyboardCaptured || !input->HasSystemKeyboard()) return;
  Delivery delivery(*this);
  // Bounded: a ring refills only from the desktop's events between frames.
  for (int i = 0; i < 4096 && input->HasKeyboardEvents(); ++i) {
    // Found anew for each event, because the previous handler may have moved the focus, released
    // the capture or destroyed the element.
    UISelectable* target = m_captureElement != nullptr ? m_captureElement->AsSelectable() : nullptr;
    if (target == nullptr) target = m_focused;
    if (input->IsCharacterNext()) {
      char16_t c = input->PopCharacter();
      if (c != 0 && target != nullptr) target->OnCharacter(c);
      continue;
    }
    uint32_t key = input->PopInputEvent();
    if (key == 0) continue;
    // The top bit tells down from up and the rest is the key code: 0x8000001E is key 30 going
    // down.
    int code = static_cast<int>(key & 0x7fffffffu);
    // The event is already popped here, so input without a target is used up and does not wait for
    // a later one.
    if (target == nullptr) continue;
    if (key & 0x80000000u)
      target->OnKeyDown(code);
    else
      target->OnKeyUp(code);
  }
}

// The focused element gets the action first and can end it there. Otherwise the three navigation
// actions act on the focus, and the rest go through the tree as events of type 10.
void UIManager::OnAction(int action, float value) {
  Delivery delivery(*this);
  if (m_focused != nullptr && m_focused->HandleFocusedEvent(UIEvent(0, m_focused, value, action)))
    return;
  switch (action) {
    case kActionNextControl:
      // Without this the next ProcessMouse would give the focus back to the element under the
      // mouse.
      m_repick = false;
      if (value > 0) FocusNext();
      break;
    case kActionClickControl:
      m_repick = false;
      if (m_focused != nullptr) {
        if (value > 0)
          m_focused->Press(0);
        else
          m_focused->Unpress();
      }
      break;
    case kActionPrevControl:
      m_repick = false;
      if (value > 0) FocusPrevious();
      break;
    default:
      SendEvent(UIEvent(10, nullptr, value, action));
      break;
  }
}

UIElement* UIManager::GetHovered() {
  return m_hovered;
}

void UIManager::CaptureKeyboard(UIElement* element) {
  m_keyboardCaptured = true;
  m_captureElement = element;
  UIInputServices* input = UIInputServices::Get();
  // Drops up to 20 waiting characters and key events, so typing from before the capture does not
  // reach the element.
  for (int i = 0; i < 20; ++i) {
    input->PopCharacter();
    input->PopInputEvent();
  }
  input->SetInputMode(1);
}

void UIManager::ReleaseKeyboard(UIElement* element) {
  // Only the capturing element can release; if the capture named no element, any caller can.
  if (m_captureElement != nullptr && element != m_captureElement) return;
  m_keyboardCaptured = false;
  m_captureElement = nullptr;
  UIInputServices::Get()->SetInputMode(2);
}

// Input comes before drawing, so the frame shows its effects. The cursor moves last, so a software
// cursor's new position is first used by the next frame's ProcessMouse. Does nothing outside Init
// and Shutdown.
void UIManager::Update() {
  if (!m_initialised) return;
  ProcessMouse();
  ProcessKeyboard();
  m_root.Update();
  m_root.Draw(m_rootPlacement, kFirstOrder);
  if (m_cursor != nullptr) m_cursor->Update();
}
