// VTypeManager: collects whole modules and finds their class records by
// class name (compared exactly). The first registration of a name wins: a
// class of a later module whose name clashes stays unreachable by name. The
// manager owns neither modules nor records, which are static data of their
// modules, so a module must be unregistered before its code is unloaded.
#pragma once

#include "ostbase71/Oadt/VMapStrToPtr.h"
#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/core/Ostbase.h"
#include "ostbase71/core/VType.h"

class OSTBASE_API VTypeManager {
 public:
  VTypeManager();
  // Copies the name map and the module list (the pointers, not the records).
  VTypeManager(const VTypeManager& other) = default;
  VTypeManager& operator=(const VTypeManager& other) = default;
  ~VTypeManager();

  // 0 for null or an already registered module. Else appends the module and
  // maps each class name of its type list that is not mapped yet; returns 1.
  int RegisterModule(VModule* module);
  // 0 for null or a module that is not registered. Else removes each name of
  // its type list that maps to one of this module's records (names mapped to
  // another module's record stay), drops the module and returns 1.
  int UnregisterModule(VModule* module);

  // Null for a null, empty or unknown name.
  VType* GetType(const char* name);
  // Number of mapped names.
  int GetTypeCount();
  // Enumerates the mapped records in map order: start with GetStartType and
  // call GetNextType until the position is null.
  VPOSITION GetStartType();
  VType* GetNextType(VPOSITION& position);
  VModuleList* GetModuleList() { return &m_Modules; }

 private:
  VMapStrToPtr m_TypeMap;
  VModuleList m_Modules;
};
