/*
 * Stands in for a preview view inside a control layout: before each draw and each event the host
 * copies its own position and visibility to the view, so drawing and mouse positions agree with
 * the layout.
 */
#include "editor/preview/EPreviewViewHost.h"

#include "editor/preview/EPreviewView.h"

EPreviewViewHost::EPreviewViewHost(const XRect& rect, EPreviewView* view)
    : XControl(rect, ""), m_view(view) {}

void EPreviewViewHost::SyncView() {
  if (m_view == nullptr) return;
  m_view->SetPosition(static_cast<int>(m_rect.x), static_cast<int>(m_rect.y));
  m_view->SetVisible(IsVisible());
}

void EPreviewViewHost::Draw() {
  if (m_view == nullptr) return;
  SyncView();
  m_view->Draw();
}

// Wheel and key events carry whole numbers in value, all others a position in x and y.
EPreviewEvent EPreviewViewHost::ToPreviewEvent(const XEvent& event) {
  EPreviewEvent out;
  out.type = event.type;
  switch (event.type) {
    case XE_WHEEL:
      out.value[0] = event.a.Int();
      out.value[1] = event.b.Int();
      break;
    case XE_KEYDOWN:
    case XE_KEYUP:
      out.value[0] = event.a.Int();
      break;
    default:
      out.x = event.a.Float();
      out.y = event.b.Float();
      break;
  }
  return out;
}

bool EPreviewViewHost::HandleEvent(const XEvent& event) {
  if (m_view == nullptr) return false;
  SyncView();
  return m_view->HandleEvent(ToPreviewEvent(event));
}
