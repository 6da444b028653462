// UIElement: a placed, drawable, pickable rectangle of the UI tree. Its
// geometry is read from its own XML element only (depth 0). A sleeping
// element is neither drawn, nor picked, nor laid out by its parent.
#pragma once

#include "Gui/element/ActivationMask.h"
#include "Gui/element/UIBase.h"
#include "Gui/element/UIPlacement.h"

class UIContainer;

class UIElement : public UIBase {
 public:
  static constexpr const char* kClassName = "UIElement";
  // The size SetDefaults gives an element without one: with the root's
  // rectangle this is the whole UI space and a margin of 1000 around it.
  static constexpr float kDefaultWidth = 3024.0f;
  static constexpr float kDefaultHeight = 2768.0f;

  UIElement() = default;
  ~UIElement() override;

  bool HandleEvent(const UIEvent& event) override;
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  const char* GetClassName() const override;
  bool IsElement() const override;
  UIElement* AsElement() override;
  const UIElement* AsElement() const override;
  bool SetDefaults() override;
  UIDefine* FindDefine(const char* name, bool searchParents) override;

  // Called by the size setters.
  virtual void OnResized();
  // Has no user; false in every class.
  virtual bool IsSpecial() const;
  virtual void StopBlinking();
  // Keyboard navigation; 0 here.
  virtual int FindNextFocus(int order, int& bestOrder, UIElement*& best);
  virtual int FindPrevFocus(int order, int& bestOrder, UIElement*& best);
  // Draws with screen masks from order on; returns the next free order.
  virtual int Draw(const UIPlacement& parent, int order) = 0;
  virtual void HideVisuals();
  // x, y in UI units. out null: only whether the point hits.
  virtual bool HitTest(float x, float y, const UIPlacement& parent, UIElement** out);
  virtual bool PickHover(float x, float y, const UIPlacement& parent, bool blocked,
                         UIElement** out);
  // OnShow, then the manager shows the element at the top level.
  virtual void Show();
  // OnHide, then the manager takes it from the top level.
  virtual void Hide();
  virtual void OnShow();
  virtual void OnHide();
  virtual void Sleep();
  virtual void WakeUp();
  // With adjustToParent and a parent: the rectangle aligned in the parent's
  // size (the pivot and size change).
  virtual void AdjustToParent();

  void SetPos(float x, float y) { m_placement.SetPivot(x, y); }
  void SetPosX(float x) { m_placement.SetPivotX(x); }
  void SetPosY(float y) { m_placement.SetPivotY(y); }
  void SetRotation(float degrees) { m_placement.SetRotation(degrees); }
  void SetRect(float left, float top, float width, float height);
  void SetWidth(float width);
  void SetHeight(float height);
  void SetSize(float width, float height);
  void SetModulationColor(const BLColor& color) { m_placement.SetColor(color); }
  void SetParent(UIContainer* parent) { m_parent = parent; }
  UIContainer* GetParent() const { return m_parent; }
  // The parent moves this element to the head of its children now, or at
  // its next Update.
  void BringToFront();
  void BringToFrontDeferred();
  // One step toward the head or the tail of the parent's children.
  void MoveTowardsFront();
  void MoveTowardsBack();
  // The placement combined with every parent's, from the root down.
  UIPlacement GetScreenPlacement() const;
  void GetPos(float& x, float& y) const;

  const UIPlacement& GetPlacement() const { return m_placement; }
  UIPlacement& GetPlacement() { return m_placement; }
  float GetWidth() const { return m_placement.GetWidth(); }
  float GetHeight() const { return m_placement.GetHeight(); }
  bool IsSleeping() const { return m_sleeping; }
  bool CanBePicked() const { return m_canBePicked; }
  void SetCanBePicked(bool on) { m_canBePicked = on; }
  bool GetAdjustToParent() const { return m_adjustToParent; }
  int GetAlignH() const { return m_alignH; }
  int GetAlignV() const { return m_alignV; }
  const ActivationMask& GetPickMask() const { return m_pickMask; }
  const BLString& GetPickMaskFile() const { return m_pickMaskFile; }

 protected:
  // Inside the combined placement and, with a pick mask, on a set bit.
  bool IsInside(float x, float y, const UIPlacement& combined) const;

 private:
  UIContainer* m_parent = nullptr;
  UIPlacement m_placement;
  bool m_sleeping = false;
  bool m_canBePicked = true;
  bool m_adjustToParent = false;
  int m_alignH = 3, m_alignV = 3;
  ActivationMask m_pickMask;
  BLString m_pickMaskFile;
};

// Wakes (awake) or puts to sleep an element; null is ignored.
inline void UISetAwake(UIElement* element, bool awake) {
  if (element != nullptr) awake ? element->WakeUp() : element->Sleep();
}
