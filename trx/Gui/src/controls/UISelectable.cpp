/*
 * Gives a control its state (disabled, normal, highlighted or pressed), its place in the focus
 * order and a clickable shape. Attributes store mask file names per state, SetDefaults loads them
 * once the size is known, and HitTest tests points against the masks of the current state. The
 * state methods go through ChangeState, which calls one hook before and one after the change, and
 * Send hands the resulting events to the UI services.
 */
#include "Gui/controls/UISelectable.h"

#include <new>

#include "Gui/element/UIElementServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLError.h"

UISelectable::~UISelectable() = default;

const char* UISelectable::StateName(int state) {
  // The order must match the numbers of the state constants, as the state is used as the index;
  // StateFromName relies on the same order.
  static const char* const kNames[] = {"disabled", "normal", "highlighted", "pressed"};
  return state >= 0 && state < kNumStates ? kNames[state] : "unknown";
}

int UISelectable::StateFromName(const char16_t* name) {
  static const char16_t* const kNames[] = {u"disabled", u"normal", u"highlighted", u"pressed"};
  // A null name is compared as an empty string, so it matches no state and gives -1.
  for (int i = 0; i < kNumStates; ++i)
    if (BLWcsICmp(name != nullptr ? name : u"", kNames[i]) == 0) return i;
  return -1;
}

bool UISelectable::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  auto is = [name](const char16_t* attribute) { return BLWcsICmp(name, attribute) == 0; };
  if (path.GetDepth() == 0) {
    if (is(u"selectionpriority")) {
      m_priority = ParseInt(value);
      return true;
    }
    if (is(u"hotspot")) {
      m_masks[kNormal].file = BLWString(value).ToNarrow();
      return true;
    }
    if (is(u"enable")) {
      // Written directly and not through ChangeState, so parsing calls no state hooks and sends no
      // event.
      m_state = ParseBool(value) ? kNormal : kDisabled;
      return true;
    }
    if (is(u"tooltip")) {
      m_tooltip = value;
      return true;
    }
  } else if (path.GetDepth() == 1 && is(u"activationMask")) {
    int state = StateFromName(path.Get(0));
    // The normal state is left out because its mask comes from "hotspot" on the element itself.
    if (state == kDisabled || state == kHighlighted || state == kPressed) {
      m_masks[state].file = BLWString(value).ToNarrow();
      return true;
    }
  }
  return UIElement::ProcessAttribute(path, name, value);
}

bool UISelectable::CheckSubNode(NodePath& path) {
  if (path.GetDepth() == 1 && StateFromName(path.GetLast()) >= 0) return true;
  return UIElement::CheckSubNode(path);
}

const char* UISelectable::GetClassName() const {
  return "UISelectable";
}
bool UISelectable::IsSelectable() const {
  return true;
}
UISelectable* UISelectable::AsSelectable() {
  return this;
}
const UISelectable* UISelectable::AsSelectable() const {
  return this;
}

bool UISelectable::SetDefaults() {
  float w = GetWidth(), h = GetHeight();
  for (StateMasks& state : m_masks) {
    if (state.file.Length() == 0) continue;
    std::unique_ptr<ActivationMask> mask(new (std::nothrow) ActivationMask);
    if (mask == nullptr) {
      BLError("Out of memory", 1, "selectable", __LINE__);
      return false;
    }
    if (!mask->Load(state.file, w, h, 0, 0, w, h)) return false;
    // Appends, so masks that a derived class added through AddMask before this call are kept.
    state.masks.push_back(std::move(mask));
  }
  return UIElement::SetDefaults();
}

// Looks for the lowest priority above order. With order 3 and bestOrder 10, a priority of 5 is
// taken; a later control with 5 does not replace it, but one with 4 does.
int UISelectable::FindNextFocus(int order, int& bestOrder, UIElement*& best) {
  if (m_state != kDisabled && m_priority != kUnreachable && order < m_priority &&
      m_priority < bestOrder) {
    bestOrder = m_priority;
    best = this;
  }
  return 0;
}

// Mirror of FindNextFocus: the highest priority below order. The >= lets a later control win a
// tie, so controls sharing a priority are met from the other end.
int UISelectable::FindPrevFocus(int order, int& bestOrder, UIElement*& best) {
  if (m_state != kDisabled && m_priority != kUnreachable && m_priority < order &&
      m_priority >= bestOrder) {
    bestOrder = m_priority;
    best = this;
  }
  return 0;
}

// A state without masks borrows those of the normal state. The result can still be empty, and
// HitTest then skips the mask test.
const std::vector<std::unique_ptr<ActivationMask>>& UISelectable::GetMasks(int state) const {
  if (state >= 0 && state < kNumStates && !m_masks[state].masks.empty())
    return m_masks[state].masks;
  return m_masks[kNormal].masks;
}

bool UISelectable::HitTest(float x, float y, const UIPlacement& parent, UIElement** out) {
  if (m_state == kDisabled) return false;
  UIPlacement combined = GetPlacement();
  combined.Combine(parent);
  if (!combined.Contains(x, y)) return false;
  const auto& masks = GetMasks(m_state);
  if (!masks.empty()) {
    float lx = x, ly = y;
    // The masks were loaded for the element's own rectangle, so the screen point is taken back to
    // local coordinates first.
    combined.InverseTransformPoint(lx, ly);
    bool passed = false;
    // One passing mask is enough, which lets several pieces form one shape.
    for (const auto& mask : masks) passed = passed || mask->Test(lx, ly);
    if (!passed) return false;
  }
  return UIElement::HitTest(x, y, parent, out);
}

void UISelectable::OnBeforeStateChange() {}

void UISelectable::OnStateChanged(int /*oldState*/) {
  Send(7);
}

void UISelectable::OnLeftDown(float /*x*/, float /*y*/) {
  Press(0);
}
void UISelectable::OnLeftUp(float /*x*/, float /*y*/) {
  Release(0);
}
void UISelectable::OnMiddleDown(float /*x*/, float /*y*/) {}
void UISelectable::OnMiddleUp(float /*x*/, float /*y*/) {}
void UISelectable::OnRightDown(float /*x*/, float /*y*/) {
  Press(1);
}
void UISelectable::OnRightUp(float /*x*/, float /*y*/) {
  Release(1);
}

void UISelectable::Press(int button) {
  if (button == 1) {
    Send(6);
    return;
  }
  if (button != 0) return;
  // A press from normal passes through highlighted, so the hooks run twice before event 0 is sent.
  // If the control is already pressed, nothing is sent.
  if (m_state == kNormal) ChangeState(kHighlighted);
  if (m_state == kPressed) return;
  ChangeState(kPressed);
  Send(0);
}

void UISelectable::Release(int /*button*/) {}
void UISelectable::OnDrag(float /*x*/, float /*y*/) {}
void UISelectable::OnCharacter(char16_t /*character*/) {}
void UISelectable::OnKeyDown(int /*virtualKey*/) {}
void UISelectable::OnKeyUp(int /*virtualKey*/) {}

// OnBeforeStateChange still sees the old state and OnStateChanged the new one; overrides depend on
// this order.
void UISelectable::ChangeState(int state) {
  if (state == m_state) return;
  OnBeforeStateChange();
  int old = m_state;
  m_state = state;
  OnStateChanged(old);
}

void UISelectable::Enable() {
  if (m_state == kDisabled) ChangeState(kNormal);
}

void UISelectable::Disable() {
  ChangeState(kDisabled);
}

void UISelectable::Highlight() {
  if (m_state == kNormal) ChangeState(kHighlighted);
}

void UISelectable::Unhighlight() {
  if (m_state == kDisabled) return;
  // A pressed control steps back through highlighted, so each step is reported.
  if (m_state == kPressed) Unpress();
  ChangeState(kNormal);
}

void UISelectable::Unpress() {
  if (m_state == kDisabled || m_state == kHighlighted) return;
  ChangeState(kHighlighted);
}

bool UISelectable::Send(int type, float value) {
  return UIElementServices::Get()->SendEvent(UIEvent(type, this, value));
}

// Takes ownership. Null masks and states out of range are dropped, which lets HitTest use the
// stored pointers unchecked.
void UISelectable::AddMask(int state, std::unique_ptr<ActivationMask> mask) {
  if (state >= 0 && state < kNumStates && mask != nullptr)
    m_masks[state].masks.push_back(std::move(mask));
}
