/*
 * Plays looping background sounds for a scene, each at a volume taken from its share of the cells
 * in view, plus at most one fire loop picked by the share of burning cells. A sound's place in
 * m_names is also its slot index, its bit number and its index in the census counts, so the four
 * must stay in step. Update takes a fresh census on each call and mixes from it, unless the sounds
 * are paused.
 */
#include "audio/ambient/EAmbientSounds.h"

#include "audio/helper/AHelper.h"
#include "audio/samples/ASample.h"
#include "audio/samples/ASoundSlot.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cstring>

namespace {

// Without this flag the samples would refuse the volume that Loop sets.
constexpr int kFlags = ASC_VOLUME;
constexpr int kAmbientCeiling = -700;
constexpr int kFireCeiling = -500;
constexpr int kCurveRange = 5000;

EAmbientSounds* g_sceneSounds = nullptr;

// A name that stays inside the ambient folder.
bool IsPlainName(const char* name) {
  return std::strpbrk(name, "/\\:") == nullptr && std::strstr(name, "..") == nullptr;
}

BLString AmbientPath(const char* name) {
  BLString path;
  path.Format("mod:/Audio/Ambient/%s", name);
  return path;
}

bool SceneCensus(std::vector<int>& counts, int& viewCells, int& burningCells) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && scene->GetGrid().CountViewCoverage(counts, viewCells, burningCells);
}

bool PauseAmbientCommand(const BLString& /*args*/) {
  if (EAmbientSounds* sounds = EAmbientSounds::GetForScene()) sounds->Pause();
  return true;
}
bool ResumeAmbientCommand(const BLString& /*args*/) {
  if (EAmbientSounds* sounds = EAmbientSounds::GetForScene()) sounds->Resume();
  return true;
}
BLCommand tx_pauseambient("tx_pauseambient", PauseAmbientCommand);
BLCommand tx_resumeambient("tx_resumeambient", ResumeAmbientCommand);

}  // namespace

EAmbientSounds::EAmbientSounds()
    : m_slots(new ASoundSlot[kMaxSounds]),
      m_fireSlots(new ASoundSlot[kNumFireSounds]),
      m_census(SceneCensus) {}

EAmbientSounds::~EAmbientSounds() {
  Clear();
  // A slot's destructor leaves its sample alone, so the samples must be released here.
  ReleaseAll();
  if (g_sceneSounds == this) g_sceneSounds = nullptr;
}

EAmbientSounds* EAmbientSounds::CreateForScene() {
  DeleteForScene();
  g_sceneSounds = new EAmbientSounds();
  g_sceneSounds->Init();
  return g_sceneSounds;
}

void EAmbientSounds::DeleteForScene() {
  delete g_sceneSounds;
  g_sceneSounds = nullptr;
}

EAmbientSounds* EAmbientSounds::GetForScene() {
  return g_sceneSounds;
}

void EAmbientSounds::SetCensus(Census census) {
  m_census = census ? std::move(census) : Census(SceneCensus);
}

bool EAmbientSounds::LoadInto(ASoundSlot& slot, const BLString& name) {
  // Released before the name check, so a rejected name also leaves the slot empty.
  slot.Release();
  if (!IsPlainName(name.GetText())) return false;
  const BLString path = AmbientPath(name.GetText());
  if (slot.Load(path, kFlags)) return true;
  BLGetConsole()->PrintLog("Couldnt reference sound %s", path.GetText());
  return false;
}

bool EAmbientSounds::Init() {
  for (int i = 0; i < kNumFireSounds; ++i) {
    BLString name;
    name.Format("fire0%i.wav", i + 1);
    LoadInto(m_fireSlots[i], name);
  }
  m_paused = false;
  return true;
}

int EAmbientSounds::AddSound(const char* name) {
  if (static_cast<int>(m_names.size()) >= kMaxSounds) return -1;
  const int index = static_cast<int>(m_names.size());
  m_names.emplace_back(name);
  // A name that fails to load keeps its index with an empty slot, and FindSound still finds it.
  // The third name gets bit 1 << 2 = 4.
  if (!LoadInto(m_slots[index], m_names.back())) return -1;
  return static_cast<int>(1u << index);
}

bool EAmbientSounds::FindSound(const char* name, int* bit) const {
  const BLString wanted(name);
  for (size_t i = 0; i < m_names.size(); ++i) {
    if (m_names[i] != wanted) continue;
    if (bit != nullptr) *bit = static_cast<int>(1u << i);
    return true;
  }
  return false;
}

void EAmbientSounds::StopEverything() {
  for (int i = 0; i < kMaxSounds; ++i) Silence(m_slots[i]);
  for (int i = 0; i < kNumFireSounds; ++i) Silence(m_fireSlots[i]);
}

void EAmbientSounds::Silence(ASoundSlot& slot) {
  ASample* sample = slot.GetSample();
  if (sample != nullptr && sample->IsPlaying()) sample->Stop();
}

void EAmbientSounds::Loop(ASoundSlot& slot, int attenuation) {
  ASample* sample = slot.GetSample();
  if (sample == nullptr) return;
  if (!sample->IsPlaying()) sample->Play(true);
  sample->SetVolume(AHelper::ClampDecibel(attenuation));
}

void EAmbientSounds::Clear() {
  StopAll();
  m_names.clear();
}

void EAmbientSounds::StopAll() {
  StopEverything();
  m_paused = false;
}

void EAmbientSounds::Pause() {
  StopEverything();
  m_paused = true;
}

void EAmbientSounds::Resume() {
  for (int i = 0; i < kMaxSounds; ++i) {
    if (ASample* sample = m_slots[i].GetSample()) sample->Resume();
  }
  for (int i = 0; i < kNumFireSounds; ++i) {
    if (ASample* sample = m_fireSlots[i].GetSample()) sample->Resume();
  }
  m_paused = false;
  // Every loaded sample was just started, even those not heard before the pause. This update
  // silences the ones out of view, and must follow the clearing of m_paused or it would return at
  // once.
  Update();
}

void EAmbientSounds::SetSounds(const std::vector<BLString>& names) {
  m_names.assign(names.begin(), names.begin() + std::min<size_t>(names.size(), kMaxSounds));
  // All slots are emptied, not just those refilled, so a shorter list leaves no old sample behind.
  for (int i = 0; i < kMaxSounds; ++i) m_slots[i].Release();
  for (size_t i = 0; i < m_names.size(); ++i) LoadInto(m_slots[i], m_names[i]);
  m_paused = false;
}

void EAmbientSounds::ReleaseAll() {
  for (int i = 0; i < kMaxSounds; ++i) m_slots[i].Release();
  for (int i = 0; i < kNumFireSounds; ++i) m_fireSlots[i].Release();
}

void EAmbientSounds::Update() {
  if (m_paused) return;
  const int d = AHelper::VolumeToDecibel(AHelper::GetInstance()->Get2DVolume());
  std::vector<int> counts(kMaxSounds, 0);
  int viewCells = 0;
  int burningCells = 0;
  // Without a census the sounds keep playing as they were.
  if (!m_census(counts, viewCells, burningCells)) return;
  // A census may resize the vector; the loop below reads kMaxSounds entries.
  counts.resize(kMaxSounds, 0);
  // The extra one avoids a division by zero when no cell is in view.
  const double cellsPlusOne = static_cast<double>(viewCells) + 1.0;
  for (int i = 0; i < kMaxSounds; ++i) {
    ASoundSlot& slot = m_slots[i];
    if (slot.GetSample() == nullptr) continue;
    if (counts[i] <= kMinCells) {
      Silence(slot);
      continue;
    }
    const int term = AHelper::CurveToDecibel(kCurveRange, counts[i] / cellsPlusOne);
    // The ceiling keeps an ambient sound at least 7 dB below the 2D volume: a term of -300 becomes
    // -700, while -1200 stays.
    Loop(slot, d + std::min(kAmbientCeiling, term));
  }
  // The fire: one crackle by the share of burning cells in view.
  const double ratio = viewCells > 0 ? static_cast<double>(burningCells) / viewCells : 0.0;
  int fire = -1;
  double fraction = burningCells / cellsPlusOne;
  if (ratio > 0.5) {
    fire = 2;
  } else if (ratio > 0.25) {
    fire = 1;
  } else if (ratio > 0.05) {
    fire = 0;
    // Halving the divisor doubles the fraction for the smallest fire. With 10 of 100 cells
    // burning, the ratio 0.1 picks fire 0 and the fraction is 10 / 50.5, about 0.2.
    fraction = burningCells / (cellsPlusOne * 0.5);
  }
  // The other fire loops stop first, so a change of size never leaves two playing.
  for (int i = 0; i < kNumFireSounds; ++i) {
    if (i != fire) Silence(m_fireSlots[i]);
  }
  if (fire >= 0) {
    const int term = AHelper::CurveToDecibel(kCurveRange, fraction);
    Loop(m_fireSlots[fire], d + std::min(kFireCeiling, term));
  }
}
