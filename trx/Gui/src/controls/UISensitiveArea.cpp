/*
 * Lets an element react to the mouse hovering over it while clicks pass it by, as long as
 * IgnoresClicks returns true. It also keeps one shared area that draws nothing, which GetBlocker
 * hands out.
 */
#include "Gui/controls/UISensitiveArea.h"

namespace {

class UIBlocker : public UISensitiveArea {
 public:
  int Draw(const UIPlacement& /*parent*/, int order) override { return order; }
};

// One static object owned by this module; users of GetBlocker must not delete it.
UIBlocker g_blocker;

}  // namespace

UISensitiveArea::~UISensitiveArea() = default;

const char* UISensitiveArea::GetClassName() const {
  return "UISensitiveArea";
}
bool UISensitiveArea::IsSensitiveArea() const {
  return true;
}
UISensitiveArea* UISensitiveArea::AsSensitiveArea() {
  return this;
}
const UISensitiveArea* UISensitiveArea::AsSensitiveArea() const {
  return this;
}

bool UISensitiveArea::HitTest(float x, float y, const UIPlacement& parent, UIElement** out) {
  if (IgnoresClicks()) return false;
  return UIElement::HitTest(x, y, parent, out);
}

bool UISensitiveArea::PickHover(float x, float y, const UIPlacement& parent, bool blocked,
                                UIElement** out) {
  UIElement* ignored = nullptr;
  // An always hoverable area clears the blocked flag for the base test. What the base picks is
  // discarded, as this area reports itself; on failure out stays untouched.
  if (!UIElement::PickHover(x, y, parent, blocked && !IsAlwaysHoverable(), &ignored)) return false;
  if (out != nullptr) *out = this;
  return true;
}

bool UISensitiveArea::IsAlwaysHoverable() const {
  return false;
}
bool UISensitiveArea::IgnoresClicks() const {
  return true;
}
void UISensitiveArea::OnMouseEnter(float /*x*/, float /*y*/) {}
void UISensitiveArea::OnMouseLeave() {}
void UISensitiveArea::OnMouseMove(float /*x*/, float /*y*/) {}

UISensitiveArea* UISensitiveArea::GetBlocker() {
  return &g_blocker;
}
