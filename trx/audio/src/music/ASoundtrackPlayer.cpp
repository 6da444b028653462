/*
 * Plays the pieces of a soundtrack and crossfades between them as the music level changes. Load
 * fills the catalogue from XML, Play picks a soundtrack and starts a piece in channel 0, and
 * Update, called repeatedly, does the rest: it moves the fades, chains pieces that end and reacts
 * to tx_musiclevel. A transition may name a bridge, a short piece played before the chosen one.
 * Channels share ownership of their pieces, so a piece outlives a catalogue reload, while the
 * streams belong to AManager and go back through StopChannel. m_currentChannel marks the channel
 * whose piece decides the next transition.
 */
#include "audio/music/ASoundtrackPlayer.h"
#include "helper/AText.h"

#include "audio/helper/AHelper.h"
#include "audio/samples/AManager.h"
#include "audio/samples/ASample.h"
#include "audio/streams/AStream.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/xml/XmlDocument.h"
#include "platform/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

constexpr int kSilentVolume = -10000;
constexpr float kChainSeconds = 3.0f;
// The level has to move at least this far from the last accepted one before Update looks for
// another piece.
constexpr float kLevelStep = 0.05f;
constexpr float kLevelSlack = 0.01f;

ASoundtrackPlayer* g_player = nullptr;

uint32_t PlatformClock() {
  return platform::TickCountMilliseconds();
}
// Gives milliseconds. SetClock can replace it, and passing null brings the platform clock back.
ASoundtrackPlayer::Clock g_clock = PlatformClock;

// The fallback stands in for a missing attribute, not for a bad one: text that holds no number,
// such as "abc", gives 0.
float Decimal(const char16_t* text, float fallback) {
  if (text == nullptr) return fallback;
  const BLString narrow = ANarrow(text);
  return std::strtof(narrow.GetText(), nullptr);
}

int ModeOf(const char16_t* text) {
  const BLString mode = ANarrow(text);
  if (mode == "fade_start") return ATM_FADE_START;
  if (mode == "fade_sync") return ATM_FADE_SYNC;
  if (mode == "shortfade_start") return ATM_SHORTFADE_START;
  if (mode == "shortfade_sync") return ATM_SHORTFADE_SYNC;
  // An unknown mode name ends up as a hard cut without a fade.
  return ATM_START;
}

// Sync modes start the new piece at the playing piece's current time; the others start it from the
// beginning.
bool IsSync(int mode) {
  return mode == ATM_FADE_SYNC || mode == ATM_SHORTFADE_SYNC;
}

std::shared_ptr<AMusicPiece> ReadPiece(const XmlElement& music) {
  const char16_t* file = music.Attribute("file");
  // An empty file names nothing to stream either.
  if (file == nullptr || *file == u'\0') return nullptr;
  auto piece = std::make_shared<AMusicPiece>();
  piece->file = ANarrow(file);
  piece->level = Decimal(music.Attribute("level"), 0.5f);
  piece->id = ANarrow(music.Attribute("id"));
  piece->next = ANarrow(music.Attribute("next"));
  for (const XmlElement* t = music.FirstChildElement("transition"); t != nullptr;
       t = t->NextSiblingElement("transition")) {
    ATransition transition;
    transition.target = Decimal(t->Attribute("target"), 0.5f);
    transition.mode = ModeOf(t->Attribute("mode"));
    transition.file = ANarrow(t->Attribute("file"));
    // Keyed by the target level, which Update later looks up with the requested level.
    piece->transitions.Insert(transition.target, transition);
  }
  return piece;
}

bool PauseMusicCommand(const BLString& /*args*/) {
  if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Pause();
  return true;
}
bool ResumeMusicCommand(const BLString& /*args*/) {
  if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Resume();
  return true;
}
BLCommand tx_pausemusic("tx_pausemusic", PauseMusicCommand);
BLCommand tx_resumemusic("tx_resumemusic", ResumeMusicCommand);

}  // namespace

void ASoundtrackPlayer::SetClock(Clock clock) {
  g_clock = clock != nullptr ? clock : PlatformClock;
}

ASoundtrackPlayer* ASoundtrackPlayer::MakeDefault() {
  return new (std::nothrow) ASoundtrackPlayer();
}

ASoundtrackPlayer* ASoundtrackPlayer::GetInstance() {
  return g_player;
}

ASoundtrackPlayer::ASoundtrackPlayer()
    : m_scratch(std::make_shared<AMusicPiece>()), m_lastAttenuation(MusicAttenuation()) {
  // The newest player becomes the one GetInstance returns. The destructor clears the pointer only
  // if it still refers to the player being destroyed.
  g_player = this;
}

ASoundtrackPlayer::~ASoundtrackPlayer() {
  StopAllChannels();
  ClearCatalogue();
  if (g_player == this) g_player = nullptr;
}

// --- the catalogue ---

void ASoundtrackPlayer::ClearCatalogue() {
  m_soundtracks.Clear();
}

// Adds to the catalogue without clearing it, which is why Reload clears first. Returns false when
// the file has no readable root element; skipped entries do not count as a failure.
bool ASoundtrackPlayer::Load() {
  XmlDocument document(kCatalogue);
  const XmlElement* root = document.LoadFile() ? document.FirstChildElement() : nullptr;
  if (root == nullptr) {
    BLGetConsole()->PrintLog("?Could not open %s", kCatalogue);
    return false;
  }
  for (const XmlElement* s = root->FirstChildElement("soundtrack"); s != nullptr;
       s = s->NextSiblingElement("soundtrack")) {
    const char16_t* name = s->Attribute("name");
    if (name == nullptr) continue;
    auto soundtrack = std::make_shared<ASoundtrack>();
    soundtrack->name = ANarrow(name);
    // The first soundtrack of a name wins, and later ones with that name are ignored.
    if (m_soundtracks.Find(soundtrack->name) != nullptr) continue;
    for (const XmlElement* m = s->FirstChildElement("music"); m != nullptr;
         m = m->NextSiblingElement("music")) {
      if (auto piece = ReadPiece(*m)) soundtrack->pieces.push_back(std::move(piece));
    }
    m_soundtracks.Insert(soundtrack->name, soundtrack);
  }
  return true;
}

bool ASoundtrackPlayer::Reload() {
  ClearCatalogue();
  // If loading fails the catalogue stays empty, so the lookup below also leaves m_current null.
  // The name is still readable there because m_current shares ownership of the old soundtrack.
  const bool loaded = Load();
  // The current soundtrack is the new one of its name; the channels keep
  // the pieces they play until they let go of them.
  if (m_current != nullptr) {
    const std::shared_ptr<ASoundtrack>* fresh = nullptr;
    if (auto* node = m_soundtracks.Find(m_current->name)) fresh = &node->GetValue();
    m_current = fresh != nullptr ? *fresh : nullptr;
  }
  return loaded;
}

// The pointer is borrowed from the catalogue, so do not keep it across ClearCatalogue or Reload.
const ASoundtrack* ASoundtrackPlayer::FindSoundtrack(const char* name) const {
  const auto* node = m_soundtracks.Find(BLString(name));
  return node != nullptr ? node->GetValue().get() : nullptr;
}

const AMusicPiece* ASoundtrackPlayer::SelectPiece(
    const std::vector<std::shared_ptr<AMusicPiece>>& pieces, float level) {
  const AMusicPiece* best = nullptr;
  float bestDistance = 0.0f;
  for (const auto& piece : pieces) {
    // A piece a hundredth above the level still counts, one at the
    // hundredth itself no longer: 0.49 keeps a 0.5 piece out.
    if (!(piece->level < level + kLevelSlack)) continue;
    const float distance = std::fabs(piece->level - level);
    if (best == nullptr || distance < bestDistance) {
      best = piece.get();
      bestDistance = distance;
    }
  }
  return best;
}

std::shared_ptr<AMusicPiece> ASoundtrackPlayer::PieceFor(float level) const {
  if (m_current == nullptr) return nullptr;
  const AMusicPiece* chosen = SelectPiece(m_current->pieces, level);
  // SelectPiece returns a bare pointer, so this finds the shared pointer behind it; the channel
  // needs that to keep the piece alive across a Reload.
  for (const auto& piece : m_current->pieces) {
    if (piece.get() == chosen) return piece;
  }
  return nullptr;
}

const AMusicPiece* ASoundtrackPlayer::SelectFromAll() const {
  std::vector<std::shared_ptr<AMusicPiece>> all;
  for (auto* node = m_soundtracks.GetFirst(); node != nullptr; node = m_soundtracks.GetNext(node)) {
    const auto& pieces = node->GetValue()->pieces;
    all.insert(all.end(), pieces.begin(), pieces.end());
  }
  // The list is temporary, but the catalogue still owns the pieces, so the result stays valid
  // until the catalogue is cleared.
  return SelectPiece(all, m_currentLevel);
}

std::shared_ptr<AMusicPiece> ASoundtrackPlayer::FindPieceById(const BLString& id) const {
  if (m_current == nullptr) return nullptr;
  for (const auto& piece : m_current->pieces) {
    if (piece->id == id) return piece;
  }
  return nullptr;
}

// --- volumes and levels ---

int ASoundtrackPlayer::MusicAttenuation() {
  return AHelper::VolumeToDecibel(AHelper::GetInstance()->GetMusicVolume());
}

float ASoundtrackPlayer::MusicLevelVariable() {
  const BLConsoleVar* level = BLConsoleVarRegistry::GetInstance()->Find("tx_musiclevel");
  return level != nullptr ? level->m_floatValue : 0.0f;
}

// Play and the chaining code call this together with setting m_currentLevel. With both equal,
// Update does not mistake the player's own change for a new request.
void ASoundtrackPlayer::SetMusicLevel(float level) {
  if (BLConsoleVar* variable = BLConsoleVarRegistry::GetInstance()->Find("tx_musiclevel"))
    variable->SetFloat(level);
}

int ASoundtrackPlayer::VolumeFor(float fade) const {
  // A quiet music volume and a low fade together stay at silence rather
  // than below the output's range, which it would refuse.
  return AHelper::ClampDecibel(m_lastAttenuation + AHelper::CurveToDecibel(2500, fade));
}

void ASoundtrackPlayer::SetChannelVolume(Channel& channel, int volume) {
  if (channel.stream != nullptr) channel.stream->SetVolume(volume);
}

// --- channels ---

void ASoundtrackPlayer::StopChannel(Channel& channel) {
  if (channel.stream != nullptr) {
    // The manager owns the stream: while it exists, so does the manager.
    channel.stream->Stop();
    AManager::GetInstance()->ReleaseStream(channel.stream);
  }
  // The stream pointer is not reset in this function, so the null checks that Update makes after a
  // stop depend on ReleaseStream clearing it. An already empty channel just has its fields reset.
  channel.piece = nullptr;
  channel.state = kIdle;
  channel.fade = 0.0f;
}

void ASoundtrackPlayer::StopAllChannels() {
  for (Channel& channel : m_channels) StopChannel(channel);
}

int ASoundtrackPlayer::ChooseTarget(int excluded) const {
  int candidate = 0;
  float bestWeight = 1.0f;
  for (int i = 0; i < kNumChannels; ++i) {
    if (i == excluded) continue;
    const Channel& channel = m_channels[i];
    if (channel.stream == nullptr) {
      candidate = i;
      continue;
    }
    float weight = channel.fade;
    // A channel fading in counts double, since it is about to be heard. At fade 0.3 it weighs 0.6
    // and is spared in favour of one fading out at 0.5. A channel at full fade weighs 1.0, which
    // is not below the starting limit, so its weight does not get it picked.
    if (channel.state == kFadingInSlowly || channel.state == kFadingInQuickly) weight *= 2.0f;
    if (weight < bestWeight) {
      candidate = i;
      bestWeight = weight;
    }
  }
  return candidate;
}

// Returns null when no stream could be made. The caller must store the stream in a channel,
// register the holder and set the volume, because the stream is already playing on return.
// ASC_VOLUME is requested so that the fades can change its volume.
AStream* ASoundtrackPlayer::StartPiece(const AMusicPiece& piece, float startTime, bool sync) {
  AManager* manager = AManager::GetInstance();
  AStream* stream = manager->CreateStream(piece.file, ASC_VOLUME);
  if (stream == nullptr) return nullptr;
  if (sync) stream->SetTime(startTime);
  stream->Play(piece.Loops());
  return stream;
}

void ASoundtrackPlayer::Stop() {
  StopAllChannels();
}

void ASoundtrackPlayer::Play(const char* name, float level) {
  // The level variable is written even for an unknown name; in that case the music that is playing
  // carries on.
  SetMusicLevel(level);
  const auto* node = m_soundtracks.Find(BLString(name));
  if (node == nullptr) return;
  m_current = node->GetValue();
  m_currentLevel = level;
  StopAllChannels();
  m_currentChannel = 0;
  std::shared_ptr<AMusicPiece> piece = PieceFor(level);
  if (piece == nullptr) {
    BLGetConsole()->PrintLog("?No music entry found for level %f", level);
  } else if (AStream* stream = StartPiece(*piece, 0.0f, false)) {
    Channel& channel = m_channels[0];
    channel.stream = stream;
    stream->SetHolder(&channel.stream);
    channel.state = kPlaying;
    channel.fade = 1.0f;
    channel.piece = piece;
    m_lastAttenuation = MusicAttenuation();
    SetChannelVolume(channel, m_lastAttenuation);
  }
  // The new stream was started regardless of the pause, so Pause runs again to hold it and to
  // record kPlaying as the state to resume.
  if (m_paused) Pause();
}

void ASoundtrackPlayer::Pause() {
  for (Channel& channel : m_channels) {
    // A channel that is already paused is skipped. Otherwise previousState would become kPaused
    // and Resume could not bring back the real state.
    if (channel.stream == nullptr || channel.state == kIdle || channel.state == kPaused) continue;
    channel.previousState = channel.state;
    channel.state = kPaused;
    channel.stream->Pause();
  }
  m_paused = true;
}

void ASoundtrackPlayer::Resume() {
  for (Channel& channel : m_channels) {
    if (channel.state != kPaused) continue;
    channel.state = channel.previousState;
    if (channel.stream != nullptr) channel.stream->Continue();
  }
  m_paused = false;
}

BLString ASoundtrackPlayer::GetCurrentName() const {
  return m_current != nullptr ? m_current->name : BLString();
}

float ASoundtrackPlayer::GetRemainingTime() const {
  const AStream* stream = m_channels[m_currentChannel].stream;
  if (stream == nullptr) return 0.0f;
  float time = 0.0f;
  stream->GetTime(&time);
  return stream->GetDuration() - time;
}

// --- the update ---

void ASoundtrackPlayer::Update() {
  // 1. the clock
  if (m_paused) return;
  const uint32_t now = g_clock();
  // The first call just records the time, since there is no earlier value to measure from.
  if (!m_clockStarted) {
    m_clockStarted = true;
    m_lastUpdateMs = now;
    return;
  }
  // Unsigned subtraction survives the wrap of the 32-bit clock: from 0xFFFFFFF0 to 0x10 it gives
  // 32 ms. A call that comes too early returns without moving m_lastUpdateMs, so short steps add
  // up.
  const uint32_t elapsedMs = now - m_lastUpdateMs;
  if (elapsedMs < kUpdateIntervalMs) return;
  const float elapsed = static_cast<float>(elapsedMs);

  // 2. a changed music volume reaches every channel
  const int attenuation = MusicAttenuation();
  if (attenuation != m_lastAttenuation) {
    m_lastAttenuation = attenuation;
    for (Channel& channel : m_channels) SetChannelVolume(channel, VolumeFor(channel.fade));
  }

  // 3. the channels
  for (int i = 0; i < kNumChannels; ++i) {
    Channel& channel = m_channels[i];
    if (channel.stream == nullptr) continue;
    switch (channel.state) {
      case kFadingInSlowly:
      case kFadingInQuickly:
        // The state changes one update after the fade has arrived. A fade of 0.98 is first raised
        // and capped at 1.0, and the next pass makes the channel kPlaying.
        if (channel.fade > 0.99f) {
          SetChannelVolume(channel, m_lastAttenuation);
          channel.state = kPlaying;
          channel.fade = 1.0f;
        } else {
          const float speed = channel.state == kFadingInSlowly ? kFadeInSlow : kFadeInQuick;
          channel.fade = std::min(1.0f, channel.fade + elapsed * speed);
          SetChannelVolume(channel, VolumeFor(channel.fade));
        }
        break;
      case kPlaying:
        SetChannelVolume(channel, m_lastAttenuation);
        break;
      case kFadingOutSlowly:
      case kFadingOutQuickly:
        // Likewise the fade first reaches the bottom and a later pass stops the channel, so the
        // stream is released when it is nearly silent.
        if (channel.fade < 0.01f) {
          SetChannelVolume(channel, kSilentVolume);
          StopChannel(channel);
        } else {
          const float speed = channel.state == kFadingOutSlowly ? kFadeOutSlow : kFadeOutQuick;
          channel.fade = std::max(0.0f, channel.fade - elapsed * speed);
          SetChannelVolume(channel, VolumeFor(channel.fade));
        }
        break;
      default:
        break;
    }
    if (channel.stream == nullptr) continue;

    // A bridge chains to its next shortly before it ends.
    if (channel.piece != nullptr && channel.piece->id == "-1" && channel.piece->next != "stop") {
      float time = 0.0f;
      channel.stream->GetTime(&time);
      if (channel.stream->GetDuration() - time <= kChainSeconds) {
        const int target = ChooseTarget(i);
        Channel& to = m_channels[target];
        // Own reference, because ChooseTarget can fall back to channel 0 even when that is the
        // bridge's channel. StopChannel would then clear channel.piece before its next is read.
        const std::shared_ptr<AMusicPiece> bridge = channel.piece;
        StopChannel(to);
        if (auto next = FindPieceById(bridge->next)) {
          if (AStream* stream = StartPiece(*next, 0.0f, false)) {
            to.stream = stream;
            stream->SetHolder(&to.stream);
            SetChannelVolume(to, kSilentVolume);
            to.state = kFadingInSlowly;
            to.fade = 0.0f;
            to.piece = next;
            SetMusicLevel(next->level);
            m_currentLevel = next->level;
            m_currentChannel = target;
          }
        }
        // Keeps a bridge that is still sounding from chaining again on the next update, and from
        // starting anything when it ends.
        if (target != i) bridge->next = "stop";
      }
    }
    if (channel.stream == nullptr) continue;

    // The end of a piece starts its next in the same channel.
    if (channel.state == kPlaying && !channel.stream->IsPlaying()) {
      // Copied before StopChannel drops the piece. A next of "stop", or an id the current
      // soundtrack lacks, leaves the channel idle.
      const BLString next = channel.piece != nullptr ? channel.piece->next : BLString();
      SetChannelVolume(channel, kSilentVolume);
      StopChannel(channel);
      if (m_current != nullptr && next != "stop") {
        if (auto piece = FindPieceById(next)) {
          if (AStream* stream = StartPiece(*piece, 0.0f, false)) {
            channel.stream = stream;
            stream->SetHolder(&channel.stream);
            channel.state = kPlaying;
            channel.fade = 1.0f;
            channel.piece = piece;
            SetChannelVolume(channel, m_lastAttenuation);
            SetMusicLevel(piece->level);
            m_currentLevel = piece->level;
            m_currentChannel = i;
          }
        }
      }
    }
  }

  // 4. the level
  m_lastUpdateMs = now;
  const float level = MusicLevelVariable();
  // Compares with the last accepted level, so slow drift is not lost: from 0.50, values of 0.52
  // and 0.54 are ignored but 0.56 acts.
  if (std::fabs(level - m_currentLevel) < kLevelStep) return;
  m_currentLevel = level;

  // 5. the piece
  std::shared_ptr<AMusicPiece> piece = PieceFor(level);
  // The level was accepted above, so the search is not repeated until the level moves by another
  // step.
  if (piece == nullptr) return;

  // 6. the transition, through a bridge when it names one
  int mode = ATM_START;
  if (const AMusicPiece* playing = m_channels[m_currentChannel].piece.get()) {
    // Searched with the requested level, not with the level of the piece that was chosen for it.
    if (const auto* node = playing->transitions.Find(level)) {
      const ATransition& transition = node->GetValue();
      mode = transition.mode;
      if (transition.file.Length() > 0) {
        // The bridges made here share one object, so filling it also changes a bridge that a
        // channel still holds. Its next leads to the chosen piece, which the chaining code starts
        // later.
        m_scratch->file = transition.file;
        m_scratch->id = "-1";
        m_scratch->next = piece->id;
        m_scratch->level = level;
        piece = m_scratch;
      }
    }
  }

  // 7. nothing more when it plays already
  for (const Channel& channel : m_channels) {
    // Compares identity, so a piece that is still held by a channel counts in whatever state it
    // is, fading included.
    if (channel.piece == piece) return;
  }
  int target = ChooseTarget(-1);
  float startTime = 0.0f;
  // Read before anything is stopped, because the stop below may release this very stream.
  if (const AStream* current = m_channels[m_currentChannel].stream) current->GetTime(&startTime);

  // 8.
  if (mode == ATM_START) {
    // A hard cut empties the whole set and restarts in channel 0; a fade frees just the target and
    // lets the others sound on.
    StopAllChannels();
    target = 0;
  } else {
    StopChannel(m_channels[target]);
  }

  // 9. the new piece
  AStream* stream = StartPiece(*piece, startTime, IsSync(mode));
  if (stream == nullptr) return;
  Channel& to = m_channels[target];
  to.stream = stream;
  stream->SetHolder(&to.stream);
  to.piece = piece;
  if (mode == ATM_START) {
    to.state = kPlaying;
    to.fade = 1.0f;
    SetChannelVolume(to, m_lastAttenuation);
  } else {
    // Depends on the enum order: the long fades must not lie above ATM_FADE_SYNC and the short
    // ones must. The fade-out below uses the same test, so both sides of a crossfade match in
    // kind.
    to.state = mode <= ATM_FADE_SYNC ? kFadingInSlowly : kFadingInQuickly;
    to.fade = 0.0f;
    SetChannelVolume(to, kSilentVolume);
  }
  m_currentChannel = target;

  // 10. the others fade out
  for (int i = 0; i < kNumChannels; ++i) {
    if (i == target || m_channels[i].stream == nullptr) continue;
    // The fade value is kept, so a channel that was only half faded in goes down from there
    // without a jump.
    m_channels[i].state = mode <= ATM_FADE_SYNC ? kFadingOutSlowly : kFadingOutQuickly;
  }
}
