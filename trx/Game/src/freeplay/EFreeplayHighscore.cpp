// The rules checksum and the highscore code of free play, with the guarded
// integer that holds the score.
//
// The tables, the start value and the checksum's seed below are this
// program's own; a server that checks the codes must use the same ones.
// They are obfuscation against casual editing of a published code, not
// protection: the program carries everything needed to forge one.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/GuardedInt.h"

#include "actions/base/ActionVars.h"
#include "baselib/console/BLBaseVars.h"
#include "environment/fire/FireVars.h"
#include "objects/core/EObjectVars.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// --- The program's own constants ---
constexpr uint32_t kChecksumSeed = 0x5D2A91C7u;
constexpr uint32_t kDigestMultiplier[16] = {
    0x3Bu, 0x65u, 0x1Fu, 0xA7u, 0x4Du, 0x91u, 0x2Fu, 0xD3u,
    0x17u, 0x8Bu, 0x59u, 0xC5u, 0x6Bu, 0x0Du, 0xB1u, 0x43u,
};
constexpr uint32_t kDigestMask[16] = {
    0x9Eu, 0x37u, 0x79u, 0xB9u, 0x7Fu, 0x4Au, 0x7Cu, 0x15u,
    0xF3u, 0x9Cu, 0xC1u, 0x2Eu, 0x58u, 0xD6u, 0x0Bu, 0x64u,
};
constexpr uint32_t kScrambleMultiplier[16] = {
    0x29u, 0x53u, 0x0Fu, 0x9Du, 0x71u, 0x3Du, 0xE5u, 0x87u,
    0x1Bu, 0xC9u, 0x47u, 0xABu, 0x35u, 0x7Bu, 0x13u, 0xEFu,
};
constexpr uint32_t kScrambleMask[16] = {
    0xA5u, 0x5Au, 0xC3u, 0x3Cu, 0x96u, 0x69u, 0x0Fu, 0xF0u,
    0x6Du, 0xB6u, 0xDBu, 0x24u, 0x92u, 0x49u, 0x7Eu, 0xE7u,
};
constexpr uint32_t kScrambleStart = 0x4Fu;
// GuardedInt's mask sequence (a plain LCG step; any odd factor serves).
constexpr uint32_t kGuardFactor = 0x2C9277B5u;
// The increment is odd and the factor is one more than a multiple of 4 (its low byte 0xB5 is 181,
// or 4 * 45 + 1), so the sequence passes through all 2^32 states before it repeats. Keep both
// properties when changing either number: the retry loop in GuardedInt::Set relies on getting a
// new mask on every pass.
constexpr uint32_t kGuardIncrement = 0xAC564B05u;

// One state serves all GuardedInt objects. Each pass of the loop in GuardedInt::Set advances it,
// so storing the same value twice in a row uses two different masks.
uint32_t g_guardState = 0x1234567u;

// The four groups of four multiply-and-XOR terms over the register: x
// starts at start, each group's sum is added and the result kept to a
// byte after each group.
uint32_t MixRegister(uint32_t start, const uint32_t (&reg)[16], const uint32_t (&multiplier)[16],
                     const uint32_t (&mask)[16]) {
  // The groups only add to x, so the result equals start plus all sixteen terms, modulo 256. Both
  // the digest and the scrambling use this with their own tables, and the result fits in one
  // register entry.
  uint32_t x = start;
  for (int group = 0; group < 4; ++group) {
    uint32_t sum = 0;
    for (int k = group * 4; k < group * 4 + 4; ++k) sum += multiplier[k] * (reg[k] ^ mask[k]);
    x = (x + sum) & 0xFFu;
  }
  return x;
}

// Index 0 holds the oldest entry and drops out, index 15 takes the newest. The digest is therefore
// read from the end of its register.
void ShiftIn(uint32_t (&reg)[16], uint32_t value) {
  for (int k = 0; k < 15; ++k) reg[k] = reg[k + 1];
  reg[15] = value;
}

// Mixes the exact bit pattern and not a rounded number, so two floats that print alike but differ
// in the last bit are mixed as different words, and so are 0.0 and -0.0.
void MixFloat(RandomGenerator& hash, float value) {
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof value, "a float is 32 bits");
  std::memcpy(&bits, &value, sizeof bits);
  hash.Mix(bits);
}

void MixInt(RandomGenerator& hash, int32_t value) {
  hash.Mix(static_cast<uint32_t>(value));
}

// The parameter block in its fixed order, as 32-bit words.
void AppendParameterBlock(const EFreeplayParameters& p, std::vector<uint32_t>& words) {
  auto addFloat = [&](float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    words.push_back(bits);
  };
  auto addInt = [&](int32_t value) { words.push_back(static_cast<uint32_t>(value)); };
  addInt(p.seed);
  addFloat(p.buyFactor);
  addFloat(p.sellFactor);
  addFloat(p.globalEventFrequencyFactor);
  addFloat(p.timeSpeedFactor);
  addInt(p.startBudget);
  addInt(p.maxBudget);
  addInt(p.earnings);
  addFloat(p.squadPriceGrowth);
  addFloat(p.challengeInitialEventFrequencyFactor);
  addFloat(p.challengeEventFrequencyGrowthPerMinute);
  addInt(p.challengeMaxBurningHouses);
  addInt(p.challengeMaxDeadPersons);
  addInt(p.challengeMaxInjuredPersons);
  const EFreeplayCleanup& c = p.cleanup;
  for (float value :
       {c.waitMin, c.waitMax, c.choppedTreeNoPeople, c.choppedTreeNoFire, c.killedPerson,
        c.deleteObject, c.deleteWreck, c.unburnObject, c.restoreSource, c.restoreDestination})
    addFloat(value);
  addInt(c.sliceableCarWaitMultiplier);
  for (float value :
       {p.initialEventFrequencyBoost, p.initialEventWaitDuration, p.initialScorePerMinute,
        p.innocentPersonWoundedPermanentPenalty, p.innocentPersonKilledPermanentPenalty,
        p.innocentVehicleShotPermanentPenalty})
    addFloat(value);
  for (const EFreeplayPenalty& penalty : p.penalties) {
    addFloat(penalty.basic);
    addFloat(penalty.perObject);
  }
  addFloat(p.contaminationRange);
  addFloat(p.trainCycle);
  for (int kind = 0; kind < kFPEventKinds; ++kind) {
    // Only the value slots in use go in, so an event without extra values adds one word (its
    // frequency) and RunningAmok adds seven. A new attribute in the event table therefore
    // lengthens the block and changes what the checksum is built from.
    addFloat(p.events[kind].averageFrequency);
    for (int v = 0; v < FreeplayEventValueCount(kind); ++v) addFloat(p.events[kind].values[v]);
  }
}

// Commas would add fields to the record and control characters have no
// place in it: both become "_" (the player name, and the language, which a
// configuration may set to any text).
std::string CleanField(const char* name) {
  // A null name becomes an empty field, so the record keeps its number of commas.
  std::string clean = name != nullptr ? name : "";
  for (char& c : clean) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters.
    // The cast keeps accented and multi-byte letters unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == ',' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  return clean;
}

// Writes the low half of the byte first, each half as a letter from a to p. For example 0x4F gives
// 15 and 4, written "pe". UnscrambleHighscoreCode reads the pairs in the same order.
void AppendByteLetters(std::string& out, uint32_t byte) {
  out.push_back(static_cast<char>('a' + (byte & 0x0Fu)));
  out.push_back(static_cast<char>('a' + ((byte >> 4) & 0x0Fu)));
}

}  // namespace

// --- GuardedInt ---

void GuardedInt::Set(int32_t value) {
  const auto plain = static_cast<uint32_t>(value);
  // A new mask each time; one that would leave the value readable at any
  // byte offset of the object is skipped.
  for (;;) {
    g_guardState = g_guardState * kGuardFactor + kGuardIncrement;
    const uint32_t mask = g_guardState ^ (g_guardState >> 15);
    m_mask = mask;
    m_masked = plain ^ mask;
    unsigned char bytes[sizeof *this];
    std::memcpy(bytes, this, sizeof bytes);
    bool visible = false;
    // Every offset is tested, not just the two members, because bytes of one member followed by
    // bytes of the other could also spell the value. A mask of 0 is caught here too, since
    // m_masked would then equal the value, as is a mask equal to the value itself.
    for (size_t offset = 0; offset + sizeof plain <= sizeof bytes; ++offset)
      visible = visible || std::memcmp(bytes + offset, &plain, sizeof plain) == 0;
    if (!visible) return;
  }
}

// XOR with the same mask undoes the one in Set, so m_masked and m_mask must only be changed
// together.
int32_t GuardedInt::Get() const {
  return static_cast<int32_t>(m_masked ^ m_mask);
}

// --- The checksum and the code ---

uint32_t EFreeplay::ComputeRulesChecksum() const {
  // The fixed seed makes the result depend only on the values mixed in below. Their order, their
  // width and the choice of fields are all part of the checksum's definition, so changing any of
  // them can change the result for unchanged rules.
  RandomGenerator hash;
  hash.Seed(kChecksumSeed);
  MixInt(hash, m_reloads);
  std::vector<uint32_t> block;
  AppendParameterBlock(m_parameters, block);
  for (uint32_t word : block)
    for (int shift = 0; shift < 32; shift += 8) hash.Mix((word >> shift) & 0xFFu);
  // The zones are mixed as whole words, unlike the parameter block, which goes in byte by byte
  // with the low byte first. The two sound names of the weather are left out, so zones that differ
  // only in sound give the same checksum.
  for (const EFreeplayTimeZone& zone : m_parameters.timeZones) {
    MixInt(hash, zone.hour);
    MixInt(hash, zone.minute);
    for (float factor : {zone.pickPocketing, zone.runningAmok, zone.murderer, zone.shopLifting,
                         zone.vehicleTraffic, zone.personTraffic})
      MixFloat(hash, factor);
    MixFloat(hash, zone.weather.changeDuration);
    MixFloat(hash, zone.weather.fogIntensity);
    for (uint8_t byte : zone.weather.fogColor) hash.Mix(byte);
    MixFloat(hash, zone.weather.rainIntensity);
    MixFloat(hash, zone.weather.stormIntensity);
    MixFloat(hash, zone.weather.stormSpeed);
    MixFloat(hash, zone.weather.flashFrequencyFactor);
  }
  MixInt(hash, tx_firesteps.GetInt());
  MixInt(hash, tx_rf_use.GetInt());
  MixInt(hash, tx_rf_usestreets.GetInt());
  for (const BLConsoleVar* var :
       {&tx_sharpshooter_idletime, &tx_shooter_idletime, &tx_shooter_power, &tx_shooter_range,
        &tx_shooter_spread, &tx_tickspersecond})
    MixFloat(hash, var->m_floatValue);
  for (const auto& [prototype, count] : m_baseVehicles) {
    hash.MixString(prototype.GetText());
    MixInt(hash, count);
  }
  return hash.Next();
}

// Builds the record, puts four digest numbers before it and scrambles the whole text into letters.
// The result has two letters for the start byte and two for each character of the text.
BLString EFreeplay::MakeHighscoreCode(const char* playerName, int score) const {
  EFreeplayServices* services = EFreeplayServices::Get();
  const std::string name = CleanField(playerName);
  const std::string language = CleanField(s_language.GetString());
  // Keeping 24 bits limits the number to 16777215, so it prints as a positive decimal with %d.
  const uint32_t checksum = ComputeRulesChecksum() & 0xFFFFFFu;
  // The first call only measures the length and the second one writes. Both must keep the same
  // format and arguments, or the record is cut short or padded with zero bytes.
  const int needed = std::snprintf(nullptr, 0, "*1,%d,%d,%d,%d,%s,%s", m_score.Get(), score,
                                   static_cast<int>(checksum), services->GetInterfaceStepMs(),
                                   language.c_str(), name.c_str());
  std::string record(static_cast<size_t>(std::max(0, needed)) + 1, '\0');
  std::snprintf(record.data(), record.size(), "*1,%d,%d,%d,%d,%s,%s", m_score.Get(), score,
                static_cast<int>(checksum), services->GetInterfaceStepMs(), language.c_str(),
                name.c_str());
  record.resize(record.size() - 1);

  // Each character of the record is the start value of one mixing step, and the result is shifted
  // into the register that the next step reads. An early character thus influences the later
  // entries.
  uint32_t digest[16] = {};
  for (unsigned char c : record)
    ShiftIn(digest, MixRegister(c, digest, kDigestMultiplier, kDigestMask));
  // The newest four entries are printed, the last one first. Each is at most 255, so the text
  // needs no more than 15 characters and the terminator.
  char digestText[48];
  std::snprintf(digestText, sizeof digestText, "%d,%d,%d,%d", static_cast<int>(digest[15]),
                static_cast<int>(digest[14]), static_cast<int>(digest[13]),
                static_cast<int>(digest[12]));
  const std::string text = std::string(digestText) + "," + record;

  RandomGenerator start;
  start.Seed(services->GetSystemTicks());
  // The start byte comes from the system ticks, so the same score can give different codes at
  // different times. It is written unscrambled as the first two letters because the reader needs
  // it to begin.
  const uint32_t r = start.Next() & 0xFFu;
  std::string out;
  out.reserve(2 + text.size() * 2);
  AppendByteLetters(out, r);
  // The start byte fills only entry 0, which the first shift drops. After that it lives on through
  // previous.
  uint32_t reg[16] = {r};
  uint32_t previous = r;
  for (char ch : text) {
    // The sign extension of characters from 0x80 up never reaches the output, because both uses of
    // c below are cut to a byte.
    const auto c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(ch)));
    // x depends only on the register as earlier characters left it, so the reader can compute it
    // before it knows the current one. If x is 0x4F and the character is "1" (0x31), the byte
    // written is 0x7E, or "oh", and 0x7E ^ 0x4F gives 0x31 back.
    const uint32_t x = MixRegister(kScrambleStart, reg, kScrambleMultiplier, kScrambleMask);
    AppendByteLetters(out, (c ^ x) & 0xFFu);
    const uint32_t next = (x + c + previous) & 0xFFu;
    ShiftIn(reg, next);
    previous = next;
  }
  return BLString(out.c_str());
}

// Runs the steps of MakeHighscoreCode backwards and returns the digest numbers, a comma and the
// record as one text. A null code, an odd length or a letter outside a to p gives an empty string,
// and so does a code holding only the start byte. The digest is not compared with the record here.
BLString EFreeplay::UnscrambleHighscoreCode(const char* code) {
  std::string text;
  const size_t length = code != nullptr ? std::strlen(code) : 0;
  if (length < 2 || length % 2 != 0) return BLString();
  auto byteAt = [&](size_t i, uint32_t& byte) {
    const int low = code[i] - 'a', high = code[i + 1] - 'a';
    if (low < 0 || low > 15 || high < 0 || high > 15) return false;
    byte = static_cast<uint32_t>(low | (high << 4));
    return true;
  };
  uint32_t r = 0;
  if (!byteAt(0, r)) return BLString();
  uint32_t reg[16] = {r};
  uint32_t previous = r;
  for (size_t i = 2; i < length; i += 2) {
    uint32_t byte = 0;
    if (!byteAt(i, byte)) return BLString();
    const uint32_t x = MixRegister(kScrambleStart, reg, kScrambleMultiplier, kScrambleMask);
    const auto ch = static_cast<signed char>(static_cast<uint8_t>(byte ^ x));
    const auto c = static_cast<uint32_t>(static_cast<int32_t>(ch));
    text.push_back(static_cast<char>(ch));
    // Must stay the same formula as in MakeHighscoreCode, fed with the recovered character. One
    // wrong character would upset the register for those after it.
    const uint32_t next = (x + c + previous) & 0xFFu;
    ShiftIn(reg, next);
    previous = next;
  }
  return BLString(text.c_str());
}
