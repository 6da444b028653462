#include "render/headless/OstHeadlessBackend.h"

namespace {

// The most recent renders kept; older ones are dropped, so a long run does
// not grow without bound.
constexpr size_t kMaxRecords = 256;

class OstHeadlessBackend final : public OstBackend_i {
 public:
  const char* GetName() const override { return "headless"; }
  bool Init(const OstraConfig_t& config) override {
    (void)config;
    return true;
  }
  void DeInit() override { m_Records.clear(); }
  void RenderScene(const OstFrameRecord_t& scene) override {
    if (m_Records.size() >= kMaxRecords) m_Records.erase(m_Records.begin());
    m_Records.push_back(scene);
  }
  const std::vector<OstFrameRecord_t>& Records() const { return m_Records; }

 private:
  std::vector<OstFrameRecord_t> m_Records;
};

}  // namespace

std::unique_ptr<OstBackend_i> OstCreateHeadlessBackend() {
  return std::make_unique<OstHeadlessBackend>();
}

const std::vector<OstFrameRecord_t>* OstGetHeadlessFrameRecords(const OstBackend_i* backend) {
  const auto* headless = dynamic_cast<const OstHeadlessBackend*>(backend);
  return headless ? &headless->Records() : nullptr;
}
