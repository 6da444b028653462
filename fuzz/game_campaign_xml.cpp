// Arbitrary bytes as the campaign's two files: up to the first zero byte
// the campaign list (read by the campaign's Load, without a progress file),
// after it the progress document (read into that campaign, written and read
// into a second one). Whatever the bytes, the lookups answer inside what
// was read, a score is -1 outside the scores, and the written progress reads
// back to the same scores and medals.
#include "Game/campaign/ECampaign.h"
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void CheckLookups(ECampaign& campaign) {
  const int count = static_cast<int>(campaign.GetMissions().size());
  if (campaign.CountUntilFinal() > count) std::abort();
  for (const ECampaignMission& mission : campaign.GetMissions()) {
    const ECampaignMission* found = campaign.GetMission(mission.index);
    if (found == nullptr || found->index != mission.index) std::abort();
    (void)campaign.GetMissionByOrder(mission.order);
    (void)campaign.GetScore(mission.index);
    (void)campaign.IsUnplayed(mission.index);
    (void)campaign.IsMissionScript(mission.script.GetText());
  }
  for (const int index : {-1, 0, 1 << 20, INT32_MAX}) {
    if (campaign.GetScore(index) < -1) std::abort();
  }
  (void)campaign.GetNextMissionIndex();
  (void)campaign.HasAllDepartmentMedals();
  (void)campaign.HasProgress();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile file("game_campaign_xml", "campaign.xml");
  static fuzz_files::QuietConsole console;
  static const bool ready = (XmlSetFileAccess(&XmlFileSystemAccess()),
                             BLLogFile::SetPathSource(nullptr), BLSetConsole(&console), true);
  (void)ready;
  const auto* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t listSize = zero != nullptr ? static_cast<size_t>(zero - data) : size;
  file.Write(data, listSize);
  ECampaign campaign;
  campaign.Load(file.Url());
  CheckLookups(campaign);
  if (zero == nullptr) return 0;

  XmlDocument progress;
  if (!progress.LoadBytes(zero + 1, size - listSize - 1)) return 0;
  const XmlElement* root = progress.FirstChildElement();
  if (root == nullptr) return 0;
  campaign.ReadProgress(*root);
  CheckLookups(campaign);
  XmlDocument written;
  auto* top = static_cast<XmlElement*>(written.AppendChild(new XmlElement("progress")));
  campaign.WriteProgress(top);
  ECampaign again;
  again.Load(file.Url());
  again.ReadProgress(*top);
  for (const ECampaignMission& mission : campaign.GetMissions()) {
    const int score = campaign.GetScore(mission.index);
    // Negative scores are unplayed and not written.
    if (score >= 0 && again.GetScore(mission.index) != score) std::abort();
  }
  for (int type = 0; type < ECampaign::kMedalCount; ++type) {
    if (again.HasMedal(type) != campaign.HasMedal(type)) std::abort();
  }
  return 0;
}
