/*
 * Loads a style sheet from the XML file named by an element's "file" attribute and parses that
 * file's root into this container. The sheet needs a "version" attribute equal to kVersion:
 * ProcessAttribute rejects a different number, and SetDefaults rejects a sheet that had none.
 * ReadName can run ahead of ParseWithId, so the resolved name is available for comparison before
 * the file is opened.
 */
#include "Gui/element/UIStyleSheet.h"

#include <filesystem>
#include <string>

#include "Gui/element/UIDefine.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"

UIStyleSheet::~UIStyleSheet() = default;

BLString UIStyleSheet::ResolveName(const char* file) {
  // Two spellings of one file ("UI/a.xml", "ui\\A.XML", "UI/./a.xml") must
  // compare equal, or two sheets could include each other for ever: the
  // host path as the file system resolves it, else the name with one kind
  // of separator. Names then compare without case.
  BLString resolved = BLFileSystem::GetInstance()->TransformFilename(file);
  if (resolved.Length() == 0) resolved = file;
  // Has to come before the normalising step, since a backslash is an ordinary character in paths
  // on some platforms. "UI\.\a.xml" first becomes "UI/./a.xml" and then "UI/a.xml".
  resolved.Replace('\\', '/');
  std::string normal =
      std::filesystem::path(resolved.GetText()).lexically_normal().generic_string();
  return BLString(normal.c_str());
}

bool UIStyleSheet::ReadName(const XmlElement* element) {
  const char16_t* file = element->Attribute("file");
  if (file == nullptr) {
    BLGetConsole()->PrintLog("?UIStyleSheet: Missing attribute 'file'\n");
    return false;
  }
  m_fileName = BLWString(file).ToNarrow();
  m_resolvedName = ResolveName(m_fileName);
  return true;
}

bool UIStyleSheet::ParseWithId(const XmlElement* element) {
  // Reads the name unless an earlier ReadName already stored one.
  if (m_fileName.Length() == 0 && !ReadName(element)) return false;
  // The id is made from the file name, so log lines that print an id show which sheet they
  // concern.
  SetId(BLString("<stylesheet '%s'>", m_fileName));
  XmlDocument document;
  if (!document.LoadFile(m_fileName.GetText())) {
    BLGetConsole()->PrintLog("?UIStyleSheet: Could not load '%s'\n", m_fileName);
    return false;
  }
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr || BLWcsICmp(root->Value().C_Str(), u"stylesheet") != 0) {
    BLGetConsole()->PrintLog("?UIStyleSheet(%s): First XML element is not 'stylesheet'\n",
                             m_fileName);
    return false;
  }
  // Starts a new path at depth 0, so the attributes of the file's root count as the sheet's own.
  // The document is destroyed on return, so nothing parsed may keep pointers into it.
  NodePath path;
  return Parse(path, root);
}

bool UIStyleSheet::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  // Looks at the root alone; a "version" on a nested node passes to the container like other
  // attributes.
  if (path.GetDepth() == 0 && BLWcsICmp(name, u"version") == 0) {
    m_version = ParseInt(value);
    if (m_version != kVersion) {
      BLGetConsole()->PrintLog("?UIStyleSheet(%s): Wrong version '%S', expected %d\n", m_fileName,
                               value, kVersion);
      return false;
    }
    return true;
  }
  return UIContainer::ProcessAttribute(path, name, value);
}

const char* UIStyleSheet::GetClassName() const {
  return "UIStyleSheet";
}
bool UIStyleSheet::IsStyleSheet() const {
  return true;
}
UIStyleSheet* UIStyleSheet::AsStyleSheet() {
  return this;
}
const UIStyleSheet* UIStyleSheet::AsStyleSheet() const {
  return this;
}

bool UIStyleSheet::SetDefaults() {
  // Still negative means that no version was read.
  if (m_version < 0) {
    BLGetConsole()->PrintLog("?UIStyleSheet(%s): No version defined\n", m_fileName);
    return false;
  }
  return UIContainer::SetDefaults();
}

// Makes both types available by name in the class registry that CreateElement searches, so it has
// to run before either is created that way.
void UIRegisterBaseElementTypes() {
  BLRegisterClass<UIDefine>("UIDefine");
  BLRegisterClass<UIStyleSheet>("UIStyleSheet");
}
