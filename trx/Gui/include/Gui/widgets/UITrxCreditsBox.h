// UITrxCreditsBox (tag "TrxCreditsBox"): reads a credits file and stacks one
// UIStaticText per non-empty line, each made from the "texttemplate"
// sub-node, at the template's height apart; the credits screen moves the
// whole box. The file is UTF-16 little-endian: a line ends at 10, at 0 or at
// the end; 13 and the byte-order mark 0xFEFF are dropped wherever they
// stand; a line longer than 255 characters goes on as the next line.
#pragma once

#include <string>
#include <vector>

#include "Gui/element/UIContainer.h"
#include "baselib/text/BLString.h"

class UITrxCreditsBox : public UIContainer {
 public:
  static constexpr const char* kClassName = "UITrxCreditsBox";
  static constexpr int kMaxLineLength = 255;
  // Larger files are refused as if they could not be opened: one element
  // per line must stay within what a screen can hold.
  static constexpr int kMaxFileBytes = 1 << 20;

  // "creditsfile" at depth 0.
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  // "texttemplate" at depth 0 with its required "height" of at least 1.
  bool ProcessSubElement(NodePath& path, const XmlElement* node) override;
  const char* GetClassName() const override;
  // Builds the lines (the element defaults are not applied); its result is
  // the build's.
  bool SetDefaults() override;

  // The height of all lines, UI units (-1 before the build).
  float GetTotalHeight() const { return m_totalHeight; }
  float GetLineHeight() const { return m_lineHeight; }

  // The lines of a credits file's bytes (an odd last byte is dropped).
  static std::vector<std::u16string> SplitLines(const unsigned char* bytes, size_t size);

 private:
  bool BuildLines(const std::vector<std::u16string>& lines);

  BLString m_creditsFile;
  float m_lineHeight = -1;
  float m_totalHeight = -1;
  // Only while the box loads: the document holding it lives that long.
  const XmlElement* m_template = nullptr;
};
