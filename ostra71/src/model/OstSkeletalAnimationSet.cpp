/*
 * Parses a model file into shared, constant data and answers questions about its skeletal
 * sequences. A set is created only once its file has been read, and a reload swaps the data in
 * place. The constructor and destructor keep a process-wide list of the existing sets, through
 * which all of them can be unloaded at once. An unloaded set remains a usable object that reports
 * no sequences until Reload succeeds.
 */
#include "ostra71/model/OstSkeletalAnimationSet.h"

#include <set>

#include "model/OstModelData.h"
#include "ostbase71/streams/IVFileStream.h"
#include "model/OstModelManager.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/system/OstError.h"

namespace {

// Every set that exists, so Ostra::DeInit can unload them.
std::set<OstSkeletalAnimationSet_cl*>& Sets() {
  static std::set<OstSkeletalAnimationSet_cl*> sets;
  return sets;
}

// The name as given, else with ".glb" added; one report line on failure.
// Which of the two exists is asked first: a failed open is itself a report
// line of the file system the program installs.
std::shared_ptr<const OstModelData_t> ReadSet(const std::string& fileName) {
  auto data = std::make_shared<OstModelData_t>();
  std::string why;
  bool notFound;
  const std::string withExtension = fileName + ".glb";
  IVFileStreamManager* manager = Ostbase_GetFileStreamManager();
  // Without a manager this is false, so the name as given is tried first.
  const bool onlyWithExtension =
      manager && !manager->Exists(fileName.c_str()) && manager->Exists(withExtension.c_str());
  bool ok = false;
  if (!onlyWithExtension) ok = OstLoadModelFile(fileName.c_str(), *data, why, notFound);
  // The second try needs a missing file: one that exists but is too large or malformed keeps its
  // own reason. notFound is read only after the first load has run.
  if (onlyWithExtension || (!ok && notFound)) {
    ok = OstLoadModelFile(withExtension.c_str(), *data, why, notFound);
  }
  if (ok) return data;
  const std::string line = "?Could not load animation set " + fileName + ": " + why;
  Ostra::Error.Report(OST_REPORT_WARNING, line.c_str());
  return nullptr;
}

}  // namespace

OstSkeletalAnimationSet_cl::OstSkeletalAnimationSet_cl(const char* fileName)
    : m_FileName(fileName) {
  static uint64_t lastSerial = 0;
  // Numbers start at 1, so the 0 that SerialOf gives for null matches no set.
  m_iSerial = ++lastSerial;
  Sets().insert(this);
}

OstSkeletalAnimationSet_cl::~OstSkeletalAnimationSet_cl() {
  Sets().erase(this);
}

OstSkeletalAnimationSet_cl* OstSkeletalAnimationSet_cl::LoadSkeletalAnimationSet(
    const char* fileName) {
  if (!fileName || !*fileName) return nullptr;
  std::shared_ptr<const OstModelData_t> data = ReadSet(fileName);
  if (!data) return nullptr;
  auto* set = new OstSkeletalAnimationSet_cl(fileName);
  set->m_pData = std::move(data);
  return set;
}

void OstSkeletalAnimationSet_cl::Release() {
  delete this;
}

bool OstSkeletalAnimationSet_cl::Reload() {
  // The old data is replaced only after the new file has parsed, so a failed reload leaves the set
  // as it was.
  std::shared_ptr<const OstModelData_t> data = ReadSet(m_FileName);
  if (!data) return false;
  m_pData = std::move(data);
  return true;
}

bool OstSkeletalAnimationSet_cl::IsCompatibleWith(const OstModelInterface_cl* model) const {
  if (!model || !m_pData) return false;
  for (const OstModelSequence_t& seq : m_pData->sequences) {
    if (seq.kind != OST_SEQUENCE_SKELETAL) continue;
    // Weights channels must be skipped before the lookup, because their node indexes the morphs
    // and not the nodes.
    for (const OstModelChannel_t& c : seq.channels)
      if (c.path != OST_CHANNEL_WEIGHTS &&
          !model->DoesBoneExist(m_pData->nodes[c.node].name.c_str()))
        return false;
  }
  return true;
}

int OstSkeletalAnimationSet_cl::GetNumOfSequences() const {
  int n = 0;
  if (m_pData)
    for (const OstModelSequence_t& seq : m_pData->sequences) n += seq.kind == OST_SEQUENCE_SKELETAL;
  return n;
}

const char* OstSkeletalAnimationSet_cl::GetSequenceName(int index) const {
  // index counts down on skeletal sequences only: with skeletal, muscle, skeletal, index 1 gives
  // the third. The name belongs to the data and goes with it.
  if (m_pData)
    for (const OstModelSequence_t& seq : m_pData->sequences)
      if (seq.kind == OST_SEQUENCE_SKELETAL && index-- == 0) return seq.name.c_str();
  return nullptr;
}

void OstAnimationSetAccess::UnloadAll() {
  // Drops only the set's own reference; data that others share lives until they let go.
  for (OstSkeletalAnimationSet_cl* set : Sets()) set->m_pData.reset();
}

uint64_t OstAnimationSetAccess::SerialOf(const OstSkeletalAnimationSet_cl* set) {
  return set ? set->m_iSerial : 0;
}
