/*
 * Handles looks made of a start, a middle and an end piece plus an optional whole picture, for
 * controls that stretch along one axis. Attributes load the pictures, SetSizes settles the piece
 * sizes, and LoadMasks then uses those sizes for the activation masks. Draw lays the pieces out
 * and borrows missing ones from the normal look. Each loaded picture is held by one reference,
 * taken in UIMakeBitmap and returned through UIReleaseBitmap.
 */
#include "Gui/controls/UIPieceLook.h"

#include <algorithm>
#include <new>

#include "Gui/element/UIBase.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLError.h"
#include "baselib/text/BLWString.h"
#include "gfx/draw/Bitmap.h"

// The returned bitmap carries a reference that the caller owns and has to give back with
// UIReleaseBitmap; null means the file gave no bitmap.
Bitmap* UIMakeBitmap(const char* file) {
  Bitmap* b = BitmapManager::GetInstance()->GetBitmap(file, Bitmap::kKindPlain, 2);
  if (b != nullptr) {
    b->AddRef();
    b->SetWrapping(false, false);
  }
  return b;
}

void UIReleaseBitmap(Bitmap*& bitmap) {
  if (bitmap == nullptr) return;
  // Hidden first because the bitmap may live on through other references, and it would then stay
  // on screen.
  bitmap->SetVis(false);
  Bitmap* old = bitmap;
  bitmap = nullptr;
  old->Release();
}

void UITextureSize(const Bitmap* bitmap, float& w, float& h) {
  int tw = 0, th = 0;
  bitmap->GetTextureSize(tw, th);
  w = static_cast<float>(tw), h = static_cast<float>(th);
}

bool UISetBitmapAttribute(const UIBase& owner, Bitmap*& target, const char16_t* value) {
  BLString file = BLWString(value).ToNarrow();
  // The old picture goes before the new one is loaded, so after a failure the target is null and
  // not the previous picture.
  UIReleaseBitmap(target);
  target = UIMakeBitmap(file);
  if (target != nullptr) return true;
  BLGetConsole()->PrintLog("?%s '%s': Could not create bitmap '%s'\n", owner.GetClassName(),
                           owner.GetId(), file);
  return false;
}

// An unknown name gives handled false and returns true, so the caller can try elsewhere; a bad
// value gives handled true and returns false.
bool UIProcessPieceAttribute(const UIBase& owner, UIPiece& piece, const char16_t* name,
                             const char16_t* value, bool& handled) {
  auto is = [name](const char16_t* attribute) { return BLWcsICmp(name, attribute) == 0; };
  handled = true;
  if (is(u"image")) return UISetBitmapAttribute(owner, piece.image, value);
  if (is(u"width") || is(u"height")) {
    bool width = is(u"width");
    float number = UIBase::ParseFloat(value);
    // The negated comparison also refuses NaN.
    if (!(number >= 1)) {
      BLGetConsole()->PrintLog(
          width ? "?%s '%s': Invalid image width '%S'\n" : "?%s '%s': Invalid image height '%S'\n",
          owner.GetClassName(), owner.GetId(), value);
      return false;
    }
    (width ? piece.width : piece.height) = number;
    return true;
  }
  if (is(u"activationMask")) {
    piece.maskFile = BLWString(value).ToNarrow();
    return true;
  }
  handled = false;
  return true;
}

UIPieceLook::~UIPieceLook() {
  UIReleaseBitmap(whole);
  for (UIPiece& piece : pieces) UIReleaseBitmap(piece.image);
}

void UIPieceLook::Hide() const {
  if (whole != nullptr) whole->SetVis(false);
  for (const UIPiece& piece : pieces)
    if (piece.image != nullptr) piece.image->SetVis(false);
}

void UIPieceLook::SetSizes(float width, float height, const UIPieceLook& fallback) {
  if (whole != nullptr) whole->SetImageSize(width, height);
  // A zero colour stands for not set and is replaced by the fallback's.
  if (color.IsZero()) color = fallback.color;
  for (UIPiece& piece : pieces) {
    if (piece.image == nullptr) continue;
    float tw = 0, th = 0;
    UITextureSize(piece.image, tw, th);
    // A given size replaces the texture's separately for each axis: a 16 x 32 texture with only a
    // width of 20 given becomes 20 x 32. The result is written back because LoadMasks reads it, so
    // SetSizes has to run first.
    if (piece.width > 0) tw = piece.width;
    if (piece.height > 0) th = piece.height;
    piece.width = tw, piece.height = th;
    piece.image->SetImageSize(tw, th);
  }
}

// Appends to the masks already collected. A mask on a piece without a picture is only warned
// about, while a failed load stops with false and leaves the earlier masks in the list.
bool UIPieceLook::LoadMasks(const UIBase& owner, const UIRect (&areas)[3],
                            std::vector<std::unique_ptr<ActivationMask>>& masks) const {
  for (int i = 0; i < 3; ++i) {
    const UIPiece& piece = pieces[i];
    if (piece.maskFile.Length() == 0) continue;
    if (piece.image == nullptr) {
      BLGetConsole()->PrintLog("!%s '%s': Unused activation mask '%s'\n", owner.GetClassName(),
                               owner.GetId(), piece.maskFile);
      continue;
    }
    std::unique_ptr<ActivationMask> mask(new (std::nothrow) ActivationMask);
    if (mask == nullptr) {
      BLError("Out of memory", 1, "selectable", __LINE__);
      return false;
    }
    const UIRect& a = areas[i];
    if (!mask->Load(piece.maskFile, piece.width, piece.height, a.x, a.y, a.width, a.height))
      return false;
    masks.push_back(std::move(mask));
  }
  return true;
}

int UIPieceLook::Draw(UIPlacement& placement, const UIPieceLook& normal, float w, float h,
                      bool horizontal, bool fullHeight, int order) const {
  // The fallback works piece by piece, so a look may replace only its middle and keep the normal
  // ends; the colour is this look's own in either case.
  auto pieceOf = [&](int i) -> Bitmap* {
    return pieces[i].image != nullptr ? pieces[i].image : normal.pieces[i].image;
  };
  // These stay 0 for an end piece that neither look has, and the middle then reaches to that edge.
  float sw = 0, sh = 0, ew = 0, eh = 0;
  if (Bitmap* start = pieceOf(kStart)) {
    UITextureSize(start, sw, sh);
    start->SetOrder(order++);
    placement.DrawMask(start, 0, 0, sw, horizontal && fullHeight ? h : sh, color, false);
  }
  if (Bitmap* end = pieceOf(kEnd)) {
    UITextureSize(end, ew, eh);
    end->SetOrder(order++);
    placement.DrawMask(end, w - ew, h - eh, ew, horizontal && fullHeight ? h : eh, color, false);
  }
  // The middle fills what the ends leave: at a width of 200 with ends of 16 each, it starts at 16
  // and is 168 wide.
  if (Bitmap* middle = pieceOf(kMiddle)) {
    middle->SetOrder(order++);
    if (horizontal)
      placement.DrawMask(middle, sw, 0, w - sw - ew, h, color, false);
    else
      placement.DrawMask(middle, 0, sh, w, h - sh - eh, color, false);
  }
  // The whole picture comes in addition to the pieces and takes the last order number. Starting at
  // 10 with all four pictures, it gets 13 and 14 is returned.
  Bitmap* image = whole != nullptr ? whole : normal.whole;
  if (image != nullptr) {
    image->SetOrder(order++);
    placement.DrawMask(image, 0, 0, w, h, color, false);
  }
  return order;
}
