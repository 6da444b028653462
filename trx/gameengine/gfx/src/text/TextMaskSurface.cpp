#include "gfx/text/TextMaskSurface.h"

#include <new>

#include "gfx/draw/Bitmap.h"
#include "gfx/text/TextKeyNames.h"
#include "ostra71/render/OstScreenMask.h"

namespace {

// A surface on a bitmap of the bitmap manager, which holds one reference to
// it; giving the surface back releases the reference, and the manager hides
// the bitmap and keeps it for the next font that asks for that texture.
class BitmapSurface final : public TextMaskSurface {
 public:
  explicit BitmapSurface(Bitmap* bitmap) : m_bitmap(bitmap) {}
  ~BitmapSurface() override { m_bitmap->Release(); }
  BitmapSurface(const BitmapSurface&) = delete;
  BitmapSurface& operator=(const BitmapSurface&) = delete;

  void SetOrder(int order) override { m_bitmap->SetOrder(order); }
  void SetFrames(const OstMaskFrameList_t* list, int count) override {
    m_bitmap->SetFrames(list, count);
  }
  void DeleteFrames() override { m_bitmap->DeleteFrames(); }
  void SetVis(bool visible) override { m_bitmap->SetVis(visible); }
  OstScreenMask_cl* GetScreenMask() const override { return m_bitmap->GetMask(); }

 private:
  Bitmap* m_bitmap;
};

class BitmapMaskSource final : public TextMaskSource {
 public:
  TextMaskSurface* Acquire(const char* textureName) override {
    Bitmap* bitmap =
        BitmapManager::GetInstance()->GetBitmap(textureName, Bitmap::kKindPlain, OST_MASK_ALPHA);
    if (bitmap == nullptr) return nullptr;
    bitmap->AddRef();
    bitmap->SetTransparency(OST_MASK_ALPHA, 1.0f);
    bitmap->SetFiltering(true);
    TextMaskSurface* surface = new (std::nothrow) BitmapSurface(bitmap);
    if (surface == nullptr) bitmap->Release();
    return surface;
  }
  void Release(TextMaskSurface* surface) override {
    if (surface == nullptr) return;
    surface->SetVis(false);
    delete surface;
  }
  void Precache(const char* textureName) override {
    BitmapManager::GetInstance()->PrecacheBitmap(textureName);
  }
};

class NoKeyNames final : public TextKeyNames {
 public:
  bool GetBoundControlName(const BLString& action, BLWString* name) const override {
    (void)action, (void)name;
    return false;
  }
};

}  // namespace

TextMaskSource& GetDefaultTextMaskSource() {
  static BitmapMaskSource source;
  return source;
}

TextKeyNames& GetNoTextKeyNames() {
  static NoKeyNames keys;
  return keys;
}
