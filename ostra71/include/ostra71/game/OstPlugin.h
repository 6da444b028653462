// Entity-class plug-ins: descriptors that programs add while their static
// objects are constructed, before Ostra::Init.
#pragma once

#include "ostra71/OstraBase.h"

class OstBaseEntity_cl;

// Describes an entity class the engine can create by name. The descriptor is
// static data of the program and must outlive the engine's use of it.
struct PluginDescriptor {
  const char* m_pszClassName;
  void (*m_pfnBuildVarTable)();    // fills the class's variable table
  void (*m_pfnDestroyVarTable)();  // frees it
  OstBaseEntity_cl* (*m_pfnCreate)();
  const char* m_pszEntityClassName;
  int m_iFlags;  // 1024 for target entities, else 0
  const char* m_pszDescription;
};

// Adds a descriptor; 1 when added, 0 for null, a null class name or a class
// name that is already known (the first descriptor of a name stays). Plug-ins
// stay registered across Ostra::DeInit and Ostra::Init.
OSTRA_API int PluginManager_AddPlugin(PluginDescriptor* descriptor);
