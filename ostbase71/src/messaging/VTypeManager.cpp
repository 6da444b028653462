/*
 * Keeps a map from class names to type records, filled from the type lists of registered modules.
 * Modules add and withdraw their types as a whole, and lookups go only to the map.
 */
#include "ostbase71/messaging/VTypeManager.h"

VTypeManager::VTypeManager() : m_TypeMap(10) {}

VTypeManager::~VTypeManager() {}

int VTypeManager::RegisterModule(VModule* module) {
  if (!module || m_Modules.Find(module) >= 0) return 0;
  m_Modules.Append(module);
  for (VType* t = module->GetTypeList(); t; t = t->m_pNextClass) {
    if (t->IsBad()) continue;
    VString name(t->m_lpszClassName);
    void* existing;
    // The first module to bring a name keeps it; a later type of the same name is not entered.
    if (!m_TypeMap.Lookup(name, existing)) m_TypeMap.SetAt(name, t);
  }
  return 1;
}

int VTypeManager::UnregisterModule(VModule* module) {
  if (!module || m_Modules.Find(module) < 0) return 0;
  for (VType* t = module->GetTypeList(); t; t = t->m_pNextClass) {
    if (t->IsBad()) continue;
    VString name(t->m_lpszClassName);
    void* mapped;
    // If modules A and B both have a type "Foo" and A came first, unregistering B must leave A's
    // entry alone, hence the owner check.
    if (m_TypeMap.Lookup(name, mapped) && static_cast<VType*>(mapped)->m_pModule == module) {
      m_TypeMap.RemoveKey(name);
    }
  }
  m_Modules.Remove(module);
  return 1;
}

VType* VTypeManager::GetType(const char* name) {
  if (!name || !*name) return nullptr;
  void* mapped;
  if (!m_TypeMap.Lookup(VString(name), mapped)) return nullptr;
  return static_cast<VType*>(mapped);
}

int VTypeManager::GetTypeCount() {
  return m_TypeMap.GetCount();
}

VPOSITION VTypeManager::GetStartType() {
  return m_TypeMap.GetStartPosition();
}

VType* VTypeManager::GetNextType(VPOSITION& position) {
  VString name;
  void* mapped = nullptr;
  m_TypeMap.GetNextPair(position, name, mapped);
  return static_cast<VType*>(mapped);
}
