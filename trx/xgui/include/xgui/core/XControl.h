// XControl: the base of every widget of the toolkit. A control's rectangle
// is stored in absolute screen pixels; "relative" positions exist only as
// the argument of SetRect, which adds the parent's client origin. Controls
// are made with new by their owners and deleted through the virtual
// destructor; a container deletes its children. Main thread only.
//
// A caption may carry a mnemonic ("&File": the letter after a single "&")
// and a bracketed hotkey suffix ("&Quit[Ctrl+Q]"); see SetCaption.
#pragma once

#include <cstdint>

#include "baselib/text/BLString.h"
#include "xgui/core/XEvent.h"
#include "xgui/core/XRect.h"

class XControl {
 public:
  // An empty control with the face colour 0xff808080.
  XControl();
  // Runs the base SetCaption and SetRect (the subclass part does not exist
  // yet); the colours are left to the subclass.
  XControl(const XRect& rect, const BLString& caption);
  XControl(const XControl&) = delete;
  XControl& operator=(const XControl&) = delete;

  virtual void SetDropShadow(bool on) { m_dropShadow = on; }
  virtual XRect GetRect() const { return m_rect; }
  // Stores the rectangle unchanged, nothing else.
  virtual void SetRectAbsolute(const XRect& rect) { m_rect = rect; }
  virtual XRect GetClientRect() const { return m_clientRect; }
  virtual void SetClientRect(const XRect& rect) { m_clientRect = rect; }
  virtual const BLString& GetCaption() const { return m_caption; }
  // Client rect = rect; subclasses inset it.
  virtual void UpdateClientRect() { m_clientRect = m_rect; }
  virtual void OnParentResized() {}
  // Tells the parent RemoveChild and the desktop OnControlRemoved.
  virtual ~XControl();
  // The rectangle moved by the parent's client origin, then UpdateClientRect.
  virtual void SetRect(const XRect& rect);
  virtual XRect GetPosition() const { return m_rect; }
  virtual XRect GetClientOrigin() const { return m_clientRect; }
  // Moves the control from the old parent's client origin to the new one's;
  // a control without a handler takes the new parent's.
  virtual void SetParent(XControl* parent);
  virtual XControl* GetParent() const { return m_parent; }
  virtual bool HasDropShadow() const { return m_dropShadow; }
  // Hiding tells the desktop, which drops its references to the control.
  virtual void SetVisible(bool visible);
  virtual void SetActive(bool active) { m_active = active; }
  // The flag on this control and, through the parents, on every ancestor.
  virtual void SetFocus(bool focused);
  // The effective visibility: this control and every ancestor visible.
  virtual bool IsVisible() const;
  virtual bool GetVisibleFlag() const { return m_visible; }
  virtual bool IsActive() const { return m_active; }
  virtual bool IsFocused() const { return m_focused; }
  virtual void SetCaption(const BLString& text);
  virtual const BLString& GetCaptionText() const { return m_caption; }
  virtual void MoveBy(float dx, float dy);
  virtual void MoveTo(float x, float y) { MoveBy(x - m_rect.x, y - m_rect.y); }
  virtual void ResizeTo(float w, float h) { ResizeBy(w - m_rect.w, h - m_rect.h); }
  // Then the handler receives XN_RESIZED with the new width and height.
  virtual void ResizeBy(float dw, float dh);
  virtual void SetColor(uint32_t argb) { m_faceColor = argb; }
  virtual uint32_t GetColor() const { return m_faceColor; }
  virtual void SetTextColor(uint32_t argb) { m_textColor = argb; }
  virtual uint32_t GetTextColor() const { return m_textColor; }
  virtual void Draw() = 0;
  virtual bool HandleEvent(const XEvent& event) = 0;
  // This control when the point lies in its rectangle, else null.
  virtual XControl* HitTest(float x, float y);
  virtual void OnScreenResized() {}
  virtual void SetEventHandler(XEventHandler* handler) { m_handler = handler; }
  virtual XEventHandler* GetEventHandler() const { return m_handler; }
  virtual bool CanTakeFocus() const { return false; }
  // An XE_HOTKEY for an active control: its mnemonic while it is visible,
  // or its exact hotkey code.
  virtual bool MatchesHotkey(const XEvent& event) const;
  virtual int GetMnemonic() const { return m_mnemonic; }
  virtual void SetMnemonic(int key) { m_mnemonic = key; }
  virtual int GetHotkey() const { return m_hotkey; }
  virtual const BLString& GetHotkeyText() const { return m_hotkeyText; }
  // "shift+", "ctrl+" (or "strg+"), "alt+" prefixes, then a key name. An
  // unknown key name prints and logs a warning and keeps only the modifiers.
  virtual void SetHotkey(const BLString& text);
  virtual void SetHotkeyCode(int code) { m_hotkey = code; }
  virtual bool IsFixedSize() const { return false; }

 protected:
  // Sends the notification to the handler, when there is one.
  bool Notify(int32_t type, XEventArg a = XEventArg(), XEventArg b = XEventArg());

  bool m_dropShadow = false;
  XEventHandler* m_handler = nullptr;
  BLString m_caption;
  XRect m_rect;
  XRect m_clientRect;
  bool m_visible = true;
  bool m_active = true;
  bool m_focused = false;
  uint32_t m_faceColor = 0;
  uint32_t m_textColor = 0;
  XControl* m_parent = nullptr;
  int32_t m_mnemonic = 0;
  int32_t m_hotkey = 0;
  BLString m_hotkeyText;

 private:
  void ApplyCaption(const BLString& text);
};
