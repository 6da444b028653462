// The numbers that tune free play, from "mod:Specs/freeplayparameters.xml":
// budget and time speed, event frequencies and details, challenge limits,
// score penalties, clean-up waits and radii, and the time zones with their
// weather; and free play's squad vehicles from "mod:Specs/freeplaybase.xml".
// Every value has its default; lengths the file gives in metres are kept
// in world units (50 per metre). Main thread only.
#pragma once

#include "baselib/text/BLString.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class XmlDocument;

// The incident kinds, in the file's order.
enum EFreeplayEventKind {
  kFPRandomFire,
  kFPFireByDroppedCigarette,
  kFPHeartAttack,
  kFPFlashStrike,
  kFPGasExplosion,
  kFPPickPocketing,
  kFPTrafficLightFailure,
  kFPRailwayCrossingFailure,
  kFPSuicideDrowning,
  kFPCarAccident,
  kFPShopLifting,
  kFPCarTheft,
  kFPRunningAmok,
  kFPMurderer,
  kFPEventKinds
};

// The score penalties, in the file's order.
enum EFreeplayPenaltyKind {
  kFPBurningHouse,
  kFPBurningObject,
  kFPInjuredPerson,
  kFPContaminatedPerson,
  kFPDeadPerson,
  kFPDestroyedVehicles,
  kFPUnarmedGangster,
  kFPArmedGangster,
  kFPHostage,
  kFPPenaltyKinds
};

struct EFreeplayEventParameters {
  // Expected incidents per 600 s of game time at factor 1.
  float averageFrequency = 10.0f;
  // The kind's further attributes in the file's order (world units where
  // the file gives metres): FireByDroppedCigarette MaxDropDistance;
  // FlashStrike DamageRadius; PickPocketing MaxDistance, Armed;
  // CarAccident SafetyRadius; ShopLifting IsArmed, VictimWaitTime,
  // VictimMoveDistance, VictimWaveTime; CarTheft MaxRadius; RunningAmok
  // ReactionRange, ShootRange, Spread, ShootPower, ShotDuration,
  // SightAngle; Murderer MaxDistanceToVictim.
  static constexpr int kMaxValues = 6;
  float values[kMaxValues] = {};
};

struct EFreeplayPenalty {
  float basic = 0.0f;
  float perObject = 0.0f;
};

struct EFreeplayCleanup {
  float waitMin = 300.0f;
  float waitMax = 480.0f;
  float choppedTreeNoPeople = 8.0f * 50.0f;
  float choppedTreeNoFire = 20.0f * 50.0f;
  float killedPerson = 10.0f * 50.0f;
  float deleteObject = 10.0f * 50.0f;
  float deleteWreck = 10.0f * 50.0f;
  float unburnObject = 10.0f * 50.0f;
  float restoreSource = 10.0f * 50.0f;
  float restoreDestination = 10.0f * 50.0f;
  int sliceableCarWaitMultiplier = 5;
};

struct EFreeplayWeather {
  // Game minutes the change to this zone's weather takes (at least 0.1).
  float changeDuration = 15.0f;
  float fogIntensity = 0.0f;
  // Red, green, blue, alpha.
  uint8_t fogColor[4] = {255, 255, 255, 255};
  float rainIntensity = 0.0f;
  float stormIntensity = 0.0f;
  float stormSpeed = 0.0f;
  float flashFrequencyFactor = 0.0f;
  BLString sound;
  BLString sound2;
};

struct EFreeplayTimeZone {
  int hour = 0;
  int minute = 0;
  float pickPocketing = 1.0f;
  float runningAmok = 1.0f;
  float murderer = 1.0f;
  float shopLifting = 1.0f;
  float vehicleTraffic = 1.0f;
  float personTraffic = 1.0f;
  EFreeplayWeather weather;
};

struct EFreeplayParameters {
  static constexpr const char* kFileName = "mod:Specs/freeplayparameters.xml";
  static constexpr const char* kBaseFileName = "mod:Specs/freeplaybase.xml";
  static constexpr float kUnitsPerMetre = 50.0f;

  EFreeplayParameters();

  int seed = 0;
  float buyFactor = 10.0f;
  float sellFactor = 0.5f;
  float globalEventFrequencyFactor = 1.0f;
  float timeSpeedFactor = 1.0f;
  int startBudget = 100000;
  int maxBudget = 200000;
  int earnings = 10000;
  float squadPriceGrowth = 5.0f;
  float challengeInitialEventFrequencyFactor = 0.5f;
  float challengeEventFrequencyGrowthPerMinute = 5.0f;
  float initialEventFrequencyBoost = 10.0f;
  float initialEventWaitDuration = 5.0f;
  int challengeMaxBurningHouses = 10;
  int challengeMaxDeadPersons = 10;
  int challengeMaxInjuredPersons = 20;
  float initialScorePerMinute = 100.0f;
  float innocentPersonWoundedPermanentPenalty = 50.0f;
  float innocentPersonKilledPermanentPenalty = 75.0f;
  float innocentVehicleShotPermanentPenalty = 50.0f;
  float contaminationRange = 10.0f * kUnitsPerMetre;
  float trainCycle = 25.0f;
  EFreeplayPenalty penalties[kFPPenaltyKinds];
  EFreeplayEventParameters events[kFPEventKinds];
  EFreeplayCleanup cleanup;
  // Sorted by start time; never empty.
  std::vector<EFreeplayTimeZone> timeZones;

  // Every default of the block, one time zone at 0:00.
  void SetDefaults();
  // Every default first, then what the document holds; each defect a "?"
  // line. An unreadable file or one without a root keeps the defaults.
  // False when the file could not be read.
  bool Load(const char* fileName = kFileName);
  bool LoadBytes(const void* data, size_t size);
  void Read(const XmlDocument& document);
};

// Free play's squad vehicles: prototype -> count (a vehicle listed twice
// keeps its first count).
// How many of an event kind's further values the file gives (0 to
// kMaxValues; 0 for a kind outside the table).
int FreeplayEventValueCount(int kind);

using EFreeplayBaseVehicles = std::map<BLString, int>;
bool LoadFreeplayBaseVehicles(EFreeplayBaseVehicles& vehicles,
                              const char* fileName = EFreeplayParameters::kBaseFileName);
void ReadFreeplayBaseVehicles(const XmlDocument& document, EFreeplayBaseVehicles& vehicles);
