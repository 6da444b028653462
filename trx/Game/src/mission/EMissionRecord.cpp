// The mission's save record: written in its eight parts, read whole into a
// scratch copy and checked before anything of it is applied.
#include "Game/mission/EMission.h"

#include <iterator>

namespace {

// The records stored in part 4 and in part 6, in their order; the others
// (4, 21-26, 32-34) keep the binding the loading mission made.
constexpr int kFirstStoredRecords[] = {0,  1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12,
                                       13, 14, 15, 16, 17, 18, 19, 20, 35, 36, 37};
constexpr int kSecondStoredRecords[] = {27, 38, 28, 29, 30, 31};
// The fewest bytes one stored counter takes (untagged): a length and an int.
constexpr int kMinCounterBytes = 4 + 4;

void WriteRecords(ESerializer& serializer, const EMission& mission, const int* records, int count) {
  for (int i = 0; i < count; ++i) {
    const EMission::CallbackRecord& record = mission.GetRecord(records[i]);
    serializer.WriteBool(record.bound);
    serializer.WriteBLString(record.callText);
  }
}

void ReadRecords(ESerializer& serializer, EMission::CallbackRecord* stored, const int* records,
                 int count) {
  for (int i = 0; i < count; ++i) {
    EMission::CallbackRecord& record = stored[records[i]];
    serializer.ReadBool(&record.bound);
    serializer.ReadBLString(&record.callText);
  }
}

}  // namespace

bool EMission::SerializeTo(ESerializer& serializer) {
  serializer.WriteUInt(static_cast<uint32_t>(m_counters.size()));
  for (const auto& counter : m_counters) {
    serializer.WriteBLString(counter.first);
    serializer.WriteInt(counter.second);
  }
  if (!m_objectives.SerializeTo(serializer)) return false;
  if (!m_timers.SerializeTo(serializer)) return false;
  serializer.WriteInt(m_campaignMissionIndex);
  serializer.WriteInt(m_missionState);
  WriteRecords(serializer, *this, kFirstStoredRecords,
               static_cast<int>(std::size(kFirstStoredRecords)));
  serializer.WriteInt(m_money);
  WriteRecords(serializer, *this, kSecondStoredRecords,
               static_cast<int>(std::size(kSecondStoredRecords)));
  serializer.WriteInt(m_countdownTicks);
  serializer.WriteBool(m_countdownRunning);
  if (serializer.Failed()) return false;
  if (!m_records[kSerializeTo].bound) return true;
  return ScriptCallable() && m_entryPoints.serializeTo != nullptr &&
         m_entryPoints.serializeTo(m_entryPoints.scriptObject, &serializer);
}

bool EMission::WritePlainRecord(ESerializer& serializer) {
  for (int block = 0; block < 3; ++block) serializer.WriteUInt(0);  // counters, objectives, timers
  serializer.WriteInt(-1);
  serializer.WriteInt(kRunning);
  for (size_t i = 0; i < std::size(kFirstStoredRecords); ++i) {
    serializer.WriteBool(false);
    serializer.WriteString("");
  }
  serializer.WriteInt(kEndlessMoney);
  for (size_t i = 0; i < std::size(kSecondStoredRecords); ++i) {
    serializer.WriteBool(false);
    serializer.WriteString("");
  }
  serializer.WriteInt(0);
  serializer.WriteBool(false);
  return !serializer.Failed();
}

bool EMission::SerializeFrom(ESerializer& serializer) {
  if (!ReadRecord(serializer)) return false;
  if (!m_records[kSerializeFrom].bound) return true;
  return ScriptCallable() && m_entryPoints.serializeFrom != nullptr &&
         m_entryPoints.serializeFrom(m_entryPoints.scriptObject, &serializer);
}

bool EMission::ReadRecord(ESerializer& serializer) {
  uint32_t counterCount = 0;
  serializer.ReadUInt(&counterCount);
  if (serializer.Failed()) return false;
  if (counterCount > static_cast<uint32_t>(serializer.GetBytesLeft() / kMinCounterBytes))
    return false;
  std::map<BLString, int, BLNameLess> counters;
  for (uint32_t i = 0; i < counterCount; ++i) {
    BLString name;
    int32_t value = 0;
    serializer.ReadBLString(&name);
    serializer.ReadInt(&value);
    if (serializer.Failed()) return false;
    counters[name] = value;
  }
  EMissionObjectives objectives;
  if (!EMissionObjectives::ReadBlock(serializer, &objectives)) return false;
  EMissionTimerManager timers;
  if (!EMissionTimerManager::ReadBlock(serializer, &timers)) return false;
  int32_t campaignIndex = -1;
  int32_t state = kRunning;
  serializer.ReadInt(&campaignIndex);
  serializer.ReadInt(&state);
  CallbackRecord stored[kRecordCount];
  ReadRecords(serializer, stored, kFirstStoredRecords,
              static_cast<int>(std::size(kFirstStoredRecords)));
  int32_t money = 0;
  serializer.ReadInt(&money);
  ReadRecords(serializer, stored, kSecondStoredRecords,
              static_cast<int>(std::size(kSecondStoredRecords)));
  int32_t countdownTicks = 0;
  bool countdownRunning = false;
  serializer.ReadInt(&countdownTicks);
  serializer.ReadBool(&countdownRunning);
  if (serializer.Failed()) return false;
  // A state the Game does not know would stop the mission without an end;
  // a negative countdown would never reach zero.
  if (state < kRunning || state > kFailed || countdownTicks < 0) return false;

  for (auto& counter : counters) m_counters[counter.first] = counter.second;
  m_objectives.Merge(std::move(objectives));
  m_timers.Merge(std::move(timers));
  m_campaignMissionIndex = campaignIndex;
  m_missionState = state;
  m_money = money;
  m_countdownTicks = countdownTicks;
  m_countdownRunning = countdownRunning;
  // A stored record stays bound only when this script has the method: the
  // entry points are this script's, whatever text the save holds, and the
  // text goes back into the next save unchanged.
  for (const int* list : {kFirstStoredRecords, kSecondStoredRecords}) {
    const int count = list == kFirstStoredRecords
                          ? static_cast<int>(std::size(kFirstStoredRecords))
                          : static_cast<int>(std::size(kSecondStoredRecords));
    for (int i = 0; i < count; ++i) {
      CallbackRecord& record = m_records[list[i]];
      record.bound = stored[list[i]].bound && record.bound;
      record.callText = stored[list[i]].callText;
    }
  }
  return true;
}
