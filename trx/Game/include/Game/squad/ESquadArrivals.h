// ESquadArrivals: the squad vehicles on their way onto the map, as the Game
// controller drives them: one update per game step, a record in the Game's
// save record, and whether a fire-fighting aircraft is under way. The
// arrivals themselves come with the squad layer, which registers its
// creator; until then a Game's arrivals are this empty set: nothing
// arrives, nothing is saved.
// Main thread only.
#pragma once

#include "world/serializer/ESerializer.h"

#include <memory>

class ESquadArrivals : public ESerializable {
 public:
  ESquadArrivals() = default;
  ~ESquadArrivals() override = default;
  ESquadArrivals(const ESquadArrivals&) = delete;
  ESquadArrivals& operator=(const ESquadArrivals&) = delete;

  // One game step of stepSec seconds.
  virtual void Update(float stepSec) { (void)stepSec; }
  // A fire-fighting aircraft ordered and not arrived yet.
  virtual bool HasAircraftUnderWay() const { return false; }

  bool SerializeTo(ESerializer&) override { return true; }
  bool SerializeFrom(ESerializer&) override { return true; }

  // A new set from the registered creator; never null.
  static std::unique_ptr<ESquadArrivals> Create();
  // Null installs the empty set's creator again.
  using Creator = std::unique_ptr<ESquadArrivals> (*)();
  static void SetCreator(Creator creator);
};
