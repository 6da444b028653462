// XTreeView: a tree of named nodes in rows of the normal font, a sign
// before every node with children, the selected row highlighted and a
// vertical scroll bar. A press on the sign opens or closes the branch, a
// press on a row selects it (XN_CHANGED, a = the node), a double click
// reports the node or none (XN_DBLCLICKED).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "xgui/controls/XScrollbar.h"
#include "xgui/core/XControl.h"

class XTreeNode {
 public:
  XTreeNode() = default;
  XTreeNode(const BLString& name, int32_t id) : m_name(name), m_id(id) {}
  XTreeNode(const XTreeNode&) = delete;
  XTreeNode& operator=(const XTreeNode&) = delete;
  // Deletes the children.
  virtual ~XTreeNode() = default;

  // Names compared ignoring case.
  virtual bool IsLess(const XTreeNode& other) const;
  virtual bool IsGreater(const XTreeNode& other) const;
  // Among the children in ascending order; after the equal names.
  virtual XTreeNode* AddChild(const BLString& name, int32_t id);
  // The node of that name in the subtree, taken out of the children when it
  // is a direct child (a deeper one stays in place); null when none.
  virtual XTreeNode* DetachByName(const BLString& name);
  // The descendant taken out of its parent's children, not deleted; null
  // when it is not below this node.
  virtual XTreeNode* Detach(XTreeNode* node);
  // This node, then its children's subtrees in order.
  virtual XTreeNode* FindById(int32_t id);
  virtual XTreeNode* FindByName(const BLString& name);
  virtual XTreeNode* FindNode(const XTreeNode* node);

  const BLString& GetName() const { return m_name; }
  int32_t GetId() const { return m_id; }
  bool IsExpanded() const { return m_expanded; }
  void SetExpanded(bool expanded) { m_expanded = expanded; }
  bool HasChildren() const { return !m_children.empty(); }
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  XTreeNode* GetChild(int index) const { return m_children[static_cast<size_t>(index)].get(); }
  float GetDrawnX() const { return m_drawnX; }

 private:
  friend class XTreeView;

  std::vector<std::unique_ptr<XTreeNode>> m_children;
  BLString m_name = "unnamed";
  int32_t m_id = 0;
  bool m_expanded = false;
  float m_drawnX = 0.0f;
};

class XTreeView : public XControl {
 public:
  static constexpr float kIndent = 16.0f;

  explicit XTreeView(const XRect& rect);
  ~XTreeView() override;

  // Client inset 4, then 14 less each way for the bars.
  void UpdateClientRect() override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  virtual void DrawNode(XTreeNode* node, float indent);
  // After the roots already there.
  virtual XTreeNode* AddRoot(const BLString& name, int32_t id);
  virtual XTreeNode* FindById(int32_t id);
  virtual XTreeNode* FindByName(const BLString& name);
  virtual XTreeNode* FindNode(const XTreeNode* node);
  // Deletes the node with its subtree; a selection inside it is cleared.
  virtual void RemoveNode(XTreeNode* node);
  // Deletes every node, clears the selection and zeroes both bars.
  virtual void Clear();

  // The node in that visible row, counted from 0 in drawing order.
  XTreeNode* GetNodeAtRow(int row);
  XTreeNode* GetSelected() const { return m_selected; }
  void SetSelected(XTreeNode* node) { m_selected = node; }
  XScrollbar& GetVerticalBar() { return m_vertical; }
  XScrollbar& GetHorizontalBar() { return m_horizontal; }
  int GetRootCount() const { return static_cast<int>(m_roots.size()); }
  XTreeNode* GetRoot(int index) const { return m_roots[static_cast<size_t>(index)].get(); }

 private:
  float RowHeight() const;

  std::vector<std::unique_ptr<XTreeNode>> m_roots;
  XScrollbar m_vertical;
  XScrollbar m_horizontal;
  float m_contentHeight = 0.0f;
  float m_runningY = 0.0f;
  XTreeNode* m_selected = nullptr;
};
