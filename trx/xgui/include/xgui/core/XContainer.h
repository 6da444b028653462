// XContainer: a control with children. The child array starts with 32 null
// entries and grows by 32; a removed child leaves a null entry that the next
// AddChild reuses, and the array never shrinks. Index order is drawing
// order: entry 0 first, the last entry on top. The container owns its
// children and is itself an event handler (doing nothing by default).
#pragma once

#include "baselib/containers/BLArray.h"
#include "xgui/core/XControl.h"

class XContainer : public XControl, public XEventHandler {
 public:
  XContainer();
  XContainer(const XRect& rect, const BLString& caption);
  // Deletes the children.
  ~XContainer() override;

  void SetRect(const XRect& rect) override;
  void SetParent(XControl* parent) override;
  void SetVisible(bool visible) override;
  void MoveBy(float dx, float dy) override;
  void ResizeBy(float dw, float dh) override;
  // Outside the rect null; in the frame the container; else the top-most
  // active, visible child hit, or the container.
  XControl* HitTest(float x, float y) override;
  void OnScreenResized() override;
  // Children sharing the old handler get the new one too.
  void SetEventHandler(XEventHandler* handler) override;

  // Each visible child clipped to its rect, inside the client clip.
  virtual void DrawChildren();
  virtual BLArray<XControl*>& GetChildArray() { return m_children; }
  // Overwrites one entry, nothing else.
  virtual void SetChild(int index, XControl* child);
  // The child, or null for null.
  virtual XControl* AddChild(XControl* child);
  virtual void RemoveChild(XControl* child);
  virtual void SetMenuBar(XControl* menuBar);
  virtual XControl* GetMenuBar() const { return m_menuBar; }
  // The next child after from (cyclic) that can take the focus, is active
  // and has its own visible flag; null with fewer than 2 entries, for a
  // from that is no entry, or when none is.
  virtual XControl* GetNextFocusable(XControl* from);
  // The previous child before from (cyclic) that can take the focus; from
  // itself with fewer than 2 entries, when from is no entry, or none is.
  virtual XControl* GetPrevFocusable(XControl* from);
  // Null entries included.
  virtual int GetChildCount() const { return m_children.GetSize(); }
  virtual XControl* GetChild(int index) const;

 protected:
  static constexpr int kXChildStep = 32;
  BLArray<XControl*> m_children;
  XControl* m_menuBar = nullptr;

 private:
  int IndexOf(const XControl* child) const;
};
