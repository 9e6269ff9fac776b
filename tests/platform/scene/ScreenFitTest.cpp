#include "platform/scene/ScreenFit.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace zv;

namespace {

struct FitCase {
    const char* name;
    ScreenFit::Area area;
    int pixelsWide, pixelsHigh;
    double width, height;
};

std::ostream& operator<<(std::ostream& out, const FitCase& c) {
    return out << c.name;
}

class ScreenFitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFitCases, GivesTheScreenItsShapeAndDevicePixels) {
    const FitCase& c = GetParam();
    const ScreenFit::Result r = ScreenFit::fit(c.area);
    EXPECT_EQ(r.pixelsWide, c.pixelsWide);
    EXPECT_EQ(r.pixelsHigh, c.pixelsHigh);
    EXPECT_NEAR(r.width, c.width, 0.01);
    EXPECT_NEAR(r.height, c.height, 0.01);
    // Never larger than an area it is shown in.
    if (c.area.width > 0 && c.area.height > 0) {
        EXPECT_LE(r.width, c.area.width + 1e-9);
        EXPECT_LE(r.height, c.area.height + 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenFitCases,
    ::testing::Values(
        // A phone: every device pixel drawn, the whole viewport used.
        FitCase{"phone_at_3x", {390, 844, 3}, 1170, 2532, 390, 844},
        FitCase{"phone_at_an_odd_ratio", {412, 915, 2.625}, 1081, 2401, 411.81, 914.67},
        FitCase{"the_test_page", {360, 640, 1}, 360, 640, 360, 640},
        // A wide desktop: the design's widest shape, centred, full height.
        FitCase{"wide_desktop", {1280, 720, 1}, 540, 720, 540, 720},
        // Past the frame's budget: fewer pixels, shown over the same box.
        FitCase{"wide_desktop_at_2x", {2560, 1440, 2}, 1440, 1920, 1080, 1440},
        FitCase{"tall_tablet_at_3x", {800, 1280, 3}, 1440, 2304, 800, 1280},
        // Thinner than any phone: letterboxed at the tallest shape.
        FitCase{"a_sliver", {300, 1000, 1}, 300, 750, 300, 750},
        // Nothing to show in (a hidden frame): one pixel, not a failure.
        FitCase{"no_area", {0, 0, 2}, 1, 1, 0.5, 0.5},
        FitCase{"no_ratio", {390, 844, 0}, 390, 844, 390, 844}));

TEST(ScreenFit, TheScreensShapeFollowsTheAreaBetweenItsLimits) {
    ScreenFit::Limits limits;
    for (double w = 200; w <= 2000; w += 37) {
        const ScreenFit::Result r = ScreenFit::fit({w, 900, 1}, limits);
        const double aspect = static_cast<double>(r.pixelsWide) / r.pixelsHigh;
        EXPECT_GE(aspect, limits.tallestAspect - 0.01) << w;
        EXPECT_LE(aspect, limits.widestAspect + 0.01) << w;
        // One side always touches the area's.
        EXPECT_TRUE(r.width > w - 1 || r.height > 900 - 1) << w;
    }
}

}  // namespace
