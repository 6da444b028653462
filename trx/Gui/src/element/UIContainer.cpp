/*
 * Owns child elements and named defines, and passes loading, events, drawing, picking and focus
 * searches on to the children. The list runs front to back: the first child is drawn with the
 * lowest order number and is asked first when picking. Children are created from XML tags and get
 * their parent before they load, so define lookups can climb through the ancestors. Clear gives
 * children and defines back to the element services, as does a failed load.
 */
#include "Gui/element/UIContainer.h"

#include <algorithm>

#include "Gui/element/UIDefine.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/element/UIStyleSheet.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"

UIContainer::~UIContainer() {
  UIContainer::Clear();
}

bool UIContainer::HandleEvent(const UIEvent& event) {
  // By index: a handler may take children out (a dialog closing itself).
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i]->HandleEvent(event)) return true;
  return false;
}

bool UIContainer::ProcessSubElement(NodePath& path, const XmlElement* node) {
  // Nodes further down belong to this element's own settings and don't create children.
  if (path.GetDepth() > 0) return UIBase::ProcessSubElement(path, node);
  const char16_t* tag = node->Value().C_Str();
  if (BLWcsICmp(tag, u"if") == 0) {
    const char16_t* platform = node->Attribute("platform");
    if (platform == nullptr) {
      BLGetConsole()->PrintLog("?%s '%s': Missing attribute 'platform' in tag 'if'\n",
                               GetClassName(), GetId());
      return false;
    }
    // The if node isn't pushed on the path, so its children are still at depth 0 and load as
    // direct children of the container.
    if (BLWcsICmp(platform, u"win") == 0) return ProcessSubElements(path, node);
    if (BLWcsICmp(platform, u"console") == 0) return true;
    BLGetConsole()->PrintLog("?%s '%s': Invalid platform '%S' in tag 'if'\n", GetClassName(),
                             GetId(), platform);
    return true;
  }

  // The tag gives the type name: Button becomes UIButton. When no object is created for it, the
  // tag is handled as a sub-node of this element.
  BLString type("UI");
  type += BLWString(tag).ToNarrow();
  UIElementServices* services = UIElementServices::Get();
  UIBase* created = services->CreateElement(type, true);
  if (created == nullptr) return UIBase::ProcessSubElement(path, node);

  if (created->IsDefine()) {
    if (created->Load(node)) {
      m_defines.push_back(created->AsDefine());
      return true;
    }
  } else if (UIStyleSheet* sheet = created->AsStyleSheet()) {
    sheet->SetParent(this);
    if (sheet->ReadName(node) && !HasStyleSheetOnPath(sheet->GetResolvedName())) {
      // Listed before loading, so that a sheet which includes itself, directly or through another,
      // is found on the path and refused.
      m_children.push_back(sheet);
      if (sheet->Load(node)) return true;
      RemoveChild(sheet);
    }
    sheet->SetParent(nullptr);
  } else if (UIElement* element = created->AsElement()) {
    // The result isn't needed: a failed child is already destroyed there, and falling through
    // would destroy it twice.
    AddLoadedChild(element, node);
    return true;
  } else {
    BLGetConsole()->PrintLog("?%s '%s': Subelement %s not allowed\n", GetClassName(), GetId(),
                             type);
  }
  // Only the refused object is dropped; returning true lets the rest of the layout load.
  services->DestroyElement(created);
  return true;
}

bool UIContainer::HasStyleSheetOnPath(const BLString& resolvedFile) const {
  for (const UIContainer* c = this; c != nullptr; c = c->GetParent())
    for (const UIElement* child : c->m_children)
      if (const UIStyleSheet* sheet = child->AsStyleSheet())
        if (sheet->GetResolvedName() == resolvedFile) return true;
  return false;
}

const char* UIContainer::GetClassName() const {
  return "UIContainer";
}

void UIContainer::Update() {
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Update();
  // Reordering waits for the loop to end. Moving c to the front of a, b, c while b updates would
  // give c, a, b: b would run twice and c not at all.
  if (m_pendingFront != nullptr) {
    MoveChildToFront(m_pendingFront);
    m_pendingFront = nullptr;
  }
}

void UIContainer::Clear() {
  UIElementServices* services = UIElementServices::Get();
  std::vector<UIElement*> children;
  // Each list is emptied before its objects are destroyed, so a call that comes back into the
  // container meanwhile doesn't meet destroyed ones.
  children.swap(m_children);
  m_pendingFront = nullptr;
  for (UIElement* child : children) {
    child->SetParent(nullptr);
    services->DestroyElement(child);
  }
  std::vector<UIDefine*> defines;
  defines.swap(m_defines);
  for (UIDefine* define : defines) services->DestroyElement(define);
  UIBase::Clear();
}

UIBase* UIContainer::FindById(const char* id) {
  if (UIBase* self = UIBase::FindById(id)) return self;
  for (UIElement* child : m_children)
    if (UIBase* found = child->FindById(id)) return found;
  return nullptr;
}

// The nearest define wins: the container's own, then those of its style sheets, then the parent's.
// Sheets are asked with false, since climbing from a sheet would lead back here.
UIDefine* UIContainer::FindDefine(const char* name, bool searchParents) {
  for (UIDefine* define : m_defines)
    if (BLStrICmp(define->GetId(), name) == 0) return define;
  for (UIElement* child : m_children)
    if (UIStyleSheet* sheet = child->AsStyleSheet())
      if (UIDefine* define = sheet->FindDefine(name, false)) return define;
  return searchParents && GetParent() != nullptr ? GetParent()->FindDefine(name, true) : nullptr;
}

void UIContainer::OnResized() {
  for (UIElement* child : m_children)
    if (!child->IsSleeping()) child->AdjustToParent();
}

void UIContainer::StopBlinking() {
  for (UIElement* child : m_children) child->StopBlinking();
}

// A result of 1 ends the whole search and 0 lets it go on, while bestOrder and best carry the
// candidate from child to child.
int UIContainer::FindNextFocus(int order, int& bestOrder, UIElement*& best) {
  if (UIElement::FindNextFocus(order, bestOrder, best) == 1) return 1;
  for (UIElement* child : m_children)
    if (!child->IsSleeping() && child->FindNextFocus(order, bestOrder, best) == 1) return 1;
  return 0;
}

int UIContainer::FindPrevFocus(int order, int& bestOrder, UIElement*& best) {
  if (UIElement::FindPrevFocus(order, bestOrder, best) == 1) return 1;
  for (UIElement* child : m_children)
    if (!child->IsSleeping() && child->FindPrevFocus(order, bestOrder, best) == 1) return 1;
  return 0;
}

int UIContainer::Draw(const UIPlacement& parent, int order) {
  if (IsSleeping()) return order;
  UIPlacement placement = GetPlacement();
  placement.Combine(parent);
  if (placement.IsEmpty()) return order;
  // Applied after the emptiness test, so the offset moves the children and not the container's own
  // rectangle.
  placement.Translate(m_childOffsetX, m_childOffsetY);
  for (UIElement* child : m_children)
    if (!child->IsSleeping()) order = child->Draw(placement, order);
  return order;
}

void UIContainer::HideVisuals() {
  for (UIElement* child : m_children) child->HideVisuals();
}

bool UIContainer::HitTest(float x, float y, const UIPlacement& parent, UIElement** out) {
  // A container that cannot be picked (a screen while it fades in) keeps
  // its children out of the pick as well.
  if (!CanBePicked()) return false;
  UIPlacement placement = GetPlacement();
  placement.Combine(parent);
  if (!placement.Contains(x, y)) return false;
  // Without out the question is only whether the container covers the point. With it a child has
  // to be hit; the container doesn't report itself.
  if (out == nullptr) return true;
  placement.Translate(m_childOffsetX, m_childOffsetY);
  for (UIElement* child : m_children)
    if (!child->IsSleeping() && child->HitTest(x, y, placement, out)) return true;
  return false;
}

// When out is given, *out has to be null on entry, or the loop ends after the first child that
// isn't sleeping.
bool UIContainer::PickHover(float x, float y, const UIPlacement& parent, bool blocked,
                            UIElement** out) {
  UIPlacement placement = GetPlacement();
  placement.Combine(parent);
  if (!placement.Contains(x, y)) return false;
  placement.Translate(m_childOffsetX, m_childOffsetY);
  bool claimed = false;
  for (UIElement* child : m_children) {
    if (child->IsSleeping()) continue;
    // A child may claim the point without giving an element; those behind it are still visited,
    // but told that they are blocked.
    if (child->PickHover(x, y, placement, blocked || claimed, out)) claimed = true;
    if (out != nullptr && *out != nullptr) break;
  }
  return claimed;
}

void UIContainer::OnShow() {
  for (UIElement* child : m_children) child->OnShow();
}

void UIContainer::OnHide() {
  for (UIElement* child : m_children) child->OnHide();
}

void UIContainer::GetChildBounds(float& x, float& y, float& width, float& height) const {
  // The first child replaces these start values. Children at 10 with width 20 and at 25 with width
  // 30 give x 10 and width 45. With no children the sizes are 0 and x and y stay at 100000000.
  float minX = 100000000.0f, minY = 100000000.0f;
  float maxX = -100000000.0f, maxY = -100000000.0f;
  for (const UIElement* child : m_children) {
    const UIPlacement& p = child->GetPlacement();
    float l = p.GetPivotX() + p.GetLeft(), t = p.GetPivotY() + p.GetTop();
    minX = std::min(minX, l), minY = std::min(minY, t);
    maxX = std::max(maxX, l + p.GetWidth()), maxY = std::max(maxY, t + p.GetHeight());
  }
  x = minX, y = minY;
  width = std::max(0.0f, maxX - minX);
  height = std::max(0.0f, maxY - minY);
}

// Takes over ownership, as Clear destroys the child later, and puts it at the back.
void UIContainer::AddChild(UIElement* child) {
  child->SetParent(this);
  m_children.push_back(child);
}

// After false the child is destroyed and the pointer must not be used.
bool UIContainer::AddLoadedChild(UIElement* child, const XmlElement* node) {
  AddChild(child);
  if (child->Load(node)) return true;
  RemoveChild(child);
  UIElementServices::Get()->DestroyElement(child);
  return false;
}

void UIContainer::AddChildFront(UIElement* child) {
  child->SetParent(this);
  m_children.insert(m_children.begin(), child);
}

// Only detaches: the child isn't destroyed, so the caller has to take care of it.
bool UIContainer::RemoveChild(UIElement* child) {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return false;
  m_children.erase(it);
  if (m_pendingFront == child) m_pendingFront = nullptr;
  child->SetParent(nullptr);
  return true;
}

void UIContainer::MoveChildToFront(UIElement* child) {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  // Rotating keeps the others in order: a, b, c, d with c moved gives c, a, b, d.
  if (it != m_children.end()) std::rotate(m_children.begin(), it, it + 1);
}

// Swaps with the child step places away, a negative step going towards the front; those between
// stay put. A target outside the list changes nothing.
void UIContainer::MoveChildBy(UIElement* child, int step) {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return;
  auto index = it - m_children.begin();
  auto target = index + step;
  if (target < 0 || target >= static_cast<decltype(index)>(m_children.size())) return;
  std::swap(m_children[static_cast<size_t>(index)], m_children[static_cast<size_t>(target)]);
}
