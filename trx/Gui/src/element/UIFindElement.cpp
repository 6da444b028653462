/*
 * Logs why a lookup by id failed, telling an id that does not exist from an element of the wrong
 * type.
 */
#include "Gui/element/UIFindElement.h"

#include "baselib/console/BLConsole.h"

void UILogElementNotFound(const UIBase& container, const char* id, const UIBase* found,
                          const char* kind) {
  if (found == nullptr)
    BLGetConsole()->PrintLog("?%s: element '%s' missing\n", container.GetClassName(), id);
  else
    BLGetConsole()->PrintLog("?%s: element '%s' is not a %s\n", container.GetClassName(), id, kind);
}
