// XScrollbar: a bar 14 pixels thick with an arrow at each end, a track and
// a thumb, holding an integer value between a minimum and a maximum. A
// change reaches the handler as XN_CHANGED (a = value, b = change). Held
// arrows repeat (checked when drawn): 40 ms after the press, then by steps
// of up to 3. XScrollPair is what scrolling controls own their optional
// horizontal and vertical bars through.
#pragma once

#include <cstdint>

#include "xgui/core/XControl.h"

class XScrollbar : public XControl {
 public:
  static constexpr float kThickness = 14.0f;

  // Horizontal, 0..100.
  XScrollbar();
  XScrollbar(const XRect& rect, int vertical, int minimum, int maximum);
  ~XScrollbar() override = default;

  // The track, the arrow buttons and the thumb from the rect.
  void UpdateClientRect() override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  // Clamped to the range; notifies when the integer value changed.
  virtual void SetValueF(float value);
  virtual void SetValue(int value);
  virtual int GetValue() const { return m_value; }
  // Until the next thumb layout, which replaces it.
  virtual void SetPageStep(int step) { m_thumbLength = step; }
  // The range changes without clamping the value.
  virtual void SetMin(int minimum);
  virtual void SetMax(int maximum);
  virtual void SetVertical(int vertical);

  int GetMin() const { return m_min; }
  int GetMax() const { return m_max; }
  int GetPageStep() const { return m_thumbLength; }
  bool IsVertical() const { return m_vertical != 0; }
  XRect GetTrack() const { return m_track; }
  XRect GetThumb() const { return m_thumb; }
  XRect GetIncreaseButton() const { return m_increase; }
  XRect GetDecreaseButton() const { return m_decrease; }
  float GetPixelsPerUnit() const { return m_pixelsPerUnit; }
  static bool IsDragging();

 private:
  void LayoutThumb();
  float TrackLength() const { return m_vertical ? m_track.h : m_track.w; }
  void Changed(int oldValue);

  XRect m_track, m_thumb, m_increase, m_decrease;
  int32_t m_min = 0;
  int32_t m_max = 100;
  int32_t m_thumbLength = 1;
  int32_t m_value = 0;
  float m_fineValue = 0.0f;
  float m_pixelsPerUnit = 1.0f;
  uint32_t m_repeatTick = 0;
  bool m_increasing = false;
  bool m_decreasing = false;
  int32_t m_vertical = 0;
};

class XScrollPair {
 public:
  XScrollPair(bool horizontalEnabled, bool verticalEnabled)
      : m_horizontalEnabled(horizontalEnabled), m_verticalEnabled(verticalEnabled) {}
  XScrollPair(const XScrollPair&) = delete;
  XScrollPair& operator=(const XScrollPair&) = delete;
  // Deletes both bars.
  virtual ~XScrollPair();

  // On also enables the side and makes its bar.
  virtual void SetHorizontalAlways(bool on);
  virtual void SetVerticalAlways(bool on);
  // Store the side and negate that bar's cross offset.
  virtual void SetVerticalSide(bool right);
  virtual void SetHorizontalSide(bool bottom);
  virtual int GetHorizontalValue() const { return m_horizontal ? m_horizontal->GetValue() : 0; }
  virtual int GetVerticalValue() const { return m_vertical ? m_vertical->GetValue() : 0; }
  // A side turned off loses "always" and its bar.
  virtual void SetEnabled(bool horizontal, bool vertical);
  virtual bool HasHorizontal() const { return m_horizontal != nullptr; }
  virtual bool HasVertical() const { return m_vertical != nullptr; }
  virtual void SetHorizontalValue(int value);
  virtual void SetVerticalValue(int value);
  // The maximum; a value above it is cut.
  virtual void SetHorizontalRange(int range);
  virtual void SetVerticalRange(int range);
  virtual void SetVerticalOffsets(float x, float y, float length);
  virtual void SetHorizontalOffsets(float x, float y, float length);
  virtual void Draw();
  // The vertical bar first.
  virtual bool HandleEvent(const XEvent& event);
  virtual bool Wants(const XEvent& event) const;
  // Make the bar when the side is enabled; a range >= 0 is then set.
  virtual void EnsureHorizontal(int range);
  virtual void EnsureVertical(int range);
  // An "always" bar is reset to 0..0 at 0, else deleted.
  virtual void DropHorizontal();
  virtual void DropVertical();
  // Places the bars along the content rect, which keeps what is left.
  virtual void Layout(XRect& content);

  XScrollbar* GetHorizontal() const { return m_horizontal; }
  XScrollbar* GetVertical() const { return m_vertical; }

 private:
  static void Reset(XScrollbar* bar);

  bool m_horizontalEnabled;
  bool m_verticalEnabled;
  bool m_horizontalAlways = false;
  bool m_verticalAlways = false;
  XScrollbar* m_vertical = nullptr;
  XScrollbar* m_horizontal = nullptr;
  bool m_verticalRight = true;
  bool m_horizontalBottom = true;
  float m_hOffset[3] = {0, 0, 0};  // x, y, length
  float m_vOffset[3] = {0, 0, 0};
};
