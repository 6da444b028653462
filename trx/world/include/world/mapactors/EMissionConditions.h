// EMissionConditions: a map's default mission logic, two lists of
// conditions that the map editor defines and mission scripts query. All
// positive conditions met: the mission is accomplished; any negative
// condition met: it fails. A condition compares a named mission counter
// with a value. There is one conditions object for the whole program.
//
// Map block (after the scene): version (uint32, 256; 257 or more is
// refused), count (int32, both lists), the negative conditions, then the
// positive ones. Condition record: version (uint32, 259; above 259
// refused), name (map-file string, from 258), operation (int32), target
// (string), type (int32), value (int32), positive (int32, from 257; older
// records are positive), objective id (string, from 259), objective (uint8,
// from 259). Save record: the negative count (unsigned) and records, the
// positive count and records, the positive result, the negative result.
#pragma once

#include "baselib/containers/BLList.h"
#include "baselib/text/BLString.h"
#include "world/serializer/ESerializer.h"

#include <cstdint>

class BLFile;

// Condition types.
constexpr int32_t CONDITION_COUNTER = 0;
constexpr int32_t CONDITION_TRIGGER = 1;

// Condition operations.
constexpr int32_t CONDITION_OP_NONE = 0;
constexpr int32_t CONDITION_OP_EQUAL = 1;
constexpr int32_t CONDITION_OP_NOT_EQUAL = 2;
constexpr int32_t CONDITION_OP_LESS = 3;
constexpr int32_t CONDITION_OP_GREATER = 4;
constexpr int32_t CONDITION_OP_NEVER = 5;

class EMissionCondition : public ESerializable {
 public:
  static constexpr uint32_t kMapVersion = 259;

  EMissionCondition() = default;

  // name, operation, target, type, value, positive, objective id, unmet,
  // objective.
  bool SerializeTo(ESerializer& serializer) override;
  // False, changing nothing, for a damaged record.
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) const;
  // False for a record above version 259 or a damaged one.
  bool Read(BLFile* file);

  BLString name;  // the editor names new conditions "Unnamed"
  int32_t operation = CONDITION_OP_EQUAL;
  BLString target;  // counter name, or trigger name for type 1
  int32_t type = CONDITION_COUNTER;
  int32_t value = 0;
  // Non-zero: the condition belongs to the positive list; 0: the negative.
  int32_t positive = 1;
  // The last evaluation found the condition not met.
  bool unmet = false;
  bool objective = false;
  BLString objectiveId;
};

class EMissionConditions : public ESerializable {
 public:
  static constexpr uint32_t kMapVersion = 256;

  // The one instance, created on first use.
  static EMissionConditions* GetMissionConditions();
  // Deletes the instance (at program end, and between tests).
  static void DestroyInstance();

  ~EMissionConditions() override;
  EMissionConditions(const EMissionConditions&) = delete;
  EMissionConditions& operator=(const EMissionConditions&) = delete;

  // A new condition at the end of the positive (positive = 1) or negative
  // (positive = 0) list; the lists own it.
  EMissionCondition* AddPositive();
  EMissionCondition* AddNegative();
  // Deletes the condition from the list its positive field names (1 or 0);
  // any other value removes nothing.
  void Remove(EMissionCondition* condition);
  void Clear();

  // True when the condition is met; sets its unmet flag.
  bool Evaluate(EMissionCondition& condition);
  // True when every positive condition is met (or there is none).
  bool CheckPositive();
  // True when a negative condition is met.
  bool CheckNegative();

  bool Write(BLFile* file) const;
  // Replaces both lists by the block's; false for a block of version 257 or
  // more, a record above 259 or a damaged block, the lists as they were.
  // While the editor runs, its conditions dialog is refreshed afterwards.
  bool Read(BLFile* file);
  bool SerializeTo(ESerializer& serializer) override;
  // Appends the conditions read to the lists; false, appending nothing, for
  // a damaged record.
  bool SerializeFrom(ESerializer& serializer) override;

  const BLList<EMissionCondition*>& GetPositive() const { return m_positive; }
  const BLList<EMissionCondition*>& GetNegative() const { return m_negative; }
  bool GetPositiveResult() const { return m_positiveResult; }
  bool GetNegativeResult() const { return m_negativeResult; }

 private:
  EMissionConditions() = default;

  BLList<EMissionCondition*> m_positive;
  BLList<EMissionCondition*> m_negative;
  bool m_positiveResult = false;
  bool m_negativeResult = false;
};

// The one conditions object (EMissionConditions::GetMissionConditions).
inline EMissionConditions* GetMissionConditions() {
  return EMissionConditions::GetMissionConditions();
}
