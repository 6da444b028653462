// ESpawnPoint: creates game objects, persons or vehicles at a place from
// time to time while a game runs (civilians walking along paths, traffic).
// It holds a weighted list of prototypes, an interval with a random
// variation, an optional standard path and escape path, an initial speed
// and, for persons, a civilian behaviour. The Game controller updates every
// spawn point once per game step. Random draws come from the base
// library's rand() source (BLRand), which tests seed.
//
// Map record after the actor's (written as version 258, any accepted):
// version (uint32), kind (int32), interval, variation (float32), enabled,
// on path (uint8), standard and escape path names (strings, "" for none),
// position (3 float32), radius (float32), entry count (int32), per entry
// the prototype's file name (string) and weight (float32), initial speed
// (float32, from 257), civilian behaviour (int32, from 258). Save record
// after the actor's: kind, interval, variation, countdown, enabled, on path,
// standard and escape path ids (-1 for none), position, radius, entry
// count, per entry the name and weight, initial speed, civilian behaviour.
#pragma once

#include "world/actors/EActor.h"

#include <cstdint>
#include <utility>
#include <vector>

class EPath;
class EPrototype;

enum SpawnKind : int32_t {
  SPAWN_PERSON = 0,
  SPAWN_VEHICLE = 1,
  SPAWN_OBJECT = 2,
};

class ESpawnPoint : public EActor {
 public:
  static constexpr uint32_t kMapVersion = 258;
  // The kinds an actor in the cells around the spawn position blocks it
  // with: object, house, vehicle, person, and outside a building the open
  // house too.
  static constexpr uint32_t kBlockMaskInBuilding = 30;
  static constexpr uint32_t kBlockMask = 8222;

  struct Entry {
    EPrototype* prototype;
    float weight;
  };

  ESpawnPoint();
  ~ESpawnPoint() override = default;

  bool SerializeTo(ESerializer& serializer) override;
  // False for a damaged record (more entries than the bytes left).
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) override;
  // False for a record cut short or holding more entries than the file.
  bool Read(BLFile* file) override;

  // Switching a disabled point on spawns at the next update.
  void SetEnabled(bool enabled);
  // One game step.
  void Update();

  // The prototype is the prototype manager's; it is not owned.
  void AddEntry(EPrototype* prototype, float weight) { m_entries.push_back({prototype, weight}); }
  const std::vector<Entry>& GetEntries() const { return m_entries; }
  void ClearEntries() { m_entries.clear(); }

  int32_t GetKind() const { return m_kind; }
  void SetKind(int32_t kind) { m_kind = kind; }
  float GetInterval() const { return m_interval; }
  void SetInterval(float seconds) { m_interval = seconds; }
  float GetVariation() const { return m_variation; }
  void SetVariation(float seconds) { m_variation = seconds; }
  float GetCountdown() const { return m_countdown; }
  void SetCountdown(float seconds) { m_countdown = seconds; }
  bool IsEnabled() const { return m_enabled; }
  bool IsOnPath() const { return m_onPath; }
  void SetOnPath(bool on) { m_onPath = on; }
  EPath* GetStandardPath() const { return m_standardPath; }
  void SetStandardPath(EPath* path) { m_standardPath = path; }
  EPath* GetEscapePath() const { return m_escapePath; }
  void SetEscapePath(EPath* path) { m_escapePath = path; }
  OstVector_cl GetPosition() const override { return m_position; }
  void SetPosition(const OstVector_cl& position) { m_position = position; }
  float GetSpawnRadius() const { return m_radius; }
  void SetSpawnRadius(float radius) { m_radius = radius; }
  float GetInitialSpeed() const { return m_initialSpeed; }
  void SetInitialSpeed(float speed) { m_initialSpeed = speed; }
  int32_t GetCivilianBehaviour() const { return m_civilianBehaviour; }
  void SetCivilianBehaviour(int32_t behaviour) { m_civilianBehaviour = behaviour; }
  // The enterable building the point stands in; not saved.
  EActor* GetBuilding() const { return m_building; }
  void SetBuilding(EActor* building) { m_building = building; }

  // The profiling element's id, 0 before the first update.
  static int GetProfilingId();
  // The prototype the weighted draw picks (BLRand, not drawn for a single
  // entry); the list must not be empty.
  EPrototype* ChoosePrototype();

 private:
  // Appends the prototype of the name, or reports it missing.
  void AddNamedEntry(const BLString& name, float weight);
  void Spawn();

  int32_t m_kind = SPAWN_VEHICLE;
  float m_interval = 10.0f;
  float m_variation = 5.0f;
  float m_countdown = 5.0f;
  std::vector<Entry> m_entries;
  bool m_enabled = true;
  bool m_onPath = true;
  EPath* m_standardPath = nullptr;
  EPath* m_escapePath = nullptr;
  OstVector_cl m_position{0.0f, 0.0f, 0.0f};
  float m_radius = 100.0f;
  float m_initialSpeed = 5.0f;
  int32_t m_civilianBehaviour = 0;
  EActor* m_building = nullptr;
};
