/*
 * Plays sounds through a fixed pool of slots and names them by integer ids, with 0 for failure.
 * Playing or loading takes the first slot without a sample and maps a new id to it in m_ids; later
 * calls reach the slot through that id. InitSlots has to run before sounds can play. Update must
 * then be called regularly: it moves followers, silences distant 3D sounds, starts follow-ups and
 * frees finished slots. Callers give linear volumes from 0 to 1, which are converted to hundredths
 * of a decibel for the samples.
 */
#include "audio/helper/AHelper.h"

#include "audio/mixer/AEnvironment.h"
#include "audio/mixer/AMixer.h"
#include "audio/samples/ASample.h"
#include "audio/samples/ASoundSlot.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/xml/XmlDocument.h"
#include "gfx/world/VCamera.h"
#include "gfx/world/VCameraManager.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr int kFlags2D = ASC_VOLUME;
constexpr int kFlags3D = ASC_3D | ASC_VOLUME;
// The floor of the attenuation scale, -100 dB in hundredths of a decibel.
constexpr int kSilent = -10000;

// The variable already holds the new value at this phase, so false keeps the setter from writing
// it a second time. The two callbacks below do the same.
bool Volume2DChanged(BLConsoleVar* var, int phase, const char*) {
  if (phase == BLConsoleVar::kAfterChange)
    AHelper::GetInstance()->Set2DVolume(var->m_floatValue, false);
  return true;
}
bool Volume3DChanged(BLConsoleVar* var, int phase, const char*) {
  if (phase == BLConsoleVar::kAfterChange)
    AHelper::GetInstance()->Set3DVolume(var->m_floatValue, false);
  return true;
}
bool VolumeMusicChanged(BLConsoleVar* var, int phase, const char*) {
  if (phase == BLConsoleVar::kAfterChange)
    AHelper::GetInstance()->SetMusicVolume(var->m_floatValue, false);
  return true;
}

BLConsoleVar a_2dvolume("a_2dvolume", 0.5f, BLConsoleVar::kPersistent, Volume2DChanged);
BLConsoleVar a_3dvolume("a_3dvolume", 1.0f, BLConsoleVar::kPersistent, Volume3DChanged);
BLConsoleVar a_musicvolume("a_musicvolume", 0.3f, BLConsoleVar::kPersistent, VolumeMusicChanged);
// Needs no callback: Update reads it on each pass, so a change takes effect at the next one.
BLConsoleVar soundMaxDistance("soundMaxDistance", 3300.0f, BLConsoleVar::kPersistent, nullptr);

// The whole argument text is the file name. The result only tells whether the mixer was up, not
// whether the sample could be played.
bool PlaySampleCommand(const BLString& args) {
  if (!AMixer::IsUp()) return false;
  AHelper::GetInstance()->PlaySample(args, false);
  return true;
}
bool PauseSoundsCommand(const BLString&) {
  AHelper::GetInstance()->PauseAll(true);
  return true;
}
bool ResumeSoundsCommand(const BLString&) {
  AHelper::GetInstance()->PauseAll(false);
  return true;
}
BLCommand playsample("playsample", PlaySampleCommand);
BLCommand tx_pausesounds("tx_pausesounds", PauseSoundsCommand);
BLCommand tx_resumesounds("tx_resumesounds", ResumeSoundsCommand);

BLSingletonGuard<AHelper> g_helperGuard;

// The listener's position in the game's axes; the origin without one.
void ListenerPosition(float* x, float* y, float* z) {
  *x = *y = *z = 0.0f;
  if (const AEnvironment* environment = AEnvironment::Existing()) environment->GetPosition(x, y, z);
}

}  // namespace

AHelper::AHelper()
    : m_2dVolume(a_2dvolume.m_floatValue),
      m_3dVolume(a_3dvolume.m_floatValue),
      m_musicVolume(a_musicvolume.m_floatValue) {}

AHelper::~AHelper() {
  FreeSlots();
}

// Releases everything held, precached samples included, and restarts the numbering at 1. An id
// kept from before may therefore come to name a different sound.
bool AHelper::InitSlots() {
  FreeSlots();
  m_slots.reset(new (std::nothrow) ASoundSlot[kNumSlots]);
  m_lastId = 0;
  m_ids.Clear();
  m_followers.clear();
  return m_slots != nullptr;
}

void AHelper::FreeSlots() {
  for (auto& slot : m_precached) slot->Release();
  m_precached.clear();
  if (m_slots != nullptr) {
    for (int i = 0; i < kNumSlots; ++i) m_slots[i].Release();
  }
  m_slots.reset();
  m_ids.Clear();
  m_followers.clear();
}

// A slot counts as taken while it holds a sample, playing or not, so a finished sound blocks its
// slot until it is released. Returns -1 when the pool is full or was not created.
int AHelper::FindFreeSlot() const {
  if (m_slots == nullptr) return -1;
  for (int i = 0; i < kNumSlots; ++i) {
    if (m_slots[i].GetSample() == nullptr) return i;
  }
  return -1;
}

int AHelper::MapNewId(int slot) {
  // Incrementing first makes 1 the first id and leaves 0 free to mean "no sound".
  const int id = ++m_lastId;
  m_ids.Insert(id, slot);
  return id;
}

// Searches the map backwards, from slot to id, by walking its nodes; 0 means that no id names the
// slot.
int AHelper::FindIdOfSlot(int slot) const {
  for (auto* node = m_ids.GetFirst(); node != nullptr; node = m_ids.GetNext(node)) {
    if (node->GetValue() == slot) return node->GetKey();
  }
  return 0;
}

// Has to accompany the emptying of a slot, because the map stores only the slot's index and the
// next sound may take the same one.
void AHelper::ForgetId(int id) {
  m_ids.RemoveKey(id);
  m_followers.erase(std::remove_if(m_followers.begin(), m_followers.end(),
                                   [id](const Follower& f) { return f.id == id; }),
                    m_followers.end());
}

// Gives null for 0, negative and forgotten ids, so callers may pass on a failed result. The slot
// found may still lack a sample, which callers test separately.
ASoundSlot* AHelper::FindSlot(int id) const {
  if (id <= 0 || m_slots == nullptr) return nullptr;
  const auto* node = m_ids.Find(id);
  return node != nullptr ? &m_slots[node->GetValue()] : nullptr;
}

int AHelper::PlaySample(const BLString& file, bool loop) {
  const int index = FindFreeSlot();
  if (index < 0) return 0;
  ASoundSlot& slot = m_slots[index];
  if (!slot.Load(file, kFlags2D)) return 0;
  slot.m_autoRelease = true;
  ASample* sample = slot.GetSample();
  sample->SetVolume(VolumeToDecibel(a_2dvolume.m_floatValue));
  // The id is mapped before Play so that a sound which fails to start is cleaned up: the caller
  // gets 0, but Update finds an auto-release slot that isn't playing, looks up its id and frees
  // it.
  const int id = MapNewId(index);
  return sample->Play(loop) ? id : 0;
}

int AHelper::PlaySample3D(const BLString& file, float x, float y, float z, bool loop) {
  const int index = FindFreeSlot();
  if (index < 0) return 0;
  ASoundSlot& slot = m_slots[index];
  if (!slot.Load(file, kFlags3D)) return 0;
  slot.m_autoRelease = true;
  const int id = MapNewId(index);
  ASample* sample = slot.GetSample();
  sample->SetVolume(VolumeToDecibel(a_3dvolume.m_floatValue));
  // The position is set before Play so that the sound starts in its place. On failure the mapped
  // id again lets Update free the slot.
  if (!sample->SetPosition(x, y, z, false) || !sample->Play(loop)) {
    BLGetConsole()->PrintLog("?AManager::failed to execute PlaySample3D");
    return 0;
  }
  return id;
}

// Starts the sample that an id already holds, for instance one from LoadSample, without taking
// another slot. It can be called again with the same id for as long as the slot keeps its sample.
bool AHelper::PlaySample3DAt(int id, float x, float y, float z, bool loop) {
  ASoundSlot* slot = FindSlot(id);
  ASample* sample = slot != nullptr ? slot->GetSample() : nullptr;
  if (sample == nullptr) return false;
  sample->SetVolume(VolumeToDecibel(a_3dvolume.m_floatValue));
  if (!sample->SetPosition(x, y, z, false) || !sample->Play(loop)) {
    BLGetConsole()->PrintLog("?AManager::failed to execute PlaySample3D");
    return false;
  }
  return true;
}

// Plays the first file once, then lets Update swap in the second, looped at the same position and
// under the same id. The first must not loop, since the swap waits for it to stop playing.
int AHelper::PlaySample3DAndReplace(const BLString& file, const BLString& followUp, float x,
                                    float y, float z) {
  const int id = PlaySample3D(file, x, y, z, false);
  if (id == 0) return 0;
  // Cannot be null here: a nonzero id was mapped by the call above.
  ASoundSlot* slot = FindSlot(id);
  slot->m_replacementPending = true;
  slot->m_replacementFile = followUp;
  return id;
}

void AHelper::StopSample(int id) {
  ASoundSlot* slot = FindSlot(id);
  if (slot == nullptr || slot->GetSample() == nullptr) return;
  slot->GetSample()->Stop();
  // Without this, Update would take the stopped sound for a finished one and start its follow-up.
  slot->m_replacementPending = false;
}

bool AHelper::IsPlaying(int id) const {
  const ASoundSlot* slot = FindSlot(id);
  return slot != nullptr && slot->GetSample() != nullptr && slot->GetSample()->IsPlaying();
}

bool AHelper::UpdatePos(int id, float x, float y, float z, bool immediate) {
  ASoundSlot* slot = FindSlot(id);
  return slot != nullptr && slot->GetSample() != nullptr &&
         slot->GetSample()->SetPosition(x, y, z, immediate);
}

// Update calls source with context on each pass until the sound stops playing or source returns
// false, so context has to stay valid that long. A second call for the same id adds another
// follower; the one added last sets the final position.
bool AHelper::FollowPosition(int id, PositionSource source, void* context) {
  ASoundSlot* slot = FindSlot(id);
  if (slot == nullptr || slot->GetSample() == nullptr || !slot->GetSample()->Is3D() ||
      source == nullptr)
    return false;
  m_followers.push_back({id, source, context});
  return true;
}

int AHelper::LoadSample(const BLString& file) {
  const int index = FindFreeSlot();
  if (index < 0) return 0;
  ASoundSlot& slot = m_slots[index];
  if (!slot.Load(file, kFlags3D) && !slot.Load(file, kFlags2D)) return 0;
  // Keeps the slot until ReleaseSample; otherwise the next Update would free the sample because it
  // isn't playing yet.
  slot.m_autoRelease = false;
  slot.GetSample()->SetVolume(VolumeToDecibel(m_2dVolume));
  return MapNewId(index);
}

void AHelper::ReleaseSample(int id) {
  ASoundSlot* slot = FindSlot(id);
  if (slot == nullptr) return;
  ForgetId(id);
  slot->Release();
}

void AHelper::PauseSample(int id) {
  ASoundSlot* slot = FindSlot(id);
  if (slot != nullptr && slot->GetSample() != nullptr) slot->GetSample()->Stop();
}

void AHelper::ResumeSample(int id) {
  ASoundSlot* slot = FindSlot(id);
  if (slot != nullptr && slot->GetSample() != nullptr) slot->GetSample()->Resume();
}

void AHelper::Update() {
  ++m_updateCount;
  if (m_slots == nullptr) return;
  // Followers move first, so that the distance test sees where they are.
  for (size_t i = 0; i < m_followers.size();) {
    const Follower f = m_followers[i];
    float x, y, z;
    if (!IsPlaying(f.id) || !f.source(f.context, &x, &y, &z)) {
      // The index stays put, since the next follower has moved into this place.
      m_followers.erase(m_followers.begin() + static_cast<long>(i));
      continue;
    }
    UpdatePos(f.id, x, y, z, false);
    ++i;
  }
  float lx, ly, lz;
  ListenerPosition(&lx, &ly, &lz);
  const float maxDistance = soundMaxDistance.m_floatValue;
  for (int i = 0; i < kNumSlots; ++i) {
    ASoundSlot& slot = m_slots[i];
    ASample* sample = slot.GetSample();
    // A paused sound isn't playing either, so without this test it would be freed below and could
    // not be resumed.
    if (sample == nullptr || slot.m_paused) continue;
    if (sample->Is3D()) {
      float x, y, z;
      sample->GetPosition(&x, &y, &z);
      const float dx = x - lx, dy = y - ly, dz = z - lz;
      const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      // A sound out of range is only muted and goes on playing, so it is heard again once the
      // listener comes near. With the default limit of 3300, an offset of (3000, 4000, 0) is 5000
      // away and gets kSilent. Since this runs on each pass, another volume set on a 3D sample
      // lasts only until the next Update, unless its slot is paused.
      sample->SetVolume(distance > maxDistance ? kSilent
                                               : VolumeToDecibel(a_3dvolume.m_floatValue));
    }
    if (sample->IsPlaying() || !slot.m_autoRelease) continue;
    const int id = FindIdOfSlot(i);
    if (id == 0) continue;
    // Only a sound that has stopped by itself should arrive here with the flag set, as StopSample
    // clears it.
    if (slot.m_replacementPending) {
      RunFollowUp(i, id);
    } else {
      ForgetId(id);
      slot.Release();
    }
  }
}

// Puts the follow-up into the same slot, so the caller's id goes on naming the sound.
void AHelper::RunFollowUp(int index, int id) {
  ASoundSlot& slot = m_slots[index];
  float x, y, z;
  // The position has to be read while the old sample still exists; Release below gives it up.
  slot.GetSample()->GetPosition(&x, &y, &z);
  const BLString followUp = slot.m_replacementFile;
  slot.Release();
  // Cleared so that the follow-up, once it stops, is not loaded all over again.
  slot.m_replacementPending = false;
  if (!slot.Load(followUp, kFlags3D)) {
    BLGetConsole()->PrintLog("?AManager::failed to replace sample");
    // The id would otherwise name an empty slot, and later whatever sound
    // takes the slot.
    ForgetId(id);
    return;
  }
  ASample* sample = slot.GetSample();
  sample->SetVolume(VolumeToDecibel(a_3dvolume.m_floatValue));
  // The follow-up loops, so it plays until something stops or releases it.
  if (!sample->SetPosition(x, y, z, false) || !sample->Play(true))
    BLGetConsole()->PrintLog("?AManager::failed to replace sample");
}

// Pausing marks only the sounds that were playing, and resuming touches only marked ones, so a
// sound stopped earlier stays silent. Pausing twice does no harm: the second pass finds the marked
// sounds already stopped and leaves their marks alone.
void AHelper::PauseAll(bool pause) {
  if (m_slots != nullptr) {
    for (auto* node = m_ids.GetFirst(); node != nullptr; node = m_ids.GetNext(node)) {
      ASoundSlot& slot = m_slots[node->GetValue()];
      ASample* sample = slot.GetSample();
      if (sample == nullptr) continue;
      if (pause) {
        if (sample->IsPlaying()) {
          sample->Stop();
          slot.m_paused = true;
        }
      } else if (slot.m_paused) {
        sample->Resume();
        slot.m_paused = false;
      }
    }
  }
  m_paused = pause;
}

// Empties the pool but keeps the slot array and the precached samples. m_lastId goes on counting,
// so ids from before stay unknown instead of naming new sounds.
void AHelper::ReleaseAll() {
  if (m_slots != nullptr) {
    for (int i = 0; i < kNumSlots; ++i) {
      ASoundSlot& slot = m_slots[i];
      slot.Release();
      // A slot keeps no pause or follow-up of the sound it held.
      slot.m_paused = false;
      slot.m_replacementPending = false;
      slot.m_replacementFile = BLString();
    }
  }
  m_ids.Clear();
  m_followers.clear();
}

// Reaches the pool's samples of one kind, not the precached ones. A 3D sound muted for its
// distance gets the new volume too, until the next Update mutes it again.
void AHelper::ApplyVolume(bool threeD, float volume) {
  if (m_slots == nullptr) return;
  for (int i = 0; i < kNumSlots; ++i) {
    ASample* sample = m_slots[i].GetSample();
    if (sample != nullptr && sample->Is3D() == threeD) sample->SetVolume(VolumeToDecibel(volume));
  }
}

void AHelper::Set2DVolume(float volume, bool alsoSetVariable) {
  m_2dVolume = volume;
  if (alsoSetVariable) a_2dvolume.SetFloat(volume);
  ApplyVolume(false, volume);
}

void AHelper::Set3DVolume(float volume, bool alsoSetVariable) {
  m_3dVolume = volume;
  if (alsoSetVariable) a_3dvolume.SetFloat(volume);
  ApplyVolume(true, volume);
}

// Only stores the value; unlike the two setters above, it changes no slot.
void AHelper::SetMusicVolume(float volume, bool alsoSetVariable) {
  m_musicVolume = volume;
  if (alsoSetVariable) a_musicvolume.SetFloat(volume);
}

void AHelper::SetListener(const OstVector_cl& position, const OstVector_cl& front,
                          const OstVector_cl& top) {
  AEnvironment* environment = AEnvironment::Existing();
  if (environment == nullptr) return;
  environment->SetPosition(position.x, position.y, position.z, false);
  environment->SetOrientation(front.x, front.y, front.z, top.x, top.y, top.z, false);
}

// Takes column 0 of the camera's rotation as the front and column 2 as the top. Playing 3D samples
// that follow the listener are then placed one heading vector ahead: with the camera at (10, 20,
// 5) and heading (1, 0, 0) they go to (11, 20, 5). Without an active camera nothing moves.
void AHelper::UpdateListenerFromCamera() {
  VCamera* camera = VCameraManager::GetInstance()->GetActiveCamera();
  if (camera == nullptr) return;
  const OstVector_cl position = camera->GetPosition();
  const OstMatrix3x3_cl rotation = camera->GetEntityRotationMatrix();
  const OstVector_cl heading = rotation.GetColumn(0);
  const OstVector_cl up = rotation.GetColumn(2);
  SetListener(position, heading, up);
  if (m_slots == nullptr) return;
  for (int i = 0; i < kNumSlots; ++i) {
    ASample* sample = m_slots[i].GetSample();
    if (sample != nullptr && sample->Is3D() && sample->FollowsListener() && sample->IsPlaying())
      sample->SetPosition(position.x + heading.x, position.y + heading.y, position.z + heading.z,
                          false);
  }
}

// Loads each listed sample into a slot of its own outside the pool, so precaching uses up none of
// the kNumSlots places and gives out no ids. It belongs after InitSlots, which would drop these
// samples through FreeSlots. A sample that fails to load is logged and skipped; false means the
// document could not be loaded or has no root.
bool AHelper::PrecacheSamples() {
  XmlDocument document("mod:/Specs/audioprecache.xml");
  if (!document.LoadFile()) return false;
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return false;
  for (const XmlElement* e = root->FirstChildElement("sample"); e != nullptr;
       e = e->NextSiblingElement("sample")) {
    const char16_t* path = e->Attribute("filepath");
    const BLString file = path != nullptr ? BLWString(path).ToNarrow() : BLString();
    auto slot = std::make_unique<ASoundSlot>();
    // 3D is tried first and 2D is the fallback, for files that cannot be loaded as 3D.
    if (slot->Load(file, kFlags3D)) {
      BLGetConsole()->PrintLog("AHelper::Soundsample 3D precache: %s", file.GetText());
      slot->GetSample()->SetVolume(VolumeToDecibel(m_3dVolume));
    } else if (slot->Load(file, kFlags2D)) {
      BLGetConsole()->PrintLog("AHelper::Soundsample 2D precache: %s", file.GetText());
      slot->GetSample()->SetVolume(VolumeToDecibel(m_2dVolume));
    } else {
      BLGetConsole()->PrintLog("?AHelper::Soundsample precache FAILED: %s", file.GetText());
      continue;
    }
    slot->m_autoRelease = false;
    m_precached.push_back(std::move(slot));
  }
  return true;
}

int AHelper::VolumeToDecibel(float volume) {
  if (volume < 0.00001f) return kSilent;
  if (volume >= 1.0f) return 0;
  return static_cast<int>(600.0 * std::log2(static_cast<double>(volume)));
}

// Maps a fraction from 0 to 1 onto -range to 0 along a logarithmic curve that rises fastest at the
// start. With range 10000, 0 gives -10000, 0.5 gives -3798 and 1 gives 0.
int AHelper::CurveToDecibel(int range, double fraction) {
  constexpr double kEMinusOne = 1.7182819;
  return static_cast<int>(range * std::log(1.0 + kEMinusOne * fraction) - range);
}

int AHelper::ClampDecibel(int attenuation) {
  return attenuation < kSilent ? kSilent : (attenuation > 0 ? 0 : attenuation);
}

// Reverses VolumeToDecibel: -600 gives 0.5. kSilent itself gives about 0.0000096 rather than 0,
// which VolumeToDecibel turns back into kSilent.
float AHelper::DecibelToVolume(int attenuation) {
  if (attenuation < kSilent) return 0.0f;
  if (attenuation >= 0) return 1.0f;
  return static_cast<float>(std::pow(2.0, attenuation / 600.0));
}

BLString AHelper::FlagsToString(int flags) {
  BLString text;
  if ((flags & ASC_3D) != 0) text += "ASC_3D|";
  if ((flags & ASC_FX) != 0) text += "ASC_FX|";
  if ((flags & ASC_FREQUENCY) != 0) text += "ASC_FREQUENCY|";
  if ((flags & ASC_VOLUME) != 0) text += "ASC_VOLUME|";
  if ((flags & ASC_PAN) != 0) text += "ASC_PAN|";
  if (text.Length() == 0) return BLString("ASC_NONE");
  // Each name was added with a bar behind it, so the last character is cut off. Bits without a
  // name here are left out, and if no others are set the result is ASC_NONE.
  return text.Left(text.Length() - 1);
}

// Fills in a PCM header, format tag 1. Two channels at 44100 Hz and 16 bits give a blockAlign of 4
// and 176400 bytes per second. Bits are divided by 8 as integers first, so a depth that isn't a
// multiple of 8 is rounded down to whole bytes.
void AHelper::BuildWaveFormat(int channels, int samplesPerSecond, int bitsPerSample,
                              APcmFormat* format) {
  format->formatTag = 1;
  format->channels = static_cast<uint16_t>(channels);
  format->samplesPerSecond = static_cast<uint32_t>(samplesPerSecond);
  format->bytesPerSecond = static_cast<uint32_t>(bitsPerSample / 8 * samplesPerSecond * channels);
  format->blockAlign = static_cast<uint16_t>(bitsPerSample / 8 * channels);
  format->bitsPerSample = static_cast<uint16_t>(bitsPerSample);
}

// A slot's linear volume uses the helper's conversion, so it is defined with
// it rather than beside the slot.
bool ASoundSlot::SetVolumeLinear(float volume) {
  return m_sample != nullptr && m_sample->SetVolume(AHelper::VolumeToDecibel(volume));
}
