/*
 * Runs a slider whose knob position stands for a value from 0 to 1. Attributes set the
 * orientation, extent, knob size and looks, and SetDefaults fills in the sizes still negative and
 * loads the masks. A mouse press records where the knob was gripped, then press and drag both turn
 * the screen point into a value through SetValueFromPoint. SetValue limits and stores it and sends
 * event 3, and Draw works the knob position out again from the stored value.
 */
#include "Gui/controls/UISlider.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "baselib/console/BLConsole.h"
#include "gfx/draw/Bitmap.h"

UISlider::UISlider() {
  m_looks[kNormal].color = BLColor(255, 255, 255, 255);
}

UISlider::~UISlider() = default;

int UISlider::PieceFromName(const char16_t* name) {
  struct Name {
    const char16_t* name;
    int piece;
  };
  // Both sets of names lead to the same three pieces, so a vertical slider can say top and bottom
  // where a horizontal one says left and right.
  static const Name kNames[] = {{u"left", 0},   {u"top", 0},   {u"middle", 1},
                                {u"center", 1}, {u"right", 2}, {u"bottom", 2}};
  for (const Name& n : kNames)
    if (BLWcsICmp(name != nullptr ? name : u"", n.name) == 0) return n.piece;
  return -1;
}

bool UISlider::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  auto is = [name](const char16_t* attribute) { return BLWcsICmp(name, attribute) == 0; };
  BLConsole* console = BLGetConsole();
  if (path.GetDepth() == 0) {
    float number = ParseFloat(value);
    if (is(u"extent")) {
      // Written as a negated comparison so that NaN is refused too; a plain number <= 0 would let
      // it through.
      if (!(number > 0)) {
        console->PrintLog("?%s '%s': Invalid extent %f\n", GetClassName(), GetId(),
                          static_cast<double>(number));
        return false;
      }
      m_extent = number;
      return true;
    }
    if (is(u"minknobsize")) {
      if (!(number >= 1)) {
        console->PrintLog("?%s '%s': Invalid minKnobSize %f\n", GetClassName(), GetId(),
                          static_cast<double>(number));
        return false;
      }
      m_minKnobSize = number;
      return true;
    }
    if (is(u"orientation")) {
      for (const char16_t* h : {u"horizontal", u"horiz", u"h"}) {
        if (BLWcsICmp(value, h) != 0) continue;
        m_orientation = kHorizontal;
        return true;
      }
      for (const char16_t* v : {u"vertical", u"vert", u"v"}) {
        if (BLWcsICmp(value, v) != 0) continue;
        m_orientation = kVertical;
        return true;
      }
      console->PrintLog("?%s '%s': Invalid orientation '%S'\n", GetClassName(), GetId(), value);
      return false;
    }
    if (is(u"knobWidth") || is(u"knobHeight")) {
      bool width = is(u"knobWidth");
      if (!(number > 0)) {
        console->PrintLog(
            width ? "?%s '%s': Invalid knob width %f\n" : "?%s '%s': Invalid knob height %f\n",
            GetClassName(), GetId(), static_cast<double>(number));
        return false;
      }
      (width ? m_knobWidth : m_knobHeight) = number;
      return true;
    }
    return UIGeneralButton::ProcessAttribute(path, name, value);
  }
  // Refused before the fallback at the end can hand a blinking look to the button base.
  if (path.GetDepth() >= 1 && LookFromName(path.Get(0)) == kBlinking) return false;
  int state = StateFromName(path.Get(0));
  if (path.GetDepth() == 1 && state >= 0) {
    UIPieceLook& look = m_looks[state];
    if (is(u"background")) return UISetBitmapAttribute(*this, look.whole, value);
    if (is(u"backgroundcolor")) {
      look.color.SetFromString(value);
      return true;
    }
  }
  if (path.GetDepth() == 2 && state >= 0) {
    int index = PieceFromName(path.Get(1));
    if (index >= 0) {
      // Set when the piece attribute was recognised, which tells a known name with a bad value
      // from an unknown name. Unknown names go straight to UIBase, past the button's own
      // attributes.
      bool handled = false;
      bool ok = UIProcessPieceAttribute(*this, m_looks[state].pieces[index], name, value, handled);
      if (handled) return ok;
      return UIBase::ProcessAttribute(path, name, value);
    }
  }
  return UIGeneralButton::ProcessAttribute(path, name, value);
}

bool UISlider::CheckSubNode(NodePath& path) {
  if (path.GetDepth() == 1 && StateFromName(path.GetLast()) >= 0) return true;
  if (path.GetDepth() == 2 && StateFromName(path.Get(0)) >= 0 && PieceFromName(path.GetLast()) >= 0)
    return true;
  return UIGeneralButton::CheckSubNode(path);
}

const char* UISlider::GetClassName() const {
  return "UISlider";
}

bool UISlider::SetDefaults() {
  const float w = GetWidth(), h = GetHeight();
  for (int state = 0; state < kNumStates; ++state) {
    UIPieceLook& look = m_looks[state];
    look.SetSizes(w, h, m_looks[kNormal]);
    const UIPiece& start = look.pieces[UIPieceLook::kStart];
    const UIPiece& end = look.pieces[UIPieceLook::kEnd];
    // A piece size that is not set is negative and counts as zero here, so it takes no room from
    // the middle.
    float startW = std::max(start.width, 0.0f), startH = std::max(start.height, 0.0f);
    float endW = std::max(end.width, 0.0f), endH = std::max(end.height, 0.0f);
    // The end pieces take room only along the slider's axis. For a horizontal slider 200 wide with
    // ends of 10 and 15, the middle starts at x 10, is 175 wide and keeps the full height.
    if (m_orientation == kHorizontal)
      startH = endH = 0;
    else
      startW = endW = 0;
    const UIRect areas[3] = {{0, 0, start.width, start.height},
                             {startW, startH, w - startW - endW, h - startH - endH},
                             {w - end.width, h - end.height, end.width, end.height}};
    std::vector<std::unique_ptr<ActivationMask>> masks;
    if (!look.LoadMasks(*this, areas, masks)) return false;
    for (auto& mask : masks) AddMask(state, std::move(mask));
  }

  // A knob size given by attribute wins, then the size of the normal image. Without either, the
  // knob takes the slider's full size across the axis, but its length along the axis must be given
  // or loading fails.
  const ButtonLook& knob = GetLook(kNormal);
  if (knob.image != nullptr) {
    float tw = 0, th = 0;
    UITextureSize(knob.image, tw, th);
    if (m_knobWidth < 0) m_knobWidth = tw;
    if (m_knobHeight < 0) m_knobHeight = th;
  }
  if (m_knobWidth < 0) {
    if (m_orientation == kHorizontal) {
      BLGetConsole()->PrintLog("?%s '%s': Explicit knob width required\n", GetClassName(), GetId());
      return false;
    }
    m_knobWidth = w;
  }
  if (m_knobHeight < 0) {
    if (m_orientation == kVertical) {
      BLGetConsole()->PrintLog("?%s '%s': Explicit knob height required\n", GetClassName(),
                               GetId());
      return false;
    }
    m_knobHeight = h;
  }
  if (m_extent < 0) m_extent = m_orientation == kHorizontal ? w : h;
  if (!UIGeneralButton::SetDefaults()) return false;
  // The knob size is final by now, so the image of each state gets the same size.
  for (int state = 0; state < kNumStates; ++state)
    if (GetLook(state).image != nullptr)
      GetLook(state).image->SetImageSize(m_knobWidth, m_knobHeight);
  return true;
}

// The distance the knob's centre can move: an extent of 200 and a knob of 20 leave 180. It is zero
// or negative when the knob fills or exceeds the extent.
float UISlider::GetTravel() const {
  return m_extent - (m_orientation == kHorizontal ? m_knobWidth : m_knobHeight);
}

// Value 0.5 is the middle of the element. With width and extent 200 and a knob of 20, value 0 puts
// the centre at 10 and value 1 at 190, so the knob just touches both ends.
void UISlider::GetKnobCentre(float& x, float& y) const {
  float t = GetTravel() * (m_value - 0.5f);
  x = m_orientation == kHorizontal ? t + GetWidth() / 2 : GetWidth() / 2;
  y = m_orientation == kHorizontal ? GetHeight() / 2 : t + GetHeight() / 2;
}

void UISlider::SetValue(float value) {
  // NaN becomes 0: it compares false with both bounds.
  float v = value >= 0 ? std::min(value, 1.0f) : 0.0f;
  // An unchanged value sends nothing, so dragging on past an end does not repeat the event.
  if (v == m_value) return;
  m_value = v;
  Send(3, v);
}

// With an extent of 200 and a minimum of 10, a fraction of 0.25 gives 50 and 0.01 gives 10. The
// extent must be settled first, by attribute or SetDefaults. The value is kept, though the knob's
// centre may move because the travel changes.
void UISlider::SetKnobFraction(float fraction) {
  float size = std::max(fraction * m_extent, m_minKnobSize);
  (m_orientation == kHorizontal ? m_knobWidth : m_knobHeight) = size;
}

void UISlider::ToLocal(float& x, float& y) const {
  GetScreenPlacement().InverseTransformPoint(x, y);
}

void UISlider::SetValueFromPoint(float x, float y) {
  float travel = GetTravel();
  // Without travel there is nothing to choose and the division would blow up; the negated form
  // also stops NaN.
  if (!(travel >= 0.001f)) return;
  ToLocal(x, y);
  // Inverse of GetKnobCentre. With width 200, travel 180 and no grab offset, local x 55 gives (55
  // - 100) / 180 + 0.5 = 0.25.
  if (m_orientation == kHorizontal)
    SetValue((x + m_grabX - GetWidth() / 2) / travel + 0.5f);
  else
    SetValue((y + m_grabY - GetHeight() / 2) / travel + 0.5f);
}

void UISlider::OnLeftDown(float x, float y) {
  float lx = x, ly = y;
  ToLocal(lx, ly);
  float cx = 0, cy = 0;
  GetKnobCentre(cx, cy);
  float dx = lx - cx, dy = ly - cy;
  // A press on the knob stores the offset from the point to its centre so that the knob does not
  // jump. With the centre at 100 and a press at 104 the offset is -4, which leads back to 100. A
  // press elsewhere centres the knob on the point.
  if (std::fabs(dx) <= m_knobWidth / 2 && std::fabs(dy) <= m_knobHeight / 2)
    m_grabX = -dx, m_grabY = -dy;
  else
    m_grabX = m_grabY = 0;
  Press(0);
  SetValueFromPoint(x, y);
}

// Uses the grab offset stored by the last OnLeftDown, so the knob keeps its distance from the
// pointer.
void UISlider::OnDrag(float x, float y) {
  SetValueFromPoint(x, y);
}

int UISlider::Draw(const UIPlacement& parent, int order) {
  if (IsSleeping()) return order;
  float cx = 0, cy = 0;
  GetKnobCentre(cx, cy);
  // The knob takes the first order numbers and the background goes on from the order this returns.
  order = DrawLook(GetLook(GetState()), parent, order, cx - m_knobWidth / 2, cy - m_knobHeight / 2,
                   m_knobWidth, m_knobHeight);
  UIPlacement placement = GetPlacement();
  placement.Combine(parent);
  return m_looks[GetState()].Draw(placement, m_looks[kNormal], GetWidth(), GetHeight(),
                                  m_orientation == kHorizontal, false, order);
}

void UISlider::HideVisuals() {
  UIGeneralButton::HideVisuals();
  for (const UIPieceLook& look : m_looks) look.Hide();
}
