// Small controls for the core tests: a plain control and a container that
// record what they are asked to draw and handle, and a handler and a desktop
// link that record what they are told.
#pragma once

#include <vector>

#include "xgui/core/XContainer.h"
#include "xgui/core/XToolkitHooks.h"

namespace xgui_core_test {

class TestControl : public XControl {
 public:
  TestControl() = default;
  TestControl(const XRect& rect, const char* caption) : XControl(rect, caption) {}
  ~TestControl() override {
    if (destroyed) *destroyed = true;
  }
  void Draw() override { ++draws; }
  bool HandleEvent(const XEvent&) override { return false; }
  bool CanTakeFocus() const override { return focusable; }

  bool focusable = false;
  int draws = 0;
  bool* destroyed = nullptr;
};

class TestContainer : public XContainer {
 public:
  TestContainer() = default;
  // As every control with an inset: the base constructor sets the rect with
  // the base's client rect, so the subclass updates it once it exists.
  TestContainer(const XRect& rect, const char* caption) : XContainer(rect, caption) {
    UpdateClientRect();
  }
  void Draw() override { DrawChildren(); }
  bool HandleEvent(const XEvent&) override { return false; }
  // A frame of 2 pixels around the client area.
  void UpdateClientRect() override {
    m_clientRect = XRect(m_rect.x + 2, m_rect.y + 2, m_rect.w - 4, m_rect.h - 4);
  }
};

class RecordingHandler : public XEventHandler {
 public:
  bool OnEvent(const XEvent& e) override {
    events.push_back(e);
    return true;
  }
  std::vector<XEvent> events;
};

class RecordingDesktop : public XDesktopLink {
 public:
  RecordingDesktop() { XSetDesktopLink(this); }
  ~RecordingDesktop() override { XSetDesktopLink(nullptr); }
  RecordingDesktop(const RecordingDesktop&) = delete;
  RecordingDesktop& operator=(const RecordingDesktop&) = delete;
  XControl* GetDesktopControl() override { return nullptr; }
  void OnControlRemoved(XControl* c) override { removed.push_back(c); }
  std::vector<XControl*> removed;
};

}  // namespace xgui_core_test
