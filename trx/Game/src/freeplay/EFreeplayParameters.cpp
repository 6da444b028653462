/*
 * Fills the free play rules and the list of base vehicles from XML. Loading sets the built-in
 * defaults first and then overwrites a number only where its attribute is present, so a partial
 * document still gives a complete set of rules. Plain numbers, penalties and events are driven by
 * tables that pair XML names with fields, while cleanup, weather and time zones have their own
 * readers. All numbers pass through the same lenient scanners, and distances are converted from
 * metres to game units on the way in. The event table also determines how many values of each
 * event enter the rules checksum.
 */
#include "Game/freeplay/EFreeplayParameters.h"

#include "baselib/console/BLConsole.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

namespace {

// Factor for distances, which the XML gives in metres and the fields hold in game units. Defaults
// and values read from a document must both be multiplied by it.
constexpr float kMetre = EFreeplayParameters::kUnitsPerMetre;
constexpr float kMinChangeDuration = 0.1f;

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// The C runtime's lenient reading of a wide text, without its locale: white
// space skipped, the longest number that fits, 0 when none begins there.
// Returns where the number ended (text when there was none).
const char16_t* ScanFloat(const char16_t* text, float& value) {
  value = 0.0f;
  const char16_t* c = text;
  while (IsSpace(*c)) ++c;
  // std::from_chars works on char and ignores the locale, so the number is copied into a narrow
  // token, which holds nothing but digits, signs, a point and an "e".
  std::string token;
  if (*c == u'+' || *c == u'-') token += static_cast<char>(*c++);
  bool digits = false;
  while (IsDigit(*c)) token += static_cast<char>(*c++), digits = true;
  if (*c == u'.') {
    token += '.';
    ++c;
    while (IsDigit(*c)) token += static_cast<char>(*c++), digits = true;
  }
  // A sign or a point alone is no number: value stays 0 and the returned pointer equals text,
  // which is how a caller tells this from a real 0.
  if (!digits) return text;
  // The exponent is taken only if a digit really follows, so "5e" reads as 5 and the scan ends at
  // the "e".
  if ((*c == u'e' || *c == u'E') &&
      (IsDigit(c[1]) || ((c[1] == u'+' || c[1] == u'-') && IsDigit(c[2])))) {
    token += 'e';
    ++c;
    if (*c == u'+' || *c == u'-') token += static_cast<char>(*c++);
    while (IsDigit(*c)) token += static_cast<char>(*c++);
  }
  // std::from_chars accepts a leading minus but not a plus, so the plus is skipped.
  const char* begin = token.c_str();
  if (*begin == '+') ++begin;
  double parsed = 0.0;
  const auto result = std::from_chars(begin, token.c_str() + token.size(), parsed);
  // The sign is taken from the token because the replacement values for out-of-range numbers carry
  // none. With it "-1e400" becomes minus infinity.
  const bool negative = token[0] == '-';
  // Out of range is a tiny number (0) or a huge one (infinity).
  if (result.ec == std::errc::result_out_of_range)
    parsed = token.find("e-") != std::string::npos ? 0.0 : HUGE_VAL;
  // A number such as 1e39 fits a double but not a float, and converting it directly would be
  // undefined, so it is made infinite first.
  if (std::fabs(parsed) > FLT_MAX) parsed = HUGE_VAL;
  value = static_cast<float>(negative ? -std::fabs(parsed) : std::fabs(parsed));
  return c;
}

// Reads an optional sign and decimal digits after white space and returns where they end, or text
// itself when there are none. "12abc" gives 12 and stops at the "a".
const char16_t* ScanInt(const char16_t* text, long long& value) {
  value = 0;
  const char16_t* c = text;
  while (IsSpace(*c)) ++c;
  bool negative = false;
  if (*c == u'+' || *c == u'-') negative = *c++ == u'-';
  if (!IsDigit(*c)) return text;
  while (IsDigit(*c)) {
    // Once value reaches LLONG_MAX / 10, further digits are passed over without being added, so
    // the multiplication cannot overflow. What remains is still far beyond the int range, and the
    // callers clamp it to the int limit.
    if (value < LLONG_MAX / 10) value = value * 10 + (*c - u'0');
    ++c;
  }
  if (negative) value = -value;
  return c;
}

// Text after the number is ignored and text without a number counts as 0: "3.5m" gives 3.5 and
// "abc" gives 0.
float LenientFloat(const char16_t* text) {
  float value = 0.0f;
  ScanFloat(text, value);
  return value;
}

// Clamping before the cast keeps a large number from wrapping: "99999999999" gives 2147483647. A
// fraction is cut off, so "2.9" gives 2.
int LenientInt(const char16_t* text) {
  long long value = 0;
  ScanInt(text, value);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A missing element or attribute leaves field as it was, which is how the defaults survive. An
// attribute that is present but holds no number sets the field to 0. The element may be null, so
// callers can pass the result of FirstChildElement straight in.
void ReadFloat(const XmlElement* element, const char* attribute, float& field, float scale = 1.0f) {
  if (element == nullptr) return;
  if (const char16_t* text = element->Attribute(attribute)) field = LenientFloat(text) * scale;
}

// Follows the same rule as ReadFloat: absent keeps the old value, present but unreadable gives 0.
void ReadInt(const XmlElement* element, const char* attribute, int& field) {
  if (element == nullptr) return;
  if (const char16_t* text = element->Attribute(attribute)) field = LenientInt(text);
}

// Ties an XML element to a member through a member pointer, so that one loop in Read serves the
// whole table. The number is taken from the element's "value" attribute and multiplied by scale.
struct FloatGlobal {
  const char* element;
  float EFreeplayParameters::*field;
  float scale;
};
constexpr FloatGlobal kFloatGlobals[] = {
    {"BuyFactor", &EFreeplayParameters::buyFactor, 1.0f},
    {"SellFactor", &EFreeplayParameters::sellFactor, 1.0f},
    {"GlobalEventFrequencyFactor", &EFreeplayParameters::globalEventFrequencyFactor, 1.0f},
    {"TimeSpeedFactor", &EFreeplayParameters::timeSpeedFactor, 1.0f},
    {"SquadPriceGrowth", &EFreeplayParameters::squadPriceGrowth, 1.0f},
    {"ChallengeInitialEventFrequencyFactor",
     &EFreeplayParameters::challengeInitialEventFrequencyFactor, 1.0f},
    {"ChallengeEventFrequencyGrowthPerMinute",
     &EFreeplayParameters::challengeEventFrequencyGrowthPerMinute, 1.0f},
    {"InitialEventFrequencyBoost", &EFreeplayParameters::initialEventFrequencyBoost, 1.0f},
    {"InitialEventWaitDuration", &EFreeplayParameters::initialEventWaitDuration, 1.0f},
    {"InitialScorePerMinute", &EFreeplayParameters::initialScorePerMinute, 1.0f},
    {"InnocentPersonWoundedPermanentPenalty",
     &EFreeplayParameters::innocentPersonWoundedPermanentPenalty, 1.0f},
    {"InnocentPersonKilledPermanentPenalty",
     &EFreeplayParameters::innocentPersonKilledPermanentPenalty, 1.0f},
    {"InnocentVehicleShotPermanentPenalty",
     &EFreeplayParameters::innocentVehicleShotPermanentPenalty, 1.0f},
    {"ContaminationRange", &EFreeplayParameters::contaminationRange, kMetre},
    {"TrainCycle", &EFreeplayParameters::trainCycle, 1.0f},
};

struct IntGlobal {
  const char* element;
  int EFreeplayParameters::*field;
};
// A new whole-number rule needs a row here and a default in SetDefaults. It enters the rules
// checksum only if it is also added to AppendParameterBlock.
constexpr IntGlobal kIntGlobals[] = {
    {"Seed", &EFreeplayParameters::seed},
    {"StartBudget", &EFreeplayParameters::startBudget},
    {"MaxBudget", &EFreeplayParameters::maxBudget},
    {"Earnings", &EFreeplayParameters::earnings},
    {"ChallengeMaxBurningHouses", &EFreeplayParameters::challengeMaxBurningHouses},
    {"ChallengeMaxDeadPersons", &EFreeplayParameters::challengeMaxDeadPersons},
    {"ChallengeMaxInjuredPersons", &EFreeplayParameters::challengeMaxInjuredPersons},
};

// Holds the default for the "Basic" attribute only; "PerObject" starts at 0 for all penalties.
struct PenaltySpec {
  const char* element;
  float basic;
};
// The row number is the index into the penalties array, so the order must match the penalty kinds
// and not be rearranged.
constexpr PenaltySpec kPenalties[kFPPenaltyKinds] = {
    {"BurningHousePenalty", 50.0f},    {"BurningObjectPenalty", 50.0f},
    {"InjuredPersonPenalty", 50.0f},   {"ContaminatedPersonPenalty", 50.0f},
    {"DeadPersonPenalty", 25.0f},      {"DestroyedVehiclesPenalty", 25.0f},
    {"UnarmedGangsterPenalty", 25.0f}, {"ArmedGangsterPenalty", 50.0f},
    {"HostagePenalty", 50.0f},
};

// Describes one extra value of an event. fallback is written in the unit of the XML, so scale
// applies to it as well as to a value that is read. A null attribute marks an unused slot.
struct EventValueSpec {
  const char* attribute;
  float fallback;
  float scale;
};
struct EventSpec {
  const char* element;
  EventValueSpec values[EFreeplayEventParameters::kMaxValues];
};
// The row number is the event kind. The values of a row must fill its slots from the first without
// a gap, because FreeplayEventValueCount stops at the first unused one. The scale differs by row:
// MaxDropDistance is converted from metres, while the ranges of RunningAmok are stored as written.
constexpr EventSpec kEvents[kFPEventKinds] = {
    {"RandomFire", {}},
    {"FireByDroppedCigarette", {{"MaxDropDistance", 50.0f, kMetre}}},
    {"HeartAttack", {}},
    {"FlashStrike", {{"DamageRadius", 5.0f, kMetre}}},
    {"GasExplosion", {}},
    {"PickPocketing", {{"MaxDistance", 50.0f, kMetre}, {"Armed", 10.0f, 1.0f}}},
    {"TrafficLightFailure", {}},
    {"RailwayCrossingFailure", {}},
    {"SuicideDrowning", {}},
    {"CarAccident", {{"SafetyRadius", 6.0f, kMetre}}},
    {"ShopLifting",
     {{"IsArmed", 0.5f, 1.0f},
      {"VictimWaitTime", 5.0f, 1.0f},
      {"VictimMoveDistance", 4.0f, kMetre},
      {"VictimWaveTime", 120.0f, 1.0f}}},
    {"CarTheft", {{"MaxRadius", 50.0f, kMetre}}},
    {"RunningAmok",
     {{"ReactionRange", 20.0f, 1.0f},
      {"ShootRange", 18.0f, 1.0f},
      {"Spread", 30.0f, 1.0f},
      {"ShootPower", 190.0f, 1.0f},
      {"ShotDuration", 1.0f, 1.0f},
      {"SightAngle", 120.0f, 1.0f}}},
    {"Murderer", {{"MaxDistanceToVictim", 50.0f, kMetre}}},
};

// Goes back to the defaults of EFreeplayCleanup before reading, so nothing remains from an earlier
// document. The safety radii are converted from metres, the waits and the multiplier are stored as
// written. root must not be null.
void ReadCleanup(const XmlElement* root, EFreeplayCleanup& cleanup) {
  cleanup = EFreeplayCleanup{};
  const XmlElement* block = root->FirstChildElement("cleanup");
  if (block == nullptr) return;
  const XmlElement* wait = block->FirstChildElement("wait");
  ReadFloat(wait, "min", cleanup.waitMin);
  ReadFloat(wait, "max", cleanup.waitMax);
  const XmlElement* tree = block->FirstChildElement("choppedtree");
  ReadFloat(tree, "safetyradius_nopeople", cleanup.choppedTreeNoPeople, kMetre);
  ReadFloat(tree, "safetyradius_nofire", cleanup.choppedTreeNoFire, kMetre);
  ReadFloat(block->FirstChildElement("killedperson"), "safetyradius", cleanup.killedPerson, kMetre);
  ReadFloat(block->FirstChildElement("deleteobject"), "safetyradius", cleanup.deleteObject, kMetre);
  ReadFloat(block->FirstChildElement("deletewreck"), "safetyradius", cleanup.deleteWreck, kMetre);
  ReadFloat(block->FirstChildElement("unburnobject"), "safetyradius", cleanup.unburnObject, kMetre);
  const XmlElement* restore = block->FirstChildElement("restoreposition");
  ReadFloat(restore, "safetyradius_source", cleanup.restoreSource, kMetre);
  ReadFloat(restore, "safetyradius_destination", cleanup.restoreDestination, kMetre);
  ReadInt(block->FirstChildElement("sliceablecar"), "waitmultiplier",
          cleanup.sliceableCarWaitMultiplier);
}

// "%x": white space, then hex digits; false when none.
const char16_t* ScanHex(const char16_t* text, unsigned long long& value) {
  value = 0;
  const char16_t* c = text;
  while (IsSpace(*c)) ++c;
  const char16_t* start = c;
  // Each digit moves the earlier ones up by four bits, so "1F" goes from 1 to 31. The first
  // character that is no hex digit ends the number.
  for (;; ++c) {
    int digit = -1;
    if (IsDigit(*c)) digit = *c - u'0';
    if (*c >= u'a' && *c <= u'f') digit = *c - u'a' + 10;
    if (*c >= u'A' && *c <= u'F') digit = *c - u'A' + 10;
    if (digit < 0) break;
    value = (value << 4) | static_cast<unsigned>(digit);
  }
  return c != start ? c : text;
}

// Reads red, green and blue as one hex number with an optional alpha after a colon: "FF8000:40"
// gives 255, 128, 0 and alpha 64. Without a colon alpha is 255, and a colon without digits after
// it gives 0. If the text does not begin with a hex number, the colour stays as it was.
void ReadFogColor(const char16_t* text, uint8_t (&color)[4]) {
  unsigned long long rgb = 0, alpha = 255;
  const char16_t* end = ScanHex(text, rgb);
  if (end == text) return;
  if (*end == u':') ScanHex(end + 1, alpha);
  color[0] = static_cast<uint8_t>(rgb >> 16);
  color[1] = static_cast<uint8_t>(rgb >> 8);
  color[2] = static_cast<uint8_t>(rgb);
  color[3] = static_cast<uint8_t>(alpha);
}

void ReadWeather(const XmlElement* zone, EFreeplayWeather& weather) {
  const XmlElement* block = zone->FirstChildElement("weather");
  if (block == nullptr) return;
  ReadFloat(block, "changeduration", weather.changeDuration);
  // The lower limit is applied after reading, so a duration of 0, a negative one or an unreadable
  // text all end up as 0.1.
  weather.changeDuration = std::max(weather.changeDuration, kMinChangeDuration);
  if (const XmlElement* fog = block->FirstChildElement("fog")) {
    ReadFloat(fog, "intensity", weather.fogIntensity);
    if (const char16_t* color = fog->Attribute("color")) ReadFogColor(color, weather.fogColor);
  }
  ReadFloat(block->FirstChildElement("rain"), "intensity", weather.rainIntensity);
  const XmlElement* storm = block->FirstChildElement("storm");
  ReadFloat(storm, "intensity", weather.stormIntensity);
  ReadFloat(storm, "speed", weather.stormSpeed);
  ReadFloat(block->FirstChildElement("flash"), "frequencyfactor", weather.flashFrequencyFactor);
  // The sound names are replaced only where a "name" attribute exists; an element without one
  // keeps the earlier name.
  if (const XmlElement* sound = block->FirstChildElement("sound"))
    if (const char16_t* name = sound->Attribute("name")) weather.sound = BLWString(name).ToNarrow();
  if (const XmlElement* sound = block->FirstChildElement("sound2"))
    if (const char16_t* name = sound->Attribute("name"))
      weather.sound2 = BLWString(name).ToNarrow();
}

// "%d:%d" as the wide scanf reads it; false unless both numbers are there.
bool ScanStartTime(const char16_t* text, int& hour, int& minute) {
  long long h = 0, m = 0;
  const char16_t* end = ScanInt(text, h);
  // The colon must follow the hour directly, so "7 :05" fails, while "7: 05" is accepted because
  // ScanInt skips white space before the minute.
  if (end == text || *end != u':') return false;
  const char16_t* second = end + 1;
  if (ScanInt(second, m) == second) return false;
  // Clamping keeps a huge number out of range instead of letting the cast wrap it into a valid
  // hour. The range itself is checked by the caller: "24:00" passes here and is refused there.
  // Both outputs are untouched on failure.
  hour = static_cast<int>(std::clamp<long long>(h, INT_MIN, INT_MAX));
  minute = static_cast<int>(std::clamp<long long>(m, INT_MIN, INT_MAX));
  return true;
}

// Replaces the list with the zones of the document, sorted by start time. A zone with a missing or
// invalid start time is reported and left out without stopping the others, and the list is never
// empty afterwards.
void ReadTimeZones(const XmlElement* root, std::vector<EFreeplayTimeZone>& zones) {
  zones.clear();
  BLConsole* console = BLGetConsole();
  const XmlElement* block = root != nullptr ? root->FirstChildElement("timezones") : nullptr;
  for (const XmlElement* zone = block != nullptr ? block->FirstChildElement("timezone") : nullptr;
       zone != nullptr; zone = zone->NextSiblingElement("timezone")) {
    const char16_t* start = zone->Attribute("starttime");
    if (start == nullptr) {
      console->Print("?missing attribute '%s'", "starttime");
      continue;
    }
    const BLString text = BLWString(start).ToNarrow();
    // A fresh record starts with the default factors and weather, so a zone does not inherit
    // anything from the one before it.
    EFreeplayTimeZone record;
    if (!ScanStartTime(start, record.hour, record.minute)) {
      console->Print("?invalid %s '%s'", "starttime", text.GetText());
      continue;
    }
    if (record.hour < 0 || record.hour > 23) {
      console->Print("?invalid hour in %s '%s'", "starttime", text.GetText());
      continue;
    }
    if (record.minute < 0 || record.minute > 59) {
      console->Print("?invalid minute in %s '%s'", "starttime", text.GetText());
      continue;
    }
    ReadFloat(zone->FirstChildElement("PickPocketing"), "factor", record.pickPocketing);
    ReadFloat(zone->FirstChildElement("RunningAmok"), "factor", record.runningAmok);
    ReadFloat(zone->FirstChildElement("Murderer"), "factor", record.murderer);
    ReadFloat(zone->FirstChildElement("ShopLifting"), "factor", record.shopLifting);
    ReadFloat(zone->FirstChildElement("VehicleTraffic"), "factor", record.vehicleTraffic);
    ReadFloat(zone->FirstChildElement("PersonTraffic"), "factor", record.personTraffic);
    // The traffic factor divides the spawn interval: 0 or less would stop
    // or reverse it.
    for (float* factor : {&record.vehicleTraffic, &record.personTraffic}) {
      if (*factor <= 0.0f) {
        console->Print("?invalid traffic factor %g in time zone '%s': 1.0 is taken",
                       static_cast<double>(*factor), text.GetText());
        *factor = 1.0f;
      }
    }
    ReadWeather(zone, record.weather);
    zones.push_back(std::move(record));
  }
  // Equal start times keep the order they were read in.
  std::stable_sort(zones.begin(), zones.end(),
                   [](const EFreeplayTimeZone& a, const EFreeplayTimeZone& b) {
                     // Compares the hour first and the minute only for equal hours, so 6:30 comes
                     // before 7:00 and 7:00 before 7:15.
                     return a.hour != b.hour ? a.hour < b.hour : a.minute < b.minute;
                   });
  // With no block or no usable zone, one default zone takes the place of the list, which matches
  // what SetDefaults leaves.
  if (zones.empty()) zones.emplace_back();
}

// A file that cannot be opened is not reported, so running without one stays quiet; the caller
// still sees false. Other errors, such as malformed XML, are printed under the given name.
void ReportLoadFailure(const XmlDocument& document, const char* name) {
  if (document.Error() && document.ErrorId() != XmlDocument::kErrorOpeningFile)
    BLGetConsole()->Print("?%s: %s", name, BLWString(document.ErrorDesc()).ToNarrow().GetText());
}

}  // namespace

EFreeplayParameters::EFreeplayParameters() {
  SetDefaults();
}

// Gives a value to each field that Read can change, so it also clears what an earlier document
// set. A new parameter needs its default here.
void EFreeplayParameters::SetDefaults() {
  seed = 0;
  buyFactor = 10.0f;
  sellFactor = 0.5f;
  globalEventFrequencyFactor = 1.0f;
  timeSpeedFactor = 1.0f;
  startBudget = 100000;
  maxBudget = 200000;
  earnings = 10000;
  squadPriceGrowth = 5.0f;
  challengeInitialEventFrequencyFactor = 0.5f;
  challengeEventFrequencyGrowthPerMinute = 5.0f;
  initialEventFrequencyBoost = 10.0f;
  initialEventWaitDuration = 5.0f;
  challengeMaxBurningHouses = 10;
  challengeMaxDeadPersons = 10;
  challengeMaxInjuredPersons = 20;
  initialScorePerMinute = 100.0f;
  innocentPersonWoundedPermanentPenalty = 50.0f;
  innocentPersonKilledPermanentPenalty = 75.0f;
  innocentVehicleShotPermanentPenalty = 50.0f;
  contaminationRange = 10.0f * kMetre;
  trainCycle = 25.0f;
  for (int i = 0; i < kFPPenaltyKinds; ++i) penalties[i] = {kPenalties[i].basic, 0.0f};
  for (int i = 0; i < kFPEventKinds; ++i) {
    // The reset covers the average frequency, which has no entry in the event table and takes the
    // default of its struct.
    events[i] = EFreeplayEventParameters{};
    for (int v = 0; v < EFreeplayEventParameters::kMaxValues; ++v) {
      const EventValueSpec& spec = kEvents[i].values[v];
      // Uses the same scale as Read, so a default and a value read from XML are in the same unit.
      // Unused slots are 0.
      events[i].values[v] = spec.attribute != nullptr ? spec.fallback * spec.scale : 0.0f;
    }
  }
  cleanup = EFreeplayCleanup{};
  timeZones.assign(1, EFreeplayTimeZone{});
}

// Can be called directly with a parsed document, hence its own call to SetDefaults. A document
// without a root element leaves the defaults in place, and the name of the root is not checked.
void EFreeplayParameters::Read(const XmlDocument& document) {
  SetDefaults();
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return;
  for (const IntGlobal& global : kIntGlobals)
    ReadInt(root->FirstChildElement(global.element), "value", this->*global.field);
  for (const FloatGlobal& global : kFloatGlobals)
    ReadFloat(root->FirstChildElement(global.element), "value", this->*global.field, global.scale);
  for (int i = 0; i < kFPPenaltyKinds; ++i) {
    const XmlElement* element = root->FirstChildElement(kPenalties[i].element);
    ReadFloat(element, "Basic", penalties[i].basic);
    ReadFloat(element, "PerObject", penalties[i].perObject);
  }
  for (int i = 0; i < kFPEventKinds; ++i) {
    const XmlElement* element = root->FirstChildElement(kEvents[i].element);
    ReadFloat(element, "AverageFrequency", events[i].averageFrequency);
    for (int v = 0; v < EFreeplayEventParameters::kMaxValues; ++v) {
      const EventValueSpec& spec = kEvents[i].values[v];
      if (spec.attribute != nullptr)
        ReadFloat(element, spec.attribute, events[i].values[v], spec.scale);
    }
  }
  ReadCleanup(root, cleanup);
  // Unlike the numbers above, the default zone is not merged with those of the document: the list
  // is cleared and built anew.
  ReadTimeZones(root, timeZones);
}

// Returns false only if the document could not be loaded. One that loads but has none of the known
// elements returns true and leaves the defaults.
bool EFreeplayParameters::Load(const char* fileName) {
  // The defaults stand whether or not the file reads.
  SetDefaults();
  XmlDocument document;
  if (fileName == nullptr || !document.LoadFile(fileName)) {
    ReportLoadFailure(document, fileName != nullptr ? fileName : "");
    return false;
  }
  Read(document);
  return true;
}

// Works like Load for a document already in memory. The bytes carry no file name, so a fixed one
// is used in the error message.
bool EFreeplayParameters::LoadBytes(const void* data, size_t size) {
  SetDefaults();
  XmlDocument document;
  if (data == nullptr || size == 0 || !document.LoadBytes(data, size)) {
    ReportLoadFailure(document, "freeplayparameters.xml");
    return false;
  }
  Read(document);
  return true;
}

// Counts the slots in use for one event kind: 0 for RandomFire, 4 for ShopLifting, 6 for
// RunningAmok. A kind out of range gives 0. The checksum uses this to leave out unused slots.
int FreeplayEventValueCount(int kind) {
  if (kind < 0 || kind >= kFPEventKinds) return 0;
  int count = 0;
  // The index test comes first so that a row with all slots in use is not read past its end.
  while (count < EFreeplayEventParameters::kMaxValues && kEvents[kind].values[count].attribute)
    ++count;
  return count;
}

// Empties the list before reading, so a document without a root leaves no vehicles. An entry
// without a prototype is reported and skipped, and the rest are still read.
void ReadFreeplayBaseVehicles(const XmlDocument& document, EFreeplayBaseVehicles& vehicles) {
  vehicles.clear();
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return;
  for (const XmlElement* vehicle = root->FirstChildElement("vehicle"); vehicle != nullptr;
       vehicle = vehicle->NextSiblingElement("vehicle")) {
    const char16_t* prototype = vehicle->Attribute("prototype");
    if (prototype == nullptr) {
      BLGetConsole()->Print("?%s: a vehicle without a prototype is left out",
                            EFreeplayParameters::kBaseFileName);
      continue;
    }
    // ReadInt leaves this 0 if the attribute is missing, so such a vehicle is still listed, with a
    // count of 0. The number is not checked for its sign.
    int count = 0;
    ReadInt(vehicle, "count", count);
    vehicles.emplace(BLWString(prototype).ToNarrow(), count);
  }
}

// There are no built-in vehicles to fall back on: after a failed load the list is empty and the
// result is false.
bool LoadFreeplayBaseVehicles(EFreeplayBaseVehicles& vehicles, const char* fileName) {
  vehicles.clear();
  XmlDocument document;
  if (fileName == nullptr || !document.LoadFile(fileName)) {
    ReportLoadFailure(document, fileName != nullptr ? fileName : "");
    return false;
  }
  ReadFreeplayBaseVehicles(document, vehicles);
  return true;
}
