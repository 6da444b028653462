// What the mission script drives through the mission: timers, countdown,
// money, hint sounds and video textures, their per-step update, and the
// printcounters command.
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionServices.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/StringTableManager.h"
#include "gfx/video/VVideoTexture.h"
#include "objects/core/EObjectVars.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stands in while nothing is set, so Get has an object to return from the start.
EMissionServices g_defaultMissionServices;
EMissionServices* g_missionServices = nullptr;

// Held to at least 1 because the countdown code divides by it; a setting of 0 would otherwise
// divide by zero.
int TicksPerSecond() {
  return std::max(1, tx_tickspersecond.GetInt());
}

}  // namespace

EMissionServices* EMissionServices::Get() {
  return g_missionServices != nullptr ? g_missionServices : &g_defaultMissionServices;
}
// Only the pointer is kept, so the object must outlive its use here. Null brings back the default
// services.
void EMissionServices::Set(EMissionServices* services) {
  g_missionServices = services;
}

bool EMissionServices::InitVideoTexture(VVideoTexture& texture, const char* textureName,
                                        const char* videoFile, bool loop) {
  return texture.Initialize(videoFile, textureName, VVideoTexture::kRenderModeRender, loop);
}

// --- Timers ---

int32_t EMission::GetPhysicsTimeMs() {
  // The result moves in jumps of 1000 ms: 120 steps of 0.0125 s make 1.5 s, which reads as 1000.
  // Timers on physics time cannot tell two moments within the same second apart.
  const GamePhysicsServices* physics = GamePhysicsServices::Get();
  // Whole seconds of physics time, then milliseconds.
  const double seconds =
      std::trunc(static_cast<double>(physics->GetStepCounter()) * physics->GetStepSizeSec());
  const double ms = seconds * 1000.0;
  // The negated test also catches NaN, which would pass a plain "ms <= 0" and reach the cast.
  if (!(ms > 0.0)) return 0;
  return ms >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                   : static_cast<int32_t>(ms);
}

// CreateTimer files a null name under "", while StartTimer finds nothing for null, hence the
// replacement in the second call. Called from OnTimer, this creates and starts a timer that waits
// in the manager until the running update ends.
bool EMission::StartSingleTimer(const char* name, float timeOutSec, bool physicsTime) {
  m_timers.CreateTimer(name, EMissionTimer::kSingle, timeOutSec, physicsTime);
  return m_timers.StartTimer(name != nullptr ? name : "", GetPhysicsTimeMs());
}

bool EMission::StartIntervalTimer(const char* name, float timeOutSec, bool physicsTime) {
  m_timers.CreateTimer(name, EMissionTimer::kInterval, timeOutSec, physicsTime);
  return m_timers.StartTimer(name != nullptr ? name : "", GetPhysicsTimeMs());
}

// --- The countdown ---

int EMission::StartCountDown(float seconds) {
  const double ticks = static_cast<double>(seconds) * TicksPerSecond();
  // Negative and NaN times give 0, and the upper limit is tested before the cast because
  // converting an out-of-range double is undefined. At 20 ticks a second, 2.5 s gives 50 ticks.
  m_countdownTicks = !(ticks > 0.0) ? 0
                     : ticks >= std::numeric_limits<int32_t>::max()
                         ? std::numeric_limits<int32_t>::max()
                         : static_cast<int32_t>(ticks);
  // Set even for 0 ticks: the next UpdateCountdown then shows 00:00:00 and ends the countdown at
  // once.
  m_countdownRunning = true;
  return m_countdownTicks;
}

// Does not call OnCountDownEnded; only a countdown that runs out in UpdateCountdown does.
void EMission::StopCountDown() {
  m_countdownRunning = false;
  m_countdownTicks = 0;
}

int EMission::GetCountDownSeconds() const {
  // Rounds down: 59 ticks at 20 a second read as 2 seconds.
  return m_countdownTicks / TicksPerSecond();
}

void EMission::SetCountDownColor(float red, float green, float blue) {
  EMissionServices::Get()->SetCountdownColor(red, green, blue, 1.0f);
}

BLWString EMission::FormatCountDown(int ticks) {
  const int perSecond = TicksPerSecond();
  // At 20 ticks a second, 75000 ticks are 3750 seconds, shown as 01:02:30. Negative ticks count as
  // none.
  const int seconds = std::max(0, ticks) / perSecond;
  return BLWString(u"%02i:%02i:%02i", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void EMission::UpdateCountdown() {
  if (!m_countdownRunning) return;
  // The time shown is the time left as the step begins, so a countdown of
  // an hour shows 01:00:00 first.
  EMissionServices::Get()->ShowCountdown(FormatCountDown(m_countdownTicks));
  // One call takes one tick, so a countdown of 3 ticks ends in the third call. The test keeps a
  // countdown started with 0 from going negative.
  if (m_countdownTicks > 0) --m_countdownTicks;
  if (m_countdownTicks != 0) return;
  // Stopped first, so a countdown the script starts again from its
  // OnCountDownEnded runs.
  StopCountDown();
  OnCountDownEnded();
}

// --- Money ---

void EMission::SpendMoney(int amount) {
  // With the cheat on, negative amounts, which would add money, are ignored as well.
  if (cheat_endlessmoney.m_boolValue) return;
  // Subtracting as unsigned avoids the undefined overflow of signed numbers. There is no floor at
  // zero: 50 less 80 leaves -30.
  m_money = static_cast<int32_t>(static_cast<uint32_t>(m_money) - static_cast<uint32_t>(amount));
}

// --- Hints ---

void EMission::PlayHint(const char* hint, const char* soundFile) {
  const BLString key(hint != nullptr ? hint : "");
  if (key.Length() > 0) {
    BLString lookup(key);
    EMissionServices::Get()->ShowHint(
        BLWString(StringTableManager::GetInstance().GetString(lookup.ToWide())));
  }
  // A given sound file wins; otherwise the key names the file, so "fire01" plays
  // mod:Audio/FX/Voices/Hints/fire01.wav. With neither, nothing is queued.
  if (soundFile != nullptr && *soundFile != '\0') {
    QueueHintSound(soundFile);
  } else if (key.Length() > 0) {
    QueueHintSound(BLString("mod:Audio/FX/Voices/Hints/%s.wav", key));
  }
}

// Tries to start the sound at once; while another hint plays it stays queued for a later
// UpdateHints.
void EMission::QueueHintSound(const char* file) {
  if (file == nullptr || *file == '\0') return;
  m_hintQueue.emplace_back(file);
  UpdateHints();
}

void EMission::UpdateHints() {
  EMissionServices* services = EMissionServices::Get();
  // Hints play one at a time, in the order queued; an id of 0 means none is playing.
  if (m_currentHintSound != 0 && services->IsSamplePlaying(m_currentHintSound)) return;
  m_currentHintSound = 0;
  if (m_hintQueue.empty()) return;
  // Copied, because pop_front destroys the element the reference would point to.
  const BLString file = m_hintQueue.front();
  m_hintQueue.pop_front();
  m_currentHintSound = services->PlaySample(file);
}

// --- Video textures ---

bool EMission::AddVideoTexture(const char* textureName, const char* videoFile, bool loop) {
  const BLString name(textureName != nullptr ? textureName : "");
  // Erased before the limit is checked, so replacing a texture at the maximum still works. The old
  // one is gone even if the new one then fails.
  m_videoTextures.erase(name);
  const int maximum = tx_maxvideotextures.GetInt();
  if (static_cast<int>(m_videoTextures.size()) >= maximum) {
    BLGetConsole()->PrintLog("?EMission: Can't add new VideoTexture. Allowed maximum (%i) reached!",
                             maximum);
    return false;
  }
  auto texture = std::make_unique<VVideoTexture>();
  // Stored only after it initializes, so the map holds no half-made texture.
  if (!EMissionServices::Get()->InitVideoTexture(*texture, name,
                                                 videoFile != nullptr ? videoFile : "", loop))
    return false;
  m_videoTextures[name] = std::move(texture);
  return true;
}

bool EMission::PlayVideoTexture(const char* textureName) {
  if (textureName == nullptr) return false;
  const auto found = m_videoTextures.find(textureName);
  if (found == m_videoTextures.end()) return false;
  // A texture that already plays counts as success and is not restarted.
  return found->second->IsPlaying() || found->second->StartPlayback();
}

bool EMission::RemoveVideoTexture(const char* textureName) {
  return textureName != nullptr && m_videoTextures.erase(BLString(textureName)) != 0;
}

bool EMission::IsVideoTexturePlaying(const char* textureName) const {
  if (textureName == nullptr) return false;
  const auto found = m_videoTextures.find(textureName);
  return found != m_videoTextures.end() && found->second->IsPlaying();
}

namespace {

bool PrintCounters(const BLString&) {
  BLConsole* console = BLGetConsole();
  const EMission* mission = GetCurrentMission();
  if (mission == nullptr) {
    console->Print("?No mission loaded");
    return false;
  }
  for (const auto& counter : mission->GetCounters())
    console->Print("%s: %i", counter.first, counter.second);
  return true;
}

BLCommand g_printCountersCommand("printcounters", &PrintCounters);

}  // namespace
