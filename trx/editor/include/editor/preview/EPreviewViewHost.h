// EPreviewViewHost: the toolkit control that puts a preview view into a
// dialog window. The view (not owned) follows the control's rectangle and
// visibility, draws when the control draws, and gets the control's input
// events in its own form. Main thread only.
#pragma once

#include "xgui/core/XControl.h"

class EPreviewView;
struct EPreviewEvent;

class EPreviewViewHost : public XControl {
 public:
  // rect relative to the parent it is added to; the view must outlive the
  // control or be detached first.
  EPreviewViewHost(const XRect& rect, EPreviewView* view);

  void SetView(EPreviewView* view) { m_view = view; }
  EPreviewView* GetView() const { return m_view; }
  // The view at the control's top left and shown as the control is.
  void SyncView();

  void Draw() override;
  // Pointer, wheel and key events in the view's form; the view's answer.
  bool HandleEvent(const XEvent& event) override;

  // The toolkit event as the view reads it.
  static EPreviewEvent ToPreviewEvent(const XEvent& event);

 private:
  EPreviewView* m_view;
};
