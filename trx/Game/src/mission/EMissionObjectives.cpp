/*
 * Keeps a mission's objectives in a map by name, each with its text and a flag for accomplished.
 * Adding looks the text up in the string table, while loading takes the text from the save. A load
 * is read into a separate object and merged in only after the whole record has passed its checks.
 */
#include "Game/mission/EMissionObjectives.h"

#include "baselib/xml/StringTableManager.h"
#include "world/serializer/ESerializer.h"

namespace {

// The fewest bytes one stored objective takes (untagged): three lengths and
// a bool.
constexpr int kMinObjectiveBytes = 4 + 1 + 4 + 4;

BLWString LookedUp(const BLString& name) {
  BLString key(name);
  return BLWString(StringTableManager::GetInstance().GetString(key.ToWide()));
}

}  // namespace

void EMissionObjectives::Add(const char* name) {
  const BLString key(name != nullptr ? name : "");
  // Adding a known name again changes nothing, so an objective already accomplished stays so.
  if (m_objectives.count(key) != 0) return;
  EMissionObjective& objective = m_objectives[key];
  objective.name = key;
  objective.text = LookedUp(key);
}

void EMissionObjectives::Remove(const char* name) {
  if (name != nullptr) m_objectives.erase(BLString(name));
}

bool EMissionObjectives::Has(const char* name) const {
  return name != nullptr && m_objectives.find(name) != m_objectives.end();
}

void EMissionObjectives::SetAccomplished(const char* name, bool accomplished) {
  if (name == nullptr) return;
  const auto found = m_objectives.find(name);
  if (found != m_objectives.end()) found->second.accomplished = accomplished;
}

// A null or unknown name counts as accomplished, so a removed objective blocks nothing.
bool EMissionObjectives::IsAccomplished(const char* name) const {
  if (name == nullptr) return true;
  const auto found = m_objectives.find(name);
  return found == m_objectives.end() || found->second.accomplished;
}

// True for an empty list as well.
bool EMissionObjectives::AllAccomplished() const {
  for (const auto& entry : m_objectives) {
    if (!entry.second.accomplished) return false;
  }
  return true;
}

bool EMissionObjectives::SerializeTo(ESerializer& serializer) const {
  serializer.WriteUInt(static_cast<uint32_t>(m_objectives.size()));
  for (const auto& entry : m_objectives) {
    serializer.WriteBLString(entry.first);
    serializer.WriteBool(entry.second.accomplished);
    serializer.WriteBLString(entry.second.name);
    serializer.WriteBLWString(entry.second.text);
  }
  return !serializer.Failed();
}

bool EMissionObjectives::ReadBlock(ESerializer& serializer, EMissionObjectives* into) {
  uint32_t count = 0;
  serializer.ReadUInt(&count);
  if (serializer.Failed()) return false;
  // Rejects a count the remaining bytes cannot hold before looping: at 13 bytes each, 130 bytes
  // left allow at most 10.
  if (count > static_cast<uint32_t>(serializer.GetBytesLeft() / kMinObjectiveBytes)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    BLString key;
    EMissionObjective objective;
    serializer.ReadBLString(&key);
    serializer.ReadBool(&objective.accomplished);
    serializer.ReadBLString(&objective.name);
    serializer.ReadBLWString(&objective.text);
    if (serializer.Failed()) return false;
    into->Add(key);
    // Replaces the freshly looked-up text and cleared flag with the stored ones.
    into->m_objectives[key] = objective;
  }
  return true;
}

// Incoming entries win over equal names; other existing ones stay.
void EMissionObjectives::Merge(EMissionObjectives&& other) {
  for (auto& entry : other.m_objectives) m_objectives[entry.first] = std::move(entry.second);
  other.m_objectives.clear();
}
