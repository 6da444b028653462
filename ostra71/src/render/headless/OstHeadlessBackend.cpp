#include "render/headless/OstHeadlessBackend.h"

#include <cstring>
#include <utility>

#include "ostra71/texture/OstTextureObject.h"

namespace {

// The most recent renders and calls kept; older ones are dropped, so a long
// run does not grow without bound.
constexpr size_t kMaxRecords = 256;

template <typename T>
void Keep(std::vector<T>& list, T item) {
  if (list.size() >= kMaxRecords) list.erase(list.begin());
  list.push_back(std::move(item));
}

class OstHeadlessBackend final : public OstBackend_i {
 public:
  const char* GetName() const override { return "headless"; }
  bool Init(const OstraConfig_t& config) override {
    (void)config;
    return true;
  }
  void DeInit() override {
    m_Records.clear();
    m_Texturing.clear();
    m_iPresents = 0;
  }
  void RenderScene(OstFrameRecord_t&& scene) override { Keep(m_Records, std::move(scene)); }
  void RenderScreenMasks(const OstFrameRecord_t& masks) override { Keep(m_Records, masks); }
  void Present() override { ++m_iPresents; }
  // Nothing is drawn, so the screen is black.
  void ReadPixels(int x, int y, int w, int h, uint8_t* rgb) override {
    (void)x;
    (void)y;
    std::memset(rgb, 0, static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  }
  void EnableTexturing(int unit, bool on) override {
    Keep(m_Texturing, {OstTexturingCall_t::ENABLE, unit, on, {}});
  }
  void SetActiveTextureUnit(int unit) override {
    Keep(m_Texturing, {OstTexturingCall_t::ACTIVE_UNIT, unit, false, {}});
  }
  void BindTexture(const OstTextureObject_cl* texture, int unit) override {
    Keep(m_Texturing,
         {OstTexturingCall_t::BIND, unit, false, texture ? texture->GetName() : std::string()});
  }

  const std::vector<OstFrameRecord_t>& Records() const { return m_Records; }
  const std::vector<OstTexturingCall_t>& Texturing() const { return m_Texturing; }
  int Presents() const { return m_iPresents; }

 private:
  std::vector<OstFrameRecord_t> m_Records;
  std::vector<OstTexturingCall_t> m_Texturing;
  int m_iPresents = 0;
};

}  // namespace

std::unique_ptr<OstBackend_i> OstCreateHeadlessBackend() {
  return std::make_unique<OstHeadlessBackend>();
}

const std::vector<OstFrameRecord_t>* OstGetHeadlessFrameRecords(const OstBackend_i* backend) {
  const auto* headless = dynamic_cast<const OstHeadlessBackend*>(backend);
  return headless ? &headless->Records() : nullptr;
}

int OstGetHeadlessPresents(const OstBackend_i* backend) {
  const auto* headless = dynamic_cast<const OstHeadlessBackend*>(backend);
  return headless ? headless->Presents() : 0;
}

const std::vector<OstTexturingCall_t>* OstGetHeadlessTexturing(const OstBackend_i* backend) {
  const auto* headless = dynamic_cast<const OstHeadlessBackend*>(backend);
  return headless ? &headless->Texturing() : nullptr;
}
