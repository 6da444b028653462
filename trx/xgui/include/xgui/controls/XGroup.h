// XGroup: a translucent panel holding other controls; its client is its
// whole rect and its caption is not drawn. Hotkeys go to the children.
#pragma once

#include "xgui/core/XContainer.h"

class XGroup : public XContainer {
 public:
  XGroup(const XRect& rect, const BLString& caption);
  ~XGroup() override = default;

  void UpdateClientRect() override { m_clientRect = m_rect; }
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
};
