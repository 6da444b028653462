// Loading and saving documents: the encoding of the file's bytes, the error
// table.
#include "baselib/xml/XmlDocument.h"

#include "baselib/xml/XmlFileAccess.h"
#include "platform/Settings.h"
#include "platform/Text.h"

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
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

// The text of a file's bytes. UTF-8 is recognised by its mark EF BB BF,
// which is dropped. UTF-16 is recognised by its first two bytes when the
// length is even and each of them is 0, 254 or 255: swapped to
// little-endian when they read as a big-endian mark or as a zero byte next
// to a unit above 127, and a mark of two bytes of 254 or 255 is dropped.
// Everything else is narrow text. Each text ends at its first zero, as the
// parser reads it.
std::u16string DecodeFileText(const unsigned char* bytes, size_t size) {
  if (size >= sizeof kUtf8Mark && bytes[0] == kUtf8Mark[0] && bytes[1] == kUtf8Mark[1] &&
      bytes[2] == kUtf8Mark[2]) {
    size_t length = sizeof kUtf8Mark;
    while (length < size && bytes[length] != 0) ++length;
    return platform::Utf8ToUtf16(std::string_view(
        reinterpret_cast<const char*>(bytes) + sizeof kUtf8Mark, length - sizeof kUtf8Mark));
  }
  const auto markByte = [](unsigned char b) { return b == 0 || b > 253; };
  if (size >= 2 && size % 2 == 0 && markByte(bytes[0]) && markByte(bytes[1])) {
    const unsigned first = bytes[0] | (unsigned{bytes[1]} << 8);
    const bool swap = first == 0xFFFE || ((bytes[0] == 0 || bytes[1] == 0) && first > 127);
    size_t start = (bytes[0] >= 254 && bytes[1] >= 254) ? 2 : 0;
    std::u16string text;
    text.reserve((size - start) / 2);
    for (size_t i = start; i < size; i += 2) {
      const unsigned lo = swap ? bytes[i + 1] : bytes[i];
      const unsigned hi = swap ? bytes[i] : bytes[i + 1];
      const auto unit = static_cast<char16_t>(lo | (hi << 8));
      if (unit == 0) break;
      text.push_back(unit);
    }
    return text;
  }
  size_t length = 0;
  while (length < size && bytes[length] != 0) ++length;
  return platform::Windows1252ToUtf16(
      std::string_view(reinterpret_cast<const char*>(bytes), length));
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
  Clear();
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
  std::u16string text = DecodeFileText(bytes.data(), bytes.size());
  // The bytes are not needed once they are text: they go before the tree
  // is built.
  std::vector<unsigned char>().swap(bytes);
  Parse(text.data(), this);
  return !Error();
}

bool XmlDocument::LoadBytes(const void* data, size_t size) {
  Clear();
  if (size == 0) return false;
  if (size > MaxFileBytes()) {
    SetError(kErrorOutOfMemory);
    return false;
  }
  std::u16string text = DecodeFileText(static_cast<const unsigned char*>(data), size);
  Parse(text.data(), this);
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
