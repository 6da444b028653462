/*
 * Collects the attributes of an XML node as copied name and value strings, in reading order, for
 * later lookup by name or index, and keeps a flag against entering the same define twice.
 */
#include "Gui/element/UIDefine.h"

#include "baselib/console/BLConsole.h"

UIDefine::~UIDefine() {
  m_attributes.clear();
}

bool UIDefine::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  // The node's own id is accepted but left out of the list; an "id" on a nested node is stored
  // like the rest.
  if (path.GetDepth() == 0 && BLWcsICmp(name, u"id") == 0) return true;
  m_attributes.emplace_back(BLWString(name), BLWString(value));
  return true;
}

const char* UIDefine::GetClassName() const {
  return "UIDefine";
}
bool UIDefine::IsDefine() const {
  return true;
}
UIDefine* UIDefine::AsDefine() {
  return this;
}
const UIDefine* UIDefine::AsDefine() const {
  return this;
}

void UIDefine::Clear() {
  m_attributes.clear();
  UIBase::Clear();
}

const char16_t* UIDefine::GetAttributeValue(const char16_t* name) const {
  // Names compare without case, and the first one stored wins if a name occurs twice.
  for (const auto& pair : m_attributes)
    if (BLWcsICmp(pair.first.GetText(), name) == 0) return pair.second.GetText();
  return nullptr;
}

bool UIDefine::GetAttributePair(int index, const char16_t** name, const char16_t** value) const {
  if (index < 0 || index >= GetNumAttributes()) return false;
  const auto& pair = m_attributes[static_cast<size_t>(index)];
  *name = pair.first.GetText();
  *value = pair.second.GetText();
  return true;
}

bool UIDefine::Enter() {
  // Still being in use here means the define was reached again from within itself; refusing breaks
  // the endless recursion.
  if (m_inUse) {
    BLGetConsole()->PrintLog("?Recursive %s '%s' detected\n", GetClassName(), GetId());
    return false;
  }
  m_inUse = true;
  return true;
}
