/*
 * Builds a window frame from four edges of bitmaps, a centre picture and a contents box, and lays
 * them out for a given size. Each edge is a list of bones, which keep their size, and flesh, which
 * shares the remaining length by amount. Loading fills the edge lists in layout order, SetDefaults
 * then derives the centre's missing offsets and makes the first Layout, and later parent changes
 * or SetInnerSize call Layout again. Layout raises the size to what the bones need and stores the
 * result, from which the inner size is calculated.
 */
#include "Gui/widgets/UITrxWindowBG.h"

#include <algorithm>

#include "Gui/element/UIElementServices.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"

namespace {

// The order must match the edge constants, since EdgeFromName returns the index found here and
// m_edges is indexed with it.
const char16_t* const kEdgeNames[UITrxWindowBG::kNumEdges] = {u"topRow", u"bottomRow",
                                                              u"leftColumn", u"rightColumn"};

int EdgeFromName(const char16_t* name) {
  for (int i = 0; i < UITrxWindowBG::kNumEdges; ++i)
    if (BLWcsICmp(name != nullptr ? name : u"", kEdgeNames[i]) == 0) return i;
  return -1;
}

float SizeAlong(const UIElement& e, int axis) {
  return axis == 0 ? e.GetPlacement().GetWidth() : e.GetPlacement().GetHeight();
}

bool IsBone(const UITrxWindowBgBitmap* piece) {
  return piece->GetKind() == UITrxWindowBgBitmap::kBone;
}

// Sum and largest of the bone sizes of an edge along an axis.
void BoneSizes(const std::vector<UITrxWindowBgBitmap*>& pieces, int axis, float& sum,
               float& largest) {
  sum = 0, largest = 0;
  for (const UITrxWindowBgBitmap* piece : pieces) {
    if (!IsBone(piece)) continue;
    float size = SizeAlong(*piece, axis);
    sum += size;
    largest = std::max(largest, size);
  }
}

// For a row, the first piece is the left corner and the last piece the right one, so these two
// give the room each column must leave. An empty row counts as 0.
float FirstHeight(const std::vector<UITrxWindowBgBitmap*>& pieces) {
  return pieces.empty() ? 0.0f : pieces.front()->GetPlacement().GetHeight();
}

float LastHeight(const std::vector<UITrxWindowBgBitmap*>& pieces) {
  return pieces.empty() ? 0.0f : pieces.back()->GetPlacement().GetHeight();
}

// Places a box of offsets inside the frame.
void PlaceInside(UIElement& element, const UITrxWindowBgOffsets& o, float w, float h) {
  // Offsets are distances from the four borders: with w = 400, left 10 and right 20, the box
  // starts at 10 and is 370 wide.
  element.SetPos(o.left, o.top);
  element.SetSize(w - o.left - o.right, h - o.top - o.bottom);
}

}  // namespace

// An unknown name clears handled and leaves all offsets alone, so the caller can pass the
// attribute on to its base class.
void UITrxWindowBgOffsets::Process(const char16_t* name, const char16_t* value, bool& handled) {
  handled = true;
  if (BLWcsICmp(name, u"topOffset") == 0)
    top = UIBase::ParseFloat(value);
  else if (BLWcsICmp(name, u"leftOffset") == 0)
    left = UIBase::ParseFloat(value);
  else if (BLWcsICmp(name, u"bottomOffset") == 0)
    bottom = UIBase::ParseFloat(value);
  else if (BLWcsICmp(name, u"rightOffset") == 0)
    right = UIBase::ParseFloat(value);
  else
    handled = false;
}

bool UITrxWindowBgBitmap::ProcessAttribute(NodePath& path, const char16_t* name,
                                           const char16_t* value) {
  // Only flesh knows "amount", so the kind must be set before the attributes are read. Negative
  // amounts become 0, which LayoutEdge treats as not stretching.
  if (path.GetDepth() == 0 && m_kind == kFlesh && BLWcsICmp(name, u"amount") == 0) {
    m_amount = std::max(ParseFloat(value), 0.0f);
    return true;
  }
  return UIStaticBitmap::ProcessAttribute(path, name, value);
}

const char* UITrxWindowBgBitmap::GetClassName() const {
  return "UITrxWindowBgBitmap";
}

void UITrxWindowBgBitmap::SetKind(int kind) {
  m_kind = kind;
  SetRoundScreenCoordinates(true);
  SetFullSize(kind == kFlesh);
}

bool UITrxWindowBgCenterBitmap::ProcessAttribute(NodePath& path, const char16_t* name,
                                                 const char16_t* value) {
  bool handled = false;
  if (path.GetDepth() == 0) offsets.Process(name, value, handled);
  return handled || UIStaticBitmap::ProcessAttribute(path, name, value);
}

const char* UITrxWindowBgCenterBitmap::GetClassName() const {
  return "UITrxWindowBgCenterBitmap";
}

bool UITrxWindowBgContents::ProcessAttribute(NodePath& path, const char16_t* name,
                                             const char16_t* value) {
  bool handled = false;
  if (path.GetDepth() == 0) offsets.Process(name, value, handled);
  return handled || UIContainer::ProcessAttribute(path, name, value);
}

const char* UITrxWindowBgContents::GetClassName() const {
  return "UITrxWindowBgContents";
}

bool UITrxWindowBG::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  // The size is only noted here. SetDefaults lays the window out with it once all pieces are
  // loaded, and Layout overwrites it with the size really used.
  if (BLWcsICmp(name, u"width") == 0) {
    m_width = ParseFloat(value);
    return true;
  }
  if (BLWcsICmp(name, u"height") == 0) {
    m_height = ParseFloat(value);
    return true;
  }
  return UIContainer::ProcessAttribute(path, name, value);
}

// Accepts the four edge names as nesting nodes, so that their bones and flesh reach
// ProcessSubElement at depth 1.
bool UITrxWindowBG::CheckSubNode(NodePath& path) {
  if (path.GetDepth() == 1 && EdgeFromName(path.GetLast()) >= 0) return true;
  return UIContainer::CheckSubNode(path);
}

bool UITrxWindowBG::ProcessSubElement(NodePath& path, const XmlElement* node) {
  const char16_t* tag = node->Value().C_Str();
  if (path.GetDepth() == 0) {
    if (BLWcsICmp(tag, u"background") == 0) {
      auto* center = UICreateElement<UITrxWindowBgCenterBitmap>();
      if (center == nullptr || !AddLoadedChild(center, node)) return false;
      // The pointer is stored only after the child has loaded, so m_center does not refer to a
      // picture that failed.
      m_center = center;
      return true;
    }
    if (BLWcsICmp(tag, u"contents") == 0) {
      auto* contents = UICreateElement<UITrxWindowBgContents>();
      if (contents == nullptr || !AddLoadedChild(contents, node)) return false;
      m_contents = contents;
      return true;
    }
    return UIContainer::ProcessSubElement(path, node);
  }
  // At depth 1 the enclosing node names the edge; anything other than bone or flesh in a known
  // edge goes to the base class.
  int edge = path.GetDepth() == 1 ? EdgeFromName(path.Get(0)) : -1;
  bool flesh = BLWcsICmp(tag, u"flesh") == 0;
  if (edge < 0 || (!flesh && BLWcsICmp(tag, u"bone") != 0))
    return UIContainer::ProcessSubElement(path, node);
  auto* piece = UICreateElement<UITrxWindowBgBitmap>();
  if (piece == nullptr) return false;
  // The kind comes before loading because ProcessAttribute consults it while the node is read.
  piece->SetKind(flesh ? UITrxWindowBgBitmap::kFlesh : UITrxWindowBgBitmap::kBone);
  if (!AddLoadedChild(piece, node)) return false;
  // Layout file order becomes the order along the edge: left to right in rows, top to bottom in
  // columns.
  m_edges[edge].push_back(piece);
  return true;
}

const char* UITrxWindowBG::GetClassName() const {
  return "UITrxWindowBG";
}

bool UITrxWindowBG::SetDefaults() {
  if (!UIContainer::SetDefaults()) return false;
  if (m_center != nullptr) {
    UITrxWindowBgOffsets& o = m_center->offsets;
    const auto& top = m_edges[kTopRow];
    const auto& bottom = m_edges[kBottomRow];
    using Center = UITrxWindowBgCenterBitmap;
    // A value below kUnset means the layout gave no offset. The corners then decide: a top left
    // bone 16 wide and 24 high gives left 16 and top 24. If the corner piece is flesh, the side
    // offset is 0, as its width is not fixed.
    if (o.top < Center::kUnset) o.top = FirstHeight(top);
    if (o.left < Center::kUnset)
      o.left = !top.empty() && IsBone(top.front()) ? top.front()->GetPlacement().GetWidth() : 0;
    if (o.bottom < Center::kUnset) o.bottom = LastHeight(bottom);
    if (o.right < Center::kUnset)
      o.right =
          !bottom.empty() && IsBone(bottom.back()) ? bottom.back()->GetPlacement().GetWidth() : 0;
  }
  m_ready = true;
  // Following the parent takes precedence over an explicit size. With neither, no layout happens
  // until SetInnerSize or AdjustToParent asks for one.
  if (GetAdjustToParent() && GetParent() != nullptr)
    Layout(UIElement::GetWidth(), UIElement::GetHeight());
  else if (m_width > 0 && m_height > 0)
    Layout(m_width, m_height);
  return true;
}

void UITrxWindowBG::AdjustToParent() {
  UIContainer::AdjustToParent();
  // Before SetDefaults the centre's offsets are not known yet.
  if (m_ready && GetAdjustToParent() && GetParent() != nullptr)
    Layout(UIElement::GetWidth(), UIElement::GetHeight());
}

// Resetting m_ready holds AdjustToParent back until SetDefaults has run again for newly loaded
// parts.
void UITrxWindowBG::Clear() {
  for (auto& edge : m_edges) edge.clear();
  m_center = nullptr;
  m_contents = nullptr;
  m_ready = false;
  UIContainer::Clear();
}

void UITrxWindowBG::GetMinimumSize(float& width, float& height) const {
  float sum[kNumEdges][2], largest[kNumEdges][2];
  for (int e = 0; e < kNumEdges; ++e)
    for (int axis = 0; axis < 2; ++axis)
      BoneSizes(m_edges[e], axis, sum[e][axis], largest[e][axis]);
  const auto& top = m_edges[kTopRow];
  const auto& bottom = m_edges[kBottomRow];
  // Rows need the sum of their bone widths, columns only their widest bone; the larger need wins.
  width = std::max(
      {sum[kTopRow][0], sum[kBottomRow][0], largest[kLeftColumn][0], largest[kRightColumn][0]});
  // A column stands between two corners, so their heights are added to its bones: bones of 10 and
  // 10 with corners of 24 and 16 need 60. Corner heights count here even for flesh pieces.
  height = std::max({largest[kTopRow][1], largest[kBottomRow][1],
                     sum[kLeftColumn][1] + FirstHeight(top) + FirstHeight(bottom),
                     sum[kRightColumn][1] + LastHeight(top) + LastHeight(bottom)});
}

// Places the pieces one after another along axis (0 is x, 1 is y), beginning at start. Flesh
// divides what the bones leave: a length of 300 with bones of 20 and 30 leaves 250, so amounts 1
// and 3 get 62.5 and 187.5.
void UITrxWindowBG::LayoutEdge(const std::vector<UITrxWindowBgBitmap*>& pieces, int axis,
                               float start, float length, bool atFarSide, float farSide) {
  float amounts = 0, bones = 0;
  for (const UITrxWindowBgBitmap* piece : pieces) {
    if (IsBone(piece))
      bones += SizeAlong(*piece, axis);
    else if (piece->GetAmount() > 0)
      amounts += piece->GetAmount();
  }
  // A length shorter than the bones would give flesh a negative size, so the rest stops at 0.
  const float free = std::max(length - bones, 0.0f);
  float pos = start;
  for (UITrxWindowBgBitmap* piece : pieces) {
    // On the bottom and right edges each piece is set flush with the border: with farSide 200 and
    // a piece 16 high, it starts at 184.
    float across = atFarSide ? farSide - SizeAlong(*piece, 1 - axis) : 0.0f;
    if (axis == 0)
      piece->SetPos(pos, across);
    else
      piece->SetPos(across, pos);
    // Flesh without an amount keeps its own size. Any piece that gets here has added its amount to
    // the sum, so the divisor is above zero.
    if (!IsBone(piece) && piece->GetAmount() > 0) {
      float size = free * piece->GetAmount() / amounts;
      if (axis == 0)
        piece->SetWidth(size);
      else
        piece->SetHeight(size);
    }
    // Read after the resize, so the next piece starts where the stretched one ends.
    pos += SizeAlong(*piece, axis);
  }
}

void UITrxWindowBG::Layout(float width, float height) {
  float minWidth = 0, minHeight = 0;
  GetMinimumSize(minWidth, minHeight);
  // Also replaces NaN.
  const float w = width >= minWidth ? width : minWidth;
  const float h = height >= minHeight ? height : minHeight;
  // Stores the raised size, so GetInnerWidth and GetInnerHeight report what is on screen and not
  // what was asked for.
  m_width = w, m_height = h;
  const auto& top = m_edges[kTopRow];
  const auto& bottom = m_edges[kBottomRow];
  // Rows run the full width and own the corners. The left column fits between the first pieces of
  // both rows, the right column between the last ones, so the two sides may have corners of
  // different heights.
  LayoutEdge(top, 0, 0, w, false, 0);
  LayoutEdge(bottom, 0, 0, w, true, h);
  LayoutEdge(m_edges[kLeftColumn], 1, FirstHeight(top), h - FirstHeight(top) - FirstHeight(bottom),
             false, 0);
  LayoutEdge(m_edges[kRightColumn], 1, LastHeight(top), h - LastHeight(top) - LastHeight(bottom),
             true, w);
  if (m_center != nullptr) {
    PlaceInside(*m_center, m_center->offsets, w, h);
    // The centre picture stretches over its new size.
    if (!m_center->IsFullSize()) {
      m_center->SetImageWidth(m_center->GetPlacement().GetWidth());
      m_center->SetImageHeight(m_center->GetPlacement().GetHeight());
    }
  }
  if (m_contents != nullptr) PlaceInside(*m_contents, m_contents->offsets, w, h);
}

// Converts the wanted contents size to an outer size: 300 with side offsets of 10 and 20 asks for
// 330. If the bones need more, Layout enlarges the window and the inner size exceeds the request.
// Without contents nothing changes.
void UITrxWindowBG::SetInnerSize(float innerWidth, float innerHeight) {
  if (m_contents == nullptr) return;
  const UITrxWindowBgOffsets& o = m_contents->offsets;
  Layout(innerWidth + o.left + o.right, innerHeight + o.top + o.bottom);
}

// Reverses the sum in SetInnerSize using the stored width. Without contents the whole width counts
// as inner.
float UITrxWindowBG::GetInnerWidth() const {
  const float left = m_contents != nullptr ? m_contents->offsets.left : 0;
  const float right = m_contents != nullptr ? m_contents->offsets.right : 0;
  return m_width - left - right;
}

float UITrxWindowBG::GetInnerHeight() const {
  const float top = m_contents != nullptr ? m_contents->offsets.top : 0;
  const float bottom = m_contents != nullptr ? m_contents->offsets.bottom : 0;
  return m_height - top - bottom;
}
