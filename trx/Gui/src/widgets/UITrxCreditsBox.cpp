/*
 * Fills a container with the lines of a credits text file, one static text per line that isn't
 * empty. Loading the layout collects the file name and a template element with the line height.
 * SetDefaults must come after that: it reads the file, splits it into lines and builds each text
 * from the template.
 */
#include "Gui/widgets/UITrxCreditsBox.h"

#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIElementServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"

bool UITrxCreditsBox::ProcessAttribute(NodePath& path, const char16_t* name,
                                       const char16_t* value) {
  if (path.GetDepth() == 0 && BLWcsICmp(name, u"creditsfile") == 0) {
    m_creditsFile = BLWString(value).ToNarrow();
    return true;
  }
  return UIContainer::ProcessAttribute(path, name, value);
}

bool UITrxCreditsBox::ProcessSubElement(NodePath& path, const XmlElement* node) {
  if (path.GetDepth() != 0 || BLWcsICmp(node->Value().C_Str(), u"texttemplate") != 0)
    return UIContainer::ProcessSubElement(path, node);
  const char16_t* height = node->Attribute("height");
  if (height == nullptr) {
    BLGetConsole()->PrintLog(
        "?UITrxCreditsBox::ProcessSubElement(): missing attribute 'height' for tag "
        "'texttemplate'\n");
    return false;
  }
  float lineHeight = ParseFloat(height);
  // Written as a negated test so that NaN is refused too.
  if (!(lineHeight >= 1)) {
    BLGetConsole()->PrintLog("?UITrxCreditsBox::ProcessSubElement(): invalid text height '%S'\n",
                             height);
    return false;
  }
  // Only a pointer to the layout's node is kept, not a copy. SetDefaults clears it so that it
  // isn't used after loading.
  m_template = node;
  m_lineHeight = lineHeight;
  return true;
}

const char* UITrxCreditsBox::GetClassName() const {
  return "UITrxCreditsBox";
}

std::vector<std::u16string> UITrxCreditsBox::SplitLines(const unsigned char* bytes, size_t size) {
  std::vector<std::u16string> lines;
  std::u16string line;
  bool pending = false;
  // Two bytes make one character, and an odd byte at the end is ignored.
  for (size_t i = 0; i + 1 < size; i += 2) {
    // The low byte comes first: 0x41 0x00 gives 0x0041, "A".
    const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    // Dropping the carriage return makes a CR LF pair end one line, not two. The byte order mark
    // is no text either.
    if (c == 13 || c == 0xFEFF) continue;
    if (c == 10 || c == 0) {
      lines.push_back(line);
      line.clear();
      pending = false;
      continue;
    }
    // Tested before adding, so an overlong line is split only when another character follows. A
    // line of exactly the maximum length gets no empty line after it.
    if (line.size() == static_cast<size_t>(kMaxLineLength)) {
      lines.push_back(line);
      line.clear();
    }
    line += c;
    pending = true;
  }
  // Keeps a last line that has no line break; a file that ends with one gets no extra empty line.
  if (pending) lines.push_back(line);
  return lines;
}

bool UITrxCreditsBox::BuildLines(const std::vector<std::u16string>& lines) {
  float y = 0;
  for (const std::u16string& line : lines) {
    if (!line.empty()) {
      auto* text = UICreateElement<UIStaticText>();
      if (text == nullptr || !AddLoadedChild(text, m_template)) return false;
      text->SetText(line.c_str());
      text->SetPosY(y);
    }
    // Empty lines create no element but still take up their height, which keeps the gaps between
    // blocks.
    y += m_lineHeight;
  }
  m_totalHeight = y;
  return true;
}

bool UITrxCreditsBox::SetDefaults() {
  // Taken out of the member first, so that no early return leaves the pointer behind. It is set
  // again only while BuildLines needs it.
  const XmlElement* templ = m_template;
  m_template = nullptr;
  if (templ == nullptr) {
    BLGetConsole()->PrintLog("?UITrxCreditsBox::SetDefaults(): element 'texttemplate' missing\n");
    return false;
  }
  if (m_creditsFile.Length() == 0) {
    BLGetConsole()->PrintLog("?UITrxCreditsBox::SetDefaults(): attribute 'creditsfile' missing\n");
    return false;
  }
  BLFileSystem* files = BLFileSystem::GetInstance();
  BLFile* file = files->Open(m_creditsFile, BLFM_READ);
  std::vector<unsigned char> bytes;
  // The size is checked before the cast to size_t, where a negative one would become huge, and
  // before memory is set aside for it.
  bool read = file != nullptr && file->GetSize() >= 0 && file->GetSize() <= kMaxFileBytes;
  if (read) {
    bytes.resize(static_cast<size_t>(file->GetSize()));
    // A short read counts as failure. An empty file needs no read and gives a box without lines.
    read = bytes.empty() || file->Read(bytes.data(), static_cast<int>(bytes.size())) ==
                                static_cast<int>(bytes.size());
  }
  files->Close(file);
  if (!read) {
    BLGetConsole()->PrintLog("?UITrxCreditsBox: could not open '%s'\n", m_creditsFile);
    return false;
  }
  m_template = templ;
  bool built = BuildLines(SplitLines(bytes.data(), bytes.size()));
  m_template = nullptr;
  return built;
}
