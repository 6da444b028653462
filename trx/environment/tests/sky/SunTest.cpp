// The sun's time of day, its levels and its save record, and the scene's
// shader texture.
#include "sky/SkyFixture.h"

#include "baselib_test/ConsoleVarScope.h"
#include "environment/sky/SkyVars.h"
#include "ostra71/texture/OstTextureObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

using sky_test::Bytes;

// Sets suns to chosen clock times and compares position, light levels and shadow strength with
// worked values, then passes suns through their save record and exercises the scene's gradient
// texture. SetDayTime is the input that drives a sun: it moves the sun by the minute but blends
// the hour table only when the hour changes, so the order of calls on one sun matters. Live suns
// share the current-sun pointer, through which the scene reads its sun value. The texture tests
// share the scene texture, which their fixture deletes after each test.
class SunTime : public sky_test::SkyTest {};

// One unit of tolerance is tiny against an orbit that reaches 32000 units to either side, and it
// absorbs the rounding of the whole-number expectations.
void ExpectPosition(const ESun& sun, float x, float y, float z) {
  EXPECT_NEAR(sun.GetPosition().x, x, 1.0f);
  EXPECT_NEAR(sun.GetPosition().y, y, 1.0f);
  EXPECT_NEAR(sun.GetPosition().z, z, 1.0f);
}

TEST_F(SunTime, NoonWithTheDefaults) {
  ESun sun;
  sun.SetDayTime(12, 0, 0);
  EXPECT_FLOAT_EQ(sun.GetDayTime(), 0.5f);
  // a = (0.5 - 5/24) / (16/24) = 0.4375 of the day arc.
  ExpectPosition(sun, -6243.0f, 15693.0f, 35923.0f);
  const OstVector_cl d = sun.GetDirection();
  EXPECT_NEAR(d.GetLength(), 1.0f, 1e-5f);
  // For a unit vector this product equals minus the position's length only if the vector points
  // from the sun straight to the origin. The length here is about 39695.
  EXPECT_NEAR(d.Dot(sun.GetPosition()), -sun.GetPosition().GetLength(), 0.5f);
  EXPECT_EQ(sun.GetLampLevel(), 51);
  EXPECT_EQ(sun.GetBrightLampLevel(), 255);
  EXPECT_FLOAT_EQ(sun.GetShadowStrength(), 1.0f);
  EXPECT_EQ(ESceneSky::GetSunValue(), 51);
}

TEST_F(SunTime, TheSunMovesInWholeMinutesAndItsLevelsOncePerHour) {
  ESun withSeconds;
  withSeconds.SetDayTime(14, 30, 59);
  ESun without;
  without.SetDayTime(14, 30, 0);
  EXPECT_EQ(withSeconds.GetDayTime(), without.GetDayTime());
  EXPECT_EQ(withSeconds.GetPosition().x, without.GetPosition().x);
  // Half-way between hours 14 and 15.
  EXPECT_EQ(without.GetLampLevel(), 52);
  // The blend is cut, not rounded: (1.0 + 0.96) / 2 * 255 = 249.9 gives 249.
  EXPECT_EQ(without.GetBrightLampLevel(), 249);
  EXPECT_NEAR(without.GetShadowStrength(), 0.88f, 1e-5f);

  // Still hour 14, so the levels of the 14:30 call stay. A fresh blend at 14:59 would lie close to
  // hour 15's 244 instead.
  without.SetDayTime(14, 59, 0);
  EXPECT_EQ(without.GetLampLevel(), 52);
  EXPECT_EQ(without.GetBrightLampLevel(), 249);
  // The change of hour makes the sun look its levels up again. The products 53.55 and 244.8 are
  // truncated to 53 and 244.
  without.SetDayTime(15, 0, 0);
  EXPECT_EQ(without.GetLampLevel(), static_cast<int>(0.21 * 255));
  EXPECT_EQ(without.GetBrightLampLevel(), static_cast<int>(0.96 * 255));
  EXPECT_NEAR(without.GetShadowStrength(), 0.86f, 1e-5f);
}

// The day time is a float, in which 20:00 is a little short of hour 20:
// a whole hour still takes its own table values and holds them.
TEST_F(SunTime, AWholeHourTakesItsOwnTableValues) {
  struct Case {
    int hours;
    int lamp, bright;
  };
  const Case cases[] = {{6, 214, 114}, {9, 51, 255}, {17, 124, 160}, {20, 244, 81}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    // A new sun for each case has no cached hour, so the first call has to read the table.
    ESun sun;
    sun.SetDayTime(c.hours, 0, 0);
    EXPECT_EQ(sun.GetLampLevel(), c.lamp);
    EXPECT_EQ(sun.GetBrightLampLevel(), c.bright);
    sun.SetDayTime(c.hours, 59, 0);
    EXPECT_EQ(sun.GetLampLevel(), c.lamp);
  }
}

TEST_F(SunTime, TimesAroundMidnightAndOutsideTheDay) {
  struct Case {
    const char* what;
    int hours, minutes;
    // A negative value marks a case without an expected result: it is checked only for a day time
    // within [0, 1) and a finite position.
    float dayTime;
    int lamp, bright;
  };
  // Hours 23 and 0 hold the same values, so a blend of them is those.
  const Case cases[] = {
      {"23:59 blends hours 23 and 0", 23, 59, 1439.0f / 1440.0f, 255, 81},
      {"24:00 is hour 0", 24, 0, 0.0f, 255, 81},
      {"-1:00 is 23:00", -1, 0, 23.0f / 24.0f, 255, 81},
      {"-1 minute is 23:59", 0, -1, 1439.0f / 1440.0f, 255, 81},
      {"a damaged hour far outside the day", -2147483647, -2147483647, -1.0f, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ESun sun;
    // Hours and minutes may be negative and wrap together: 0 hours and -1 minute is minute 1439 of
    // the day.
    sun.SetDayTime(c.hours, c.minutes, 0);
    EXPECT_GE(sun.GetDayTime(), 0.0f);
    EXPECT_LT(sun.GetDayTime(), 1.0f);
    EXPECT_TRUE(std::isfinite(sun.GetPosition().x));
    if (c.dayTime < 0.0f) continue;
    EXPECT_NEAR(sun.GetDayTime(), c.dayTime, 1e-6f);
    EXPECT_EQ(sun.GetLampLevel(), c.lamp);
    EXPECT_EQ(sun.GetBrightLampLevel(), c.bright);
    EXPECT_NEAR(sun.GetShadowStrength(), 0.333f, 1e-5f);
  }
  ESun lateEvening;
  lateEvening.SetDayTime(23, 0, 0);
  ESun beforeMidnight;
  beforeMidnight.SetDayTime(-1, 0, 0);
  // Exact equality holds because the wrapped hour goes through the same computation as hour 23.
  EXPECT_EQ(beforeMidnight.GetPosition().x, lateEvening.GetPosition().x);
  EXPECT_EQ(beforeMidnight.GetPosition().z, lateEvening.GetPosition().z);
}

// The night arc takes the eight hours from 21:00 (a = 1) to 05:00 (a = 2), so 04:00 is 7/8 along
// it. The sine of 1.875 pi is about -0.383, which gives y near -6123 and z near 30469.
TEST_F(SunTime, FourInTheMorningIsOnTheNightArcBelowTheRisingPoint) {
  ESun sun;
  sun.SetDayTime(4, 0, 0);
  // a = 1.875: the angle 1.875 pi puts the sun under its day path.
  const double angle = 1.875 * 3.14159265358979323846;
  ExpectPosition(sun, static_cast<float>(-std::cos(angle) * 32000.0),
                 static_cast<float>(std::sin(angle) * 16000.0),
                 static_cast<float>(std::sin(angle) * 4000.0 + 32000.0));
  EXPECT_LT(sun.GetPosition().z, 32000.0f);
  // At 05:00 and 21:00 the day and night arcs meet. The sine is zero there, so the two points
  // differ only in the sign of x.
  sun.SetDayTime(5, 0, 0);
  ExpectPosition(sun, -32000.0f, 0.0f, 32000.0f);
  sun.SetDayTime(21, 0, 0);
  ExpectPosition(sun, 32000.0f, 0.0f, 32000.0f);
}

TEST_F(SunTime, TheNewestLiveSunIsCurrent) {
  EXPECT_EQ(ESun::GetCurrent(), nullptr);
  EXPECT_EQ(ESceneSky::GetSunValue(), 0);
  // Held by pointer so that the sun can be destroyed before the test ends, after the inner one has
  // gone and handed the current place back.
  auto first = std::make_unique<ESun>();
  {
    ESun second;
    EXPECT_EQ(ESun::GetCurrent(), &second);
  }
  EXPECT_EQ(ESun::GetCurrent(), first.get());
  first.reset();
  EXPECT_EQ(ESun::GetCurrent(), nullptr);
}

class SunRecord : public sky_test::SkyTest {
 protected:
  sky_test::SkyRecordFiles files;
};

TEST_F(SunRecord, ARoundTripRestoresEveryFieldWithoutComputing) {
  ESun saved;
  saved.SetDayTime(7, 45, 0);
  const Bytes record = files.Write([&](ESerializer& s) { return saved.SerializeTo(s); });
  // 4 vectors, a float, a matrix, a float and two ints.
  ASSERT_EQ(record.size(), 4u * 12 + 4 + 36 + 4 + 8);

  // Another time first, so that the fields differ from the record's and the cached hour is 20 when
  // the record is read.
  ESun restored;
  restored.SetDayTime(20, 0, 0);
  ASSERT_TRUE(files.Read(record, [&](ESerializer& s) { return restored.SerializeFrom(s); }));
  // Writing the restored sun again and comparing the bytes also covers the fields that have no
  // getter here.
  EXPECT_EQ(files.Write([&](ESerializer& s) { return restored.SerializeTo(s); }), record);
  EXPECT_EQ(restored.GetLampLevel(), saved.GetLampLevel());
  EXPECT_EQ(restored.GetPosition().x, saved.GetPosition().x);
  // The cached hour is not stored: 20:xx still counts as computed.
  restored.SetDayTime(20, 30, 0);
  EXPECT_EQ(restored.GetLampLevel(), saved.GetLampLevel());
}

TEST_F(SunRecord, ADamagedRecordChangesNothing) {
  ESun sun;
  sun.SetDayTime(12, 0, 0);
  const Bytes good = files.Write([&](ESerializer& s) { return sun.SerializeTo(s); });
  const Bytes before = good;
  Bytes notFinite = good;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The four vectors take 4 * 12 = 48 bytes, so the float behind them starts at 48.
  std::memcpy(notFinite.data() + 48, &nan, 4);  // the perspective value
  Bytes levels = good;
  const int32_t huge = 100000;
  // The two levels are the last eight bytes, and the lamp level is the first of them.
  std::memcpy(levels.data() + levels.size() - 8, &huge, 4);
  const Bytes cut(good.begin(), good.end() - 3);

  ESun target;
  target.SetDayTime(3, 0, 0);
  const Bytes untouched = files.Write([&](ESerializer& s) { return target.SerializeTo(s); });
  EXPECT_FALSE(files.Read(cut, [&](ESerializer& s) { return target.SerializeFrom(s); }));
  EXPECT_FALSE(files.Read(notFinite, [&](ESerializer& s) { return target.SerializeFrom(s); }));
  // One comparison after both refused reads is enough: a field changed by either of them would
  // show in the bytes.
  EXPECT_EQ(files.Write([&](ESerializer& s) { return target.SerializeTo(s); }), untouched);
  // A level out of range does not refuse the record but is clamped, 100000 to 255. This read comes
  // last because it overwrites the target.
  ASSERT_TRUE(files.Read(levels, [&](ESerializer& s) { return target.SerializeFrom(s); }));
  EXPECT_EQ(target.GetLampLevel(), 255);
}

class ShaderTexture : public sky_test::SkyTest {
 protected:
  // Scene textures can be nested, so one deletion may uncover another. The loop runs until none is
  // left for the next test.
  void TearDown() override {
    while (EFloorTextureInfo::GetSceneTexture() != nullptr) EFloorTextureInfo::DeleteSceneTexture();
    sky_test::SkyTest::TearDown();
  }
  void AddGradient(const char* name) {
    files_->files[name] = image_test::TgaHeader(2, 2);
    // A 2 x 2 picture of three bytes a pixel is 12 bytes behind the 18-byte header. The resize
    // fills only the added bytes with 128.
    files_->files[name].resize(18 + 12, 128);
  }
};

TEST_F(ShaderTexture, AnEmptyPathKeepsTheNameAndAPathIsSplitIntoItsThreeParts) {
  ESceneSky::CreateShaderTexture("Textures/Timegradients/", "timegradient.tga");
  EFloorTextureInfo* info = EFloorTextureInfo::GetSceneTexture();
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->GetPath().GetText(), "Textures/Timegradients/timegradient.tga");
  // Without a file name the call is ignored, whether or not a folder is given.
  ESceneSky::SetShaderTexture("", "");
  ESceneSky::SetShaderTexture("Textures/Other/", "");
  EXPECT_STREQ(info->GetPath().GetText(), "Textures/Timegradients/timegradient.tga");
  ESceneSky::SetShaderTexture("mod:Textures/Dusk/", "dusk.tga");
  EXPECT_STREQ(info->GetPrefix().GetText(), "mod:");
  EXPECT_STREQ(info->GetFolder().GetText(), "Textures/Dusk/");
  EXPECT_STREQ(info->GetFileName().GetText(), "dusk.tga");
  EXPECT_TRUE(info->IsChanged());
}

TEST_F(ShaderTexture, AMissingFileGivesNullOnEveryCallAndLoadsOnceItExists) {
  EFloorTextureInfo info("dusk.tga", "Textures/Timegradients/", "");
  EXPECT_EQ(info.GetTexture(), nullptr);
  // The second call shows that a failed load neither sticks nor clears the changed flag. That is
  // why the file is found as soon as it exists.
  EXPECT_EQ(info.GetTexture(), nullptr);
  EXPECT_TRUE(info.IsChanged());
  AddGradient("Textures/Timegradients/dusk.tga");
  OstTextureObject_cl* texture = info.GetTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_FALSE(info.IsChanged());
  EXPECT_EQ(info.GetTexture(), texture);
  EFloorTextureInfo empty;
  EXPECT_FALSE(empty.Reload());
  EXPECT_EQ(empty.GetTexture(), nullptr);
}

TEST_F(ShaderTexture, AChangedNameThatDoesNotLoadMayNotBeSaved) {
  ESceneSky::CreateShaderTexture("Textures/Timegradients/", "missing.tga");
  EXPECT_FALSE(ESceneSky::SaveShaderTextureIfChanged());
  AddGradient("Textures/Timegradients/missing.tga");
  // Nothing has loaded the texture in between, so the save itself tries the load again and now
  // succeeds.
  EXPECT_TRUE(ESceneSky::SaveShaderTextureIfChanged());
  EXPECT_TRUE(ESceneSky::SaveShaderTextureIfChanged());
}

// The engine's shader-texture cache gives every load of a name the same
// texture: a scene that goes must not empty it for the next one.
TEST_F(ShaderTexture, ASecondScenesGradientStillHasItsPixels) {
  AddGradient("Textures/Timegradients/timegradient.tga");
  ESceneSky::CreateShaderTexture("Textures/Timegradients/", "timegradient.tga");
  OstTextureObject_cl* first = EFloorTextureInfo::GetSceneTexture()->GetTexture();
  ASSERT_NE(first, nullptr);
  ESceneSky::CreateShaderTexture("Textures/Timegradients/", "timegradient.tga");
  // Two creations and one deletion leave one scene texture, which must still find the shared
  // pixels.
  ESceneSky::DeleteShaderTexture();
  OstTextureObject_cl* second = EFloorTextureInfo::GetSceneTexture()->GetTexture();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->HasContents());
  EFloorTextureInfo* info = EFloorTextureInfo::GetSceneTexture();
  // Setting the same name and reloading goes through the cache once more, and that must not empty
  // the texture either.
  info->SetFileNames("timegradient.tga", "Textures/Timegradients/");
  ASSERT_TRUE(info->Reload());
  EXPECT_TRUE(info->GetTexture()->HasContents());
}

}  // namespace
