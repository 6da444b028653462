/*
 * Stores the desktop and drawing interfaces, null until set, so that core controls can reach them
 * through getters.
 */
#include "xgui/core/XToolkitHooks.h"

namespace {
XDesktopLink* g_xDesktopLink = nullptr;
XDrawLink* g_xDrawLink = nullptr;
}  // namespace

void XSetDesktopLink(XDesktopLink* link) {
  g_xDesktopLink = link;
}
XDesktopLink* XGetDesktopLink() {
  return g_xDesktopLink;
}
void XSetDrawLink(XDrawLink* link) {
  g_xDrawLink = link;
}
XDrawLink* XGetDrawLink() {
  return g_xDrawLink;
}
