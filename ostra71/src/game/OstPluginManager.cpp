#include "game/OstPluginManager.h"

#include <cstring>
#include <vector>

namespace {
// Descriptors are added by static constructors of other modules, which may run
// before this library's own statics: the list is built on first use.
std::vector<PluginDescriptor*>& Plugins() {
  static std::vector<PluginDescriptor*> plugins;
  return plugins;
}
}  // namespace

int PluginManager_AddPlugin(PluginDescriptor* descriptor) {
  if (!descriptor || !descriptor->m_pszClassName) return 0;
  if (PluginManager_FindPlugin(descriptor->m_pszClassName)) return 0;
  Plugins().push_back(descriptor);
  return 1;
}

const PluginDescriptor* PluginManager_FindPlugin(const char* className) {
  if (!className) return nullptr;
  for (const PluginDescriptor* d : Plugins()) {
    if (std::strcmp(d->m_pszClassName, className) == 0) return d;
  }
  return nullptr;
}
