/*
 * Keeps the current bridge editor list and returns to a built-in default when null is set.
 */
#include "vehicles/bridge/EBridgeEditorList.h"

namespace {

EBridgeEditorList g_defaultBridgeList;
EBridgeEditorList* g_bridgeList = &g_defaultBridgeList;

}  // namespace

EBridgeEditorList* EBridgeEditorList::Get() {
  return g_bridgeList;
}

void EBridgeEditorList::Set(EBridgeEditorList* list) {
  g_bridgeList = list != nullptr ? list : &g_defaultBridgeList;
}
