// EObjectClipboard: the editor's copies of game objects (plain objects,
// houses, open houses, vehicles and persons) for pasting elsewhere, also on
// another map. A record holds no engine object: it keeps the settings that
// rebuild the object from its prototype, and a counted reference to that
// prototype, so that a mod switch or a rescan of the prototypes cannot free
// it under the clipboard. The editor's main object owns the one clipboard.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "baselib/text/BLString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EGenericObject;
class EPerson;
class EPrototype;
class EUndoHistoryDialog;
class EVehicle;

// A copied person's own settings.
struct EPersonCopy {
  float life = 0.0f;
  float health = 0.0f;
  // PersonState; 1 and above is injured.
  int injuryState = 0;
  int injuryReason = 0;
  bool atomic = false;
  bool chemical = false;
  bool biological = false;
  float injuredLifeDrain = 0.0f;
  float contaminatedLifeDrain = 0.0f;
  float medicalLifeGain = 0.0f;
  bool bloodPuddle = false;
  int equipment = 0;
  BLString standardPath;
  BLString escapePath;
};

// A copied vehicle's own settings.
struct EVehicleCopy {
  int stateValue = 0;
  bool parking = false;
  bool wreck = false;
  BLString standardPath;
  BLString escapePath;
  float energy = 0.0f;
  float shotResistance = 0.0f;
};

// A copied person's role: the role and the settings of its role class, as
// the role writes them into a map file.
struct ERoleCopy {
  int role = 0;
  std::vector<uint8_t> settings;
};

struct EObjectCopy {
  // Takes a counted reference to the prototype.
  explicit EObjectCopy(EPrototype* prototype);
  ~EObjectCopy();
  EObjectCopy(const EObjectCopy&) = delete;
  EObjectCopy& operator=(const EObjectCopy&) = delete;

  OstVector_cl position{0.0f, 0.0f, 0.0f};
  float heightOffset = 0.0f;
  OstMatrix3x3_cl rotation;
  EPrototype* prototype;
  int placement = 0;
  // {light id, on} in the object's light order.
  std::vector<std::pair<int, bool>> lights;
  // {child id, enabled} in ascending id order.
  std::vector<std::pair<int, bool>> children;
  // The assigned commands' names in assignment order.
  std::vector<BLString> commands;
  // The current animation (an alias resolved), "none" without one.
  BLString animation{"none"};
  BLString name;
  bool commandable = false;
  uint32_t flags = 0;
  int burnStatus = 1;
  // The first fire object's burning flag; false without fire objects.
  bool burning = false;
  bool physicsEnabled = false;
  bool physicsFrozen = false;
  std::unique_ptr<ERoleCopy> role;
  std::unique_ptr<EPersonCopy> person;
  std::unique_ptr<EVehicleCopy> vehicle;
};

class EObjectClipboard {
 public:
  // The floor point under a screen position; false when nothing is hit.
  using FloorPick = std::function<bool(float x, float y, OstVector_cl& point)>;

  EObjectClipboard() = default;
  ~EObjectClipboard() { Clear(); }
  EObjectClipboard(const EObjectClipboard&) = delete;
  EObjectClipboard& operator=(const EObjectClipboard&) = delete;

  // The contents replaced by a record of each game object of the scene's
  // selection, in selection order (an empty selection empties it).
  void Copy();
  // The selection cleared, then a new object for each record, the group
  // moved so that its mean position lands on the floor point at the
  // screen's centre (the world origin when none is hit), each new object
  // selected. One undo group "Paste Objects" with a placing step per new
  // object is recorded in the history (also when the clipboard is empty);
  // the history's index for it, -1 without a history. The contents stay.
  int Paste(EUndoHistoryDialog* history, const FloorPick& pick, float screenWidth,
            float screenHeight);
  // Every record deleted (its prototype reference given back).
  void Clear();

  int GetCount() const { return static_cast<int>(m_records.size()); }
  const EObjectCopy* GetRecord(int i) const {
    return i >= 0 && i < GetCount() ? m_records[static_cast<size_t>(i)].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<EObjectCopy>> m_records;
};
