// OstFile_cl (Ostra::File): the stream manager through which the engine opens
// every model, texture, shader, world and archive.
#pragma once

#include "ostra71/OstraBase.h"
#include "ostbase71/streams/IVFileStream.h"

// The engine and the base library share one current manager
// (Ostbase_GetFileStreamManager). The engine keeps a counted reference to the
// manager that was current at Ostra::Init, so a program can install its own
// manager over it and later give it back; it releases that reference at
// Ostra::DeInit. Names are passed to the manager as they are: the engine never
// prefixes them.
class OSTRA_API OstFile_cl {
 public:
  // The current manager; no reference is added for the caller.
  IVFileStreamManager* GetManager();
  // Makes manager current: it gains a reference and the previous one loses
  // one. Null is ignored.
  void SetManager(IVFileStreamManager* manager);
  // Sets data directories 0 (folder) and 1 (fallback) of the current manager;
  // a null fallback leaves directory 1 alone. False when the manager refuses
  // either.
  bool SetDataDirectory(const char* folder, const char* fallback);
};

namespace Ostra {
OSTRA_API extern OstFile_cl File;
}
