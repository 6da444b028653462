// UITrxWindowBG (tag "TrxWindowBG"): a resizable window frame of picture
// pieces: a top and a bottom row laid out across, a left and a right column
// laid out down between them, a centre picture inside and a contents
// container. A bone piece keeps its size; flesh stretches over what the
// bones leave, shared by amount. Screens size it from what their contents
// need (SetInnerSize). Sizes are UI units.
#pragma once

#include <vector>

#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/element/UIContainer.h"

// A piece of an edge: kind 0 flesh (full size, rounded) or 1 bone (rounded,
// not full size); -1 until given.
class UITrxWindowBgBitmap : public UIStaticBitmap {
 public:
  static constexpr const char* kClassName = "UITrxWindowBgBitmap";
  static constexpr int kFlesh = 0, kBone = 1;

  // "amount" at depth 0 for flesh (a negative one is 0).
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  const char* GetClassName() const override;

  void SetKind(int kind);
  int GetKind() const { return m_kind; }
  float GetAmount() const { return m_amount; }

 private:
  int m_kind = -1;
  float m_amount = 100;
};

// The offsets of the centre or of the contents from the frame's edges.
struct UITrxWindowBgOffsets {
  float top, left, bottom, right;
  // "topOffset", "leftOffset", "bottomOffset", "rightOffset" at depth 0;
  // handled false for other names.
  void Process(const char16_t* name, const char16_t* value, bool& handled);
};

class UITrxWindowBgCenterBitmap : public UIStaticBitmap {
 public:
  static constexpr const char* kClassName = "UITrxWindowBgCenterBitmap";
  // An offset below this is unset (taken from the corner pieces).
  static constexpr float kUnset = -1.0e11f;

  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  const char* GetClassName() const override;

  UITrxWindowBgOffsets offsets{-1.0e12f, -1.0e12f, -1.0e12f, -1.0e12f};
};

class UITrxWindowBgContents : public UIContainer {
 public:
  static constexpr const char* kClassName = "UITrxWindowBgContents";

  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  const char* GetClassName() const override;

  UITrxWindowBgOffsets offsets{0, 0, 0, 0};
};

class UITrxWindowBG : public UIContainer {
 public:
  static constexpr const char* kClassName = "UITrxWindowBG";
  enum Edge { kTopRow = 0, kBottomRow, kLeftColumn, kRightColumn, kNumEdges };

  // "width" and "height" at any depth are the frame's size.
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  // The four groups at depth 1.
  bool CheckSubNode(NodePath& path) override;
  // "background", "contents", and "flesh"/"bone" inside a group.
  bool ProcessSubElement(NodePath& path, const XmlElement* node) override;
  const char* GetClassName() const override;
  // The element defaults, the centre's unset offsets from the corner pieces,
  // then the layout when the frame has a size (with adjustToParent, the
  // element's aligned size).
  bool SetDefaults() override;
  // With adjustToParent: the element aligned in its parent, then the frame
  // laid out at the element's size, so a frame follows a window the screen
  // resizes.
  void AdjustToParent() override;
  // Forgets the pieces, the centre and the contents, then the container's.
  void Clear() override;

  // The frame at w x h, raised to the minimum size the bones need.
  void Layout(float width, float height);
  // The frame around contents of the inner size; nothing without contents.
  void SetInnerSize(float innerWidth, float innerHeight);
  // The frame's size (not the element's rectangle).
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  float GetInnerWidth() const;
  float GetInnerHeight() const;
  void GetMinimumSize(float& width, float& height) const;

  const std::vector<UITrxWindowBgBitmap*>& GetEdge(int edge) const { return m_edges[edge]; }
  UITrxWindowBgCenterBitmap* GetCenter() const { return m_center; }
  UITrxWindowBgContents* GetContents() const { return m_contents; }

 private:
  // Pieces in order along axis (0 across, 1 down) from start over length;
  // across the axis at 0, or (atFarSide) at farSide less the piece's own size.
  static void LayoutEdge(const std::vector<UITrxWindowBgBitmap*>& pieces, int axis, float start,
                         float length, bool atFarSide, float farSide);

  std::vector<UITrxWindowBgBitmap*> m_edges[kNumEdges];
  UITrxWindowBgCenterBitmap* m_center = nullptr;
  UITrxWindowBgContents* m_contents = nullptr;
  float m_width = -1, m_height = -1;
  // From SetDefaults to Clear.
  bool m_ready = false;
};
