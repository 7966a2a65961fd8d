// The OpenGL ES renderer on a real context (Mesa's software rasteriser): pictures land where the
// engine's quads put them, the right way up, and each blend mode mixes as the game's art expects.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "egl_context.h"
#include "engine/services.h"
#include "platform/decode/rgba_picture.h"
#include "platform/gles/gles_renderer.h"

namespace {

using Rgba = std::array<int, 4>;

// The surface and every frame drawn are this many pixels wide and high, so one engine unit is one
// pixel read back.
constexpr int kFrame = 16;

/// The quad of a picture drawn upright and unscaled with its top-left corner at (x, y).
engine::Quad uprightQuad(float x, float y, float width, float height, engine::Color4B tint) {
    // The corners start at the bottom left and run through bottom right and top right to top left,
    // with y growing downwards. A 2 x 2 quad at (5, 3) gets (5, 5), (7, 5), (7, 3) and (5, 3).
    engine::Quad quad;
    quad.corner[0] = {x, y + height};
    quad.corner[1] = {x + width, y + height};
    quad.corner[2] = {x + width, y};
    quad.corner[3] = {x, y};
    quad.color = tint;
    return quad;
}

// `rgba` holds four bytes a pixel, top row first, with alpha not multiplied into the colours.
std::shared_ptr<platform::RgbaPicture> picture(int width, int height,
                                               std::vector<unsigned char> rgba) {
    return std::make_shared<platform::RgbaPicture>("test.png", width, height, std::move(rgba));
}

class GlesRendererTest : public ::testing::Test {
  protected:
    // The checks sit here rather than in a constructor because a failed ASSERT in SetUp keeps the
    // test body from running. The renderer is made only once the context is known to be current.
    void SetUp() override {
        ASSERT_TRUE(context.ok()) << context.error();
        renderer = std::make_unique<platform::GlesRenderer>();
        ASSERT_TRUE(renderer->ready());
    }

    Rgba at(const std::vector<std::uint8_t>& pixels, int x, int y) const {
        // Four bytes a pixel, rows from the top: (5, 3) starts at byte (3 * 16 + 5) * 4 = 212.
        const std::size_t i = (static_cast<std::size_t>(y) * kFrame + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    // Declared before `renderer` so that it is destroyed after it: the renderer goes while its
    // context still exists.
    gles_test::EglContext context{kFrame, kFrame};
    std::unique_ptr<platform::GlesRenderer> renderer;
};

void expectNear(const Rgba& actual, const Rgba& expected, int tolerance) {
    // Alpha is left out of the comparison, which is why expected colours may be written with three
    // numbers; the fourth is then 0 and unused.
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(actual[c], expected[c], tolerance)
            << "channel " << c << " of (" << actual[0] << "," << actual[1] << "," << actual[2]
            << ")";
    }
}

TEST_F(GlesRendererTest, APictureDrawnUnscaledLandsPixelForPixelTheRightWayUp) {
    // Top row red, green; bottom row blue, white.
    auto art = picture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    // Covers columns 5 and 6 and rows 3 and 4, one frame pixel for each picture pixel. The four
    // different colours would show a flip in either direction.
    const engine::Quad quad = uprightQuad(5, 3, 2, 2, {255, 255, 255, 255});

    renderer->beginFrame(kFrame, kFrame);
    renderer->drawQuads(*art, &quad, 1, engine::BlendMode::Alpha);
    renderer->endFrame();
    // The pixels are read after endFrame, when the frame's drawing has been issued.
    const auto pixels = context.pixels();

    expectNear(at(pixels, 5, 3), {255, 0, 0}, 0);
    expectNear(at(pixels, 6, 3), {0, 255, 0}, 0);
    expectNear(at(pixels, 5, 4), {0, 0, 255}, 0);
    expectNear(at(pixels, 6, 4), {255, 255, 255}, 0);
    // The frame around it is cleared to black.
    expectNear(at(pixels, 4, 3), {0, 0, 0}, 0);
    // These pixels lie one step outside the picture, above, to the right and below, so a shift or
    // a stretch by a single pixel is caught.
    expectNear(at(pixels, 5, 2), {0, 0, 0}, 0);
    expectNear(at(pixels, 7, 4), {0, 0, 0}, 0);
    expectNear(at(pixels, 5, 5), {0, 0, 0}, 0);
}

// Alpha mixing takes the source by its alpha and the blue by what remains: alpha 128 gives red 128
// and blue 255 - 128 = 127, and a tint alpha of 64 gives 64 and 191. Additive mixing keeps the
// blue whole, hence 128 and 255. The premultiplied tint has already scaled the colour, so red is
// 128 and is not multiplied by alpha a second time.
TEST_F(GlesRendererTest, EachBlendModeMixesAPictureOverWhatIsDrawn) {
    struct Case {
        const char* name;
        Rgba texel;  // straight alpha, as decoded
        engine::Color4B tint;
        engine::BlendMode blend;
        Rgba expected;  // over opaque blue
    };
    const Case cases[] = {
        {"opaque", {255, 0, 0, 255}, {255, 255, 255, 255}, engine::BlendMode::Alpha, {255, 0, 0}},
        {"half transparent",
         {255, 0, 0, 128},
         {255, 255, 255, 255},
         engine::BlendMode::Alpha,
         {128, 0, 127}},
        {"faded by the node's opacity",
         {255, 0, 0, 255},
         {255, 255, 255, 64},
         engine::BlendMode::Alpha,
         {64, 0, 191}},
        {"fully faded",
         {255, 0, 0, 255},
         {255, 255, 255, 0},
         engine::BlendMode::Alpha,
         {0, 0, 255}},
        {"tinted", {255, 255, 255, 255}, {0, 255, 0, 255}, engine::BlendMode::Alpha, {0, 255, 0}},
        {"additive",
         {255, 0, 0, 128},
         {255, 255, 255, 255},
         engine::BlendMode::Additive,
         {128, 0, 255}},
        {"premultiplied tint",
         {255, 0, 0, 255},
         {128, 128, 128, 128},
         engine::BlendMode::PremultipliedAlpha,
         {128, 0, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto art = picture(
            1, 1,
            {static_cast<unsigned char>(c.texel[0]), static_cast<unsigned char>(c.texel[1]),
             static_cast<unsigned char>(c.texel[2]), static_cast<unsigned char>(c.texel[3])});
        const engine::Quad quad = uprightQuad(8, 8, 1, 1, c.tint);

        renderer->beginFrame(kFrame, kFrame);
        // The blue ground is filled within the same frame, because beginFrame starts each one from
        // black.
        renderer->fillRect(0, 0, kFrame, kFrame, {0, 0, 255, 255});
        renderer->drawQuads(*art, &quad, 1, c.blend);
        renderer->endFrame();

        // The tolerance of 2 allows for rounding when the blend is worked out in 8-bit channels.
        expectNear(at(context.pixels(), 8, 8), c.expected, 2);
    }
}

TEST_F(GlesRendererTest, APictureWithoutPixelsIsNotDrawn) {
    // The base picture carries a size but no pixels. The renderer has to skip it, so (1, 1), which
    // lies inside the quad, keeps the black of the cleared frame.
    engine::Picture sizeOnly;
    sizeOnly.width = 4;
    sizeOnly.height = 4;
    const engine::Quad quad = uprightQuad(0, 0, 4, 4, {255, 255, 255, 255});

    renderer->beginFrame(kFrame, kFrame);
    renderer->drawQuads(sizeOnly, &quad, 1, engine::BlendMode::Alpha);
    renderer->endFrame();

    expectNear(at(context.pixels(), 1, 1), {0, 0, 0}, 0);
}

}  // namespace

namespace {

TEST_F(GlesRendererTest, SmallPicturesOnOneAtlasPageKeepTheirOwnPixelsToTheirEdges) {
    // Two pictures side by side on the page: neither shows the other at its edges.
    auto red = picture(2, 1, {255, 0, 0, 255, 255, 0, 0, 255});
    auto blue = picture(2, 1, {0, 0, 255, 255, 0, 0, 255, 255});
    // Each 2 x 1 picture is stretched to 8 x 8, so its border pixels are sampled close to the edge
    // of its place on the page, where a neighbour's colour could mix in.
    const engine::Quad left = uprightQuad(0, 0, 8, 8, {255, 255, 255, 255});
    const engine::Quad right = uprightQuad(8, 0, 8, 8, {255, 255, 255, 255});
    renderer->beginFrame(kFrame, kFrame);
    renderer->drawQuads(*red, &left, 1, engine::BlendMode::Alpha);
    renderer->drawQuads(*blue, &right, 1, engine::BlendMode::Alpha);
    renderer->endFrame();
    // A single call shows that both pictures came from one texture; with a texture each, the edge
    // checks below would prove nothing about neighbours.
    EXPECT_EQ(renderer->drawCalls(), 1);
    const auto pixels = context.pixels();
    // Rows 0 and 7 are the first and last of the quads, and columns 0, 7, 8 and 15 are their outer
    // and touching edges. The tolerance of 0 lets no trace of the other colour pass.
    for (int y : {0, 7}) {
        expectNear(at(pixels, 0, y), {255, 0, 0}, 0);
        expectNear(at(pixels, 7, y), {255, 0, 0}, 0);
        expectNear(at(pixels, 8, y), {0, 0, 255}, 0);
        expectNear(at(pixels, 15, y), {0, 0, 255}, 0);
    }
}

TEST_F(GlesRendererTest, DrawsSharingATextureAndABlendMakeOneCallAndOffFrameOnesNone) {
    auto red = picture(1, 1, {255, 0, 0, 255});
    auto clear = picture(1, 1, {0, 0, 255, 128});
    const engine::Quad left = uprightQuad(0, 0, 4, 4, {255, 255, 255, 255});
    const engine::Quad right = uprightQuad(8, 0, 4, 4, {255, 255, 255, 255});
    // Spans x from -20 to -16, wholly to the left of the frame.
    const engine::Quad parked = uprightQuad(-20, 0, 4, 4, {255, 255, 255, 255});
    struct Case {
        const char* name;
        std::function<void()> draw;
        int calls;
    };
    const Case cases[] = {
        {"one picture, three draws",
         [&] {
             // The first two draws share texture and blend and go out together; the parked one
             // adds nothing, so the count is 1.
             renderer->drawQuads(*red, &left, 1, engine::BlendMode::Alpha);
             renderer->drawQuads(*red, &right, 1, engine::BlendMode::Alpha);
             renderer->drawQuads(*red, &parked, 1, engine::BlendMode::Alpha);
         },
         1},
        {"a fill between",
         [&] {
             // The fill has to land between the two draws, so they cannot be joined across it:
             // picture, fill, picture make 3.
             renderer->drawQuads(*red, &left, 1, engine::BlendMode::Alpha);
             renderer->fillRect(0, 8, 4, 4, {0, 255, 0, 128});
             renderer->drawQuads(*red, &right, 1, engine::BlendMode::Alpha);
         },
         3},
        {"another blend; small pictures share an atlas page",
         [&] {
             // The change of blend ends the first call. The two additive draws use different
             // pictures from one page and share the second, which makes 2.
             renderer->drawQuads(*red, &left, 1, engine::BlendMode::Alpha);
             renderer->drawQuads(*red, &right, 1, engine::BlendMode::Additive);
             renderer->drawQuads(*clear, &right, 1, engine::BlendMode::Additive);
         },
         2},
        {"only off the frame",
         [&] { renderer->drawQuads(*red, &parked, 1, engine::BlendMode::Alpha); }, 0},
    };
    // One renderer serves all the cases, so the exact counts also show that drawCalls() starts
    // again with each frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->beginFrame(kFrame, kFrame);
        c.draw();
        renderer->endFrame();
        EXPECT_EQ(renderer->drawCalls(), c.calls);
    }
    // The last frame drew nothing: the frame is black.
    expectNear(at(context.pixels(), 1, 1), {0, 0, 0}, 0);
}

// Colour alone cannot tell the two ways apart for the opaque picture, since red blended at full
// alpha is still red. The test therefore also asks OpenGL whether blending was left enabled by the
// last draw of the frame.
TEST_F(GlesRendererTest, AnOpaquePictureAtFullOpacityIsDrawnUnblendedAndATranslucentOneBlended) {
    auto opaque = picture(1, 1, {255, 0, 0, 255});
    auto translucent = picture(1, 1, {0, 0, 255, 128});
    const engine::Quad quad = uprightQuad(0, 0, 4, 4, {255, 255, 255, 255});
    renderer->beginFrame(kFrame, kFrame);
    renderer->fillRect(0, 0, kFrame, kFrame, {0, 255, 0, 255});
    renderer->drawQuads(*opaque, &quad, 1, engine::BlendMode::Alpha);
    renderer->endFrame();
    // The picture is the last thing drawn, so the state found after endFrame is the one used for
    // it and not for the fill.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    expectNear(at(context.pixels(), 1, 1), {255, 0, 0}, 0);

    renderer->beginFrame(kFrame, kFrame);
    renderer->fillRect(0, 0, kFrame, kFrame, {0, 255, 0, 255});
    renderer->drawQuads(*translucent, &quad, 1, engine::BlendMode::Alpha);
    renderer->endFrame();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Blue at alpha 128 gives 128, and the green ground keeps 255 - 128 = 127.
    expectNear(at(context.pixels(), 1, 1), {0, 127, 128}, 2);
}

}  // namespace
