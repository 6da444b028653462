// Compares a rendered picture with its reference PNG under
// ostra71/tests/golden/, within the tolerance of a software rasteriser: the
// average difference (VImageComparison's: per pixel the sum of the three
// channel differences, 0..765) at most kGoldenMaxAverage, and at most
// kGoldenMaxOutliersPerMille of the pixels differing by more than
// kGoldenOutlierDifference (a few edge pixels may land elsewhere, a wrong
// colour or a shifted shape may not).
//
// With TARVEX_UPDATE_GOLDEN=1 in the environment the picture is written as
// the new reference instead and the comparison passes: render, look at the
// PNG, commit it. On a mismatch the picture and a difference picture (red:
// pixels above the outlier difference; grey: the rest, brightened) are
// written to a fresh folder under the test temporary folder, which the
// failure message names.
//
// Link ostra71_gl_fixture for the implementation.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace ostra_test {

constexpr int kGoldenMaxAverage = 2;
constexpr int kGoldenOutlierDifference = 48;
constexpr int kGoldenMaxOutliersPerMille = 5;  // 0.5 %

// The source-tree folder of the reference pictures.
std::string GoldenFolder();

// Compares width x height RGB pixels (3 bytes each, rows bottom first and
// unpadded, as glReadPixels gives them with GL_PACK_ALIGNMENT 1) with
// <folder>/<name>.png. The result's message has the average, the number of
// outliers and, on failure, where the pictures were written.
testing::AssertionResult MatchesGolden(const std::string& name, const unsigned char* rgb, int width,
                                       int height, const std::string& folder = GoldenFolder());

}  // namespace ostra_test
