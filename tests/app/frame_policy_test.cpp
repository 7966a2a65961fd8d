// The game's frame on every kind of surface: whole portrait screens, bands elsewhere, the frame
// kept in shape through a resize, the art's density and the sideways phone.

#include "app/host/frame_policy.h"

#include <gtest/gtest.h>

namespace {

using app::SurfaceRect;

TEST(FramePolicyTest, PortraitScreensAreFilledAndOtherShapesGetBands) {
    const struct {
        const char* what;
        engine::Size surface;
        SurfaceRect frame;
    } cases[] = {
        {"9:16 phone", {576, 1024}, {0, 0, 576, 1024}},
        {"3:4 tablet", {768, 1024}, {0, 0, 768, 1024}},
        {"19.5:9 phone at DPR 3", {1170, 2532}, {0, 0, 1170, 2532}},
        {"tablet 820x1180 at DPR 2", {1640, 2360}, {0, 0, 1640, 2360}},
        {"desktop window 1000x600", {1000, 600}, {275, 0, 450, 600}},
        {"square window", {800, 800}, {100, 0, 600, 800}},
        {"taller than 9:21", {400, 1000}, {0, 24, 400, 952}},
    };
    for (const auto& c : cases) {
        const SurfaceRect frame = app::launchFrame(c.surface);
        EXPECT_FLOAT_EQ(frame.x, c.frame.x) << c.what;
        EXPECT_FLOAT_EQ(frame.y, c.frame.y) << c.what;
        EXPECT_FLOAT_EQ(frame.width, c.frame.width) << c.what;
        EXPECT_FLOAT_EQ(frame.height, c.frame.height) << c.what;
    }
}

TEST(FramePolicyTest, AResizedSurfaceShowsTheFrameWholeInItsShape) {
    const SurfaceRect placed = app::placeFrame({768, 1024}, {1000, 600});
    EXPECT_FLOAT_EQ(placed.height, 600);
    EXPECT_FLOAT_EQ(placed.width, 450);
    EXPECT_FLOAT_EQ(placed.x, 275);
    EXPECT_FLOAT_EQ(placed.y, 0);
    const SurfaceRect taller = app::placeFrame({768, 1024}, {768, 1200});
    EXPECT_FLOAT_EQ(taller.width, 768);
    EXPECT_FLOAT_EQ(taller.y, 88);
}

TEST(FramePolicyTest, PicturesAreTakenAtThePixelsPerUnitTheyAreDrawnAt) {
    // Pixels per design unit, times the squeeze of a screen narrower than 3:4.
    EXPECT_FLOAT_EQ(app::texelsPerUnit({576, 1024}), 0.75f);
    EXPECT_FLOAT_EQ(app::texelsPerUnit({768, 1024}), 1);
    EXPECT_NEAR(app::texelsPerUnit({1170, 2532}), 1.52f, 0.01f);
    EXPECT_NEAR(app::texelsPerUnit({1640, 2360}), 2.14f, 0.01f);
}

TEST(FramePolicyTest, APhoneHeldSidewaysIsAskedToTurnUpright) {
    EXPECT_TRUE(app::wantsUpright({844, 390}, true));
    EXPECT_TRUE(app::wantsUpright({915, 412}, true));
    EXPECT_FALSE(app::wantsUpright({390, 844}, true));
    // A tablet sideways keeps targets of 44 CSS px and more: it shows the game whole.
    EXPECT_FALSE(app::wantsUpright({1180, 820}, true));
    // A mouse needs no turning.
    EXPECT_FALSE(app::wantsUpright({844, 390}, false));
    EXPECT_NEAR(app::smallestTargetCss(820), 67.3f, 0.1f);
}

}  // namespace
