/*
 * Adds a knob mode to the general button, in which it can be dragged down a vertical track. The
 * layout position is taken as the track's start, a press records where the button was grabbed, and
 * drags move it from there until ResetKnob returns it.
 */
#include "Gui/widgets/UITrxButton.h"

#include <algorithm>

#include "Gui/element/UIContainer.h"

const char* UITrxButton::GetClassName() const {
  return "UITrxButton";
}

bool UITrxButton::SetDefaults() {
  GetPos(m_trackOriginX, m_trackOriginY);
  m_knobX = m_trackOriginX, m_knobY = m_trackOriginY;
  return UIGeneralButton::SetDefaults();
}

void UITrxButton::OnLeftDown(float x, float y) {
  float localX = x, localY = y;
  GetScreenPlacement().InverseTransformPoint(localX, localY);
  m_grabX = localX, m_grabY = localY;
  UIGeneralButton::OnLeftDown(x, y);
}

void UITrxButton::OnDrag(float x, float y) {
  if (GetState() != kPressed || !m_knobMode) return;
  if (UIContainer* parent = GetParent()) {
    UIPlacement frame = parent->GetScreenPlacement();
    frame.Translate(parent->GetChildOffsetX(), parent->GetChildOffsetY());
    frame.InverseTransformPoint(x, y);
  }
  // A negative length counts as 0, since std::clamp needs its upper bound not to be below the
  // lower.
  const float end = m_trackOriginY + std::max(m_trackLength, 0.0f);
  // Subtracting the grab point keeps it under the pointer. Grabbed at 5 with the pointer at 40,
  // the knob goes to 35; a track from 10 of length 20 stops it at 30.
  float knobY = std::clamp(y - m_grabY, m_trackOriginY, end);
  m_knobY = knobY;
  float currentX = 0, currentY = 0;
  GetPos(currentX, currentY);
  SetPos(currentX, knobY);
}

void UITrxButton::ResetKnob() {
  if (!m_knobMode) return;
  float currentX = 0, currentY = 0;
  GetPos(currentX, currentY);
  SetPos(currentX, m_trackOriginY);
  m_knobX = m_trackOriginX, m_knobY = m_trackOriginY;
}

const char* UITrxSimpleButton::GetClassName() const {
  return "UITrxSimpleButton";
}
