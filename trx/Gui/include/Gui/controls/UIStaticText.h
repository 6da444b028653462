// UIStaticText (tag "StaticText"): a label in one font, height, colour and
// alignment, on one line or wrapped to the element's width. Its text is the
// localised text of a key, or a text set directly. Sizes are UI units; the
// text manager gets pixels for drawing and UI units for measuring.
#pragma once

#include "Gui/element/UIElement.h"
#include "baselib/math/BLColor.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

class UIStaticText : public UIElement {
 public:
  static constexpr const char* kClassName = "UIStaticText";
  UIStaticText() = default;
  ~UIStaticText() override;

  // Depth 0 only: text, singleLine, font, textheight, charSpaceH|charSpace,
  // charSpaceV|lineSpace, textHAlign, textVAlign, color|textcolor,
  // roundcoordinates.
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  // Fails without a font: "UIStaticText: No font defined for '%s'".
  bool ParseWithId(const XmlElement* element) override;
  const char* GetClassName() const override;
  // An unset width becomes the text's measured width, an unset height the
  // text height.
  bool SetDefaults() override;
  // One line (with the alignments) whenever one line suffices, else wrapped
  // (no alignment); glyph positions recorded while this is the element under
  // the mouse. Returns order + 1.
  int Draw(const UIPlacement& parent, int order) override;

  void SetTextKey(const char16_t* key);
  // Empties the key.
  void SetText(const char16_t* text);
  void SetFont(const char* font) { m_font = font; }
  void SetTextHeight(float height) { m_textHeight = height; }
  void SetCharSpacing(float spacing) { m_charSpacing = spacing; }
  void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
  void SetHAlign(int align) { m_alignH = align; }
  void SetVAlign(int align) { m_alignV = align; }
  void SetColor(const BLColor& color) { m_color = color; }
  void SetSingleLine(bool on) { m_singleLine = on; }
  void SetRoundCoordinates(bool on) { m_roundCoordinates = on; }
  // The text on one line, UI units.
  float GetTextWidth() const;
  // The text wrapped to the element's width, UI units.
  float GetWrappedHeight() const;

  const BLWString& GetText() const { return m_text; }
  const BLWString& GetTextKey() const { return m_textKey; }
  const BLString& GetFont() const { return m_font; }
  float GetTextHeight() const { return m_textHeight; }
  float GetCharSpacing() const { return m_charSpacing; }
  float GetLineSpacing() const { return m_lineSpacing; }
  int GetHAlign() const { return m_alignH; }
  int GetVAlign() const { return m_alignV; }
  const BLColor& GetColor() const { return m_color; }
  bool IsSingleLine() const { return m_singleLine; }
  // The width and height the last Draw filled, UI units.
  float GetDrawnWidth() const { return m_drawnWidth; }
  float GetDrawnHeight() const { return m_drawnHeight; }

 private:
  // The font, the height in UI units and the spacing on the text manager.
  void ApplyMeasureStyle() const;

  BLWString m_textKey;
  BLWString m_text;
  bool m_singleLine = false;
  BLString m_font;
  float m_textHeight = 1.0f;
  float m_charSpacing = 0, m_lineSpacing = 0;
  int m_alignH = 1, m_alignV = 1;
  BLColor m_color{255, 255, 255, 255};
  bool m_roundCoordinates = true;
  float m_drawnWidth = 0, m_drawnHeight = 0;
};
