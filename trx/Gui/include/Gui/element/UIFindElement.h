// FindElement: how a screen or widget finds an element of its layout by id.
// The element found must be of the kind asked for (its class or one derived
// from it); a missing one is logged as "?%s: element '%s' missing" and one of
// another kind as "?%s: element '%s' is not a %s" (the container's class
// name, the id, the kind), once per lookup, and counts as missing: the caller
// keeps null and skips every use of it. T names its kind in T::kClassName.
#pragma once

#include "Gui/element/UIBase.h"

// Logs the line of a lookup that found nothing (found null) or something of
// another kind.
void UILogElementNotFound(const UIBase& container, const char* id, const UIBase* found,
                          const char* kind);

template <class T>
T* FindElement(UIBase& container, const char* id) {
  UIBase* found = container.FindById(id);
  T* element = dynamic_cast<T*>(found);
  if (element == nullptr) UILogElementNotFound(container, id, found, T::kClassName);
  return element;
}
