#include "filesys/IVFileStream.h"

#include "filesys/VDiskFileStreamManager.h"

namespace {

// Holds one reference to the manager it points to.
IVFileStreamManager* g_pCurrentManager = nullptr;

}  // namespace

IVFileStreamManager::~IVFileStreamManager() {}

extern "C" {

IVFileStreamManager* Ostbase_GetFileStreamManager() {
  if (!g_pCurrentManager) {
    IVFileStreamManager* manager = new VDiskFileStreamManager();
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
