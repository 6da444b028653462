// The table of loaded models: one resource per file name, counted by its
// users.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ostra71/model/OstModel.h"

struct OstModelData_t;
struct OstModelSequence_t;

// Reads a model file through the current stream manager, never more than
// the model size limit, and parses it. False with the reason in why when the
// file is missing (notFound is then true), too large or not a model.
bool OstLoadModelFile(const char* fileName, OstModelData_t& out, std::string& why, bool& notFound);

struct OstModelAccess {
  // The model of fileName with one more user: shared when loaded, else read
  // through the current stream manager. Null, with one report line naming
  // the file, when the file is missing, too large or not a model.
  static OstModelInterface_cl* Acquire(const char* fileName);
  // One user fewer; the last frees the model.
  static void Release(OstModelInterface_cl* model);
  // The sequence registered under id, with what keeps it alive; false for
  // an id not registered.
  static bool FindSequence(const OstModelInterface_cl* model, int id,
                           const OstModelSequence_t*& sequence, std::shared_ptr<const void>& keep);
  static int NumLoaded();
  // Called with each model right after it is loaded (loaded true) and right
  // before it is freed (false); null for none. The back-end layer installs
  // it to pass the events on.
  static void SetLifetimeListener(void (*listener)(const OstModelInterface_cl* model, bool loaded));
  // At Ostra::DeInit, after the entities went: unloads every animation set.
  // Models still used by entities the program holds outside the table stay
  // until their last user goes.
  static void OnEngineDeInit();
};

struct OstAnimationSetAccess {
  // Unloads every set that exists (IsLoaded becomes false).
  static void UnloadAll();
  // The set's number, unique for the life of the process.
  static uint64_t SerialOf(const OstSkeletalAnimationSet_cl* set);
};
