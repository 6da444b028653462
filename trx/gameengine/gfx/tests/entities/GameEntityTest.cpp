#include <gtest/gtest.h>

#include "entities/EntityFixture.h"
#include "gfx/entities/GameEntity.h"

namespace entities_test {
namespace {

TEST_F(EntityTest, AGameEntityIsMadeByClassName) {
  auto* e = Create<GameEntity_cl>("GameEntity_cl");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetClassFullName(), "GameEntity_cl");
}

}  // namespace
}  // namespace entities_test
