/*
 * Shows a scrollable tree of named nodes, where each node owns its children and the view owns the
 * roots. Drawing walks the expanded nodes from top to bottom, adding up their height in
 * m_runningY, and sets the scroll range from the total. A click is turned back into a row number,
 * and GetNodeAtRow repeats the same walk to find the node. Row height and visiting order must
 * therefore stay the same in both. Pointers handed to callers, and m_selected, are borrowed and
 * end with the node.
 */
#include "xgui/controls/XTreeView.h"

#include <strings.h>

#include <algorithm>

#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XSkin.h"

// Names are compared without regard to case, so "Abc" and "abc" are neither less nor greater than
// each other.
bool XTreeNode::IsLess(const XTreeNode& other) const {
  return strcasecmp(m_name.GetText(), other.m_name.GetText()) < 0;
}

bool XTreeNode::IsGreater(const XTreeNode& other) const {
  return strcasecmp(m_name.GetText(), other.m_name.GetText()) > 0;
}

XTreeNode* XTreeNode::AddChild(const BLString& name, int32_t id) {
  auto node = std::make_unique<XTreeNode>(name, id);
  // Inserting before the first greater sibling keeps the children sorted: "banana" goes between
  // "Apple" and "Cherry", and an equal name lands after the existing one.
  auto at = std::find_if(m_children.begin(), m_children.end(),
                         [&](const std::unique_ptr<XTreeNode>& c) { return c->IsGreater(*node); });
  return m_children.insert(at, std::move(node))->get();
}

XTreeNode* XTreeNode::DetachByName(const BLString& name) {
  XTreeNode* found = FindByName(name);
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() == found) {
      it->release();
      m_children.erase(it);
      break;
    }
  }
  return found;
}

// Searches below this node but does not test the node itself, so roots are handled by RemoveNode.
// The caller becomes the owner of the result.
XTreeNode* XTreeNode::Detach(XTreeNode* node) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() == node) {
      // Ownership is given up before the erase, which would otherwise delete the node.
      it->release();
      m_children.erase(it);
      return node;
    }
    if (XTreeNode* found = (*it)->Detach(node)) return found;
  }
  return nullptr;
}

// Checks the node before its children, so with duplicate ids the first one from the top wins.
XTreeNode* XTreeNode::FindById(int32_t id) {
  if (m_id == id) return this;
  for (const std::unique_ptr<XTreeNode>& c : m_children) {
    if (XTreeNode* found = c->FindById(id)) return found;
  }
  return nullptr;
}

XTreeNode* XTreeNode::FindByName(const BLString& name) {
  if (strcasecmp(m_name.GetText(), name.GetText()) == 0) return this;
  for (const std::unique_ptr<XTreeNode>& c : m_children) {
    if (XTreeNode* found = c->FindByName(name)) return found;
  }
  return nullptr;
}

// Compares addresses and never reads through the argument, so it can tell whether a pointer still
// belongs to this subtree.
XTreeNode* XTreeNode::FindNode(const XTreeNode* node) {
  if (node == this) return this;
  for (const std::unique_ptr<XTreeNode>& c : m_children) {
    if (XTreeNode* found = c->FindNode(node)) return found;
  }
  return nullptr;
}

XTreeView::XTreeView(const XRect& rect)
    : XControl(rect, ""), m_vertical(rect, 1, 0, 0), m_horizontal(rect, 0, 0, 0) {
  m_faceColor = 0xffd8e0e8u;
  UpdateClientRect();
}

XTreeView::~XTreeView() = default;

void XTreeView::UpdateClientRect() {
  const XRect& r = m_rect;
  // Leaves a margin of 4 and room for the bars: at a width of 200 the client area covers 4 to 182
  // and the vertical bar 184 to 198.
  m_clientRect = XRect(r.x + 4, r.y + 4, r.w - 22, r.h - 22);
  const XRect& c = m_clientRect;
  m_vertical.SetRectAbsolute(XRect(c.x + c.w + 2, c.y + 1, 14, c.h));
  m_vertical.UpdateClientRect();
  m_vertical.SetPageStep(static_cast<int>(c.h));
  m_horizontal.SetRectAbsolute(XRect(c.x + 1, c.y + c.h + 2, c.w, 14));
  m_horizontal.UpdateClientRect();
  m_horizontal.SetPageStep(static_cast<int>(c.w));
}

// Used for both drawing and hit testing, so that clicks match the rows on screen.
float XTreeView::RowHeight() const {
  XFont* font = XNormalFont();
  return (font != nullptr ? font->GetLineHeight() : 13.0f) + 1;
}

// Roots stay in the order they were added, unlike children, which are sorted.
XTreeNode* XTreeView::AddRoot(const BLString& name, int32_t id) {
  m_roots.push_back(std::make_unique<XTreeNode>(name, id));
  return m_roots.back().get();
}

XTreeNode* XTreeView::FindById(int32_t id) {
  for (const std::unique_ptr<XTreeNode>& r : m_roots) {
    if (XTreeNode* found = r->FindById(id)) return found;
  }
  return nullptr;
}

XTreeNode* XTreeView::FindByName(const BLString& name) {
  for (const std::unique_ptr<XTreeNode>& r : m_roots) {
    if (XTreeNode* found = r->FindByName(name)) return found;
  }
  return nullptr;
}

XTreeNode* XTreeView::FindNode(const XTreeNode* node) {
  for (const std::unique_ptr<XTreeNode>& r : m_roots) {
    if (XTreeNode* found = r->FindNode(node)) return found;
  }
  return nullptr;
}

void XTreeView::RemoveNode(XTreeNode* node) {
  if (node == nullptr) return;
  std::unique_ptr<XTreeNode> owned;
  for (auto it = m_roots.begin(); it != m_roots.end() && !owned; ++it) {
    if (it->get() == node) {
      owned = std::move(*it);
      m_roots.erase(it);
      // The erase has invalidated the iterator, so the loop must end here.
      break;
    }
    // Detach has released the node, so it is taken over here and deleted when the method returns.
    // A node that is not in the tree is left alone.
    if ((*it)->Detach(node) != nullptr) owned.reset(node);
  }
  if (!owned) return;
  // The selection must not outlive its node.
  if (m_selected != nullptr && owned->FindNode(m_selected) != nullptr) m_selected = nullptr;
}

void XTreeView::Clear() {
  m_roots.clear();
  m_selected = nullptr;
  for (XScrollbar* bar : {&m_vertical, &m_horizontal}) {
    bar->SetMin(0);
    bar->SetMax(0);
    bar->SetValue(0);
  }
}

XTreeNode* XTreeView::GetNodeAtRow(int row) {
  if (row < 0) return nullptr;
  // Walk the visible rows in drawing order.
  std::vector<XTreeNode*> stack;
  // Pushed in reverse, so that the first root is popped first.
  for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    XTreeNode* n = stack.back();
    stack.pop_back();
    // Counts down one per visited node. With an expanded A holding B and C, followed by D, row 2
    // passes A and B and returns C. A row below the last node gives null.
    if (row-- == 0) return n;
    if (n->m_expanded) {
      for (auto it = n->m_children.rbegin(); it != n->m_children.rend(); ++it) {
        stack.push_back(it->get());
      }
    }
  }
  return nullptr;
}

void XTreeView::Draw() {
  XSkin* skin = XGetSkin();
  if (skin == nullptr) return;
  const uint32_t f = m_faceColor;
  skin->FillGradient(m_rect, lighten(f, 32), darken(f, 32), 2);
  m_runningY = 0.0f;
  for (const std::unique_ptr<XTreeNode>& r : m_roots) DrawNode(r.get(), 0.0f);
  m_contentHeight = m_runningY;
  const float ch = m_clientRect.h;
  // The total height is known only after the nodes have been walked. A content height of 420 in a
  // client area of 178 gives a maximum of 242.
  m_vertical.SetMax(m_contentHeight > ch ? static_cast<int>(m_contentHeight - ch) : 0);
  if (m_vertical.GetValue() > m_vertical.GetMax()) m_vertical.SetValue(m_vertical.GetMax());
  // The view does not scroll sideways, so the horizontal bar is held at 0.
  m_horizontal.SetMax(0);
  if (m_horizontal.GetValue() > m_horizontal.GetMax()) m_horizontal.SetValue(0);
  m_vertical.Draw();
  m_horizontal.Draw();
}

void XTreeView::DrawNode(XTreeNode* node, float indent) {
  XSkin* skin = XGetSkin();
  XFont* font = XNormalFont();
  const float h = RowHeight();
  const float x = indent - static_cast<float>(m_horizontal.GetValue());
  const float y = m_runningY - static_cast<float>(m_vertical.GetValue());
  const XRect& c = m_clientRect;
  // Rows that are partly in view are drawn too; those fully outside are skipped.
  if (skin != nullptr && font != nullptr && -h < y && y < c.h) {
    if (node == m_selected) skin->FillRect(XRect(c.x, c.y + y, c.w, h), 0xa0506070u);
    if (node->HasChildren()) {
      if (node->m_expanded) {
        skin->DrawTreeOpen(c.x + x, c.y + y + 1, 0xff000000u);
      } else {
        skin->DrawTreeClosed(c.x + x, c.y + y + 1, 0xff000000u);
      }
    }
    const uint32_t saved = font->GetColor();
    font->SetColor(0xff000000u);
    font->DrawText(c.x + x + kIndent, c.y + y, node->m_name.GetText(), 0);
    font->SetColor(saved);
  }
  // Advances for rows out of view as well, since later rows and the total height depend on it.
  m_runningY += h;
  // Remembered for the hit test on the expand mark, which takes up the kIndent pixels before the
  // name.
  node->m_drawnX = x;
  // Children of a collapsed node are not visited and so take up no height.
  if (node->m_expanded) {
    for (const std::unique_ptr<XTreeNode>& child : node->m_children) {
      DrawNode(child.get(), indent + kIndent);
    }
  }
}

bool XTreeView::HandleEvent(const XEvent& e) {
  const float mx = e.a.Float();
  const float my = e.b.Float();
  // Tested before any position, because a wheel event's e.b holds the turn instead of a y
  // coordinate.
  if (e.type == XE_WHEEL) return m_vertical.HandleEvent(e);
  // Key and hotkey events carry no pointer position in e.a and e.b, so they must not reach the
  // tests below.
  const bool pointer =
      e.type != XE_KEYDOWN && e.type != XE_KEYUP && e.type != XE_CHAR && e.type != XE_HOTKEY;
  if (pointer && m_vertical.GetRect().Contains(mx, my)) return m_vertical.HandleEvent(e);
  if (pointer && m_horizontal.GetRect().Contains(mx, my)) {
    return m_horizontal.HandleEvent(e);
  }
  if (!pointer || !m_clientRect.Contains(mx, my)) return false;
  // The scroll value is added back before dividing: value 28, 20 pixels below the top and rows of
  // 14 give 48/14, which is row 3.
  const int row = static_cast<int>((m_vertical.GetValue() + my - m_clientRect.y) / RowHeight());
  XTreeNode* node = GetNodeAtRow(row);
  if (e.type == XE_LBUTTONDOWN) {
    // A press below the last row is consumed and keeps the selection.
    if (node == nullptr) return true;
    const float px = m_horizontal.GetValue() + mx - m_clientRect.x;
    // A press on the mark opens or closes the node without selecting it or notifying. A node
    // without children has no mark, so a press there selects it.
    if (node->HasChildren() && px >= node->m_drawnX && px < node->m_drawnX + kIndent) {
      node->m_expanded = !node->m_expanded;
    } else {
      m_selected = node;
      Notify(XN_CHANGED, static_cast<const void*>(node), 0);
    }
    return true;
  }
  if (e.type == XE_DBLCLICK) {
    // Below the last row the node is null, so a double click there clears the selection and
    // notifies with null.
    m_selected = node;
    Notify(XN_DBLCLICKED, static_cast<const void*>(node), 0);
    return true;
  }
  return false;
}
