/*
 * Draws quads and fills through the renderer into a small surface in memory, then reads the frame
 * back and compares pixels with colours worked out by hand. Many tests also count cached textures,
 * because the renderer picks between preparing a texture at the drawn size and resampling the
 * picture's pixels, and both must look the same. A texture's life is tied to its picture, so tests
 * hold or drop pictures on purpose and end frames to see what remains. Other tests cover the byte
 * budget of the texture cache and saving the frame as a PNG file.
 */
#include "platform/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_picture.h"
#include "platform/sdl_test_support.h"

namespace {

using sdl_test::LogCapture;
using sdl_test::TempDir;

// Several tests write 64 for the full side or probe at 32 for the middle, so changing this value
// means changing those as well.
constexpr int kFrame = 64;

/// A 64 x 64 frame drawn by SDL's software renderer, as headless screenshots are.
class SdlRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, kFrame, kFrame, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target_, nullptr) << SDL_GetError();
        sdl_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        renderer_ = std::make_unique<platform::SdlRenderer>(sdl_);
    }
    // The order matters: the wrapper goes first because it holds textures of the SDL renderer, and
    // the surface goes last because that renderer draws into it.
    void TearDown() override {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(target_);
    }

    // Works on the SDL renderer directly and not through `renderer_`, so it sets up the old
    // contents of a frame without beginning one.
    void clear(SDL_Color color) {
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderClear(sdl_);
    }

    /// Reads the frame through the screenshot path and returns one pixel.
    SDL_Color pixel(int x, int y) {
        SDL_Surface* shot = platform::readPixels(sdl_, kFrame, kFrame);
        // A fatal assertion cannot be used in a function that returns a value, so a failed read is
        // recorded here and a zero colour is returned.
        EXPECT_NE(shot, nullptr);
        if (shot == nullptr) {
            return {};
        }
        // The screenshot holds 4 bytes a pixel in the order red, green, blue, alpha; its pitch is
        // already in bytes and is not divided.
        const auto* bytes = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
        SDL_Color color{bytes[0], bytes[1], bytes[2], bytes[3]};
        SDL_FreeSurface(shot);
        return color;
    }

    // Null until SetUp fills them, as TearDown also runs after a SetUp that stopped at a failed
    // assertion.
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<platform::SdlRenderer> renderer_;
};

std::shared_ptr<platform::SdlPicture> solidPicture(SDL_Color color, int size = 8) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    // Filling writes the colour as it is, without blending, so a translucent alpha such as 128
    // ends up in the picture unchanged.
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    // The picture takes over the surface, which is why it is not freed here.
    return platform::SdlPicture::adopt("solid", surface);
}

// With 16 steps of 16 the highest channel value is 15 * 16 = 240, which still fits in a byte and
// keeps neighbours distinct.
constexpr int kSide = 16;

/// 16 x 16 with a different colour in every pixel: red grows to the right, green downwards.
std::shared_ptr<platform::SdlPicture> gradientPicture() {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The pixel at (15, 15) comes out as red 240, green 240, blue 128, the colour that
            // later tests look for in the bottom-right corner.
            pixels[y * surface->pitch / 4 + x] = 0xff000080u | (x * 16u) << 16 | (y * 16u) << 8;
        }
    }
    return platform::SdlPicture::adopt("gradient", surface);
}

/// Upright quad over frame pixels [left, right) x [top, bottom).
engine::Quad uprightQuad(float left, float top, float right, float bottom,
                         engine::Color4B color = {}) {
    // Corners run bottom-left, bottom-right, top-right, top-left, with y growing downwards. The
    // tests expect the default colour to leave the picture untinted.
    return {{{left, bottom}, {right, bottom}, {right, top}, {left, top}}, color};
}

// Alpha is not compared. The channels are promoted to int before subtracting, so a difference may
// be negative without wrapping round.
void expectColor(SDL_Color actual, SDL_Color expected, int tolerance = 0) {
    EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << "red " << int(actual.r);
    EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << "green " << int(actual.g);
    EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << "blue " << int(actual.b);
}

constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kGreen{0, 255, 0, 255};
constexpr SDL_Color kBlue{0, 0, 255, 255};

TEST_F(SdlRendererTest, DrawsThePictureInsideItsQuadOnly) {
    clear(kBlack);
    auto red = solidPicture(kRed);
    const engine::Quad quad = uprightQuad(10, 10, 30, 30);
    renderer_->drawQuads(*red, &quad, 1, engine::BlendMode::Alpha);
    struct Probe {
        int x, y;
        SDL_Color expected;
    };
    // The quad covers pixels 10 to 29 both ways; the probes keep clear of its border, on both
    // sides, so exact edges are left to the next test.
    const Probe probes[] = {
        {12, 12, kRed},   {27, 27, kRed},  {20, 20, kRed},   {8, 20, kBlack},
        {32, 20, kBlack}, {20, 8, kBlack}, {20, 32, kBlack}, {50, 50, kBlack},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        expectColor(pixel(p.x, p.y), p.expected);
    }
}

TEST_F(SdlRendererTest, CornerOrderPlacesEveryPixelOfAnUprightOrFlippedPicture) {
    // Corners bottom-left, bottom-right, top-right, top-left of the picture, drawn at scale 1 at
    // (10, 10); each frame pixel must be the picture pixel the flips put there.
    constexpr float L = 10, T = 10, R = L + kSide, B = T + kSide;
    struct Case {
        const char* name;
        engine::Quad quad;
        bool flipX, flipY;
    };
    const Case cases[] = {
        {"upright", {{{L, B}, {R, B}, {R, T}, {L, T}}, {}}, false, false},
        {"mirrored", {{{R, B}, {L, B}, {L, T}, {R, T}}, {}}, true, false},
        {"upside down", {{{L, T}, {R, T}, {R, B}, {L, B}}, {}}, false, true},
        {"turned half round", {{{R, T}, {L, T}, {L, B}, {R, B}}, {}}, true, true},
    };
    auto picture = gradientPicture();
    const auto* source = static_cast<const Uint32*>(picture->surface()->pixels);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(kBlack);
        renderer_->drawQuads(*picture, &c.quad, 1, engine::BlendMode::Alpha);
        // Reads the frame once for all 256 comparisons, where pixel() would read it anew for each.
        SDL_Surface* shot = platform::readPixels(sdl_, kFrame, kFrame);
        ASSERT_NE(shot, nullptr);
        int wrong = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // A flip counts from the far end: when mirrored, frame column 0 shows picture
                // column 15.
                const int sx = c.flipX ? kSide - 1 - x : x;
                const int sy = c.flipY ? kSide - 1 - y : y;
                // Uses kSide as the row step, so it relies on picture rows without padding: 16
                // pixels of 4 bytes.
                const Uint32 want = source[sy * kSide + sx];
                const auto* got = static_cast<const Uint8*>(shot->pixels) +
                                  (y + int(T)) * shot->pitch + (x + int(L)) * 4;
                // The picture is ARGB in a Uint32 and the screenshot is bytes from red on, hence
                // the shifts. The whole condition adds 0 or 1, so a pixel counts once however many
                // channels differ.
                wrong += got[0] != (want >> 16 & 0xff) || got[1] != (want >> 8 & 0xff) ||
                         got[2] != (want & 0xff);
            }
        }
        SDL_FreeSurface(shot);
        EXPECT_EQ(wrong, 0);
        // Columns 9 and 26 touch the quad on either side and must stay black, so the picture
        // neither spills over nor shifts.
        expectColor(pixel(int(L) - 1, int(T) + 5), kBlack);
        expectColor(pixel(int(R), int(T) + 5), kBlack);
    }
}

TEST_F(SdlRendererTest, DrawsEveryQuadOfOneCall) {
    clear(kBlack);
    auto red = solidPicture(kRed);
    const engine::Quad quads[] = {uprightQuad(0, 0, 10, 10), uprightQuad(40, 40, 60, 60)};
    renderer_->drawQuads(*red, quads, 2, engine::BlendMode::Alpha);
    expectColor(pixel(5, 5), kRed);
    expectColor(pixel(50, 50), kRed);
    expectColor(pixel(25, 25), kBlack);
}

TEST_F(SdlRendererTest, BlendModesMixPictureVertexColourAndFrame) {
    // Picture (200, 100, 0) at alpha 128 over (0, 0, 200). With a = 128/255:
    // alpha: src * a + dst * (1 - a); additive: dst + src * a; premultiplied: the quad colour is
    // multiplied by its alpha, so with opacity o = 128/255 the result is alpha blending at a * o.
    struct Case {
        const char* name;
        engine::BlendMode blend;
        engine::Color4B vertex;
        SDL_Color expected;
    };
    // For plain alpha, red is 200 * 128/255, about 100, and blue is 200 * 127/255, about 100. At
    // half opacity the factor is about 0.25, giving red 50, green 25 and blue 150. Additive leaves
    // the frame's blue at 200 and adds the red and green.
    const Case cases[] = {
        {"alpha", engine::BlendMode::Alpha, {255, 255, 255, 255}, {100, 50, 100, 255}},
        {"alpha at half opacity",
         engine::BlendMode::Alpha,
         {255, 255, 255, 128},
         {50, 25, 150, 255}},
        {"alpha tinted", engine::BlendMode::Alpha, {255, 0, 255, 255}, {100, 0, 100, 255}},
        {"additive", engine::BlendMode::Additive, {255, 255, 255, 255}, {100, 50, 200, 255}},
        {"premultiplied opaque",
         engine::BlendMode::PremultipliedAlpha,
         {255, 255, 255, 255},
         {100, 50, 100, 255}},
        {"premultiplied at half opacity",
         engine::BlendMode::PremultipliedAlpha,
         {128, 128, 128, 128},
         {50, 25, 150, 255}},
        {"premultiplied transparent",
         engine::BlendMode::PremultipliedAlpha,
         {0, 0, 0, 0},
         {0, 0, 200, 255}},
    };
    auto picture = solidPicture({200, 100, 0, 128});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear({0, 0, 200, 255});
        const engine::Quad quad = uprightQuad(0, 0, 64, 64, c.vertex);
        renderer_->drawQuads(*picture, &quad, 1, c.blend);
        // Picture alpha, vertex colour and blending are each rounded to 8 bits, so a few steps of
        // difference are allowed.
        expectColor(pixel(32, 32), c.expected, 3);
    }
}

TEST_F(SdlRendererTest, FillRectBlendsOverTheFrame) {
    struct Case {
        const char* name;
        engine::Color4B fill;
        SDL_Color inside;
    };
    // Half black over red leaves 255 * 127/255 = 127 of the red.
    const Case cases[] = {
        {"opaque", {0, 255, 0, 255}, kGreen},
        {"half black", {0, 0, 0, 128}, {127, 0, 0, 255}},
        {"transparent", {0, 255, 0, 0}, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(kRed);
        renderer_->fillRect(16, 16, 32, 32, c.fill);
        expectColor(pixel(20, 20), c.inside, 1);
        // The last two sizes are a width and a height: from 16 on, 32 pixels end at 47, so this is
        // the far corner of the fill.
        expectColor(pixel(47, 47), c.inside, 1);
        expectColor(pixel(10, 10), kRed);
        expectColor(pixel(50, 50), kRed);
    }
}

TEST_F(SdlRendererTest, AFrameShowsNothingOfTheLastUnlessItsFirstPictureCoversItOpaque) {
    // The last frame left red everywhere. A frame starts cleared to black; the clear is left out
    // only when the first drawing covers every pixel, so red must never show.
    constexpr SDL_Color kHalfGreen{0, 255, 0, 128};
    constexpr SDL_Color kHalfGreenOverBlack{0, 128, 0, 255};
    struct Case {
        const char* name;
        SDL_Color picture;
        engine::Quad quad;
        SDL_Point logical;  // 0 x 0: none
        SDL_Color inside, edge;
    };
    const float k = kFrame;
    // In the banded case a 32 x 16 logical frame is scaled by 2 to 64 x 32 pixels and centred, so
    // it fills rows 16 to 47. The probe at row 16 hits its first row, and the one at row 63 lies
    // in the lower band, which must be black.
    const Case cases[] = {
        {"opaque over the whole frame", kGreen, uprightQuad(0, 0, k, k), {}, kGreen, kGreen},
        {"opaque, beyond every edge",
         kGreen,
         uprightQuad(-3, -3, k + 3, k + 3),
         {},
         kGreen,
         kGreen},
        {"opaque, a pixel short of the right",
         kGreen,
         uprightQuad(0, 0, k - 1, k),
         {},
         kGreen,
         kBlack},
        {"opaque, a pixel short of the bottom",
         kGreen,
         uprightQuad(0, 0, k, k - 1),
         {},
         kGreen,
         kBlack},
        {"opaque, moved a pixel right", kGreen, uprightQuad(1, 0, k + 1, k), {}, kGreen, kGreen},
        {"opaque at half opacity",
         kGreen,
         uprightQuad(0, 0, k, k, {255, 255, 255, 128}),
         {},
         kHalfGreenOverBlack,
         kHalfGreenOverBlack},
        {"translucent over the whole frame",
         kHalfGreen,
         uprightQuad(0, 0, k, k),
         {},
         kHalfGreenOverBlack,
         kHalfGreenOverBlack},
        {"opaque over a logical frame with bands above and below",
         kGreen,
         uprightQuad(0, 0, 32, 16),
         {32, 16},
         kGreen,
         kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Red plays the last frame. It is in none of the expected colours, so a clear that was
        // wrongly left out shows up at a probe.
        clear(kRed);
        SDL_RenderSetLogicalSize(sdl_, c.logical.x, c.logical.y);
        renderer_->beginFrame();
        // A picture of its own: drawn at its first size, it is copied 1:1 from a prepared texture.
        auto picture = solidPicture(c.picture);
        renderer_->drawQuads(*picture, &c.quad, 1, engine::BlendMode::Alpha);
        renderer_->present();
        // Takes the logical size off again before reading, so that the probes below count real
        // frame pixels and the next case starts from the full frame.
        SDL_RenderSetLogicalSize(sdl_, 0, 0);
        SDL_RenderSetViewport(sdl_, nullptr);
        expectColor(pixel(kFrame / 4, kFrame / 4), c.inside, 1);
        // "moved a pixel right" leaves column 0 cleared; every other case shows `edge` there.
        const bool moved = c.quad.corner[3].x == 1;
        expectColor(pixel(0, kFrame / 4), moved ? kBlack : c.inside, 1);
        expectColor(pixel(kFrame - 1, kFrame - 1), c.edge, 1);
    }
    // A frame with nothing drawn is all cleared, and so is one that begins with a fill.
    clear(kRed);
    // Nothing is drawn between the two calls, so a clear put off until the first drawing must
    // still happen by the time of present().
    renderer_->beginFrame();
    renderer_->present();
    expectColor(pixel(kFrame / 2, kFrame / 2), kBlack);
    clear(kRed);
    renderer_->beginFrame();
    // A fully transparent fill adds no colour, so the black found below can come only from the
    // clear.
    renderer_->fillRect(0, 0, k, k, {0, 0, 0, 0});
    renderer_->present();
    expectColor(pixel(kFrame / 2, kFrame / 2), kBlack);
}

TEST_F(SdlRendererTest, ANewPictureNeverShowsATextureOfAGoneOne) {
    // Pictures made and dropped in turn tend to reuse one address and one surface address.
    const engine::Quad quad = uprightQuad(0, 0, 64, 64);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // Neighbouring rounds differ in colour, so a texture left from the picture before would
        // fail the check at once.
        const SDL_Color color = i % 2 == 0 ? kRed : kGreen;
        auto picture = solidPicture(color);
        clear(kBlack);
        renderer_->drawQuads(*picture, &quad, 1, engine::BlendMode::Alpha);
        expectColor(pixel(32, 32), color);
    }
    // Only the last picture, gone now, still has its texture until the frame ends.
    EXPECT_EQ(renderer_->cachedTextures(), 1u);
    renderer_->endFrame();
    EXPECT_EQ(renderer_->cachedTextures(), 0u);
}

TEST_F(SdlRendererTest, LivePicturesKeepOneTextureAtTheSizeTheyAreDrawn) {
    // The software renderer resamples a picture drawn scaled from its pixels, so no texture of
    // its own size is made beside the drawn one.
    auto red = solidPicture(kRed);
    auto green = solidPicture(kGreen);
    const engine::Quad quad = uprightQuad(0, 0, 64, 64);
    for (int frame = 0; frame < 3; ++frame) {
        renderer_->drawQuads(*red, &quad, 1, engine::BlendMode::Alpha);
        renderer_->drawQuads(*green, &quad, 1, engine::BlendMode::Additive);
        // Ending a frame keeps the textures of pictures that are still held, so three frames and
        // two blend modes still add up to one texture for each picture.
        renderer_->endFrame();
    }
    EXPECT_EQ(renderer_->cachedTextures(), 2u);
}

TEST_F(SdlRendererTest, APictureIsPreparedAtANewSizeOnlyOnceItKeepsIt) {
    auto picture = gradientPicture();
    auto drawAt = [&](int width, int height) {
        clear(kBlack);
        const engine::Quad quad = uprightQuad(2, 2, 2.0f + width, 2.0f + height);
        renderer_->drawQuads(*picture, &quad, 1, engine::BlendMode::Alpha);
    };
    // First use: its size.
    drawAt(30, 20);
    EXPECT_EQ(renderer_->cachedTextures(), 1u);
    // Pulsing: a new size every draw is resampled from the picture's pixels, in place.
    for (int width = 31; width <= 60; ++width) {
        drawAt(width, 40);
    }
    EXPECT_EQ(renderer_->cachedTextures(), 1u);
    // The last quad, 60 x 40 at (2, 2): its bottom-right pixel is the picture's bottom-right.
    expectColor(pixel(61, 41), {240, 240, 128, 255});
    expectColor(pixel(62, 20), kBlack);
    // Settled at 60 x 40: prepared.
    for (int i = 0; i < platform::SizedTextures::kSettleDraws; ++i) {
        drawAt(60, 40);
    }
    // The second texture is the one for 60 x 40; the one made at 30 x 20 is still there. The
    // colour below must match the resampled result.
    EXPECT_EQ(renderer_->cachedTextures(), 2u);
    expectColor(pixel(61, 41), {240, 240, 128, 255});
}

TEST_F(SdlRendererTest, AQuadWhollyOffTheFrameIsNeitherDrawnNorPrepared) {
    auto red = solidPicture(kRed);
    // One quad ends left of the frame at -8, one begins exactly at its right edge, and one lies 4
    // pixels below it.
    const engine::Quad parked[] = {uprightQuad(-40, 10, -8, 30), uprightQuad(kFrame, 0, 90, 20),
                                   uprightQuad(10, kFrame + 4, 30, 90)};
    clear(kBlack);
    renderer_->drawQuads(*red, parked, std::size(parked), engine::BlendMode::Alpha);
    // Not even a first draw prepares a texture when the quad is out of sight.
    EXPECT_EQ(renderer_->cachedTextures(), 0u);
    // Partly in: drawn.
    const engine::Quad edge = uprightQuad(-8, 10, 8, 30);
    renderer_->drawQuads(*red, &edge, 1, engine::BlendMode::Alpha);
    expectColor(pixel(2, 20), kRed);
    EXPECT_EQ(renderer_->cachedTextures(), 1u);
}

// A square picture of `side` pixels, drawn turned once beforehand if `turnedFirst`; `pixelsLetGo`
// is what the upright draws must then lead to.
struct ReleaseCase {
    const char* name;
    int side;
    bool turnedFirst;
    bool pixelsLetGo;
};

TEST_F(SdlRendererTest, ALargeUprightPictureLetsGoOfItsPixelsOnceItsTextureIsMade) {
    // Size and use both count: 600 a side is enough to let go and 400 is not, and a single turned
    // draw is enough for a large picture to keep its pixels.
    const ReleaseCase cases[] = {
        {"large, upright", 600, false, true},
        {"large, turned once", 600, true, false},
        {"small, upright", 400, false, false},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(sdl_test::writePng(dir.file("big.png"), c.side, c.side, kBlue));
        const auto bytes = dir.readBytes("big.png");
        std::string problem;
        // Decoded from PNG bytes and not adopted from a surface as elsewhere, so the picture has
        // something to decode again after letting its pixels go.
        auto picture = platform::SdlPicture::decode(
            "big", std::make_shared<const std::string>(bytes.begin(), bytes.end()), problem);
        ASSERT_NE(picture, nullptr) << problem;
        if (c.turnedFirst) {
            // The picture's bottom-left corner is put at the top left and its bottom-right corner
            // at the bottom left: a quarter turn clockwise.
            const engine::Quad turned{{{0, 0}, {0, 40}, {40, 40}, {40, 0}}, {}};
            renderer_->drawQuads(*picture, &turned, 1, engine::BlendMode::Alpha);
        }
        const engine::Quad quad = uprightQuad(0, 0, 40, 40);
        for (int i = 0; i < 3; ++i) {
            clear(kBlack);
            renderer_->drawQuads(*picture, &quad, 1, engine::BlendMode::Alpha);
            // Checked after each draw: the first one makes the texture and may let go at once, and
            // the later ones must not bring the pixels back.
            EXPECT_EQ(picture->holdsPixels(), !c.pixelsLetGo) << "draw " << i;
            expectColor(pixel(20, 20), kBlue);
        }
        // Drawn at a new size, the pixels are decoded again as needed.
        const engine::Quad larger = uprightQuad(0, 0, 50, 50);
        clear(kBlack);
        renderer_->drawQuads(*picture, &larger, 1, engine::BlendMode::Alpha);
        expectColor(pixel(45, 45), kBlue);
        // The new size is not settled yet, so it is resampled from the pixels, which makes even
        // the large upright picture hold them again.
        EXPECT_TRUE(picture->holdsPixels());
    }
}

TEST_F(SdlRendererTest, ATurningPictureMakesNoTexturesEvenWhenItsTurnPassesZero) {
    // Quarter-turned, then upright (as a wobbling title is for a frame), then turned again: the
    // software renderer resamples all three and keeps no texture for it.
    auto picture = gradientPicture();
    constexpr float L = 10, T = 10, R = L + kSide, B = T + kSide;
    const engine::Quad quarter{{{L, T}, {L, B}, {R, B}, {R, T}}, {}};
    // Drawn at the picture's own 16 x 16, a size that would get a texture at once if the picture
    // had not been turned before.
    const engine::Quad upright = uprightQuad(L, T, R, B);
    for (const engine::Quad& quad : {quarter, upright, quarter}) {
        clear(kBlack);
        renderer_->drawQuads(*picture, &quad, 1, engine::BlendMode::Alpha);
    }
    EXPECT_EQ(renderer_->cachedTextures(), 0u);
    // Turned a quarter clockwise: the picture's bottom-left pixel lands top-left.
    const auto* source = static_cast<const Uint32*>(picture->surface()->pixels);
    // First pixel of the last row, x 0 and y 15: red 0, green 240, blue 128. The casts below keep
    // the low 8 bits of each shifted value.
    const Uint32 bottomLeft = source[(kSide - 1) * kSide];
    expectColor(pixel(int(L), int(T)),
                {Uint8(bottomLeft >> 16), Uint8(bottomLeft >> 8), Uint8(bottomLeft), 255});
}

TEST_F(SdlRendererTest, EachNewKindOfTurnedDrawingLeavesTheRestOfTheFrameAsItWas) {
    // Every kind (blending, tint, translucency) gets its scratch texture at its first draw,
    // copied once its way there; nothing of that shows outside the quad.
    struct Kind {
        engine::BlendMode blend;
        engine::Color4B color;
    };
    const Kind kinds[] = {
        {engine::BlendMode::Alpha, {255, 255, 255, 255}},
        {engine::BlendMode::Alpha, {255, 128, 64, 255}},
        {engine::BlendMode::Alpha, {255, 255, 255, 128}},
        {engine::BlendMode::Additive, {255, 255, 255, 255}},
        {engine::BlendMode::Additive, {128, 255, 255, 100}},
        {engine::BlendMode::PremultipliedAlpha, {100, 100, 100, 100}},
    };
    auto picture = solidPicture({200, 200, 200, 255});
    constexpr float L = 30, T = 30, R = L + 8, B = T + 8;
    const engine::Quad quarter{{{L, T}, {L, B}, {R, B}, {R, T}}, {}};
    // Three different channels, so that a trace of other drawing or a swap of channels would show.
    constexpr SDL_Color kFrameColor{40, 80, 120, 255};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind.blend));
        engine::Quad quad = quarter;
        quad.color = kind.color;
        clear(kFrameColor);
        renderer_->drawQuads(*picture, &quad, 1, kind.blend);
        // One probe is at the frame's corner, far from the quad, and the other touches the quad's
        // left edge.
        expectColor(pixel(0, 0), kFrameColor);
        expectColor(pixel(int(L) - 1, int(T)), kFrameColor);
        // Blue moves away from 120 for every kind, so one check does for all: the tint of 64 gives
        // 200 * 64/255, about 50, and premultiplied 100 gives about 78 + 73 = 151.
        EXPECT_NE(pixel(int(L) + 4, int(T) + 4).b, kFrameColor.b);
    }
}

TEST(SizedTexturesTest, StaysWithinItsByteBudgetDroppingTheLeastRecentlyUsed) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        // Room for three 16 x 16 textures.
        platform::SizedTextures textures(sdl, 3 * 16 * 16 * 4, false);
        // Holds the pictures to the end, so that a texture can go because of the budget and not
        // because its picture is gone.
        std::vector<std::shared_ptr<platform::SdlPicture>> pictures;
        // Both are filled in by find(): the checks below expect an exact texture that is kept and
        // not a temporary one.
        bool exact = false, temporary = false;
        pictures.push_back(solidPicture(kRed, 16));
        SDL_Texture* first = textures.find(*pictures.front(), 16, 16, exact, temporary);
        for (int i = 0; i < 6; ++i) {
            pictures.push_back(solidPicture(kRed, 16));
            EXPECT_NE(textures.find(*pictures.back(), 16, 16, exact, temporary), nullptr);
            EXPECT_TRUE(exact);
            EXPECT_FALSE(temporary);
            // The first stays in use, so the ones between go.
            textures.find(*pictures.front(), 16, 16, exact, temporary);
            // A texture takes 16 * 16 * 4 = 1024 bytes. Seven pictures would need 7168 against a
            // budget of 3072, so the limit must hold after every step and not just at the end.
            EXPECT_LE(textures.bytes(), 3u * 16 * 16 * 4);
        }
        EXPECT_EQ(textures.size(), 3u);
        // The same address as at the start, so the texture asked for in each round stayed and was
        // not made anew.
        EXPECT_EQ(textures.find(*pictures.front(), 16, 16, exact, temporary), first)
            << "the one in use was dropped";
    }
    // The inner block has ended, so the cache and its textures are gone before the renderer they
    // belong to.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

TEST_F(SdlRendererTest, PictureNotHeldBySharedPointerIsDrawnUncached) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, 0xff0000ff);
    // Lives on the stack with no shared pointer, so the renderer has no owner to watch for the
    // picture's end and must not keep a texture for it. The picture takes over the surface.
    platform::SdlPicture local("local", surface);
    clear(kBlack);
    const engine::Quad quad = uprightQuad(0, 0, 64, 64);
    renderer_->drawQuads(local, &quad, 1, engine::BlendMode::Alpha);
    expectColor(pixel(32, 32), kBlue);
    EXPECT_EQ(renderer_->cachedTextures(), 0u);
}

TEST_F(SdlRendererTest, ScreenshotRoundTripsThroughAPngFile) {
    clear(kBlack);
    // Fills the left half, columns 0 to 31, so that the file has two colours to tell apart.
    renderer_->fillRect(0, 0, 32, 64, {255, 0, 0, 255});
    TempDir dir;
    SDL_Surface* shot = platform::readPixels(sdl_, kFrame, kFrame);
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(platform::savePng(shot, dir.file("shot.png")));
    // savePng leaves the surface to its caller, whether it succeeds or fails, so both screenshot
    // tests free it.
    SDL_FreeSurface(shot);

    SDL_Surface* loaded = IMG_Load(dir.file("shot.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loaded surface may have another pixel layout, so it is converted before its pixels are
    // read as ARGB numbers.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->w, kFrame);
    EXPECT_EQ(argb->h, kFrame);
    const auto* pixels = static_cast<const Uint32*>(argb->pixels);
    // Row 10, column 5 lies in the red half and column 50 in the black one. Alpha is part of the
    // comparison, so the file must come back opaque.
    EXPECT_EQ(pixels[10 * argb->pitch / 4 + 5], 0xffff0000u);
    EXPECT_EQ(pixels[10 * argb->pitch / 4 + 50], 0xff000000u);
    SDL_FreeSurface(argb);
}

TEST_F(SdlRendererTest, UnwritableScreenshotPathIsLoggedOnce) {
    SDL_Surface* shot = platform::readPixels(sdl_, kFrame, kFrame);
    ASSERT_NE(shot, nullptr);
    // Starts after the frame has been read, so the one line counted below belongs to savePng.
    LogCapture log;
    EXPECT_FALSE(platform::savePng(shot, "/nonexistent-dir/shot.png"));
    SDL_FreeSurface(shot);
    ASSERT_EQ(log.lines.size(), 1u);
    // The path must appear in the message, so that a reader of the log can tell which file failed.
    EXPECT_NE(log.lines[0].find("/nonexistent-dir/shot.png"), std::string::npos);
}

}  // namespace
