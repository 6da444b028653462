// Fuzzes the game base library's XML reader with arbitrary file bytes
// (narrow text, UTF-16 in either byte order), as data files and mods hand
// it.
//
// Every input must load without a fault. A document that loads without an
// error is printed as a saved file would be and read again: that must load
// without an error too, and from then on printing and reading give the same
// text (the first pass may still fold white space and references).
#include "baselib/core/BLLogFile.h"
#include "baselib/xml/XmlDocument.h"
#include "platform/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The saved form: UTF-16 little-endian with its mark.
std::string SavedBytes(const XmlDocument& document) {
  XmlString text;
  document.Print(text, 0);
  std::string bytes = "\xFF\xFE";
  for (int i = 0; i < text.Length(); ++i) {
    bytes.push_back(static_cast<char>(text[i] & 0xFF));
    bytes.push_back(static_cast<char>(text[i] >> 8));
  }
  return bytes;
}

}  // namespace

// The log file has no path: lines the library logs about an input would
// otherwise pile up in the folder the fuzzer runs in.
//
// The saved layout indents every level by four spaces, so a document's saved
// form grows with the square of its depth: a lower depth limit than the
// game's keeps each run short, and deep inputs still reach the refusal.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  platform::SetSetting(XmlDocument::kMaxDepthSetting, "512");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XmlDocument document;
  const bool loaded = document.LoadBytes(data, size);
  Check(loaded == !document.Error() || size == 0);
  XmlString streamed;
  document.StreamOut(streamed);
  if (!loaded) return 0;

  const std::string first = SavedBytes(document);
  XmlDocument second;
  if (first.size() == 2) return 0;  // nothing to save: only the mark
  Check(second.LoadBytes(first.data(), first.size()));
  const std::string secondBytes = SavedBytes(second);
  XmlDocument third;
  Check(third.LoadBytes(secondBytes.data(), secondBytes.size()));
  Check(SavedBytes(third) == secondBytes);

  XmlNode* copy = document.Clone();
  Check(copy != nullptr);
  delete copy;
  return 0;
}
