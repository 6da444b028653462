/*
 * Routes toolkit calls to the installed service, or to a default that ignores them, so Get never
 * returns null.
 */
#include "Gui/services/UIToolkitServices.h"

namespace {

UIToolkitServices g_noToolkit;
UIToolkitServices* g_toolkitServices = nullptr;

}  // namespace

void UIToolkitServices::XGUIMainMenuSetActive(bool /*active*/) {}

UIToolkitServices* UIToolkitServices::Get() {
  return g_toolkitServices != nullptr ? g_toolkitServices : &g_noToolkit;
}

void UIToolkitServices::Set(UIToolkitServices* services) {
  g_toolkitServices = services;
}
