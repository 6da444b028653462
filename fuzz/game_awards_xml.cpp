// Arbitrary bytes as the awards list, read by the award manager's Load.
// Whatever the bytes, an award found by type has that type and every
// condition's mission finds an award at the full rating.
#include "Game/campaign/EAwardManager.h"
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/xml/XmlFileAccess.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile file("game_awards_xml", "awards.xml");
  static fuzz_files::QuietConsole console;
  static const bool ready = (XmlSetFileAccess(&XmlFileSystemAccess()),
                             BLLogFile::SetPathSource(nullptr), BLSetConsole(&console), true);
  (void)ready;
  file.Write(data, size);
  EAwardManager awards;
  awards.Load(file.Url());
  for (int type = -1; type <= EAwardManager::kSpecialType + 1; ++type) {
    const EAward* award = awards.GetAwardByType(type);
    if (award != nullptr && award->type != type) std::abort();
  }
  for (const EAward& award : awards.GetAwards()) {
    for (const EAwardCondition& condition : award.conditions) {
      (void)awards.FindAward(condition.missionIndex, 0.0f);
      if (condition.minEfficiency <= 1.0f &&
          condition.missionIndex != EAwardManager::kSpecialMission &&
          awards.FindAward(condition.missionIndex, 1.0f) == nullptr)
        std::abort();
    }
  }
  return 0;
}
