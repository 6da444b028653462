// XLineView: text lines in the fixed font, the console's output pane. A
// line's first character may pick its colour and is then not drawn:
// "!" yellow, "&" green, ">" spring green, "?" red, "|" cyan; any other
// line takes the text colour. The owner scrolls by setting the first line.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "xgui/core/XControl.h"

class XLineView : public XControl {
 public:
  static constexpr int kTableStep = 256;

  explicit XLineView(const XRect& rect);
  ~XLineView() override = default;

  // Client (x + 4, y + 2, w - 8, h - 6); the rows a fixed line + 1 apart.
  void UpdateClientRect() override;
  void Draw() override;
  bool HandleEvent(const XEvent&) override { return false; }
  // The index of the entry taken, -1 when none is free.
  virtual int AddLine(const BLString& text);
  virtual void Clear();
  int GetFirstLine() const { return m_firstLine; }
  void SetFirstLine(int line) { m_firstLine = line; }
  int GetVisibleRows() const { return m_visibleRows; }
  int GetLineCount() const { return m_lineCount; }

 protected:
  int32_t m_firstLine = 0;
  int32_t m_lineCount = 0;
  int32_t m_visibleRows = 0;
  // Null entries are holes, skipped when drawn.
  std::vector<std::unique_ptr<BLString>> m_lines;
};
