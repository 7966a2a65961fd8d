/*
 * Checks how a view maps a 768 x 1024 design space onto frames of other shapes. Under five
 * resolution policies the tests compare the scale, the visible size and the viewport with values
 * worked out by hand. They then convert points from window to design space and back, and show that
 * an unusable design size leaves the earlier setting in force.
 */
#include "engine/view.h"

#include <gtest/gtest.h>

namespace {

using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;
using engine::View;

TEST(ViewTest, FixedHeightKeepsHeightAndRoundsTheWidthUp) {
    struct Case {
        Size frame;
        Size visible;
        float scale;
    };
    // The scale is the frame height over 1024, and the visible width is the frame width over that
    // scale, rounded up: 2400 / 1024 = 2.34375 and 1080 / 2.34375 = 460.8, giving 461.
    const Case cases[] = {
        {{768, 1024}, {768, 1024}, 1},         {{576, 1024}, {576, 1024}, 1},
        {{1080, 1920}, {576, 1024}, 1.875f},   {{1536, 2048}, {768, 1024}, 2},
        {{1080, 2400}, {461, 1024}, 2.34375f},
    };
    for (const Case& c : cases) {
        View view("test", c.frame);
        view.setDesignResolutionSize(768, 1024, ResolutionPolicy::FixedHeight);
        const Size visible = view.visibleSize();
        EXPECT_EQ(visible.width, c.visible.width) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(visible.height, c.visible.height) << c.frame.width << "x" << c.frame.height;
        EXPECT_FLOAT_EQ(view.scaleX(), c.scale);
        EXPECT_FLOAT_EQ(view.scaleY(), c.scale);
        // The design width, scaled, is centred across the frame at full height.
        const float vpWidth = c.visible.width * c.scale;
        EXPECT_FLOAT_EQ(view.viewport().width, vpWidth);
        // Rounding up can make the viewport slightly wider than the frame and x negative: 461 x
        // 2.34375 = 1080.46875, so x is -0.234375.
        EXPECT_FLOAT_EQ(view.viewport().x, (c.frame.width - vpWidth) / 2);
        EXPECT_FLOAT_EQ(view.viewport().y, 0);
        EXPECT_FLOAT_EQ(view.viewport().height, c.frame.height);
    }
}

// ShowAll takes the smaller factor: 1024 x 1.40625 = 1440 leaves 480 of the height, 240 on each
// side. NoBorder takes the larger: 768 x 1.875 = 1440 overhangs the width by 360, so x is -180.
// FixedWidth rounds its height up from 1365.33 to 1366, which overhangs by 0.9375.
TEST(ViewTest, OtherPoliciesOnATallFrame) {
    struct Case {
        ResolutionPolicy policy;
        float scaleX, scaleY;
        Size visible;
        float vpX, vpY;
    };
    // A 1080 x 1920 frame: width factor 1.40625, height factor 1.875.
    const Case cases[] = {
        {ResolutionPolicy::ExactFit, 1.40625f, 1.875f, {768, 1024}, 0, 0},
        {ResolutionPolicy::ShowAll, 1.40625f, 1.40625f, {768, 1024}, 0, 240},
        {ResolutionPolicy::NoBorder, 1.875f, 1.875f, {576, 1024}, -180, 0},
        {ResolutionPolicy::FixedWidth, 1.40625f, 1.40625f, {768, 1366}, 0, -0.46875f},
    };
    for (const Case& c : cases) {
        View view("test", {1080, 1920});
        view.setDesignResolutionSize(768, 1024, c.policy);
        const int policy = static_cast<int>(c.policy);
        EXPECT_FLOAT_EQ(view.scaleX(), c.scaleX) << policy;
        EXPECT_FLOAT_EQ(view.scaleY(), c.scaleY) << policy;
        EXPECT_FLOAT_EQ(view.visibleSize().width, c.visible.width) << policy;
        EXPECT_FLOAT_EQ(view.visibleSize().height, c.visible.height) << policy;
        EXPECT_FLOAT_EQ(view.viewport().x, c.vpX) << policy;
        EXPECT_FLOAT_EQ(view.viewport().y, c.vpY) << policy;
    }
}

TEST(ViewTest, ConvertToGLFlipsYAndUndoesTheViewport) {
    View view("test", {1080, 1920});
    view.setDesignResolutionSize(768, 1024, ResolutionPolicy::ShowAll);  // viewport y = 240
    struct Case {
        Vec2 window;
        Vec2 design;
    };
    // Window y runs downwards and the scale is 1.40625. The viewport spans y 240 to 1680, so its
    // lower edge, 1680, is design y 0, and the middle gives (1680 - 960) / 1.40625 = 512.
    const Case cases[] = {
        {{0, 1680}, {0, 0}},
        {{1080, 240}, {768, 1024}},
        {{540, 960}, {384, 512}},
    };
    for (const Case& c : cases) {
        const Vec2 gl = view.convertToGL(c.window);
        EXPECT_NEAR(gl.x, c.design.x, 1e-3);
        EXPECT_NEAR(gl.y, c.design.y, 1e-3);
        // The opposite mapping must lead back to window coordinates, the y flip included.
        const Vec2 back = view.designToFrame().apply(gl);
        EXPECT_NEAR(back.x, c.window.x, 1e-3);
        EXPECT_NEAR(back.y, c.window.y, 1e-3);
    }
}

TEST(ViewTest, BadDesignSizeIsIgnored) {
    View view("test", {576, 1024});
    view.setDesignResolutionSize(768, 1024, ResolutionPolicy::FixedHeight);
    // A width of 0 rejects the whole call, so its policy must not be taken over either.
    view.setDesignResolutionSize(0, 1024, ResolutionPolicy::ExactFit);
    EXPECT_EQ(view.visibleSize().width, 576);
    EXPECT_EQ(view.resolutionPolicy(), ResolutionPolicy::FixedHeight);
}

}  // namespace
