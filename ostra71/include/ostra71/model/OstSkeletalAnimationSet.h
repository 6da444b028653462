// OstSkeletalAnimationSet_cl: skeletal sequences kept in a file of their own,
// which every model whose bones carry the same names can play.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ostra71/OstraBase.h"

struct OstModelData_t;
class OstModelInterface_cl;

// The file is a glTF 2.0 binary file like a model's: its animations are the
// sequences by name, and the nodes they animate are the bones, by node name.
// Only skeletal sequences count; morph-weight animations stay with their own
// mesh. The program owns the set: it loads it, and releases it when done.
class OSTRA_API OstSkeletalAnimationSet_cl {
 public:
  // Reads fileName, or fileName + ".glb" when fileName is not found, through
  // the current file stream manager. Null, with one report line naming the
  // file, when neither is found, the file is too large or it is not a model
  // file.
  static OstSkeletalAnimationSet_cl* LoadSkeletalAnimationSet(const char* fileName);
  // Deletes the set. Models it was added to keep their copies of its
  // sequences.
  void Release();

  OstSkeletalAnimationSet_cl(const OstSkeletalAnimationSet_cl&) = delete;
  OstSkeletalAnimationSet_cl& operator=(const OstSkeletalAnimationSet_cl&) = delete;

  // The name given to LoadSkeletalAnimationSet.
  const char* GetFileName() const { return m_FileName.c_str(); }
  // A set is loaded from a successful load or Reload until Ostra::DeInit,
  // which unloads every set.
  bool IsLoaded() const { return m_pData != nullptr; }
  // Reads the file again (as LoadSkeletalAnimationSet does). On failure the
  // set keeps what it held and the result is false.
  bool Reload();

  // True when every bone the set's sequences animate is a bone of model, by
  // name (compared with case); false for null or a set that is not loaded.
  bool IsCompatibleWith(const OstModelInterface_cl* model) const;
  // The set's sequences, in the file's order; 0 and null when not loaded or
  // out of range.
  int GetNumOfSequences() const;
  const char* GetSequenceName(int index) const;

  // The loaded data, for the engine's own parts; null when not loaded.
  const OstModelData_t* GetData() const { return m_pData.get(); }

 private:
  friend struct OstAnimationSetAccess;
  explicit OstSkeletalAnimationSet_cl(const char* fileName);
  ~OstSkeletalAnimationSet_cl();

  std::string m_FileName;
  std::shared_ptr<const OstModelData_t> m_pData;
  // Models know the sets added to them by this number, never reused, so a
  // set made where a released one lived is never taken for it.
  uint64_t m_iSerial;
};
