// XEditbox: a one-line text field. It shows the part of its caption around
// a blinking caret, scrolls in jumps of half the characters shown, edits
// with characters, Backspace, Delete, Home, End and the arrows, places the
// caret by mouse and filters the characters it accepts unless told
// otherwise. Its handler sees every key first (XN_KEYDOWN; true keeps the
// key from the box) and hears XN_CHANGED after each change of the text.
#pragma once

#include <cstdint>

#include "xgui/core/XControl.h"

class XEditbox : public XControl {
 public:
  static constexpr uint32_t kBlinkPeriodMs = 500;
  static constexpr uint32_t kBlinkOnMs = 300;

  XEditbox(const XRect& rect, const BLString& caption);
  ~XEditbox() override = default;

  // The rect inset by 1.
  void UpdateClientRect() override;
  // A text shorter than the caret position puts caret and view at 0.
  void SetCaption(const BLString& text) override;
  void ResizeBy(float dw, float dh) override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  bool CanTakeFocus() const override { return true; }
  virtual void SetCaretPos(int position);
  // True switches the character filter off.
  virtual void SetAnyCharacter(bool any) { m_anyCharacter = any; }

  int GetCaretPos() const { return m_caret; }
  int GetFirstVisible() const { return m_firstVisible; }
  int GetVisibleCount() const { return m_visibleCount; }
  float GetCaretX() const { return m_caretX; }
  const BLString& GetVisibleText() const { return m_visibleText; }
  // Whether the filter lets c through.
  static bool IsAccepted(int c);

 private:
  void Measure();
  void LayoutVisible();
  bool CaretShows() const;
  // (blink base - now) as 32 bits, mod 500, below 300: the wrap at 2^32
  // shifts the phase, as callers have always seen it.
  bool BlinkOn(uint32_t now) const;
  int Length() const { return m_caption.Length(); }

  int32_t m_caret = 0;
  int32_t m_firstVisible = 0;
  bool m_relayout = true;
  float m_visibleWidth = 0.0f;
  float m_caretX = 0.0f;
  int32_t m_visibleCount = 0;
  uint32_t m_blinkBase = 0;
  BLString m_visibleText;
  bool m_anyCharacter = false;
};
