// Arbitrary bytes as the highscore file: its entries read, a result equal to
// the last one added, written and read again. Whatever the bytes, the table
// keeps at most ten entries, falling in score after the addition, and what
// it writes reads back entry for entry.
#include "Game/campaign/EHighscoreTable.h"
#include "QuietConsole.h"
#include "baselib/xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void CheckEntries(const EHighscoreTable& table) {
  if (table.GetCount() > EHighscoreTable::kMaxEntries) std::abort();
  for (int i = 0; i < table.GetCount(); ++i) {
    const EHighscoreEntry* entry = table.GetEntry(i);
    if (entry == nullptr) std::abort();
    (void)EHighscoreTable::FormatPlayTime(*entry);
    (void)EHighscoreTable::FormatDate(*entry);
  }
  if (table.GetEntry(table.GetCount()) != nullptr || table.GetEntry(-1) != nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_files::QuietConsole console;
  BLSetConsole(&console);
  XmlDocument document;
  if (!document.LoadBytes(data, size)) return 0;
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return 0;
  EHighscoreTable table;
  table.ReadEntries(*root);
  CheckEntries(table);
  const int count = table.GetCount();
  const EHighscoreEntry* last = table.GetEntry(count - 1);
  const int rank = table.Add(u"fuzz", last != nullptr ? last->score : 0, 59);
  if (count < EHighscoreTable::kMaxEntries && rank == 0) std::abort();
  CheckEntries(table);
  for (int i = 1; i < table.GetCount(); ++i) {
    if (table.GetEntry(i)->score > table.GetEntry(i - 1)->score) std::abort();
  }
  XmlDocument written;
  auto* top = static_cast<XmlElement*>(written.AppendChild(new XmlElement("highscores")));
  table.WriteEntries(top);
  EHighscoreTable again;
  again.ReadEntries(*top);
  if (again.GetCount() != table.GetCount()) std::abort();
  for (int i = 0; i < table.GetCount(); ++i) {
    const EHighscoreEntry& a = *table.GetEntry(i);
    const EHighscoreEntry& b = *again.GetEntry(i);
    if (a.score != b.score || a.playTimeSec != b.playTimeSec || a.date != b.date) std::abort();
  }
  return 0;
}
