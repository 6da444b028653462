// The display controls: XLabel, a caption wrapped at word boundaries to its
// width and optionally centred; XProgressBar, a bar with its percentage.
// Both hand every event but a hotkey to their parent, so they are
// transparent to the mouse.
#pragma once

#include <cstdint>

#include "xgui/core/XControl.h"

class XLabel : public XControl {
 public:
  // Alignment bits.
  static constexpr int kNoWrap = 1;
  static constexpr int kCentreX = 2;
  static constexpr int kCentreY = 4;

  XLabel(const XRect& rect, const BLString& caption, int alignment = 0);
  ~XLabel() override = default;

  // Both only mark the text for wrapping at the next drawing.
  void SetCaption(const BLString& text) override;
  void ResizeBy(float dw, float dh) override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  // Breaks the caption at spaces and tabs to the client width in the normal
  // font; words wider than that stay whole. Nothing below a width of 1.
  virtual void Wrap();
  virtual float GetWrappedWidth() const { return m_wrappedWidth; }
  virtual float GetWrappedHeight() const { return m_wrappedHeight; }
  void SetAlignment(int alignment) { m_alignment = alignment; }
  int GetAlignment() const { return m_alignment; }
  const BLString& GetWrappedText() const { return m_wrappedText; }

 private:
  bool m_rewrap = true;
  float m_wrappedWidth = 0.0f;
  float m_wrappedHeight = 0.0f;
  int32_t m_alignment = 0;
  BLString m_wrappedText;
};

class XProgressBar : public XControl {
 public:
  XProgressBar(const XRect& rect, const BLString& caption);
  ~XProgressBar() override = default;

  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  // Clamped to [0, 1].
  void SetProgress(float progress);
  float GetProgress() const { return m_progress; }

 private:
  float m_progress = 0.0f;
  BLString m_text;
};
