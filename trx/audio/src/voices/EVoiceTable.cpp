/*
 * Maps names to lists of sample files read from XML and plays one random sample of a name, either
 * flat or at a position. Loading fills one map; a play call picks a sample, builds its path below
 * a numbered speaker folder and steps down through lower numbers until a file starts. Positional
 * voices of every table share one gate that holds the tick of the last started voice and turns
 * away others in that tick.
 */
#include "audio/voices/EVoiceTable.h"
#include "helper/AText.h"

#include "audio/helper/AHelper.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlDocument.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstVector.h"

#include <cstring>
#include <limits>

namespace {

// Differs from 0, the tick CurrentTick gives without a source or helper, so an untouched gate does
// not block that tick.
constexpr int64_t kGateOpen = std::numeric_limits<int64_t>::min();

int64_t g_screamGate = kGateOpen;
EVoiceTable::TickSource g_tickSource = nullptr;

int64_t CurrentTick() {
  if (g_tickSource != nullptr) return g_tickSource();
  const AHelper* helper = AHelper::Existing();
  return helper != nullptr ? helper->GetUpdateCount() : 0;
}

// A name that stays inside its folder: no separator, device or parent step.
bool IsPlainName(const BLString& name) {
  const char* text = name.GetText();
  return std::strpbrk(text, "/\\:") == nullptr && std::strstr(text, "..") == nullptr;
}

}  // namespace

void EVoiceTable::SetTickSource(TickSource source) {
  g_tickSource = source;
}

void EVoiceTable::ResetScreamGate() {
  g_screamGate = kGateOpen;
}

bool EVoiceTable::LoadCommands(const char* file) {
  return Load(file, "command");
}

bool EVoiceTable::LoadReasons(const char* file) {
  return Load(file, "reason");
}

// Adds to what is already loaded. Commands and reasons share one map, so a reason named like a
// command replaces it. A root without matching elements still counts as success.
bool EVoiceTable::Load(const char* file, const char* element) {
  XmlDocument document(file);
  if (!document.LoadFile()) return false;
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return false;
  for (const XmlElement* e = root->FirstChildElement(element); e != nullptr;
       e = e->NextSiblingElement(element)) {
    Entry entry;
    entry.key = ANarrow(e->Attribute("name"));
    for (const XmlElement* s = e->FirstChildElement("sample"); s != nullptr;
         s = s->NextSiblingElement("sample"))
      entry.samples.push_back(ANarrow(s->Attribute("file")));
    // Writing through the node makes the last of several elements with one name win.
    auto* node = m_entries.Insert(entry.key, entry);
    if (node != nullptr) node->GetValue() = entry;
  }
  return true;
}

const EVoiceTable::Entry* EVoiceTable::Find(const BLString& key) const {
  const auto* node = m_entries.Find(key);
  return node != nullptr ? &node->GetValue() : nullptr;
}

// The result points into the table and holds only until its entry is loaded again.
const BLString* EVoiceTable::Choose(const BLString& key) {
  const Entry* entry = Find(key);
  if (entry == nullptr || entry->samples.empty()) return nullptr;
  const int count = static_cast<int>(entry->samples.size());
  return &entry->samples[static_cast<size_t>(Ostra::Game.GetRand() % count)];
}

bool EVoiceTable::SamplePath(const BLString& folder, int speaker, const BLString& sample,
                             BLString* path) {
  if (!IsPlainName(folder) || !IsPlainName(sample) || sample.Length() == 0) return false;
  *path = BLString("mod:/Audio/fx/voices/%s/%i/%s", folder.GetText(), speaker, sample.GetText());
  return true;
}

void EVoiceTable::PlayCommandVoice(const BLString& key, const BLString& folder, int voice,
                                   const OstVector_cl& /*position*/) {
  const BLString* sample = Choose(key);
  if (sample == nullptr) return;
  // With voice 2 the same sample is tried in folders 2, 1 and 0; a missing file or a start that
  // returns 0 moves on to the next.
  for (int k = voice; k >= 0; --k) {
    BLString path;
    if (!SamplePath(folder, k, *sample, &path)) return;
    if (!BLFileSystem::GetInstance()->Exists(path.GetText(), true)) continue;
    if (AHelper::GetInstance()->PlaySample(path, false) != 0) return;
  }
}

void EVoiceTable::PlayVoice3D(const BLString& key, const BLString& folder, int voice,
                              const OstVector_cl& position) {
  const int64_t tick = CurrentTick();
  if (g_screamGate == tick || voice < 0) return;
  const BLString* sample = Choose(key);
  if (sample == nullptr) return;
  for (int k = voice; k >= 0; --k) {
    BLString path;
    if (!SamplePath(folder, k, *sample, &path)) return;
    if (!BLFileSystem::GetInstance()->Exists(path.GetText(), true)) continue;
    if (AHelper::GetInstance()->PlaySample3D(path, position.x, position.y, position.z, false) !=
        0) {
      // Closed only after a successful start, so a voice that finds no file does not silence
      // others in this tick.
      g_screamGate = tick;
      return;
    }
  }
}
