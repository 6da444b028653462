/*
 * Gives elements one access point to the UI around them, for creation, showing, focus, events and
 * time. Get returns the object last passed to Set, or a built-in default if that is null. Apart
 * from creating and deleting elements, the default does nothing and answers null, false or zero,
 * so callers need no null check on Get.
 */
#include "Gui/element/UIElementServices.h"

#include "Gui/element/UIBase.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/ClassRegistry.h"

namespace {

UIElementServices g_defaultElementServices;
// Not owned: nothing here deletes it, so whoever set it must call Set with null before destroying
// it.
UIElementServices* g_elementServices = nullptr;

}  // namespace

UIBase* UIElementServices::CreateElement(const char* type, bool quiet) {
  ClassDescriptor* descriptor = ClassRegistry::GetInstance()->FindClass(type);
  RegisteredObject* object = descriptor != nullptr ? descriptor->Create() : nullptr;
  auto* element = dynamic_cast<UIBase*>(object);
  if (element == nullptr) {
    // A registered class need not be a UIBase. The cast then gives null and the new object must be
    // deleted here or it would leak; if nothing was created, deleting null does nothing.
    delete object;
    if (!quiet)
      BLGetConsole()->PrintLog("?UIManager::CreateElement(): Could not create '%s'\n", type);
  }
  return element;
}

void UIElementServices::DestroyElement(UIBase* element) {
  delete element;
}

void UIElementServices::ShowElement(UIElement* /*element*/) {}

void UIElementServices::RemoveElement(UIElement* /*element*/) {}

void UIElementServices::ClearFocus() {}

void UIElementServices::CaptureKeyboard(UIElement* /*element*/) {}

void UIElementServices::ReleaseKeyboard(UIElement* /*element*/) {}

UIElement* UIElementServices::GetHovered() {
  return nullptr;
}

bool UIElementServices::SendEvent(const UIEvent& /*event*/) {
  return false;
}

bool UIElementServices::IsRestricted() {
  return false;
}

double UIElementServices::GetTime() {
  return 0.0;
}

float UIElementServices::GetFrameSeconds() {
  return 0.0f;
}

UIElementServices* UIElementServices::Get() {
  return g_elementServices != nullptr ? g_elementServices : &g_defaultElementServices;
}

void UIElementServices::Set(UIElementServices* services) {
  g_elementServices = services;
}
