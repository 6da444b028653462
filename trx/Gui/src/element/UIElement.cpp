/*
 * Base behaviour of a visible UI element: it reads its attributes into a placement and a few
 * flags, completes them, and answers hit tests. ProcessAttribute fills the fields first, and
 * SetDefaults then depends on them for missing sizes, the pick mask and the alignment to the
 * parent. For picking, the element's placement is combined with the parent's, and the rectangle is
 * tested before the mask. Size changes made through the element's own setters end in OnResized,
 * which derived types can override, while ordering requests are passed to the parent.
 */
#include "Gui/element/UIElement.h"

#include "Gui/element/UIContainer.h"
#include "Gui/element/UIElementServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLWString.h"

UIElement::~UIElement() = default;

bool UIElement::HandleEvent(const UIEvent& /*event*/) {
  return false;
}

bool UIElement::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  // Attributes of nested nodes go straight to the base class, so a "width" on a child node cannot
  // change this element's own width.
  if (path.GetDepth() > 0) return UIBase::ProcessAttribute(path, name, value);
  auto is = [name](const char16_t* attribute) { return BLWcsICmp(name, attribute) == 0; };
  if (is(u"x")) {
    m_placement.SetPivotX(ParseFloat(value));
  } else if (is(u"y")) {
    m_placement.SetPivotY(ParseFloat(value));
  } else if (is(u"left")) {
    m_placement.SetLeft(ParseFloat(value));
  } else if (is(u"top")) {
    m_placement.SetTop(ParseFloat(value));
  } else if (is(u"width")) {
    m_placement.SetWidth(ParseFloat(value));
  } else if (is(u"height")) {
    m_placement.SetHeight(ParseFloat(value));
  } else if (is(u"rotation")) {
    m_placement.SetRotation(ParseFloat(value));
  } else if (is(u"sleeping")) {
    m_sleeping = ParseBool(value);
  } else if (is(u"canbepicked")) {
    m_canBePicked = ParseBool(value);
  } else if (is(u"adjustToParent")) {
    m_adjustToParent = ParseBool(value);
  } else if (is(u"pickmask")) {
    m_pickMaskFile = BLWString(value).ToNarrow();
  } else if (is(u"alignH")) {
    m_alignH = ParseAlign(value);
  } else if (is(u"alignV")) {
    m_alignV = ParseAlign(value);
  } else if (is(u"modulationcolor")) {
    BLColor color;
    color.SetFromString(value);
    m_placement.SetColor(color);
  } else {
    return UIBase::ProcessAttribute(path, name, value);
  }
  return true;
}

const char* UIElement::GetClassName() const {
  return "UIElement";
}
bool UIElement::IsElement() const {
  return true;
}
UIElement* UIElement::AsElement() {
  return this;
}
const UIElement* UIElement::AsElement() const {
  return this;
}

bool UIElement::SetDefaults() {
  // A negative size counts as not set, so an explicit 0 is kept. Both sizes must be settled before
  // the mask is loaded, because they are passed to it.
  if (m_placement.GetWidth() < 0) m_placement.SetWidth(kDefaultWidth);
  if (m_placement.GetHeight() < 0) m_placement.SetHeight(kDefaultHeight);
  if (m_pickMaskFile.Length() > 0) {
    float w = m_placement.GetWidth(), h = m_placement.GetHeight();
    // A mask that fails to load is logged but does not fail the element.
    if (!m_pickMask.Load(m_pickMaskFile, w, h, 0, 0, w, h))
      BLGetConsole()->PrintLog("?Could not load pick mask '%s'\n", m_pickMaskFile);
  }
  if (m_adjustToParent) AdjustToParent();
  return true;
}

UIDefine* UIElement::FindDefine(const char* name, bool searchParents) {
  // A plain element holds no defines of its own, so the search climbs the parent chain or ends
  // with null at once.
  return searchParents && m_parent != nullptr ? m_parent->FindDefine(name, true) : nullptr;
}

void UIElement::OnResized() {}

bool UIElement::IsSpecial() const {
  return false;
}

void UIElement::StopBlinking() {}

int UIElement::FindNextFocus(int /*order*/, int& /*bestOrder*/, UIElement*& /*best*/) {
  return 0;
}

int UIElement::FindPrevFocus(int /*order*/, int& /*bestOrder*/, UIElement*& /*best*/) {
  return 0;
}

void UIElement::HideVisuals() {}

bool UIElement::IsInside(float x, float y, const UIPlacement& combined) const {
  if (!combined.Contains(x, y)) return false;
  if (!m_pickMask.HasBits()) return true;
  // Contains took its own copies of x and y, so they are still untransformed here. This call
  // rewrites them in place into the element's local space, which is where the mask is tested.
  combined.InverseTransformPoint(x, y);
  return m_pickMask.Test(x, y);
}

bool UIElement::HitTest(float x, float y, const UIPlacement& parent, UIElement** out) {
  if (!m_canBePicked || m_sleeping) return false;
  // Combining works on a copy, because it overwrites pivot, rectangle, matrix and colour;
  // m_placement has to stay relative to the parent.
  UIPlacement combined = m_placement;
  combined.Combine(parent);
  if (!IsInside(x, y, combined)) return false;
  if (out != nullptr) *out = this;
  return true;
}

// Unlike HitTest, this ignores m_canBePicked and m_sleeping. A hit returns true with a null
// element: the point is covered, but there is nothing to hover, and callers must allow for that.
bool UIElement::PickHover(float x, float y, const UIPlacement& parent, bool blocked,
                          UIElement** out) {
  if (blocked) return false;
  UIPlacement combined = m_placement;
  combined.Combine(parent);
  if (!IsInside(x, y, combined)) return false;
  if (out != nullptr) *out = nullptr;
  return true;
}

void UIElement::Show() {
  // The hook runs before the services hear of the element, so an override can still prepare it;
  // Hide keeps the same order.
  OnShow();
  UIElementServices::Get()->ShowElement(this);
}

void UIElement::Hide() {
  OnHide();
  UIElementServices::Get()->RemoveElement(this);
}

void UIElement::OnShow() {}
void UIElement::OnHide() {}

void UIElement::Sleep() {
  m_sleeping = true;
  HideVisuals();
}

void UIElement::WakeUp() {
  // Clears the flag alone; visuals hidden by Sleep are not brought back here.
  m_sleeping = false;
}

void UIElement::AdjustToParent() {
  if (!m_adjustToParent || m_parent == nullptr) return;
  const UIPlacement& p = m_parent->GetPlacement();
  // The parent's rectangle is taken from 0,0 because the pivot is relative to the parent. With a
  // parent 800 wide and an element 200 wide, alignH 1 gives a pivot x of 300.
  UIRect r = UIAlignRect(0, 0, p.GetWidth(), p.GetHeight(), m_placement.GetWidth(),
                         m_placement.GetHeight(), m_alignH, m_alignV);
  m_placement.SetPivot(r.x, r.y);
  // Goes through SetSize and not directly to the placement, so that OnResized also runs when
  // stretching changes the size.
  SetSize(r.width, r.height);
}

void UIElement::SetRect(float left, float top, float width, float height) {
  m_placement.SetRect(left, top, width, height);
  OnResized();
}

void UIElement::SetWidth(float width) {
  m_placement.SetWidth(width);
  OnResized();
}

void UIElement::SetHeight(float height) {
  m_placement.SetHeight(height);
  OnResized();
}

void UIElement::SetSize(float width, float height) {
  m_placement.SetWidth(width);
  m_placement.SetHeight(height);
  OnResized();
}

void UIElement::BringToFront() {
  if (m_parent != nullptr) m_parent->MoveChildToFront(this);
}

void UIElement::BringToFrontDeferred() {
  if (m_parent != nullptr) m_parent->SetPendingFront(this);
}

void UIElement::MoveTowardsFront() {
  // A negative step means towards the front and a positive one towards the back.
  if (m_parent != nullptr) m_parent->MoveChildBy(this, -1);
}

void UIElement::MoveTowardsBack() {
  if (m_parent != nullptr) m_parent->MoveChildBy(this, 1);
}

UIPlacement UIElement::GetScreenPlacement() const {
  UIPlacement placement = m_placement;
  if (m_parent != nullptr) {
    UIPlacement parent = m_parent->GetScreenPlacement();
    // The parent's child offset must go in before combining, so that it shifts this element.
    // Translate leaves the parent's clip rectangle where it was, so children move beneath a fixed
    // window.
    parent.Translate(m_parent->GetChildOffsetX(), m_parent->GetChildOffsetY());
    placement.Combine(parent);
  }
  return placement;
}

void UIElement::GetPos(float& x, float& y) const {
  x = m_placement.GetPivotX(), y = m_placement.GetPivotY();
}
