// BLArgList: a line split into arguments, as console commands and the
// program's command line are read. Spaces and commas outside double quotes
// separate; runs of them make no empty arguments; quotes stay in the
// arguments they belong to, and a closing quote followed directly by other
// characters continues the same argument. Tabs are ordinary characters.
#pragma once

#include "baselib/text/BLString.h"

#include <vector>

class BLArgList {
 public:
  explicit BLArgList(const BLString& line);

  int GetCount() const { return m_count; }
  // The i-th argument (0-based), or the shared text "Error" when i is
  // negative or not below the count. The reference lives as long as the list.
  const BLString& GetArg(int i) const;
  // Empties the i-th argument when there is one.
  void ClearArg(int i);

 private:
  int m_count = 0;
  std::vector<BLString> m_args;
};
