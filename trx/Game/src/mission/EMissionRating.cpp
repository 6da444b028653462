// The rating of a finished mission against the map's scoring table.
#include "Game/campaign/GameCampaign.h"
#include "Game/game/Game.h"
#include "Game/mission/EMission.h"
#include "baselib/console/BLConsole.h"
#include "world/scene/EScene.h"

#include <algorithm>

namespace {

// The seven categories in the table's order, three values each: Min, Max,
// Factor.
enum RatingCategory {
  // The numeric order is the layout of the scoring table: category i has Min, Max and Factor at 3
  // * i, 3 * i + 1 and 3 * i + 2. The name and log line arrays follow it too.
  kInjuries,
  kDeaths,
  kBurnHouses,
  kBurnVehicles,
  kBurnObjects,
  kTime,
  kBudget
};
constexpr int kCategoryCount = 7;
constexpr const char* kCategoryNames[kCategoryCount] = {
    "Injuries", "Deaths", "BurnHouses", "BurnVehicles", "BurnObjects", "Time", "Budget"};
constexpr const char* kValueLines[kCategoryCount] = {
    "nInj %i %f %f",    "nDead %i %f %f", "nBurntH %i %f %f", "nBurntV %i %f %f",
    "nBurntO %i %f %f", "nTime %i %f %f", "Budget %i %f %f"};
// Minutes at 20 game steps a second.
constexpr float kMinutesPerStep = 0.00083333335f;

struct CategoryScore {
  float weight = 0.0f;
  float score = 1.0f;
};

// Falls in a straight line from 1 at the minimum to 0 at the maximum. Value 4 with minimum 2,
// maximum 10 and factor 30 gives weight 0.3 and score 1 - 2 / 8 = 0.75.
CategoryScore Score(float value, int minimum, int maximum, int factor) {
  CategoryScore result;
  result.weight = static_cast<float>(factor) * 0.01f;
  // A factor of 0 keeps the score at 1: it adds nothing to the total but still counts as full in
  // the group averages.
  if (!(result.weight > 0.0f)) return result;
  float range = static_cast<float>(maximum) - static_cast<float>(minimum);
  // Prevents a division by zero when both limits are equal: with 5 and 5, a value of 5 scores 1
  // and 6 scores 0.
  if (range < 1.0f) range = 1.0f;
  const float s = 1.0f - (value - static_cast<float>(minimum)) / range;
  result.score = std::clamp(s, 0.0f, 1.0f);
  return result;
}

}  // namespace

void EMission::ComputeRating(EMissionRating* rating) {
  if (rating == nullptr) return;
  // Without a scene the table stays at zero, so all weights and the total are 0.
  int32_t table[3 * kCategoryCount] = {};
  if (EScene* scene = EScene::GetInstance())
    std::copy_n(scene->GetMapValues().scoring, 3 * kCategoryCount, table);
  const Game* game = Game::GetCurrent();
  const int steps = game != nullptr ? game->GetGameStepCount() : 0;
  const int budget = GameCampaignServices::Get()->GetCurrentMissionBudget();
  // Subtracted in 64 bits because the difference of two ints may not fit in one. Money above the
  // budget gives a negative amount, which counts as 0 spent below.
  const int64_t spent = static_cast<int64_t>(budget) - static_cast<int64_t>(m_money);
  float values[kCategoryCount];
  values[kInjuries] = static_cast<float>(GetCounter("Person injuries"));
  values[kDeaths] = static_cast<float>(GetCounter("Person deaths"));
  values[kBurnHouses] = static_cast<float>(GetCounter("Burnt Houses"));
  values[kBurnVehicles] = static_cast<float>(GetCounter("Burnt Vehicles"));
  values[kBurnObjects] = static_cast<float>(GetCounter("Burnt Objects"));
  // 2400 steps make about 2 minutes.
  values[kTime] = static_cast<float>(steps) * kMinutesPerStep;
  values[kBudget] = static_cast<float>(std::max<int64_t>(0, spent));

  CategoryScore scores[kCategoryCount];
  BLConsole* console = BLGetConsole();
  for (int i = 0; i < kCategoryCount; ++i) {
    scores[i] = Score(values[i], table[3 * i], table[3 * i + 1], table[3 * i + 2]);
    console->PrintLog(kValueLines[i], static_cast<int>(values[i]),
                      static_cast<double>(scores[i].weight), static_cast<double>(scores[i].score));
  }
  // The table's values, by name in alphabetical order.
  const int byName[kCategoryCount] = {kBudget, kBurnHouses, kBurnObjects, kBurnVehicles,
                                      kDeaths, kInjuries,   kTime};
  for (const int category : byName) {
    console->PrintLog("%sFactor %i", kCategoryNames[category], table[3 * category + 2]);
    console->PrintLog("%sMax %i", kCategoryNames[category], table[3 * category + 1]);
    console->PrintLog("%sMin %i", kCategoryNames[category], table[3 * category]);
  }

  // The group values are plain averages without the weights; only the total uses those.
  rating->persons = (scores[kInjuries].score + scores[kDeaths].score) * 0.5f;
  rating->damage =
      (scores[kBurnObjects].score + scores[kBurnVehicles].score + scores[kBurnHouses].score) *
      0.33333334f;
  rating->budget = scores[kBudget].score;
  rating->time = scores[kTime].score;
  float sum = 0.0f;
  for (const int category :
       {kBudget, kTime, kBurnObjects, kBurnVehicles, kBurnHouses, kDeaths, kInjuries})
    sum += scores[category].score * scores[category].weight;
  // Factors that add up to 100 limit the sum to 1, before the script's multiplier scales it.
  rating->total = GetRating() * sum;
}
