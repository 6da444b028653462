/*
 * Supplies a back end that draws nothing: its start succeeds with any configuration and its
 * shutdown has nothing to release.
 */
#include "backend/OstBackend.h"

namespace {

class OstHeadlessBackend final : public OstBackend_i {
 public:
  const char* GetName() const override { return "headless"; }
  bool Init(const OstraConfig_t& config) override {
    (void)config;
    return true;
  }
  void DeInit() override {}
};

}  // namespace

std::unique_ptr<OstBackend_i> OstCreateHeadlessBackend() {
  return std::make_unique<OstHeadlessBackend>();
}
