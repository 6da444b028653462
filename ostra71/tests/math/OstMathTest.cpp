/*
 * Checks Ostra::Math against tables of worked values, and its functions against each other.
 * Euler() builds a matrix from degrees, and the column and matrix helpers compare the result
 * within kEps. The inverse functions take such a matrix, or its forward column, and must lead back
 * to the same angles or rotation. The lens tests at the end turn a perspective value into fields
 * of view, and the last of them changes the screen size that the renderer shares with other tests.
 */
#include "ostra71/math/OstMath.h"

#include <gtest/gtest.h>

#include "ostra71/render/OstRenderer.h"

#include <cmath>

namespace {

constexpr float kEps = 1e-5f;
// Computed at start-up, in the order written, so these two must stay above the tables that use
// them.
const float kC30 = std::sqrt(3.0f) / 2.0f;
const float kS45 = std::sqrt(0.5f);

void ExpectColumn(const OstMatrix3x3_cl& m, int column, float x, float y, float z) {
  SCOPED_TRACE(testing::Message() << "column " << column);
  const OstVector_cl c = m.GetColumn(column);
  EXPECT_NEAR(c.x, x, kEps);
  EXPECT_NEAR(c.y, y, kEps);
  EXPECT_NEAR(c.z, z, kEps);
}

void ExpectMatrixNear(const OstMatrix3x3_cl& a, const OstMatrix3x3_cl& b) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], kEps) << "m" << i;
}

OstMatrix3x3_cl Euler(float yaw, float pitch, float roll) {
  OstMatrix3x3_cl m;
  Ostra::Math.EulerToMatrix(yaw, pitch, roll, m);
  return m;
}

struct EulerCase {
  const char* what;
  float yaw, pitch, roll;
  float c0[3], c1[3], c2[3];  // forward, left, up
};
// The columns show where the local axes end up. For yaw 90 and pitch 45, pitch alone takes forward
// to (0.7071, 0, -0.7071), and yaw then turns its x part onto y, giving (0, 0.7071, -0.7071).
const EulerCase kEulerCases[] = {
    {"zero is the identity", 0, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"yaw turns x towards y", 90, 0, 0, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
    {"heading h faces (cos h, sin h, 0)", 30, 0, 0, {kC30, 0.5f, 0}, {-0.5f, kC30, 0}, {0, 0, 1}},
    {"positive pitch tilts forward down", 0, 30, 0, {kC30, 0, -0.5f}, {0, 1, 0}, {0.5f, 0, kC30}},
    {"negative pitch raises forward", 0, -30, 0, {kC30, 0, 0.5f}, {0, 1, 0}, {-0.5f, 0, kC30}},
    {"roll turns left towards up", 0, 0, 90, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {"pitch applies in the turned frame", 90, 45, 0, {0, kS45, -kS45}, {-1, 0, 0}, {0, kS45, kS45}},
    {"roll first, then yaw", 90, 0, 90, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
};

TEST(OstMath, EulerToMatrixConventions) {
  for (const auto& c : kEulerCases) {
    SCOPED_TRACE(c.what);
    const OstMatrix3x3_cl m = Euler(c.yaw, c.pitch, c.roll);
    ExpectColumn(m, 0, c.c0[0], c.c0[1], c.c0[2]);
    ExpectColumn(m, 1, c.c1[0], c.c1[1], c.c1[2]);
    ExpectColumn(m, 2, c.c2[0], c.c2[1], c.c2[2]);
  }
}

// The right factor acts first, so roll turns about the untouched x axis, then pitch, then yaw.
// Angles beyond a half turn are included on purpose.
TEST(OstMath, EulerToMatrixIsYawTimesPitchTimesRoll) {
  const float angles[][3] = {{37, 12, -80}, {-150, 65, 200}, {300, -45, 33}};
  for (const auto& a : angles) {
    SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    ExpectMatrixNear(Euler(a[0], a[1], a[2]),
                     Euler(a[0], 0, 0) * Euler(0, a[1], 0) * Euler(0, 0, a[2]));
    float m9[9];
    Ostra::Math.EulerToMatrix(a[0], a[1], a[2], m9);
    // Passing the nine floats through the constructor shows that the array form uses the same
    // row-major order; a transposed array would fail here.
    const OstMatrix3x3_cl viaArray(m9[0], m9[1], m9[2], m9[3], m9[4], m9[5], m9[6], m9[7], m9[8]);
    ExpectMatrixNear(viaArray, Euler(a[0], a[1], a[2]));
  }
}

struct RoundTripCase {
  float yaw, pitch, roll;     // given
  float eyaw, epitch, eroll;  // what MatrixToEuler answers
};
// Yaw 400 comes back as 400 - 360 = 40 and roll 725 as 725 - 720 = 5, while pitch keeps its sign.
const RoundTripCase kRoundTrips[] = {
    {0, 0, 0, 0, 0, 0},
    {45, 0, 0, 45, 0, 0},
    {-30, 20, -10, 330, 20, 350},  // yaw and roll come back in [0, 360)
    {400, -60, 725, 40, -60, 5},
    {180, 89, 90, 180, 89, 90},  // close to the pole, still exact
    {270, -89.5f, 135, 270, -89.5f, 135},
    {12.5f, 33.25f, 359.5f, 12.5f, 33.25f, 359.5f},
};

TEST(OstMath, MatrixToEulerInvertsEulerToMatrixAwayFromThePoles) {
  for (const auto& c : kRoundTrips) {
    SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
    const OstMatrix3x3_cl m = Euler(c.yaw, c.pitch, c.roll);
    float y, p, r;
    Ostra::Math.MatrixToEuler(m, y, p, r);
    EXPECT_NEAR(y, c.eyaw, 1e-3f);
    EXPECT_NEAR(p, c.epitch, 1e-3f);
    EXPECT_NEAR(r, c.eroll, 1e-3f);
    // The answered angles must also rebuild the rotation, not just match the table.
    ExpectMatrixNear(Euler(y, p, r), m);
  }
}

TEST(OstMath, MatrixToEulerAtThePolesPutsTheTurnIntoYaw) {
  for (float pitch : {90.0f, -90.0f}) {
    SCOPED_TRACE(pitch);
    // At the poles yaw and roll turn about the same vertical line, so only their combination can
    // be recovered. With roll answered as 0, the matrix check leaves yaw 40 - 25 = 15 at pitch 90,
    // and 40 + 25 = 65 at pitch -90.
    const OstMatrix3x3_cl m = Euler(40, pitch, 25);
    float y, p, r;
    Ostra::Math.MatrixToEuler(m, y, p, r);
    EXPECT_NEAR(p, pitch, 1e-3f);
    EXPECT_EQ(r, 0.0f);
    ExpectMatrixNear(Euler(y, p, r), m);
  }
}

TEST(OstMath, MatrixToEulerArrayFormMatchesMatrixForm) {
  const OstMatrix3x3_cl m = Euler(123, -17, 250);
  float a[3], b[3];
  Ostra::Math.MatrixToEuler(m, a[0], a[1], a[2]);
  Ostra::Math.MatrixToEuler(m.m, b[0], b[1], b[2]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], b[i]);
}

struct AngleDifferenceCase {
  float from, to, expected;
};
// Results lie above -180 and up to +180. From -725 to 5 is 730, less two full turns is 10; from 0
// to 190 is shorter the other way, -170.
constexpr AngleDifferenceCase kDifferences[] = {
    {170, -170, 20},  // across the wrap, counter-clockwise
    {-170, 170, -20},
    {350, 10, 20},
    {10, 10, 0},
    {0, 180, 180},  // half a turn is +180, never
                    // -180
    {180, 0, 180},
    {0, -180, 180},
    {0, 190, -170},
    {720, 90, 90},
    {-725, 5, 10},
};

TEST(OstMath, CalcAngleDifferenceIsTheSignedShortestTurn) {
  for (const auto& c : kDifferences) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    EXPECT_NEAR(Ostra::Math.CalcAngleDifference(c.from, c.to), c.expected, 1e-4f);
  }
}

struct VectorAnglesCase {
  const char* what;
  OstVector_cl direction;
  float heading, pitch;
};
const VectorAnglesCase kVectorAngles[] = {
    {"east", {1, 0, 0}, 0, 0},
    {"north", {0, 1, 0}, 90, 0},
    {"west", {-1, 0, 0}, 180, 0},
    {"south", {0, -1, 0}, 270, 0},
    {"just below east wraps to 359", {1, -0.001f, 0}, 359, 0},
    {"heading truncates", {3, 4, 0}, 53, 0},
    {"upwards is negative", {1, 0, 1}, 0, -45},
    {"downwards is positive", {1, 0, -1}, 0, 45},
    {"a target high above the cannon", {1, 0, std::tan(60.5f * 3.14159265f / 180.0f)}, 0, -60},
    {"pitch truncates towards zero", {1, 0, 0.01f}, 0, 0},
    {"length does not matter", {0, -50, -50}, 270, 45},
    {"straight up", {0, 0, 1}, 0, -90},
    {"zero direction", {0, 0, 0}, 0, 0},
};

TEST(OstMath, CalcVectorAnglesGivesWholeDegreeHeadingAndPitch) {
  for (const auto& c : kVectorAngles) {
    SCOPED_TRACE(c.what);
    // No case expects -1, so an output left unwritten fails.
    float h = -1, p = -1;
    Ostra::Math.CalcVectorAngles(c.direction, h, p);
    EXPECT_EQ(h, c.heading);
    EXPECT_EQ(p, c.pitch);
  }
}

TEST(OstMath, CalcVectorAnglesAgreesWithEulerToMatrix) {
  // The forward axis of (h, p, 0) has the angles (h, p) back.
  const float angles[][2] = {{40, 30}, {200, -70}, {359, 5}};
  for (const auto& a : angles) {
    SCOPED_TRACE(testing::Message() << a[0] << " " << a[1]);
    const OstVector_cl forward = Euler(a[0], a[1], 0).GetColumn(0);
    float h, p;
    Ostra::Math.CalcVectorAngles(forward, h, p);
    // Truncation may take a rounding error below the whole degree.
    EXPECT_NEAR(h, a[0], 1.0f);
    EXPECT_NEAR(p, a[1], 1.0f);
  }
}

struct LookAtCase {
  const char* what;
  OstVector_cl to;
  float c0[3], c1[3], c2[3];
};
// Left stays level and up is forward cross left: (0.7071, 0, -0.7071) cross (0, 1, 0) is (0.7071,
// 0, 0.7071). A vertical direction has no level left of its own, hence the fixed world y.
const LookAtCase kLookAts[] = {
    {"along x is the identity", {10, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"along y", {0, 3, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
    {"down and ahead", {1, 0, -1}, {kS45, 0, -kS45}, {0, 1, 0}, {kS45, 0, kS45}},
    {"equal points give the identity", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"straight up takes world y as left", {0, 0, 5}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
    {"straight down takes world y as left", {0, 0, -5}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

TEST(OstMath, MatrixLookAtColumnsAreForwardLeftUp) {
  for (const auto& c : kLookAts) {
    SCOPED_TRACE(c.what);
    // Filled with nines because a default matrix is already the identity, which would hide a call
    // that writes nothing for equal points.
    OstMatrix3x3_cl m(9, 9, 9, 9, 9, 9, 9, 9, 9);
    Ostra::Math.MatrixLookAt(OstVector_cl(0, 0, 0), c.to, m);
    ExpectColumn(m, 0, c.c0[0], c.c0[1], c.c0[2]);
    ExpectColumn(m, 1, c.c1[0], c.c1[1], c.c1[2]);
    ExpectColumn(m, 2, c.c2[0], c.c2[1], c.c2[2]);
  }
}

TEST(OstMath, MatrixLookAtMatchesEulerToMatrixWithoutRoll) {
  const OstMatrix3x3_cl expected = Euler(40, 30, 0);
  const OstVector_cl from(100, -200, 50);
  OstMatrix3x3_cl m;
  // The offset start and the distance of 250 must both drop out, as only the direction between the
  // points counts.
  Ostra::Math.MatrixLookAt(from, from + expected.GetColumn(0) * 250.0f, m);
  ExpectMatrixNear(m, expected);
}

struct BetweenCase {
  OstVector_cl a, b;
  float degrees;
};
const BetweenCase kBetween[] = {
    {{1, 0, 0}, {5, 0, 0}, 0},  {{1, 0, 0}, {0, 2, 0}, 90}, {{1, 0, 0}, {-3, 0, 0}, 180},
    {{1, 1, 0}, {1, 0, 0}, 45}, {{1, 0, 0}, {0, 0, 0}, 0},
};

TEST(OstMath, AngleBetweenVectorsInDegrees) {
  for (const auto& c : kBetween) {
    EXPECT_NEAR(Ostra::Math.AngleBetweenVectors(c.a, c.b), c.degrees, 1e-3f);
  }
}

TEST(OstMath, PerspectiveValueAndFieldsOfView) {
  // A lens value is 160 over the tangent of half the horizontal angle, so 90 degrees gives 160.
  // The vertical tangent is the horizontal one divided by the aspect: 1 / (4/3) = 0.75.
  EXPECT_NEAR(Ostra::Math.AngleXToPerspective(90.0f), 160.0f, 1e-3f);
  float h, v;
  Ostra::Math.PerspectiveToAngles(160.0f, 4.0f / 3.0f, h, v);
  EXPECT_NEAR(h, 90.0f, 1e-3f);
  EXPECT_NEAR(v, 2.0f * std::atan(0.75f) * 180.0f / 3.14159265f, 1e-3f);
  // The shadow camera's lens at creation.
  Ostra::Math.PerspectiveToAngles(1000.0f, 1.0f, h, v);
  // The tolerance is wide because at about 18 degrees a change of 0.001 degrees already moves the
  // lens by some 0.056.
  EXPECT_NEAR(Ostra::Math.AngleXToPerspective(h), 1000.0f, 0.05f);
  EXPECT_NEAR(h, v, 1e-5f);
}

// The one-argument form takes the aspect of the current screen size.
struct LensCase {
  float lens;
  int width, height;
  float hfov, vfov;
};
// At 1280 x 720 the aspect is 16/9, so lens 160 has a vertical tangent of 0.5625 and an angle of
// 58.7155 degrees. Lens 320 halves the horizontal tangent to 0.5, which is 53.1301 degrees.
constexpr LensCase kLenses[] = {
    {160, 800, 600, 90.0f, 73.7398f},  // the main view's default at 4:3: 2 atan(0.75) high
    {160, 640, 480, 90.0f, 73.7398f},  // only the aspect counts, not the size
    {160, 1280, 720, 90.0f, 58.7155f},
    {320, 800, 600, 53.1301f, 41.1121f},  // a longer lens narrows both
    {80, 1024, 768, 126.8699f, 112.6199f},
    {160, 1000, 1000, 90.0f, 90.0f},
    {1000, 512, 512, 18.1806f, 18.1806f},  // the shadow camera's lens on a square target
    {160, 600, 800, 90.0f, 106.2602f},     // a portrait screen is higher than wide
};

TEST(OstMath, PerspectiveToAnglesOnTheCurrentScreen) {
  const int w0 = Ostra::Renderer.GetScreenWidth(), h0 = Ostra::Renderer.GetScreenHeight();
  for (const LensCase& c : kLenses) {
    SCOPED_TRACE(testing::Message() << "lens " << c.lens << " on " << c.width << " x " << c.height);
    Ostra::Renderer.SetScreenSize(c.width, c.height);
    float h = 0, v = 0;
    Ostra::Math.PerspectiveToAngles(c.lens, h, v);
    EXPECT_NEAR(h, c.hfov, 1e-3f);
    EXPECT_NEAR(v, c.vfov, 1e-3f);
  }
  // The screen size outlives this test, so the old one goes back. The loop uses EXPECT checks,
  // which do not leave the function, so a failed case still gets here.
  Ostra::Renderer.SetScreenSize(w0, h0);
}

}  // namespace
