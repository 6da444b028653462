// The campaign's list, its progress file and the start of a campaign
// mission.
#include "Game/campaign/ECampaign.h"

#include "Game/control/GameControl.h"
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "Game/start/GameStart.h"
#include "Game/video/FullscreenVideo.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/StringTableManager.h"
#include "baselib/xml/XmlDocument.h"
#include "world/scene/ESaveGame.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

ECampaign* g_campaign = nullptr;
ECampaignScreens g_defaultCampaignScreens;
// Null stands for the default screens, so Get never answers null.
ECampaignScreens* g_campaignScreens = nullptr;

constexpr const char* kDefaultMap = "mod:/Maps/default/default.txm";
constexpr const char* kDefaultScript = "mod:/Scripts/Game/Mission/empty.script";
constexpr const char* kOutroVideo = "base:/Video/outro.mpg";
// The loading screen is drawn this often so that it shows at once.
constexpr int kLoadingFrames = 3;

BLString CampaignText(const char16_t* text) {
  return text != nullptr ? BLWString(text).ToNarrow() : BLString();
}

}  // namespace

ECampaignScreens* ECampaignScreens::Get() {
  return g_campaignScreens != nullptr ? g_campaignScreens : &g_defaultCampaignScreens;
}
void ECampaignScreens::Set(ECampaignScreens* screens) {
  g_campaignScreens = screens;
}
// The default blocks until the video ends or is skipped, so what the callers do next waits for it.
void ECampaignScreens::PlayVideo(const char* file) {
  PlayFullscreenVideo(file);
}

// A new campaign takes over both registrations at once: GetInstance and the services through which
// the rest of the game asks about missions.
ECampaign::ECampaign() {
  g_campaign = this;
  GameCampaignServices::Set(this);
}

ECampaign::~ECampaign() {
  // Each registration is cleared only while it still names this object, so deleting an older
  // campaign does not unhook a newer one.
  if (GameCampaignServices::Get() == this) GameCampaignServices::Set(nullptr);
  if (g_campaign == this) g_campaign = nullptr;
}

// Null when memory runs out. The constructor has registered the object by the time the pointer
// comes back.
ECampaign* ECampaign::MakeDefault() {
  return new (std::nothrow) ECampaign();
}

ECampaign* ECampaign::GetInstance() {
  return g_campaign;
}

// Adds one mission, filling missing attributes from the one before it. Without index and order the
// first mission gets index 1 and order 0, the second index 2 and order 1. The previous mission
// points into m_missions, so it must not be read after the push_back, which may move the list.
void ECampaign::ReadMission(const XmlElement& element, ECampaignMission* previous) {
  ECampaignMission mission;
  const char16_t* name = element.Attribute("name");
  mission.name = name != nullptr ? BLWString(name) : BLWString(u"UNKNOWN");
  int value = 0;
  mission.index = element.Attribute("index", &value) != nullptr
                      ? value
                      : (previous != nullptr ? previous->index + 1 : 1);
  mission.order = element.Attribute("order", &value) != nullptr
                      ? value
                      : (previous != nullptr ? previous->index : 0);
  const char16_t* map = element.Attribute("map");
  mission.map = map != nullptr ? CampaignText(map) : BLString(kDefaultMap);
  const char16_t* script = element.Attribute("script");
  mission.script = script != nullptr ? CampaignText(script) : BLString(kDefaultScript);
  mission.video = CampaignText(element.Attribute("video"));
  // A budget of -1 counts as not given and leaves the structure's own default.
  if (element.Attribute("budget", &value) != nullptr && value != -1) mission.budget = value;
  mission.final = element.Attribute("final", &value) != nullptr && value != 0;
  m_missions.push_back(mission);
}

// Replaces the mission list, then sizes the scores and reads the saved progress on top. The old
// list and scores are dropped first, so a failure leaves the campaign without missions.
bool ECampaign::Load(const char* file) {
  BLConsole* console = BLGetConsole();
  m_missions.clear();
  m_scores.clear();
  m_finalIndex = kNoFinalMission;
  XmlDocument document;
  if (!document.LoadFile(file != nullptr ? file : "")) {
    console->Print("?Could not load campaign data");
    return false;
  }
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) {
    console->Print("?Error in campaign data");
    return false;
  }
  int highest = -1;
  for (const XmlElement* element = root->FirstChildElement("mission"); element != nullptr;
       element = element->NextSiblingElement("mission")) {
    ReadMission(*element, m_missions.empty() ? nullptr : &m_missions.back());
    const ECampaignMission& read = m_missions.back();
    highest = std::max(highest, read.index);
    // When several missions are marked final, the last one in the file counts.
    if (read.final) m_finalIndex = read.index;
  }
  console->Print("Campaign: %i entries loaded", static_cast<int>(m_missions.size()));
  // The scores are indexed by mission index; a damaged file may name any
  // index, so the array stops at a sane size and larger indexes keep no
  // score.
  constexpr int kMaxScoredIndex = 4096;
  // One slot per index from 0 to the highest, all unplayed: a highest index of 12 gives 13 slots,
  // an empty list none.
  m_scores.assign(static_cast<size_t>(std::clamp(highest + 1, 0, kMaxScoredIndex + 1)), -1);
  // Must follow the sizing above, since ReadProgress drops scores whose index has no slot.
  LoadProgress();
  return true;
}

void ECampaign::LoadProgress() {
  // Resetting first means that a missing or unreadable progress file leaves a fresh campaign, not
  // the previous scores and medals.
  ResetProgress();
  const BLString file = GameOwnSaveFile(kProgressFile);
  if (file.Length() == 0) return;
  XmlDocument document;
  if (!document.LoadFile(file)) return;
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return;
  ReadProgress(*root);
}

// Lays the saved values over what is there without clearing it; LoadProgress resets beforehand.
// Entries lacking an attribute or out of range are skipped, and for a repeated mission the last
// score stays.
void ECampaign::ReadProgress(const XmlElement& root) {
  if (const XmlElement* missions = root.FirstChildElement("missions")) {
    for (const XmlElement* mission = missions->FirstChildElement("mission"); mission != nullptr;
         mission = mission->NextSiblingElement("mission")) {
      int index = 0, score = 0;
      if (mission->Attribute("index", &index) == nullptr ||
          mission->Attribute("score", &score) == nullptr)
        continue;
      if (index >= 0 && index < static_cast<int>(m_scores.size())) m_scores[index] = score;
    }
  }
  if (const XmlElement* medals = root.FirstChildElement("medals")) {
    for (const XmlElement* medal = medals->FirstChildElement("medal"); medal != nullptr;
         medal = medal->NextSiblingElement("medal")) {
      int type = 0;
      // Types 0-6 as they are saved (an award of an unknown id gives 0).
      if (medal->Attribute("type", &type) != nullptr && type >= 0 && type < kMedalCount)
        m_medals[type] = true;
    }
  }
}

bool ECampaign::SaveProgress() {
  XmlDocument document;
  document.AppendChild(new XmlDeclaration("1.0", "", ""));
  WriteProgress(static_cast<XmlElement*>(document.AppendChild(new XmlElement("progress"))));
  const BLString file = GameSaveFile(kProgressFile);
  // The folder is seen to before the file in it is written.
  MakeSaveDeviceFolder(file);
  if (!document.SaveFile(file)) {
    BLGetConsole()->PrintLog("?Could not save the campaign progress to %s", file.GetText());
    return false;
  }
  return true;
}

// Writes only what was achieved, in the form ReadProgress expects. Scores of -1, 80, -1 give a
// single mission element with index 1 and score 80; what is left out comes back as unplayed
// through the reset before reading.
void ECampaign::WriteProgress(XmlElement* root) const {
  auto* missions = static_cast<XmlElement*>(root->AppendChild(new XmlElement("missions")));
  for (size_t index = 0; index < m_scores.size(); ++index) {
    if (m_scores[index] < 0) continue;
    auto* mission = static_cast<XmlElement*>(missions->AppendChild(new XmlElement("mission")));
    mission->SetAttribute("index", static_cast<int>(index));
    mission->SetAttribute("score", m_scores[index]);
  }
  auto* medals = static_cast<XmlElement*>(root->AppendChild(new XmlElement("medals")));
  for (int type = 0; type < kMedalCount; ++type) {
    if (!m_medals[type]) continue;
    auto* medal = static_cast<XmlElement*>(medals->AppendChild(new XmlElement("medal")));
    medal->SetAttribute("type", type);
  }
}

// The score array keeps its size, which belongs to the loaded mission list; -1 marks a mission not
// played.
void ECampaign::ResetProgress() {
  std::fill(m_scores.begin(), m_scores.end(), -1);
  std::fill(std::begin(m_medals), std::end(m_medals), false);
}

// Fills every slot, also those of indexes no mission uses. The change is in memory only until
// SaveProgress writes it.
void ECampaign::UnlockAll() {
  std::fill(m_scores.begin(), m_scores.end(), 100);
  std::fill(std::begin(m_medals), std::end(m_medals), true);
}

bool ECampaign::HasProgress() const {
  return std::any_of(m_scores.begin(), m_scores.end(), [](int s) { return s != -1; }) ||
         std::any_of(std::begin(m_medals), std::end(m_medals), [](bool m) { return m; });
}

const ECampaignMission* ECampaign::GetMission(int index) const {
  // -1 means no mission to the callers, so it is never looked up, even if the file gives a mission
  // that index. Among duplicates the first in the file is found.
  if (index == -1) return nullptr;
  for (const ECampaignMission& mission : m_missions) {
    if (mission.index == index) return &mission;
  }
  return nullptr;
}

const ECampaignMission* ECampaign::GetMissionByOrder(int order) const {
  if (order == -1) return nullptr;
  for (const ECampaignMission& mission : m_missions) {
    if (mission.order == order) return &mission;
  }
  return nullptr;
}

// -1 covers both an unplayed mission and an index without a slot; IsUnplayed tells the two apart.
int ECampaign::GetScore(int index) const {
  return index >= 0 && index < static_cast<int>(m_scores.size()) ? m_scores[index] : -1;
}

// False for an index outside the scores, so an unknown mission does not pass as one still to be
// played.
bool ECampaign::IsUnplayed(int index) const {
  return index >= 0 && index < static_cast<int>(m_scores.size()) && m_scores[index] < 0;
}

// Goes to the mission StartMissionByIndex started last and keeps the best result: after 70, a 55
// changes nothing. Without a valid current mission the score is dropped. Nothing is saved here.
void ECampaign::SetScore(int score) {
  if (m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_scores.size())) return;
  m_scores[m_currentIndex] = std::max(m_scores[m_currentIndex], score);
}

// Counts in file order and includes the final mission: with the third of five marked final the
// answer is 3. With none marked it is the whole list.
int ECampaign::CountUntilFinal() const {
  int count = 0;
  for (const ECampaignMission& mission : m_missions) {
    ++count;
    if (mission.final) break;
  }
  return count;
}

void ECampaign::SetMedal(int type, bool won) {
  if (type >= 0 && type < kMedalCount) m_medals[type] = won;
}

bool ECampaign::HasMedal(int type) const {
  return type >= 0 && type < kMedalCount && m_medals[type];
}

bool ECampaign::HasAllDepartmentMedals() const {
  // Only types 1 to 5 count; 0, an unknown award id, and 6, the special award, do not.
  // EAwardManager::FindAward asks this before it gives the special award.
  for (int type = 1; type <= 5; ++type) {
    if (!m_medals[type]) return false;
  }
  return true;
}

// Starts from the campaign index stored in the running mission, not from m_currentIndex. -1 when
// no campaign mission runs or its index has reached the final one.
int ECampaign::GetNextMissionIndex() const {
  const EMission* mission = ::GetCurrentMission();
  if (mission == nullptr) return -1;
  const ECampaignMission* current = GetMission(mission->GetCampaignMissionIndex());
  if (current == nullptr || current->index >= m_finalIndex) return -1;
  const ECampaignMission* next = nullptr;
  // The nearest higher order wins, wherever it stands in the file: with orders 1, 2 and 4, order 2
  // is followed by 4. On equal orders the earlier entry stays.
  for (const ECampaignMission& candidate : m_missions) {
    if (candidate.order > current->order && (next == nullptr || candidate.order < next->order))
      next = &candidate;
  }
  return next != nullptr ? next->index : -1;
}

bool ECampaign::IsMissionScript(const char* scriptName) const {
  if (scriptName == nullptr || *scriptName == '\0') return false;
  return std::any_of(m_missions.begin(), m_missions.end(), [scriptName](const ECampaignMission& m) {
    return BLStrICmp(m.script, scriptName) == 0;
  });
}

bool ECampaign::GetMissionByIndex(int index, BLWString* name) const {
  const ECampaignMission* mission = GetMission(index);
  if (mission == nullptr) return false;
  // The mission's name is a key of the string table, not the text to show. A null name makes the
  // call a plain test of whether the mission exists.
  if (name != nullptr) *name = StringTableManager::GetInstance().GetString(mission->name.GetText());
  return true;
}

bool ECampaign::GetMissionName(BLWString* name) const {
  const ECampaignMission* mission = GetCurrentMission();
  if (mission == nullptr) return false;
  if (name != nullptr) *name = StringTableManager::GetInstance().GetString(mission->name.GetText());
  return true;
}

int ECampaign::GetCurrentMissionBudget() const {
  const ECampaignMission* mission = GetCurrentMission();
  return mission != nullptr ? mission->budget : kDefaultBudget;
}

// Runs the whole change into a campaign mission: video, loading screen, mission, map, then the
// screens. An unknown index or a missing Game is refused before anything on the screen changes.
bool ECampaign::StartMissionByIndex(int index, bool highlightNew) {
  const ECampaignMission* found = GetMission(index);
  Game* game = Game::GetCurrent();
  if (found == nullptr || game == nullptr) return false;
  // A copy: what the start reloads may reload the campaign too.
  const ECampaignMission mission = *found;
  GameStartHooks* hooks = GameStartHooks::Get();
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  ECampaignScreens* campaignScreens = ECampaignScreens::Get();
  hooks->ShowInterfaceCursor(false);
  screens->HideInterfaceScreens();
  campaignScreens->StopSounds();
  // The video comes before the loading screen, as playback may take over the whole screen until it
  // ends.
  if (mission.video.Length() > 0) campaignScreens->PlayVideo(mission.video);
  hooks->ShowSystemCursor(false);
  hooks->ShowLoadingScreen(BLString("ID_%02i", index));
  for (int frame = 0; frame < kLoadingFrames; ++frame) hooks->DrawLoadingFrame();
  BLGetConsole()->Print("Load mission %s", mission.script.GetText());

  // The Game's whole mission preparation (reset, resume, speed 1, the
  // mission made, interaction unlocked): a start after a mission's result,
  // which paused the game, plays on.
  GamePrepareMission(*game, mission.script);
  // The map follows the preparation, whose reset clears up what the previous map left.
  game->LoadMap(mission.map);
  GameInputControl::Get()->RegisterInputActions(*game);
  game->BindingsRenewed() = true;
  if (EScene* scene = EScene::GetInstance()) scene->SetLoading(false);
  // From here SetScore and the current mission's queries refer to this mission.
  m_currentIndex = mission.index;
  if (EMission* started = game->GetMission()) {
    // Difficulty 0 doubles the budget: 10000 becomes 20000. The sum is done in 64 bits and
    // clamped, so doubling 1500000000 gives the largest int instead of overflowing.
    const int64_t money =
        tx_difficulty.GetInt() == 0 ? int64_t{2} * mission.budget : mission.budget;
    started->SetMoney(static_cast<int>(std::clamp<int64_t>(money, INT32_MIN, INT32_MAX)));
    // GetNextMissionIndex reads this index back to find where the campaign goes on.
    started->SetCampaignMissionIndex(mission.index);
  }
  screens->SetVehicleListsHighlightNew(highlightNew);
  // The text keys come from the index with at least two digits: mission 7 uses ID_07 here and
  // M07_TIPS for the tips.
  screens->SetObjectivesTitle(BLString("ID_%02i", index));
  screens->SetTipsText(BLString("M%02i_TIPS", index));
  // Takes its data from the scene, so it has to come after LoadMap.
  ApplyMapSettings();
  screens->WakeInterfaceScreens();
  campaignScreens->RefreshObjectives();
  if (mission.order == kNoFinalMission) campaignScreens->HideObjectivesAndMissionPanel();

  // The loading screen stays up until the interface is reset; only then does the fade-in begin and
  // the cursor return.
  game->ResetInterface();
  hooks->HideLoadingScreen();
  game->StartFadeIn();
  hooks->ShowSystemCursor(true);
  GameCentreInterfaceCursor();
  return true;
}

// The soundtrack and the screens are stopped before the video. The end screen opens after
// PlayVideo returns, which with the default player is when the video is over or skipped.
void ECampaign::PlayOutro() {
  GameStartHooks* hooks = GameStartHooks::Get();
  ECampaignScreens* campaignScreens = ECampaignScreens::Get();
  GameAudioServices::Get()->PauseSoundtrack();
  hooks->ShowInterfaceCursor(false);
  GameInterfaceServices::Get()->HideInterfaceScreens();
  campaignScreens->StopSounds();
  campaignScreens->PlayVideo(kOutroVideo);
  hooks->ShowInterfaceCursor(true);
  campaignScreens->ShowCampaignEnd();
}

void ECampaign::ApplyMapSettings() {
  GameInterfaceServices::Get()->SetupMapScreenFromScene();
}
