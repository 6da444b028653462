/*
 * Draws a text from the string table or one set directly, on one line or wrapped to the element's
 * width. TextManager is shared and keeps its font, sizes and spacing between calls, so each
 * measuring method sets the style again first. Measuring for layout works in UI units, while Draw
 * counts the lines in screen pixels.
 */
#include "Gui/controls/UIStaticText.h"

#include "Gui/element/UIElementServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/StringTableManager.h"
#include "gfx/text/TextManager.h"

UIStaticText::~UIStaticText() = default;

bool UIStaticText::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  if (path.GetDepth() > 0) return UIBase::ProcessAttribute(path, name, value);
  auto is = [name](const char16_t* attribute) { return BLWcsICmp(name, attribute) == 0; };
  if (is(u"text")) {
    SetTextKey(value);
  } else if (is(u"singleLine")) {
    m_singleLine = ParseBool(value);
  } else if (is(u"font")) {
    m_font = BLWString(value).ToNarrow();
  } else if (is(u"textheight")) {
    m_textHeight = ParseFloat(value);
  } else if (is(u"charSpaceH") || is(u"charSpace")) {
    m_charSpacing = ParseFloat(value);
  } else if (is(u"charSpaceV") || is(u"lineSpace")) {
    m_lineSpacing = ParseFloat(value);
  } else if (is(u"textHAlign")) {
    m_alignH = ParseAlign(value);
  } else if (is(u"textVAlign")) {
    m_alignV = ParseAlign(value);
  } else if (is(u"color") || is(u"textcolor")) {
    m_color.SetFromString(value);
  } else if (is(u"roundcoordinates")) {
    m_roundCoordinates = ParseBool(value);
  } else {
    return UIElement::ProcessAttribute(path, name, value);
  }
  return true;
}

bool UIStaticText::ParseWithId(const XmlElement* element) {
  if (!UIElement::ParseWithId(element)) return false;
  // A missing font fails the element here, since measuring and drawing both need one.
  if (m_font.Length() == 0) {
    BLGetConsole()->PrintLog("UIStaticText: No font defined for '%s'\n", GetId());
    return false;
  }
  return true;
}

const char* UIStaticText::GetClassName() const {
  return "UIStaticText";
}

void UIStaticText::ApplyMeasureStyle() const {
  TextManager* text = TextManager::GetInstance();
  text->SetFont(m_font);
  // Unconverted: measured in UI units.
  text->SetTextPixelHeight(m_textHeight);
  text->SetCharSpacing(m_charSpacing);
  text->SetLineSpacing(m_lineSpacing);
}

bool UIStaticText::SetDefaults() {
  ApplyMeasureStyle();
  UIPlacement& placement = GetPlacement();
  // A negative size means not set. The width then comes from the text measured unwrapped and the
  // height from a single line, so text meant to wrap needs its own size.
  if (placement.GetWidth() < 0)
    placement.SetWidth(TextManager::GetInstance()->GetTextWidth(m_text));
  if (placement.GetHeight() < 0) placement.SetHeight(m_textHeight);
  return UIElement::SetDefaults();
}

int UIStaticText::Draw(const UIPlacement& parent, int order) {
  if (IsSleeping()) return order;
  TextManager* text = TextManager::GetInstance();
  text->SetRounding(m_roundCoordinates);
  bool oneLine = m_singleLine;
  // Text not marked as single line is measured at its on-screen size, as that decides where it
  // really breaks.
  if (!oneLine) {
    text->SetFont(m_font);
    text->SetTextPixelHeight(UIToScreenY(m_textHeight));
    text->SetCharSpacing(m_charSpacing);
    text->SetLineSpacing(m_lineSpacing);
    int lines = 0;
    float height = 0;
    text->MeasureTextBlock(m_text, UIToScreenX(GetWidth()), &lines, &height);
    // Text that fits on one line, or is empty, goes through DrawText, which takes the alignments;
    // the wrapped call is given none.
    oneLine = lines <= 1;
  }
  // Links are recorded just for the hovered text. It is switched off again after drawing so that
  // later texts do not record theirs.
  text->SetLinkRecording(UIElementServices::Get()->GetHovered() == this);
  UIPlacement placement = GetPlacement();
  placement.Combine(parent);
  if (oneLine)
    placement.DrawText(m_text, m_font, m_textHeight, m_charSpacing, m_color, order, 0, 0,
                       GetWidth(), GetHeight(), m_alignH, m_alignV);
  else
    placement.DrawTextWrapped(m_text, m_font, m_textHeight, m_charSpacing, m_lineSpacing, m_color,
                              order, 0, 0, GetWidth(), GetHeight());
  placement.GetBoundsSize(m_drawnWidth, m_drawnHeight);
  text->SetLinkRecording(false);
  // Rounding belongs to the shared manager, so it is put back on for whoever draws next.
  text->SetRounding(true);
  return order + 1;
}

// Keeps the key and looks the text up at once; a null key counts as empty.
void UIStaticText::SetTextKey(const char16_t* key) {
  m_textKey = key != nullptr ? key : u"";
  m_text = StringTableManager::GetInstance().GetString(m_textKey);
}

void UIStaticText::SetText(const char16_t* text) {
  // Directly set text has no key, so the old one must not stay behind.
  m_textKey = u"";
  m_text = text != nullptr ? text : u"";
}

float UIStaticText::GetTextWidth() const {
  ApplyMeasureStyle();
  return TextManager::GetInstance()->GetTextWidth(m_text);
}

// Height of the text wrapped at the element's width, in UI units, whatever the single-line setting
// says.
float UIStaticText::GetWrappedHeight() const {
  ApplyMeasureStyle();
  int lines = 0;
  float height = 0;
  TextManager::GetInstance()->MeasureTextBlock(m_text, GetWidth(), &lines, &height);
  return height;
}
