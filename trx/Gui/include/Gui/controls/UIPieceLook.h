// UIPieceLook: the background of one selection state of a slider or a text
// edit: a whole image over the element and up to three pieces (start,
// middle, end) with their sizes and activation masks, tinted with one
// colour. The helpers read the pieces' XML, size them, load their masks and
// draw them, so both elements share one reading of the same attributes.
#pragma once

#include <memory>
#include <vector>

#include "Gui/element/ActivationMask.h"
#include "Gui/element/UIPlacement.h"
#include "baselib/math/BLColor.h"
#include "baselib/text/BLString.h"

class Bitmap;
class UIBase;

struct UIPiece {
  Bitmap* image = nullptr;
  float width = -1, height = -1;
  BLString maskFile;
};

struct UIPieceLook {
  static constexpr int kStart = 0, kMiddle = 1, kEnd = 2;

  UIPieceLook() = default;
  // Releases the bitmaps.
  ~UIPieceLook();
  UIPieceLook(const UIPieceLook&) = delete;
  UIPieceLook& operator=(const UIPieceLook&) = delete;

  void Hide() const;
  // The whole image sized to the element, an unset (zero) colour taken from
  // fallback, each piece's size the texture size with an explicit width or
  // height in its place.
  void SetSizes(float width, float height, const UIPieceLook& fallback);
  // Draws the three pieces, then the whole image, each falling back to
  // normal's, with the colour, from order on; returns the next order. The
  // start at (0, 0), the end at the far corner, the middle between them
  // along the element's length (horizontal: x). fullHeight: the pieces of a
  // horizontal look take the element's height.
  int Draw(UIPlacement& placement, const UIPieceLook& normal, float width, float height,
           bool horizontal, bool fullHeight, int order) const;
  // The masks of the pieces with a mask file over their areas (in element
  // coordinates): "!%s '%s': Unused activation mask '%s'" for a piece without
  // image. False when a mask does not load.
  bool LoadMasks(const UIBase& owner, const UIRect (&areas)[3],
                 std::vector<std::unique_ptr<ActivationMask>>& masks) const;

  Bitmap* whole = nullptr;
  UIPiece pieces[3];
  BLColor color{0, 0, 0, 0};
};

// A counted bitmap of the bitmap manager with wrapping off; null when the
// file does not load.
Bitmap* UIMakeBitmap(const char* file);
// Hides and releases the bitmap; null afterwards.
void UIReleaseBitmap(Bitmap*& bitmap);
// The bitmap's texture size in floats.
void UITextureSize(const Bitmap* bitmap, float& width, float& height);
// Replaces target with the bitmap of the file; "?%s '%s': Could not create
// bitmap '%s'" (owner's class and id) and false when it does not load.
bool UISetBitmapAttribute(const UIBase& owner, Bitmap*& target, const char16_t* file);
// A piece attribute: image, width, height (below 1: "?%s '%s': Invalid image
// width '%S'" / "height", false), activationMask. handled is false for any
// other name.
bool UIProcessPieceAttribute(const UIBase& owner, UIPiece& piece, const char16_t* name,
                             const char16_t* value, bool& handled);
