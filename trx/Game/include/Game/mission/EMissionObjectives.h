// The mission's named objectives: each has its text (the name looked up in
// the string tables) and an accomplished flag. A name never added counts as
// accomplished.
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include <map>

class ESerializer;

struct EMissionObjective {
  BLString name;
  BLWString text;
  bool accomplished = false;
};

class EMissionObjectives {
 public:
  using Map = std::map<BLString, EMissionObjective, BLNameLess>;

  // A name already added keeps its objective.
  void Add(const char* name);
  void Remove(const char* name);
  void RemoveAll() { m_objectives.clear(); }
  bool Has(const char* name) const;
  // Nothing for a name never added.
  void SetAccomplished(const char* name, bool accomplished);
  // True for a name never added.
  bool IsAccomplished(const char* name) const;
  // True when every objective is accomplished (and for none).
  bool AllAccomplished() const;
  const Map& GetAll() const { return m_objectives; }

  // The objectives block: count, then per objective its key, flag, name and
  // text.
  bool SerializeTo(ESerializer& serializer) const;
  // Reads the block into a new set (every count and string checked against
  // the bytes left before anything is made); false when it is damaged.
  static bool ReadBlock(ESerializer& serializer, EMissionObjectives* into);
  // Adds the other set's objectives (replacing namesakes).
  void Merge(EMissionObjectives&& other);

 private:
  Map m_objectives;
};
