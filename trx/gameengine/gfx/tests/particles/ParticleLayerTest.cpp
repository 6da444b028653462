#include "gfx/particles/ParticleLayer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ParticleLayerDescTest, DefaultsOfANewTemplateLayer) {
  const ParticleLayerDesc d(2);
  EXPECT_EQ(d.priority, -2);
  EXPECT_EQ(d.maxParticles, 50);
  EXPECT_EQ(d.type, 1);
  EXPECT_EQ(d.computeAlways, 1);
  EXPECT_STREQ(d.textureName.GetBuffer(), "base:/textures/particles/default.dds");
}

}  // namespace
