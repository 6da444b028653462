// XSelectionFrame: the dialog editor's handle around one edited control. The
// control (not owned, without a parent) lies 3 pixels inside the frame and
// follows every move and resize of it; the frame draws it. The body drags
// the frame, eight 6 x 6 handles resize it (never below 6 x 6), the arrow
// keys move it by a pixel. A group's members are frames inside the group
// control: hits and presses inside a group pass on to them.
#pragma once

#include "xgui/core/XControl.h"

class XSelectionFrame : public XControl {
 public:
  // Grabbed parts.
  enum Part {
    kNone = 0,
    kBody = 1,
    kTopLeft = 2,
    kTopMiddle = 3,
    kTopRight = 4,
    kLeftMiddle = 5,
    kRightMiddle = 6,
    kBottomLeft = 7,
    kBottomMiddle = 8,
    kBottomRight = 9,
  };
  static constexpr float kHandle = 6.0f;
  static constexpr float kInset = 3.0f;

  XSelectionFrame() = default;
  explicit XSelectionFrame(const XRect& rect) : XControl(rect, "") {}
  ~XSelectionFrame() override = default;

  // The base client, then the control placed kInset inside the frame.
  void UpdateClientRect() override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  XControl* HitTest(float x, float y) override;
  bool CanTakeFocus() const override { return true; }
  // The frame becomes the control's rectangle grown by kInset.
  virtual void SetTarget(XControl* control);
  virtual XControl* GetTarget() const { return m_target; }

  int GetGrabbed() const { return m_grabbed; }
  // The handle square of a part (2..9).
  XRect HandleRect(int part) const;

 private:
  void EndGrab();

  XControl* m_target = nullptr;
  int m_grabbed = kNone;
  float m_lastX = 0.0f;
  float m_lastY = 0.0f;
};
