// Text helpers that the shader-effect readers and writers share.
#pragma once

#include "ostbase71/Oadt/VString.h"

#include <cstddef>

class IVFileOutStream;

namespace shadertext {

bool IsWhite(char c);  // blank, tab, CR or LF
// Cuts white space at both ends in place; returns the first kept character.
char* Trim(char* text);
// Integers and floats read like the C run-time's atoi and atof, whatever the
// process locale; results beyond the type's range are clamped.
int ReadInt(const char* text);
float ReadFloat(const char* text);
// Splits in place at every comma outside double quotes. Stores up to
// maxParts parts, returns the number found; an empty text gives 0 parts.
int SplitAtCommas(char* text, char** parts, int maxParts);
// The text between the first and the last double quote, in place; a text
// without two quotes is returned unchanged.
char* InsideQuotes(char* text);

// Collects formatted output for a stream and remembers whether every byte
// was taken.
class LineWriter {
 public:
  explicit LineWriter(IVFileOutStream* out) : m_pOut(out) {}
  void Write(const char* text, size_t length);
  void Write(const char* text);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool Ok() const { return m_bOk; }
  // Pushes what the stream still buffers and answers Ok, which turns false
  // when the stream says a write or flush failed: bytes it had taken may be
  // lost.
  bool Finish();
  // For writers of their own on the same stream.
  IVFileOutStream* Stream() const { return m_pOut; }
  void MarkFailed() { m_bOk = false; }

 private:
  IVFileOutStream* m_pOut;
  bool m_bOk = true;
  VString m_sLine;
};

}  // namespace shadertext
