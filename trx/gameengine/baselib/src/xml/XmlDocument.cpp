// Loading and saving documents: the encoding of the file's bytes, the error
// table.
#include "baselib/xml/XmlDocument.h"

#include "baselib/xml/XmlFileAccess.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "xml/XmlTreeReader.h"

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char16_t* kErrorTexts[] = {
    u"No error",
    u"Error",
    u"Failed to open file",
    u"Memory allocation failed.",
    u"Error parsing Element.",
    u"Failed to read Element name",
    u"Error reading Element value.",
    u"Error reading Attributes.",
    u"Error: empty tag.",
    u"Error reading end tag.",
    u"Error parsing Unknown.",
    u"Error parsing Comment.",
    u"Error parsing Declaration.",
    u"Error document empty.",
};

constexpr unsigned char kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};

// The setting key as a whole number of at least 1, at most max; fallback
// when it is missing or holds anything else.
long long PositiveSetting(const char* key, long long fallback, long long max) {
  const std::string text = platform::GetSetting(key, "");
  if (text.empty()) return fallback;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || value < 1) return fallback;
  return value < max ? value : max;
}

// A copy of the text to read, ending in a zero; null when memory runs out.
template <class Char>
std::unique_ptr<Char[]> TextBuffer(size_t numUnits) {
  return std::unique_ptr<Char[]>(new (std::nothrow) Char[numUnits + 1]);
}

// Reads a file's bytes into document. UTF-8 is recognised by its mark EF BB
// BF, which is dropped. UTF-16 is recognised by its first two bytes when the
// length is even and each of them is 0, 254 or 255: swapped to little-endian
// when they read as a big-endian mark or as a zero byte next to a unit above
// 127, and a mark of two bytes of 254 or 255 is dropped. Everything else is
// narrow text, which the reader decodes as it goes. Each text ends at its
// first zero, as the parser reads it. The reader gets a copy it may write
// to; only UTF-8 is converted first. owned, when given, holds the bytes,
// which are not needed once copied: they go before the tree is built.
void ReadFileText(XmlDocument* document, const unsigned char* bytes, size_t size,
                  std::vector<unsigned char>* owned) {
  const auto release = [owned] {
    if (owned != nullptr) std::vector<unsigned char>().swap(*owned);
  };
  if (size >= sizeof kUtf8Mark && bytes[0] == kUtf8Mark[0] && bytes[1] == kUtf8Mark[1] &&
      bytes[2] == kUtf8Mark[2]) {
    size_t length = sizeof kUtf8Mark;
    while (length < size && bytes[length] != 0) ++length;
    std::u16string text = platform::Utf8ToUtf16(std::string_view(
        reinterpret_cast<const char*>(bytes) + sizeof kUtf8Mark, length - sizeof kUtf8Mark));
    release();
    XmlTreeReader::ReadDocument(document, text.data());
    return;
  }
  const auto markByte = [](unsigned char b) { return b == 0 || b > 253; };
  if (size >= 2 && size % 2 == 0 && markByte(bytes[0]) && markByte(bytes[1])) {
    const unsigned first = bytes[0] | (unsigned{bytes[1]} << 8);
    const bool swap = first == 0xFFFE || ((bytes[0] == 0 || bytes[1] == 0) && first > 127);
    const size_t start = (bytes[0] >= 254 && bytes[1] >= 254) ? 2 : 0;
    const size_t numUnits = (size - start) / 2;
    std::unique_ptr<char16_t[]> text = TextBuffer<char16_t>(numUnits);
    if (text == nullptr) {
      document->SetError(XmlDocument::kErrorOutOfMemory);
      return;
    }
    // Units after a zero are copied too; the reader stops at the zero.
    const unsigned char* from = bytes + start;
    if (!swap && std::endian::native == std::endian::little) {
      std::memcpy(text.get(), from, 2 * numUnits);
    } else {
      for (size_t i = 0; i < numUnits; ++i) {
        const unsigned lo = swap ? from[2 * i + 1] : from[2 * i];
        const unsigned hi = swap ? from[2 * i] : from[2 * i + 1];
        text[i] = static_cast<char16_t>(lo | (hi << 8));
      }
    }
    text[numUnits] = 0;
    release();
    XmlTreeReader::ReadDocument(document, text.get());
    return;
  }
  std::unique_ptr<unsigned char[]> text = TextBuffer<unsigned char>(size);
  if (text == nullptr) {
    document->SetError(XmlDocument::kErrorOutOfMemory);
    return;
  }
  std::memcpy(text.get(), bytes, size);
  text[size] = 0;
  release();
  XmlTreeReader::ReadDocument(document, text.get());
}

std::string NarrowName(const XmlString& name) {
  return platform::Utf16ToWindows1252(name.C_Str());
}

}  // namespace

size_t XmlDocument::MaxFileBytes() {
  return static_cast<size_t>(
      PositiveSetting(kMaxFileBytesSetting, static_cast<long long>(kMaxFileBytes), LLONG_MAX));
}

int XmlDocument::MaxDepth() {
  return static_cast<int>(PositiveSetting(kMaxDepthSetting, kDefaultMaxDepth, INT_MAX - 1));
}

XmlDocument::~XmlDocument() {
  ClearAll();
  delete m_arena;
}

void XmlDocument::ClearAll() {
  if (m_arena != nullptr && m_readStamp != kNoStamp && m_readStamp == bl_xml::ArenaChanges()) {
    // Everything under the document is in the arena, as it was read: no
    // node owns anything else, so the tree goes with the arena, unwalked.
    m_firstChild = m_lastChild = nullptr;
  } else {
    Clear();
  }
  m_readStamp = kNoStamp;
  if (m_arena != nullptr) m_arena->Release();
}

void XmlDocument::SetError(int id) {
  if (id < 0 || id >= static_cast<int>(std::size(kErrorTexts))) id = kError;
  m_error = true;
  m_errorId = id;
  m_errorDesc = kErrorTexts[id];
}

bool XmlDocument::LoadFile() {
  return LoadFile(XmlString(Value()).C_Str());
}

bool XmlDocument::LoadFile(const char* fileName) {
  return LoadFile(XmlString(fileName).C_Str());
}

bool XmlDocument::LoadFile(const char16_t* fileName) {
  const XmlString name(fileName);
  ClearAll();
  m_value = name;
  const size_t maxBytes = MaxFileBytes();
  std::vector<unsigned char> bytes;
  switch (XmlGetFileAccess().ReadFile(NarrowName(name).c_str(), maxBytes, &bytes)) {
    case XmlFileAccess::ReadResult::kRead:
      break;
    case XmlFileAccess::ReadResult::kTooLarge:
      SetError(kErrorOutOfMemory);
      return false;
    case XmlFileAccess::ReadResult::kCannotOpen:
    case XmlFileAccess::ReadResult::kShortRead:
      SetError(kErrorOpeningFile);
      return false;
  }
  if (bytes.empty()) return false;
  // An access that answers more than it was allowed to read is refused too.
  if (bytes.size() > maxBytes) {
    SetError(kErrorOutOfMemory);
    return false;
  }
  ReadFileText(this, bytes.data(), bytes.size(), &bytes);
  return !Error();
}

bool XmlDocument::LoadBytes(const void* data, size_t size) {
  ClearAll();
  if (size == 0) return false;
  if (size > MaxFileBytes()) {
    SetError(kErrorOutOfMemory);
    return false;
  }
  ReadFileText(this, static_cast<const unsigned char*>(data), size, nullptr);
  return !Error();
}

bool XmlDocument::SaveFile() const {
  return SaveFile(XmlString(Value()).C_Str());
}

bool XmlDocument::SaveFile(const char* fileName) const {
  return SaveFile(XmlString(fileName).C_Str());
}

bool XmlDocument::SaveFile(const char16_t* fileName) const {
  // The mark and the printed text are the file: on a little-endian host the
  // text's units are the bytes to write, so the file is not copied again.
  XmlString text;
  text.Append(u'\uFEFF');
  Print(text, 0);
  if (text.Failed()) return false;
  const std::string path = NarrowName(XmlString(fileName));
  const size_t numBytes = 2 * static_cast<size_t>(text.Length());
  if constexpr (std::endian::native == std::endian::little) {
    return XmlGetFileAccess().WriteFile(path.c_str(), text.C_Str(), numBytes);
  } else {
    std::vector<unsigned char> bytes;
    bytes.reserve(numBytes);
    for (int i = 0; i < text.Length(); ++i) {
      bytes.push_back(static_cast<unsigned char>(text[i] & 0xFF));
      bytes.push_back(static_cast<unsigned char>(text[i] >> 8));
    }
    return XmlGetFileAccess().WriteFile(path.c_str(), bytes.data(), bytes.size());
  }
}
