// The table of loaded models: one resource per file name, counted by its
// users.
#pragma once

#include "ostra71/model/OstModel.h"

struct OstModelAccess {
  // The model of fileName with one more user: shared when loaded, else read
  // through the current stream manager. Null, with one report line naming
  // the file, when the file is missing, too large or not a model.
  static OstModelInterface_cl* Acquire(const char* fileName);
  // One user fewer; the last frees the model.
  static void Release(OstModelInterface_cl* model);
  // The index of a registered sequence id's sequence in the data, -1 for
  // none.
  static int FindSequence(const OstModelInterface_cl* model, int id);
  static int NumLoaded();
  // Frees every model (Ostra::DeInit, after the entities went).
  static void FreeAll();
};
