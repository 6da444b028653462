// UIContainer: an element with children, local defines and style sheets,
// which it makes from its XML by tag name ("Button" makes a "UIButton").
// The first child is the topmost: drawn with the lowest order and asked
// first by hit tests. Children and defines are owned and destroyed through
// the element services.
#pragma once

#include <vector>

#include "Gui/element/UIElement.h"

class UIContainer : public UIElement {
 public:
  static constexpr const char* kClassName = "UIContainer";
  UIContainer() = default;
  ~UIContainer() override;

  bool HandleEvent(const UIEvent& event) override;
  bool ProcessSubElement(NodePath& path, const XmlElement* node) override;
  const char* GetClassName() const override;
  void Update() override;
  void Clear() override;
  UIBase* FindById(const char* id) override;
  UIDefine* FindDefine(const char* name, bool searchParents) override;

  void OnResized() override;
  void StopBlinking() override;
  int FindNextFocus(int order, int& bestOrder, UIElement*& best) override;
  int FindPrevFocus(int order, int& bestOrder, UIElement*& best) override;
  int Draw(const UIPlacement& parent, int order) override;
  void HideVisuals() override;
  bool HitTest(float x, float y, const UIPlacement& parent, UIElement** out) override;
  bool PickHover(float x, float y, const UIPlacement& parent, bool blocked,
                 UIElement** out) override;
  void OnShow() override;
  void OnHide() override;

  // The smallest rectangle holding every child's (pivot plus left/top);
  // an empty container gives (100000000, 100000000) sized 0.
  virtual void GetChildBounds(float& x, float& y, float& width, float& height) const;

  // Appends child (its parent set); the container owns it from then on.
  void AddChild(UIElement* child);
  void AddChildFront(UIElement* child);
  // Appends child and loads it from node; when the load fails the child is
  // taken out again and destroyed, and the result is false.
  bool AddLoadedChild(UIElement* child, const XmlElement* node);
  // Unlinks child (parent cleared) without destroying it; false when it is
  // not a child.
  bool RemoveChild(UIElement* child);
  void MoveChildToFront(UIElement* child);
  void SetPendingFront(UIElement* child) { m_pendingFront = child; }
  void MoveChildBy(UIElement* child, int step);
  const std::vector<UIElement*>& GetChildren() const { return m_children; }
  const std::vector<UIDefine*>& GetDefines() const { return m_defines; }
  void SetChildOffset(float x, float y) { m_childOffsetX = x, m_childOffsetY = y; }
  float GetChildOffsetX() const { return m_childOffsetX; }
  float GetChildOffsetY() const { return m_childOffsetY; }
  // Whether this container or one above it has a child style sheet of the
  // file (as the file system resolves it).
  bool HasStyleSheetOnPath(const BLString& resolvedFile) const;

 private:
  std::vector<UIElement*> m_children;
  std::vector<UIDefine*> m_defines;
  float m_childOffsetX = 0, m_childOffsetY = 0;
  UIElement* m_pendingFront = nullptr;
};
