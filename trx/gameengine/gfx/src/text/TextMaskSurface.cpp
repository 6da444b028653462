#include "gfx/text/TextMaskSurface.h"

#include <cstring>
#include <new>

#include "baselib/text/BLString.h"
#include "gfx/text/TextKeyNames.h"
#include "ostra71/render/OstScreenMask.h"

namespace {

// A surface straight on an engine screen mask, kept while nothing else
// provides the font textures. The mask keeps its frames and order even when
// the texture does not load; it then draws nothing.
class EngineMaskSurface final : public TextMaskSurface {
 public:
  explicit EngineMaskSurface(const char* textureName) {
    BLString file = textureName;
    if (std::strchr(textureName, '.') == nullptr) file += ".dds";
    m_mask.SetTransparency(OST_MASK_ALPHA, 1.0f);
    m_mask.SetFiltering(true);
    m_mask.LoadFromFile(file, 0);  // kind 1 loads with flag 0
    m_mask.SetVis(false);
  }
  void SetOrder(int order) override { m_mask.SetOrder(order); }
  void SetFrames(const OstMaskFrameList_t* list, int count) override {
    m_mask.SetFrames(list, count);
  }
  void DeleteFrames() override { m_mask.DeleteFrames(); }
  void SetVis(bool visible) override { m_mask.SetVis(visible); }
  OstScreenMask_cl* GetScreenMask() const override {
    return const_cast<OstScreenMask_cl*>(&m_mask);
  }

 private:
  OstScreenMask_cl m_mask;
};

class EngineMaskSource final : public TextMaskSource {
 public:
  TextMaskSurface* Acquire(const char* textureName) override {
    return new (std::nothrow) EngineMaskSurface(textureName);
  }
  void Release(TextMaskSurface* surface) override {
    if (surface) surface->SetVis(false);
    delete surface;
  }
  void Precache(const char* textureName) override { (void)textureName; }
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
  static EngineMaskSource source;
  return source;
}

TextKeyNames& GetNoTextKeyNames() {
  static NoKeyNames keys;
  return keys;
}
