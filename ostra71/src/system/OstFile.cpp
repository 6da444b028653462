/*
 * Forwards file settings to the process-wide stream manager, keeping no state here.
 */
#include "ostra71/system/OstFile.h"

namespace Ostra {
OstFile_cl File;
}

IVFileStreamManager* OstFile_cl::GetManager() {
  return Ostbase_GetFileStreamManager();
}

void OstFile_cl::SetManager(IVFileStreamManager* manager) {
  if (manager) Ostbase_SetFileStreamManager(manager);
}

bool OstFile_cl::SetDataDirectory(const char* folder, const char* fallback) {
  IVFileStreamManager* manager = GetManager();
  if (!manager) return false;
  bool ok = manager->SetDataDirectory(0, folder);
  // The call stands left of &&, so the fallback is set even when the first directory failed.
  if (fallback) ok = manager->SetDataDirectory(1, fallback) && ok;
  return ok;
}
