/*
 * Reads the campaign's awards from an XML file into memory and picks the one a mission result
 * earns. Load fills a list of ordinary awards with their conditions and keeps the special award
 * apart, because it depends on the campaign's medals and not on conditions. FindAward and
 * GetAwardByType then search that data in file order and answer pointers into it, which hold only
 * until the next Load. The object last constructed is the one GetInstance answers.
 */
#include "Game/campaign/EAwardManager.h"

#include "Game/campaign/ECampaign.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"

#include <map>
#include <new>

namespace {

EAwardManager* g_awards = nullptr;

// The order matters: an award's type is its place here plus one, and the campaign's medals are
// counted by the same numbers.
constexpr const char* kTypeIds[] = {"ambulance", "police",           "fire",
                                    "dog",       "civil protection", "special"};

BLString AwardText(const char16_t* text) {
  return text != nullptr ? BLWString(text).ToNarrow() : BLString();
}

}  // namespace

EAwardManager::EAwardManager() {
  g_awards = this;
}

EAwardManager::~EAwardManager() {
  // A newer manager may have taken the pointer over; it then stays registered.
  if (g_awards == this) g_awards = nullptr;
}

EAwardManager* EAwardManager::MakeDefault() {
  return new (std::nothrow) EAwardManager();
}

EAwardManager* EAwardManager::GetInstance() {
  return g_awards;
}

// Upper and lower case count as equal. "police" stands second and gives 2; an id not in the table
// gives 0.
int EAwardManager::TypeOfId(const BLString& id) {
  for (int i = 0; i < static_cast<int>(sizeof kTypeIds / sizeof kTypeIds[0]); ++i) {
    if (BLStrICmp(id, kTypeIds[i]) == 0) return i + 1;
  }
  return 0;
}

bool EAwardManager::Load(const char* file) {
  BLConsole* console = BLGetConsole();
  // The old awards go before the file is opened, so a failed load leaves no awards.
  m_awards.clear();
  m_awards.reserve(16);
  m_special = EAward();
  m_hasSpecial = false;
  XmlDocument document;
  if (!document.LoadFile(file != nullptr ? file : "")) {
    console->Print("?Could not load awards.xml");
    return false;
  }
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) {
    console->Print("?No root element found in awards.xml");
    return false;
  }
  for (const XmlElement* element = root->FirstChildElement("award"); element != nullptr;
       element = element->NextSiblingElement("award")) {
    const char16_t* id = element->Attribute("id");
    if (id == nullptr) {
      console->Print("?Award without id");
      continue;
    }
    const char16_t* text = element->Attribute("text");
    const char16_t* image = element->Attribute("image");
    EAward award;
    award.id = AwardText(id);
    award.type = TypeOfId(award.id);
    // The special award needs no conditions and never enters m_awards. It counts as present only
    // when both text and image are given.
    if (award.type == kSpecialType) {
      m_special.id = award.id;
      m_special.type = kSpecialType;
      if (text != nullptr) m_special.text = BLWString(text);
      if (image != nullptr) m_special.image = AwardText(image);
      m_hasSpecial = text != nullptr && image != nullptr;
      continue;
    }
    if (text == nullptr) console->Print("?Award '%S' without text", id);
    if (image == nullptr) console->Print("?Award '%S' without image", id);
    if (text == nullptr || image == nullptr) continue;
    award.text = BLWString(text);
    award.image = AwardText(image);
    for (const XmlElement* condition = element->FirstChildElement("condition");
         condition != nullptr; condition = condition->NextSiblingElement("condition")) {
      const char16_t* mission = condition->Attribute("missionindex");
      const char16_t* efficiency = condition->Attribute("minefficiency");
      if (mission == nullptr) {
        console->Print("?Condition without missionindex in award '%s'", award.id.GetText());
        continue;
      }
      if (efficiency == nullptr) {
        console->Print("?Condition without minefficiency in award '%s'", award.id.GetText());
        continue;
      }
      EAwardCondition read;
      condition->Attribute("missionindex", &read.missionIndex);
      const XmlAttribute* attribute = condition->FindAttribute(u"minefficiency");
      // The file holds percent, the condition a fraction: "75" becomes 0.75, the scale FindAward
      // compares the total on.
      read.minEfficiency = static_cast<float>(attribute->DoubleValue()) * 0.01f;
      award.conditions.push_back(read);
    }
    // Such an award is only reported and still kept: FindAward can't reach it, but GetAwardByType
    // can.
    if (award.conditions.empty())
      console->Print("?Award '%s' without conditions", award.id.GetText());
    m_awards.push_back(award);
  }
  // Each mission once per award and once among all awards.
  std::map<int, int> awardsPerMission;
  for (const EAward& award : m_awards) {
    std::map<int, int> inAward;
    for (const EAwardCondition& condition : award.conditions) {
      // Testing for exactly 2 prints one line per mission however often it repeats. The map's keys
      // then count the award once: mission 3 twice in one award and once in another gives "has 2
      // awards".
      if (++inAward[condition.missionIndex] == 2)
        console->Print("?Mission #%d duplicate in award '%s'", condition.missionIndex,
                       award.id.GetText());
    }
    for (const auto& entry : inAward) ++awardsPerMission[entry.first];
  }
  for (const auto& entry : awardsPerMission) {
    if (entry.second > 1) console->Print("?Mission #%d has %d awards", entry.first, entry.second);
  }
  return true;
}

const EAward* EAwardManager::FindAward(int missionIndex, float total) const {
  const ECampaign* campaign = ECampaign::GetInstance();
  // With all department medals won, the special mission answers the special award or null and
  // skips the ordinary list. Without them it is searched like any other mission.
  if (missionIndex == kSpecialMission && campaign != nullptr && campaign->HasAllDepartmentMedals())
    return m_hasSpecial ? &m_special : nullptr;
  for (const EAward& award : m_awards) {
    for (const EAwardCondition& condition : award.conditions) {
      // A total equal to the minimum is enough. The first match in file order wins, so of two
      // awards for one mission the earlier hides the later.
      if (condition.missionIndex == missionIndex && !(condition.minEfficiency > total))
        return &award;
    }
  }
  return nullptr;
}

const EAward* EAwardManager::GetAwardByType(int type) const {
  if (type == kSpecialType) return m_hasSpecial ? &m_special : nullptr;
  for (const EAward& award : m_awards) {
    if (award.type == type) return &award;
  }
  return nullptr;
}
