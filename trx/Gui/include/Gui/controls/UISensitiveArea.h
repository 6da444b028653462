// UISensitiveArea: an invisible element that only tracks the mouse; the UI
// manager calls its enter, move and leave hooks. The one blocker object,
// which modal dialogs report as hit where they find nothing else, draws
// nothing and names itself "UISensitiveArea".
#pragma once

#include "Gui/element/UIElement.h"

class UISensitiveArea : public UIElement {
 public:
  UISensitiveArea() = default;
  ~UISensitiveArea() override;

  const char* GetClassName() const override;
  bool IsSensitiveArea() const override;
  UISensitiveArea* AsSensitiveArea() override;
  const UISensitiveArea* AsSensitiveArea() const override;
  // No hit while IgnoresClicks, else the element's test.
  bool HitTest(float x, float y, const UIPlacement& parent, UIElement** out) override;
  // The element's test (not blocked when always hoverable); on success the
  // area itself is the result.
  bool PickHover(float x, float y, const UIPlacement& parent, bool blocked,
                 UIElement** out) override;

  virtual bool IsAlwaysHoverable() const;
  virtual bool IgnoresClicks() const;
  virtual void OnMouseEnter(float x, float y);
  virtual void OnMouseLeave();
  virtual void OnMouseMove(float x, float y);

  // The program's one blocker; it lives from static start-up to exit.
  static UISensitiveArea* GetBlocker();
};
