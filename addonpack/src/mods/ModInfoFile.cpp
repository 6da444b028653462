// Reading "txmod.info" with the game's XML document model, so that the
// installer shows a mod under the name the game reads from the same file:
// narrow text is Windows-1252, UTF-16 and UTF-8 are recognised by their
// marks, element and attribute names match without regard to case.
#include "addonpack/ModList.h"

#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "platform/Text.h"

#include <vector>

namespace addonpack {
namespace {

constexpr size_t kMaxAttributeBytes = 65535;
// An info file is a few lines; anything larger is not taken for one.
constexpr size_t kMaxInfoFileBytes = 16u << 20;

std::string AttributeText(const XmlElement& mod, const char* name) {
  const char16_t* value = mod.Attribute(name);
  if (!value) return {};
  std::string text = platform::Utf16ToWindows1252(value);
  if (text.size() > kMaxAttributeBytes) text.resize(kMaxAttributeBytes);
  return text;
}

bool ParseModInfoBytes(const unsigned char* bytes, size_t size, ModDescription* description) {
  *description = ModDescription();
  XmlDocument document;
  if (!document.LoadBytes(bytes, size)) return false;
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
