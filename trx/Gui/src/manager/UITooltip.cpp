// The UI manager's tooltip: the focused element's tooltip, or the text
// manager's link text under the mouse, faded in and out beside the mouse
// over a background mask.
#include <algorithm>
#include <cmath>

#include "Gui/controls/UISelectable.h"
#include "Gui/element/UIPlacement.h"
#include "Gui/element/UIVars.h"
#include "Gui/manager/UIManager.h"
#include "baselib/system/BLTimer.h"
#include "baselib/xml/StringTableManager.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/text/TextManager.h"

namespace {

// Wider texts wrap, in UI units.
constexpr float kWrapLimit = 450.0f;
// The two orders differ by one, so the text and its background do not share a place in the drawing
// order.
constexpr int kTextOrder = -31000;
constexpr int kBackgroundOrder = -30999;

}  // namespace

// Replaces the whole style and starts the fade from nothing. UpdateTooltip returns at once while
// there is no background, so tooltips appear only after a call that found its bitmap.
void UIManager::SetTooltipStyle(const char* font, const BLColor& textColor, float textHeight,
                                float spacing, float offsetX, float offsetY, const char* background,
                                const BLColor& backgroundColor, float margin) {
  if (m_tipBackground != nullptr) {
    m_tipBackground->SetVis(false);
    m_tipBackground->Release();
    m_tipBackground = nullptr;
  }
  m_tipBackground = BitmapManager::GetInstance()->GetBitmap(background, Bitmap::kKindPlain, 2);
  if (m_tipBackground != nullptr) {
    // Balanced by the Release above on the next style change, or by the one in the manager's
    // destructor.
    m_tipBackground->AddRef();
    m_tipBackground->SetModulationColor(backgroundColor.r, backgroundColor.g, backgroundColor.b);
    m_tipBackground->SetVis(false);
  }
  m_tipFont = font != nullptr ? font : "";
  m_tipColor = textColor;
  m_tipHeight = textHeight, m_tipSpacing = spacing;
  m_tipOffsetX = offsetX, m_tipOffsetY = offsetY;
  // Brings 0 to 255 down to 0 to 1, so 51 becomes 0.2.
  m_tipBackgroundAlpha = static_cast<float>(backgroundColor.a) / 255.0f;
  m_tipMargin = margin;
  m_tipFade = 0;
  m_tipLaidOut = u"";
}

// Picks the text, moves the fade towards 1 or 0, then measures the text if it changed, and places
// and draws it. Colour, position and background are set again on each visible pass, while the box
// size is kept between passes.
void UIManager::UpdateTooltip(float x, float y, float seconds) {
  if (m_tipBackground == nullptr) return;
  TextManager* text = TextManager::GetInstance();
  float target = 0;
  // The focused element's tooltip wins over a link. It is a key for the string table, whereas link
  // text is used as it comes.
  if (ui_tooltips.GetInt() != 0 && m_focused != nullptr && m_focused->GetTooltip().Length() > 0) {
    target = 1;
    m_tipText = StringTableManager::GetInstance().GetString(m_focused->GetTooltip());
  } else {
    // With no link either, m_tipText keeps its old value, so the last text can fade out.
    BLWString link = text->HitTestLink(TextPoint{UIToScreenX(x), UIToScreenY(y)});
    if (link.Length() > 0) {
      target = 1;
      m_tipText = link;
    }
  }
  // The lower limit prevents a division by zero when the variable is 0.
  float fadeTime = std::max(ui_tooltipfadetime.m_floatValue, 0.01f);
  float step = seconds / fadeTime;
  // With a fade time of 1 second and frames of 0.25 seconds, the fade goes 0.25, 0.5, 0.75, 1. The
  // min and max stop it from overshooting the target.
  m_tipFade =
      m_tipFade < target ? std::min(target, m_tipFade + step) : std::max(target, m_tipFade - step);
  if (m_tipFade < 0.001f) {
    m_tipBackground->SetVis(false);
    return;
  }

  const float margin = UIToScreenX(m_tipMargin);
  // This is the box's corner, so the margin is taken off to put the text itself at the mouse plus
  // the offset. The limit of 0 holds the box at the left edge.
  float px = std::max(0.0f, UIToScreenX(x) + m_tipOffsetX - margin);
  float py = std::max(0.0f, UIToScreenY(y) + m_tipOffsetY - margin);
  text->SetFont(m_tipFont);
  // An alpha of 255 at a fade of 0.5 gives 127.5, rounded to 128, which goes into the top byte of
  // the colour.
  uint32_t alpha = static_cast<uint32_t>(std::lround(m_tipColor.a * m_tipFade)) & 0xff;
  text->SetColor((alpha << 24) | (uint32_t{m_tipColor.r} << 16) | (uint32_t{m_tipColor.g} << 8) |
                 m_tipColor.b);
  text->SetTextPixelHeight(UIToScreenY(m_tipHeight));
  text->SetCharSpacing(m_tipSpacing);
  // Font, height and spacing must be set before this, because the measured width depends on them.
  if (!(m_tipText == m_tipLaidOut)) {
    const float limit = UIToScreenX(kWrapLimit);
    const float width = text->GetTextWidth(m_tipText.GetText());
    // With a limit of 450 and a margin of 8, a text 440 wide needs 456, so it wraps at 434.
    if (width + 2 * margin > limit) {
      int lines = 0;
      float height = 0;
      text->MeasureTextBlock(m_tipText.GetText(), limit - 2 * margin, &lines, &height);
      m_tipBoxW = limit, m_tipBoxH = height + 2 * margin;
      m_tipWrapped = true;
    } else {
      m_tipBoxW = width + 2 * margin, m_tipBoxH = text->GetFontHeight() + 2 * margin;
      m_tipWrapped = false;
    }
    m_tipLaidOut = m_tipText;
  }
  const float screenW = static_cast<float>(r_xres.GetInt());
  const float screenH = static_cast<float>(r_yres.GetInt());
  // Pushes the box back inside the right edge: on a 1024 pixel screen, a box 200 wide at 900 moves
  // to 824.
  if (px + m_tipBoxW > screenW) px = screenW - m_tipBoxW;
  if (py + m_tipBoxH > screenH) py = screenH - m_tipBoxH;
  TextPoint at{px + margin, py + margin};
  if (m_tipWrapped) {
    // A clip size below -1.0e11 is the whole screen.
    text->DrawTextBlock(m_tipText.GetText(), kTextOrder, at, m_tipBoxW - 2 * margin,
                        TextPoint{0, 0}, TextPoint{-2.0e11f, -2.0e11f}, 0);
  } else {
    text->DrawText(at.x, at.y, kTextOrder, m_tipText.GetText());
  }
  m_tipBackground->SetPos(px, py);
  m_tipBackground->SetTargetSize(m_tipBoxW, m_tipBoxH);
  m_tipBackground->SetTransparency(2, m_tipBackgroundAlpha * m_tipFade);
  m_tipBackground->SetOrder(kBackgroundOrder);
  m_tipBackground->SetVis(true);
}
