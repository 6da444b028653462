/*
 * Keeps the highscore list in m_entries and moves it to and from an XML save file. Load finds the
 * file and hands its root element to ReadEntries, while Save builds a new document through
 * WriteEntries. Add is where the list is sorted, cut to kMaxEntries and ranked. IsHighscore relies
 * on that order, because it compares a score with the last entry only.
 */
#include "Game/campaign/EHighscoreTable.h"

#include "Game/game/Game.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "world/scene/ESaveGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A decimal int attribute as a whole: digits with an optional sign and
// nothing else.
bool ParseInt(const char16_t* text, int* value) {
  if (text == nullptr) return false;
  const BLString narrow = BLWString(text).ToNarrow();
  const char* begin = narrow.GetText();
  // strtol would turn an empty text into 0 and stop at its end, so without this test a blank
  // attribute would pass as a score of 0.
  if (*begin == '\0') return false;
  char* end = nullptr;
  const long parsed = std::strtol(begin, &end, 10);
  if (*end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// "%x:%x": the high and the low half of the file time.
bool ParseDate(const char16_t* text, uint64_t* date) {
  if (text == nullptr) return false;
  const BLString narrow = BLWString(text).ToNarrow();
  unsigned int high = 0, low = 0;
  char rest = 0;
  // The %c catches trailing text: "1:2" converts two fields and is accepted as 0x100000002, while
  // "1:2x" converts three and is refused.
  if (std::sscanf(narrow.GetText(), "%x:%x%c", &high, &low, &rest) != 2) return false;
  *date = (static_cast<uint64_t>(high) << 32) | low;
  return true;
}

}  // namespace

void EHighscoreTable::Load() {
  m_entries.clear();
  const BLString file = GameOwnSaveFile(kFile);
  if (file.Length() == 0) return;
  XmlDocument document;
  if (!document.LoadFile(file)) return;
  if (const XmlElement* root = document.FirstChildElement()) ReadEntries(*root);
}

// Reading stops at the first missing or malformed entry and keeps those before it. Nothing is
// sorted here, so the file has to list the entries best first.
void EHighscoreTable::ReadEntries(const XmlElement& root) {
  m_entries.clear();
  for (int i = 0; i < kMaxEntries; ++i) {
    const XmlElement* element = root.FirstChildElement(BLString("entry%02d", i).GetText());
    if (element == nullptr) break;
    EHighscoreEntry entry;
    const char16_t* name = element->Attribute("name");
    if (name == nullptr || !ParseInt(element->Attribute("score"), &entry.score) ||
        !ParseInt(element->Attribute("playtime"), &entry.playTimeSec) ||
        !ParseDate(element->Attribute("date"), &entry.date))
      break;
    entry.name = BLWString(name);
    // The rank comes from the position, so entry00 gets rank 1; WriteEntries stores no rank.
    entry.rank = i + 1;
    m_entries.push_back(entry);
  }
}

void EHighscoreTable::WriteEntries(XmlElement* root) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const EHighscoreEntry& entry = m_entries[i];
    auto* element = static_cast<XmlElement*>(
        root->AppendChild(new XmlElement(BLString("entry%02d", static_cast<int>(i)).GetText())));
    element->SetAttribute("score", entry.score);
    element->SetAttribute("name", entry.name.GetText());
    element->SetAttribute("playtime", entry.playTimeSec);
    // Both halves are padded to eight hex digits, so 0x100000002 is written as
    // "00000001:00000002", the form ParseDate reads.
    const BLString date("%08x:%08x", static_cast<unsigned int>(entry.date >> 32),
                        static_cast<unsigned int>(entry.date & 0xffffffffu));
    element->SetAttribute("date", date.GetText());
  }
}

bool EHighscoreTable::Save() const {
  XmlDocument document;
  document.AppendChild(new XmlDeclaration("1.0", "", ""));
  WriteEntries(static_cast<XmlElement*>(document.AppendChild(new XmlElement("highscores"))));
  const BLString file = GameSaveFile(kFile);
  MakeSaveDeviceFolder(file);
  if (!document.SaveFile(file)) {
    BLGetConsole()->PrintLog("?Could not save the highscores to %s", file.GetText());
    return false;
  }
  return true;
}

// A full table needs a strictly higher score than its last entry, since an equal score with a
// later date would sort behind it and be cut off.
bool EHighscoreTable::IsHighscore(int score) const {
  return static_cast<int>(m_entries.size()) < kMaxEntries || score > m_entries.back().score;
}

// Returns the new entry's rank counted from 1, or 0 when it falls beyond kMaxEntries and is not
// kept. A null name is stored as an empty one.
int EHighscoreTable::Add(const char16_t* name, int score, int playTimeSec) {
  EHighscoreEntry entry;
  entry.name = BLWString(name != nullptr ? name : u"");
  entry.score = score;
  entry.playTimeSec = playTimeSec;
  entry.date = SaveGameTimeToFileTime(ESaveGameServices::Get()->GetLocalTime());
  m_entries.push_back(entry);
  const size_t added = m_entries.size() - 1;
  // Indices are sorted instead of the entries, so the new one can still be recognised by its old
  // index afterwards.
  std::vector<size_t> order(m_entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Higher scores first, equal scores by date, earlier first; entries equal
  // in both keep their order, so the new one comes after its equals.
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    const EHighscoreEntry& x = m_entries[a];
    const EHighscoreEntry& y = m_entries[b];
    return x.score != y.score ? x.score > y.score : x.date < y.date;
  });
  std::vector<EHighscoreEntry> sorted;
  int rank = 0;
  for (size_t i = 0; i < order.size() && static_cast<int>(i) < kMaxEntries; ++i) {
    sorted.push_back(m_entries[order[i]]);
    sorted.back().rank = static_cast<int>(i) + 1;
    if (order[i] == added) rank = static_cast<int>(i) + 1;
  }
  m_entries = std::move(sorted);
  return rank;
}

// The pointer leads into m_entries, so it must not be kept across Load, ReadEntries or Add.
const EHighscoreEntry* EHighscoreTable::GetEntry(int index) const {
  return index >= 0 && index < static_cast<int>(m_entries.size()) ? &m_entries[index] : nullptr;
}

BLString EHighscoreTable::FormatPlayTime(const EHighscoreEntry& entry) {
  const int seconds = std::max(0, entry.playTimeSec);
  if (seconds < 360) return BLString("%d:%02d", seconds / 60, seconds % 60);
  // 3725 seconds give 1, 62 % 60 = 2 and 5, shown as "1:02:05".
  return BLString("%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

BLString EHighscoreTable::FormatDate(const EHighscoreEntry& entry) {
  const ESaveGameTime time = SaveGameTimeFromFileTime(entry.date);
  return BLString("%d.%d.%d", time.day, time.month, time.year);
}
