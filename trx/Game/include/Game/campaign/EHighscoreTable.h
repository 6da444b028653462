// EHighscoreTable: the ten best free-play challenge results (score, player
// name, play time, the local date and time of the entry), kept in
// "highscores.xml" in the save folder (the active mod's own "Save" folder,
// or the per-user save device while no mod is active).
//
// highscores.xml: <highscores><entry00 score name playtime date/>...
// </highscores>, the date the 64-bit file time as "%08x:%08x" (high, low).
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include <cstdint>
#include <vector>

class XmlElement;

struct EHighscoreEntry {
  int rank = 0;
  BLWString name;
  int score = 0;
  int playTimeSec = 0;
  uint64_t date = 0;
};

class EHighscoreTable {
 public:
  static constexpr int kMaxEntries = 10;
  static constexpr const char* kFile = "highscores.xml";

  // Empties the table and reads the file: "entry00", "entry01" ... until the
  // first one missing or damaged, at most ten.
  void Load();
  // Writes the file (temporary name, then renamed); false with its "?" line
  // when it could not be written.
  bool Save() const;
  // Reads and writes the entries of a document's root element.
  void ReadEntries(const XmlElement& root);
  void WriteEntries(XmlElement* root) const;

  // True below ten entries, or above the last entry's score.
  bool IsHighscore(int score) const;
  // Inserts the result dated now (the save games' local clock); its rank,
  // 0 when it fell off the table.
  int Add(const char16_t* name, int score, int playTimeSec);
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // Null outside the table.
  const EHighscoreEntry* GetEntry(int index) const;

  // "%d:%02d" below 360 s, "%d:%02d:%02d" from 360 s on.
  static BLString FormatPlayTime(const EHighscoreEntry& entry);
  // "%d.%d.%d" (day, month, year) of the entry's date.
  static BLString FormatDate(const EHighscoreEntry& entry);

 private:
  std::vector<EHighscoreEntry> m_entries;
};
