// Reading "txmod.info" with the game's XML document model, so that the
// installer shows a mod under the name the game reads from the same file:
// narrow text is Windows-1252, UTF-16 is recognised by its mark, element and
// attribute names match without regard to case.
#include "addonpack/ModList.h"

#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "platform/Text.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace addonpack {
namespace {

constexpr size_t kMaxAttributeBytes = 65535;
// An info file is a few lines; anything larger is not taken for one.
constexpr size_t kMaxInfoFileBytes = 16u << 20;

constexpr unsigned char kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};

std::string AttributeText(const XmlElement& mod, const char* name) {
  const char16_t* value = mod.Attribute(name);
  if (!value) return {};
  std::string text = platform::Utf16ToWindows1252(value);
  if (text.size() > kMaxAttributeBytes) text.resize(kMaxAttributeBytes);
  return text;
}

// Text editors often save UTF-8 with its mark. The document model would read
// the mark as three characters before the first element and find no element,
// so such a file goes to the model as the UTF-16 it stands for.
bool LoadInfoBytes(const unsigned char* bytes, size_t size, XmlDocument* document) {
  if (size < sizeof kUtf8Mark || std::memcmp(bytes, kUtf8Mark, sizeof kUtf8Mark) != 0) {
    return document->LoadBytes(bytes, size);
  }
  const std::u16string text = platform::Utf8ToUtf16(std::string_view(
      reinterpret_cast<const char*>(bytes) + sizeof kUtf8Mark, size - sizeof kUtf8Mark));
  std::vector<unsigned char> utf16 = {0xFF, 0xFE};
  utf16.reserve(2 + 2 * text.size());
  for (char16_t unit : text) {
    utf16.push_back(static_cast<unsigned char>(unit & 0xFF));
    utf16.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return document->LoadBytes(utf16.data(), utf16.size());
}

bool ParseModInfoBytes(const unsigned char* bytes, size_t size, ModDescription* description) {
  *description = ModDescription();
  XmlDocument document;
  if (!LoadInfoBytes(bytes, size, &document)) return false;
  const XmlElement* first = document.FirstChildElement();
  if (!first) return false;
  if (const XmlElement* mod = first->FirstChildElement("mod")) {
    description->name = AttributeText(*mod, "name");
    description->author = AttributeText(*mod, "author");
    description->comment = AttributeText(*mod, "comment");
  }
  return true;
}

}  // namespace

bool ParseModInfoText(const std::string& xml, ModDescription* description) {
  return ParseModInfoBytes(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(),
                           description);
}

bool ReadModInfo(ModInfo* mod) {
  if (!mod) return false;
  std::vector<unsigned char> bytes;
  if (XmlGetFileAccess().ReadFile(mod->infoFilePath.c_str(), kMaxInfoFileBytes, &bytes) !=
      XmlFileAccess::ReadResult::kRead) {
    mod->description = ModDescription();
    return false;
  }
  return ParseModInfoBytes(bytes.data(), bytes.size(), &mod->description);
}

}  // namespace addonpack
