/*
 * Splits a line at spaces and commas outside double quotes into arguments read by index.
 */
#include "baselib/text/BLArgList.h"

#include <string>

BLArgList::BLArgList(const BLString& line) {
  std::string current;
  bool quoted = false;
  auto finish = [this, &current] {
    // Runs of separators make no empty arguments.
    if (current.empty()) return;
    m_args.emplace_back(current.c_str());
    current.clear();
  };
  for (const char* c = line.GetText(); *c != 0; ++c) {
    // Quotes stay in the argument: a "b c",d gives a, "b c" and d.
    if (*c == '"') quoted = !quoted;
    if (!quoted && (*c == ' ' || *c == ',')) {
      finish();
    } else {
      current += *c;
    }
  }
  finish();
  m_count = static_cast<int>(m_args.size());
}

const BLString& BLArgList::GetArg(int i) const {
  // Made on first use, so that lists split during static construction find
  // it ready.
  static const BLString kError("Error");
  if (i < 0 || i >= m_count) return kError;
  return m_args[static_cast<size_t>(i)];
}

void BLArgList::ClearArg(int i) {
  // Only the text goes; the count and the other indexes stay.
  if (i >= 0 && i < m_count) m_args[static_cast<size_t>(i)] = "";
}
