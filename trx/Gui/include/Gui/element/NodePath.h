// NodePath: the names of the XML nodes from an element's own node down to
// the sub-node being read. Depth 0 while the element's own attributes are
// read.
#pragma once

#include <vector>

#include "baselib/text/BLWString.h"

class NodePath {
 public:
  void Push(const char16_t* name) { m_names.emplace_back(name); }
  void Pop() {
    if (!m_names.empty()) m_names.pop_back();
  }
  int GetDepth() const { return static_cast<int>(m_names.size()); }
  // 0 is the outermost sub-node.
  const char16_t* Get(int index) const { return m_names[static_cast<size_t>(index)].GetText(); }
  const char16_t* GetLast() const { return m_names.empty() ? u"" : m_names.back().GetText(); }

 private:
  std::vector<BLWString> m_names;
};
