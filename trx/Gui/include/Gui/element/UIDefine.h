// UIDefine: a named set of attributes (tag "Define") that elements apply to
// themselves with "call". Every attribute but "id" is kept in document
// order, "call" too, unchecked; a define has no child nodes.
#pragma once

#include <utility>
#include <vector>

#include "Gui/element/UIBase.h"
#include "baselib/text/BLWString.h"

class UIDefine : public UIBase {
 public:
  UIDefine() = default;
  ~UIDefine() override;

  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  const char* GetClassName() const override;
  bool IsDefine() const override;
  UIDefine* AsDefine() override;
  const UIDefine* AsDefine() const override;
  // Deletes every pair, then the base's.
  void Clear() override;

  // The first value of that name (without case), or null.
  const char16_t* GetAttributeValue(const char16_t* name) const;
  // False when index is outside the pairs.
  bool GetAttributePair(int index, const char16_t** name, const char16_t** value) const;
  int GetNumAttributes() const { return static_cast<int>(m_attributes.size()); }
  // The recursion guard of an expansion: false with "?Recursive %s '%s'
  // detected" while the define is already being applied.
  bool Enter();
  void Leave() { m_inUse = false; }

 private:
  std::vector<std::pair<BLWString, BLWString>> m_attributes;
  bool m_inUse = false;
};
