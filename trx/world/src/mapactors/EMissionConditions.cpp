/*
 * Owns the positive and negative conditions of a mission and tests them against the running game.
 * CheckPositive wants every positive condition met, CheckNegative looks for one negative condition
 * that is met; both go through Evaluate, which also updates the condition's unmet flag. Map files
 * use Write and Read, where each condition carries a version, while saves use the ESerializer pair
 * without one. Both ways of reading collect the new conditions in temporaries and touch the lists
 * only once everything has been read.
 */
#include "world/mapactors/EMissionConditions.h"

#include "baselib/files/BLFile.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVolumeServices.h"
#include "world/scene/ESceneGameServices.h"
#include "world/serializer/MapFileIO.h"

#include <memory>
#include <vector>

namespace {

// Created by the first GetMissionConditions call and freed by DestroyInstance.
EMissionConditions* g_instance = nullptr;

// The smallest condition record of a map block: version, operation, an
// empty target, type and value.
constexpr int kMinMapRecordBytes = 4 + 4 + 5 + 4 + 4;
// The smallest save record: three empty strings, four ints and two bools
// (untagged).
constexpr int kMinSaveRecordBytes = 3 * 4 + 4 * 4 + 2;

// Sets unmet as the operation says and answers whether n meets it; false
// with unmet as it was for an unknown operation.
bool Compare(EMissionCondition& c, int n) {
  // For the four comparisons unmet is the opposite of the answer: with GREATER and value 3, n = 3
  // sets unmet and answers false, n = 4 clears it and answers true.
  switch (c.operation) {
    case CONDITION_OP_EQUAL:
      c.unmet = n != c.value;
      return n == c.value;
    case CONDITION_OP_NOT_EQUAL:
      c.unmet = n == c.value;
      return n != c.value;
    case CONDITION_OP_LESS:
      c.unmet = n >= c.value;
      return n < c.value;
    case CONDITION_OP_GREATER:
      c.unmet = n <= c.value;
      return n > c.value;
    case CONDITION_OP_NEVER:
      c.unmet = true;
      return false;
    default:
      return false;
  }
}

// The list holds bare pointers, so the conditions are deleted one by one before the nodes are
// dropped.
void DeleteAll(BLList<EMissionCondition*>& list) {
  for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
    delete node->GetValue();
  }
  list.Clear();
}

}  // namespace

// The record has no version or field tags of its own, so any change of order here must be made in
// SerializeFrom as well.
bool EMissionCondition::SerializeTo(ESerializer& serializer) {
  serializer.WriteBLString(name);
  serializer.WriteInt(operation);
  serializer.WriteBLString(target);
  serializer.WriteInt(type);
  serializer.WriteInt(value);
  serializer.WriteInt(positive);
  serializer.WriteBLString(objectiveId);
  serializer.WriteBool(unmet);
  serializer.WriteBool(objective);
  return !serializer.Failed();
}

bool EMissionCondition::SerializeFrom(ESerializer& serializer) {
  // Filled in place of this object, so a failed read leaves the condition unchanged. The single
  // Failed check after the last field covers them all.
  EMissionCondition read;
  serializer.ReadBLString(&read.name);
  serializer.ReadInt(&read.operation);
  serializer.ReadBLString(&read.target);
  serializer.ReadInt(&read.type);
  serializer.ReadInt(&read.value);
  serializer.ReadInt(&read.positive);
  serializer.ReadBLString(&read.objectiveId);
  serializer.ReadBool(&read.unmet);
  serializer.ReadBool(&read.objective);
  if (serializer.Failed()) return false;
  name = read.name;
  operation = read.operation;
  target = read.target;
  type = read.type;
  value = read.value;
  positive = read.positive;
  objectiveId = read.objectiveId;
  unmet = read.unmet;
  objective = read.objective;
  return true;
}

// Leaves out unmet, which is a result of evaluation and not part of the map.
bool EMissionCondition::Write(BLFile* file) const {
  if (file == nullptr) return false;
  const uint32_t version = kMapVersion;
  // Stored as one byte with value 0 or 1, independent of how bool is represented in memory.
  const uint8_t objectiveByte = objective ? 1 : 0;
  bool ok = file->Write(&version, 4) == 4;
  ok = ok && WriteString(file, name);
  ok = ok && file->Write(&operation, 4) == 4;
  ok = ok && WriteString(file, target);
  ok = ok && file->Write(&type, 4) == 4;
  ok = ok && file->Write(&value, 4) == 4;
  ok = ok && file->Write(&positive, 4) == 4;
  ok = ok && WriteString(file, objectiveId);
  return ok && file->Write(&objectiveByte, 1) == 1;
}

// The record grew over the versions: positive came with 257, the name with 258, objectiveId and
// the objective byte with 259. A version 257 record thus starts with the operation and ends after
// positive.
bool EMissionCondition::Read(BLFile* file) {
  if (file == nullptr) return false;
  uint32_t version = 0;
  if (file->Read(&version, 4) != 4 || version > kMapVersion) return false;
  EMissionCondition read;
  // A field the version lacks keeps the default of the fresh condition, and the name counts as
  // read.
  bool ok = version < 258 || ReadString(file, read.name);
  ok = ok && file->Read(&read.operation, 4) == 4;
  ok = ok && ReadString(file, read.target);
  ok = ok && file->Read(&read.type, 4) == 4;
  ok = ok && file->Read(&read.value, 4) == 4;
  ok = ok && (version < 257 || file->Read(&read.positive, 4) == 4);
  uint8_t objectiveByte = 0;
  ok = ok && (version < 259 || ReadString(file, read.objectiveId));
  ok = ok && (version < 259 || file->Read(&objectiveByte, 1) == 1);
  if (!ok) return false;
  read.objective = objectiveByte != 0;
  // Copied field by field only after a full read; unmet is not in the record and keeps its value.
  name = read.name;
  operation = read.operation;
  target = read.target;
  type = read.type;
  value = read.value;
  positive = read.positive;
  objectiveId = read.objectiveId;
  objective = read.objective;
  return true;
}

EMissionConditions* EMissionConditions::GetMissionConditions() {
  if (g_instance == nullptr) g_instance = new EMissionConditions;
  return g_instance;
}

void EMissionConditions::DestroyInstance() {
  delete g_instance;
  // Reset so that the next GetMissionConditions creates a new instance instead of returning the
  // deleted one.
  g_instance = nullptr;
}

EMissionConditions::~EMissionConditions() {
  Clear();
}

EMissionCondition* EMissionConditions::AddPositive() {
  auto* condition = new EMissionCondition;
  // Has to agree with the list the condition is put in, because Remove uses this value to find the
  // list.
  condition->positive = 1;
  m_positive.Add(condition);
  return condition;
}

EMissionCondition* EMissionConditions::AddNegative() {
  auto* condition = new EMissionCondition;
  condition->positive = 0;
  m_negative.Add(condition);
  return condition;
}

void EMissionConditions::Remove(EMissionCondition* condition) {
  if (condition == nullptr) return;
  BLList<EMissionCondition*>* list = nullptr;
  if (condition->positive == 1) list = &m_positive;
  if (condition->positive == 0) list = &m_negative;
  // Deleted only if the list reports that it removed the pointer, so a condition that is in
  // neither list is left alone. The caller's pointer is dangling after a successful removal.
  if (list != nullptr && list->Remove(condition)) delete condition;
}

void EMissionConditions::Clear() {
  DeleteAll(m_positive);
  DeleteAll(m_negative);
}

bool EMissionConditions::Evaluate(EMissionCondition& c) {
  ESceneGameServices* game = ESceneGameServices::Get();
  // Nothing can be judged in these cases, so unmet is cleared although the answer is false. A
  // cleared unmet therefore does not by itself mean that the condition is met.
  if (c.operation == CONDITION_OP_NONE || !game->IsGameRunning() || c.target.Length() == 0) {
    c.unmet = false;
    return false;
  }
  if (c.type == CONDITION_COUNTER) {
    // Without a mission there is no counter to compare, and unmet keeps its last value.
    if (!game->HasMission()) return false;
    return Compare(c, game->GetMissionCounter(c.target.GetText()));
  }
  if (c.type == CONDITION_TRIGGER) {
    // The trigger's flag (1 or 0) decides unmet, the last trigger of that
    // name winning; what a trigger condition means is still open, so it is
    // never reported met.
    std::vector<EActor*> triggers;
    ESceneServices::Get()->GetActors(ACTOR_TRIGGER, triggers);
    for (EActor* actor : triggers) {
      if (!(actor->GetName() == c.target)) continue;
      // Only the side effect on unmet is wanted here. For EQUAL with value 1 and two triggers of
      // the name with flags 1 and then 0, unmet goes to false and then to true, and true stays.
      Compare(c, static_cast<ETrigger*>(actor)->GetFlag() ? 1 : 0);
    }
    return false;
  }
  return false;
}

// An empty list counts as met. The loop stops at the first condition that fails, so those after it
// keep the unmet flag of an earlier evaluation.
bool EMissionConditions::CheckPositive() {
  for (auto* node = m_positive.GetHead(); node != nullptr; node = node->GetNext()) {
    if (!Evaluate(*node->GetValue())) {
      m_positiveResult = false;
      return false;
    }
  }
  m_positiveResult = true;
  return true;
}

// An empty list gives false. The loop stops at the first condition met, so later ones are not
// evaluated in that call.
bool EMissionConditions::CheckNegative() {
  for (auto* node = m_negative.GetHead(); node != nullptr; node = node->GetNext()) {
    if (Evaluate(*node->GetValue())) {
      m_negativeResult = true;
      return true;
    }
  }
  m_negativeResult = false;
  return false;
}

bool EMissionConditions::Write(BLFile* file) const {
  if (file == nullptr) return false;
  const uint32_t version = kMapVersion;
  // One count covers both lists, so 2 negative and 3 positive conditions give 5. Read tells them
  // apart by each record's positive field, not by position.
  const int32_t count = m_negative.GetCount() + m_positive.GetCount();
  if (file->Write(&version, 4) != 4 || file->Write(&count, 4) != 4) return false;
  for (const BLList<EMissionCondition*>* list : {&m_negative, &m_positive}) {
    for (auto* node = list->GetHead(); node != nullptr; node = node->GetNext()) {
      if (!node->GetValue()->Write(file)) return false;
    }
  }
  return true;
}

bool EMissionConditions::Read(BLFile* file) {
  if (file == nullptr) return false;
  uint32_t version = 0;
  int32_t count = 0;
  if (file->Read(&version, 4) != 4 || version >= 257) return false;
  if (file->Read(&count, 4) != 4 || count < 0) return false;
  // A record takes at least 21 bytes, so a count of 10 needs 210 bytes left in the file. This
  // stops a damaged count before the reserve below allocates for it; the 64-bit product cannot
  // overflow.
  if (static_cast<int64_t>(count) * kMinMapRecordBytes > file->GetSize() - file->GetPosition()) {
    return false;
  }
  // The unique pointers free the conditions read so far if a later record fails, and the current
  // lists are still untouched then.
  std::vector<std::unique_ptr<EMissionCondition>> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto condition = std::make_unique<EMissionCondition>();
    if (!condition->Read(file)) return false;
    read.push_back(std::move(condition));
  }
  // The old conditions are deleted only now that all the new ones are there.
  Clear();
  for (auto& condition : read) {
    // The list takes over ownership. Any value other than 0 sorts the condition into the positive
    // list.
    EMissionCondition* c = condition.release();
    (c->positive != 0 ? m_positive : m_negative).Add(c);
  }
  if (EEditorServices::Get()->IsEditorPresent()) {
    EEditorVolumeLists::Get()->RefreshMissionConditions();
  }
  return true;
}

// Unlike the map form, each list has its own count, negative first; SerializeFrom relies on that
// order to tell the lists apart.
bool EMissionConditions::SerializeTo(ESerializer& serializer) {
  for (BLList<EMissionCondition*>* list : {&m_negative, &m_positive}) {
    serializer.WriteUInt(static_cast<uint32_t>(list->GetCount()));
    for (auto* node = list->GetHead(); node != nullptr; node = node->GetNext()) {
      if (!node->GetValue()->SerializeTo(serializer)) return false;
    }
  }
  serializer.WriteBool(m_positiveResult);
  serializer.WriteBool(m_negativeResult);
  return !serializer.Failed();
}

bool EMissionConditions::SerializeFrom(ESerializer& serializer) {
  std::vector<std::unique_ptr<EMissionCondition>> lists[2];
  for (auto& read : lists) {
    uint32_t count = 0;
    if (serializer.ReadUInt(&count) != 4) return false;
    // A save record takes at least 30 bytes, so a count of 10 is refused when fewer than 300 are
    // left. The cast keeps the product in 64 bits.
    if (static_cast<int64_t>(count) * kMinSaveRecordBytes > serializer.GetBytesLeft()) {
      return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
      auto condition = std::make_unique<EMissionCondition>();
      if (!condition->SerializeFrom(serializer)) return false;
      read.push_back(std::move(condition));
    }
  }
  bool positiveResult = false;
  bool negativeResult = false;
  serializer.ReadBool(&positiveResult);
  serializer.ReadBool(&negativeResult);
  if (serializer.Failed()) return false;
  // Up to here neither the lists nor the results have changed, so every failure above leaves them
  // as they were. Index 0 holds the negative list, as it was written.
  for (auto& condition : lists[0]) m_negative.Add(condition.release());
  for (auto& condition : lists[1]) m_positive.Add(condition.release());
  m_positiveResult = positiveResult;
  m_negativeResult = negativeResult;
  return true;
}
