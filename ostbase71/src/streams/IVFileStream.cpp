#include "ostbase71/streams/IVFileStream.h"

#include "streams/DefaultStreamManager.h"

namespace {

// Holds one reference to the manager it points to.
IVFileStreamManager* g_pCurrentManager = nullptr;
// Makes the manager that is current until a caller sets one; the disk manager
// registers itself here when the library loads.
IVFileStreamManager* (*g_pMakeDefaultManager)() = nullptr;

}  // namespace

void VSetDefaultFileStreamManagerMaker(IVFileStreamManager* (*make)()) {
  g_pMakeDefaultManager = make;
}

IVFileStreamManager::~IVFileStreamManager() {}

extern "C" {

IVFileStreamManager* Ostbase_GetFileStreamManager() {
  if (!g_pCurrentManager && g_pMakeDefaultManager) {
    IVFileStreamManager* manager = g_pMakeDefaultManager();
    manager->AddRef();
    g_pCurrentManager = manager;
  }
  return g_pCurrentManager;
}

void Ostbase_SetFileStreamManager(IVFileStreamManager* manager) {
  // Take the new reference first, so that making the current manager current
  // again does not delete it.
  if (manager) manager->AddRef();
  IVFileStreamManager* previous = g_pCurrentManager;
  g_pCurrentManager = manager;
  if (previous) previous->Release();
}

}  // extern "C"
