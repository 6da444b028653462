// VStringTokenizer: cuts its own copy of a text at delimiter characters into
// tokens, read with the list operations (GetLength, Get). The number of tokens
// is always the number of delimiters in the text plus one: empty tokens
// between adjacent delimiters or at either end are kept, and an empty text
// gives one empty token. Tokens point into the tokenizer's buffer and live as
// long as the tokenizer.
#pragma once

#include "ostbase71/Oadt/VPList.h"

class OSTBASE_API VStringTokenizer : public VPList {
 public:
  // text must not be null; a null delimiter set cuts nothing.
  VStringTokenizer(const char* text, const char* delimiters);
  VStringTokenizer(const VStringTokenizer& other);
  VStringTokenizer& operator=(const VStringTokenizer& other);
  ~VStringTokenizer() override;

  const char* Get(int index) const { return static_cast<const char*>(m_pArray[index]); }

 private:
  void CopyFrom(const VStringTokenizer& other);

  char* m_pBuffer;
};
