/*
 * Builds a bar along the bottom edge of the screen and lays captioned controls on it from left to
 * right. The Add methods for menu slots, buttons and checkboxes share one template, which records
 * each control with its width and a mode mask. The width places the controls that follow, and the
 * mask decides in UpdateItems whether the control is active in the current editor mode.
 * UpdateItems has to be called again when the mode changes, as nothing here watches for that.
 */
#include "editor/toolbar/EToolbar.h"

#include "editor/toolbar/EToolbarMenuSlot.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

namespace {

// The screen as the toolkit knows it: the desktop's rectangle.
XRect EToolbarScreen() {
  XDesktop* desktop = XGetDesktop();
  return desktop != nullptr ? desktop->GetRect() : XRect();
}

}  // namespace

EToolbar::EToolbar(const EEditorModeSource* modes) : m_modes(modes) {
  const XRect screen = EToolbarScreen();
  m_window = new XWindow(XRect(0.0f, screen.h - kHeight, screen.w, static_cast<float>(kHeight)),
                         "Toolbar", SDT_NONE);
  m_window->SetEventHandler(this);
  if (XDesktop* desktop = XGetDesktop()) desktop->AddChild(m_window);
  m_window->SetVisible(true);
}

EToolbar::~EToolbar() {
  // The toolbar deletes its controls itself, ahead of the window they are children of.
  for (Item& item : m_items) delete item.control;
  delete m_window;
  m_window = nullptr;
  m_items.clear();
}

// Repeats the constructor's geometry for the desktop's present size.
void EToolbar::Reposition() {
  const XRect screen = EToolbarScreen();
  m_window->MoveTo(0.0f, screen.h - kHeight);
  m_window->ResizeTo(screen.w, static_cast<float>(kHeight));
}

template <class T>
T* EToolbar::Add(const char* caption, XEventHandler* handler, uint32_t modeMask) {
  const BLString text(caption != nullptr ? caption : "");
  XFont* font = XNormalFont();
  // Without a font the text counts as 0, which leaves a control 20 wide and 6 high.
  const float width = (font != nullptr ? font->GetTextWidth(text.GetText(), 0) : 0.0f) + 20.0f;
  const float height = (font != nullptr ? font->GetLineHeight() : 0.0f) + 6.0f;
  float x = 2.0f;
  // Each earlier item takes its width plus a gap of 5. After items 60 and 40 wide, the third
  // starts at 2 + 65 + 45 = 112.
  for (const Item& item : m_items) x += item.width + 5.0f;
  T* control = new T(XRect(x, 2.0f, width, height), text);
  control->SetEventHandler(handler != nullptr ? handler : this);
  m_window->AddChild(control);
  const XRect bar = m_window->GetRect();
  // bar.y is added to centre the control on the bar's place on screen; x needs no such offset
  // because the bar starts at 0.
  control->MoveTo(x, bar.y + bar.h * 0.5f - height * 0.5f);
  m_items.push_back({control, modeMask, width});
  // Gives the new control the right state for the current mode at once.
  UpdateItems();
  return control;
}

EToolbarMenuSlot* EToolbar::AddMenuSlot(const char* caption, XEventHandler* handler,
                                        uint32_t modeMask) {
  return Add<EToolbarMenuSlot>(caption, handler, modeMask);
}

XButton* EToolbar::AddButton(const char* caption, XEventHandler* handler, uint32_t modeMask) {
  return Add<XButton>(caption, handler, modeMask);
}

XCheckbox* EToolbar::AddCheckbox(const char* caption, XEventHandler* handler, uint32_t modeMask) {
  return Add<XCheckbox>(caption, handler, modeMask);
}

void EToolbar::UpdateItems() {
  // Without a mode source the mode is 0, no mask matches and every item is inactive. Otherwise one
  // shared bit is enough: mask 6 matches mode 4.
  const uint32_t mode = m_modes != nullptr ? m_modes->GetEditorMode() : 0u;
  for (Item& item : m_items) item.control->SetActive((item.modeMask & mode) != 0);
}

bool EToolbar::OnEvent(const XEvent& /*event*/) {
  return false;
}

XControl* EToolbar::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].control
                                              : nullptr;
}

uint32_t EToolbar::GetItemMask(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].modeMask : 0u;
}
