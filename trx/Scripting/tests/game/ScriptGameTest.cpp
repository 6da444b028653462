// The scripts' Math functions and CommandList, as host code (the mission
// host's test links them from a script too).
#include "Scripting/game/CommandList.h"
#include "Scripting/game/ScriptMath.h"
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "baselib/math/BLRand.h"
#include "platform_test/RequireEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(ScriptMath, RootsRandomNumbersAndParses) {
  EXPECT_EQ(Math::sqrti(10), 3);
  EXPECT_EQ(Math::sqrti(16), 4);
  EXPECT_EQ(Math::sqrti(-4), 0);
  EXPECT_EQ(Math::abs(-7), 7);
  EXPECT_EQ(Math::abs(INT_MIN), INT_MIN);
  // The game's generator, seeded as the C runtime's.
  BLSrand(1);
  EXPECT_EQ(Math::rand(), 41);
  EXPECT_EQ(Math::rand(), 18467);
  EXPECT_EQ(Math::rand(), 6334);
  const std::string previousLocale = std::setlocale(LC_NUMERIC, nullptr);
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  EXPECT_EQ(Math::atof("0.5"), 0.5f);
  EXPECT_EQ(Math::atoi("12abc"), 12);
  EXPECT_EQ(Math::atof(nullptr), 0.0f);
  std::setlocale(LC_NUMERIC, previousLocale.c_str());
  REQUIRE_ENVIRONMENT(german, "the locale de_DE.UTF-8 is not installed");
}

TEST(ScriptMath, DistancesVectorsAndMatrices) {
  EXPECT_EQ(Math::dist2(0, 0, 3, 4), 25.0f);
  EXPECT_EQ(Math::dist(0, 0, 3, 4), 5.0f);
  EXPECT_EQ(Math::dist2(1, 1, 1, 2, 3, 3), 9.0f);
  EXPECT_EQ(Math::dist(1, 1, 1, 2, 3, 3), 3.0f);
  float x = 0, y = 3, z = 4;
  Math::NormalizeVector(x, y, z);
  EXPECT_FLOAT_EQ(y, 0.6f);
  EXPECT_FLOAT_EQ(z, 0.8f);
  float zx = 0, zy = 0, zz = 0;
  Math::NormalizeVector(zx, zy, zz);  // a zero vector stays
  EXPECT_EQ(zx + zy + zz, 0.0f);
  // x cross y is z.
  float cx = 0, cy = 1, cz = 0;
  Math::CrossProduct(1, 0, 0, cx, cy, cz);
  EXPECT_EQ(cx, 0.0f);
  EXPECT_EQ(cy, 0.0f);
  EXPECT_EQ(cz, 1.0f);
  // Row-major: x' = m0 x + m1 y + m2 z.
  const float swapXY[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
  float vx = 1, vy = 2, vz = 3;
  Math::RotateVector(vx, vy, vz, swapXY);
  EXPECT_EQ(vx, 2.0f);
  EXPECT_EQ(vy, 1.0f);
  EXPECT_EQ(vz, 3.0f);
  float m[9] = {1, 2, 0, 0, 1, 0, 0, 0, 1};
  const float n[9] = {1, 0, 0, 3, 1, 0, 0, 0, 2};
  Math::MultiplyMatrices(m, n);
  const float expected[9] = {7, 2, 0, 3, 1, 0, 0, 0, 2};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], expected[i]) << i;
  // A yaw of 90 turns x into y.
  float r[9];
  Math::EulerToMatrix(90, 0, 0, r);
  float rx = 1, ry = 0, rz = 0;
  Math::RotateVector(rx, ry, rz, r);
  EXPECT_NEAR(rx, 0.0f, 1e-6f);
  EXPECT_NEAR(ry, 1.0f, 1e-6f);
}

TEST(ScriptCommandList, EveryActiveCommandOnceInTheRegistrysOrderAndCopiesOwnTheirNames) {
  std::vector<std::string> registry;
  const auto& commands = GetCommandRegistry()->GetCommands();
  for (auto* node = commands.GetFirst(); node != nullptr; node = commands.GetNext(node))
    registry.push_back(node->GetValue()->GetName().GetText());
  ASSERT_GE(registry.size(), 2u);  // the built-ins

  auto* list = new CommandList();
  ASSERT_EQ(list->GetNumCommands(), static_cast<int>(registry.size()));
  for (size_t i = 0; i < registry.size(); ++i)
    EXPECT_EQ(std::string(list->GetCommand(static_cast<int>(i))), registry[i]);
  EXPECT_EQ(list->GetCommand(-1), nullptr);
  EXPECT_EQ(list->GetCommand(list->GetNumCommands()), nullptr);
  CommandList copy(*list);
  delete list;
  EXPECT_EQ(std::string(copy.GetCommand(0)), registry[0]);
  CommandList assigned;
  assigned = copy;
  CommandList& self = assigned;
  assigned = self;
  EXPECT_EQ(assigned.GetNumCommands(), static_cast<int>(registry.size()));
  DestroyCommandRegistry();
}

}  // namespace
