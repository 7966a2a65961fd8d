/*
 * Steps a particle system one frame at a time and checks what it hands to a renderer. A typical
 * test adjusts a config, builds a ParticleSystem from it, calls update() a number of times, then
 * draws into a RecordingRenderer and measures the quads. steadyConfig and singleConfig give quiet
 * defaults, so a test sets just the fields it is about. A particle does not move in the update
 * that emits it, so tests of motion run one frame more than the time they measure.
 */
#include "engine/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/allocation_count.h"
#include "support/fake_services.h"

namespace {

using engine::Affine;
using engine::ParticleConfig;
using engine::ParticleSystem;
using engine::Quad;
using engine::Vec2;

// Frame counts in the tests turn into seconds through this step, 60 to a second.
constexpr float kFrame = 1.0f / 60;

class TestPicture : public engine::Picture {
  public:
    TestPicture(int w, int h) {
        name = "dot.png";
        width = w;
        height = h;
    }
};

// Holds the last batch, not a history: quads is replaced by each drawQuads call and keeps its old
// content when a draw makes no call.
class RecordingRenderer : public engine::Renderer {
  public:
    // Far more than the 50 quads of the allocation test, so assign() reuses this storage there and
    // adds nothing to the count.
    RecordingRenderer() { quads.reserve(2000); }
    void drawQuads(const engine::Picture& picture, const Quad* q, std::size_t count,
                   engine::BlendMode mode) override {
        ++calls;
        texture = &picture;
        blend = mode;
        quads.assign(q, q + count);
    }
    void fillRect(float, float, float, float, engine::Color4B) override {}

    int calls = 0;
    const engine::Picture* texture = nullptr;
    engine::BlendMode blend = engine::BlendMode::Alpha;
    std::vector<Quad> quads;
};

/// Ten white particles a second that live long, size 10, from a 100 x 100 texture.
std::shared_ptr<ParticleConfig> steadyConfig() {
    auto config = std::make_shared<ParticleConfig>();
    config->maxParticles = 100;
    config->emissionRate = 10;
    // Outlasts the longest run that keeps this value, 600 frames or 10 seconds, so the particle
    // count there depends on emission and the cap alone.
    config->lifespan = 100;
    config->startSize = 10;
    config->startColor = config->finishColor = {1, 1, 1, 1};
    config->texture = std::make_shared<TestPicture>(100, 100);
    return config;
}

/// One particle, emitted on the first update.
std::shared_ptr<ParticleConfig> singleConfig() {
    auto config = steadyConfig();
    config->maxParticles = 1;
    // 60 a second is one particle in a 1/60 second frame; maxParticles = 1 then blocks any more.
    config->emissionRate = 60;
    return config;
}

void run(ParticleSystem& system, int frames) {
    for (int i = 0; i < frames; ++i) {
        system.update(kFrame);
    }
}

/// Draws with the parent's coordinates as frame pixels, so quads read in the parent's units.
const std::vector<Quad>& drawInParentSpace(const ParticleSystem& system,
                                           RecordingRenderer& renderer, float opacity = 1) {
    // The reference returned below points into the renderer, so its content changes with the next
    // draw and it must not outlive the renderer.
    system.draw(renderer, system.nodeToParentTransform(), opacity);
    return renderer.quads;
}

// The mean of the corners stays put when a quad turns or grows, so it gives a particle's position
// whatever its size and rotation.
Vec2 centre(const Quad& quad) {
    Vec2 sum;
    for (const Vec2& corner : quad.corner) {
        sum.x += corner.x / 4;
        sum.y += corner.y / 4;
    }
    return sum;
}

float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(ParticleSystemTest, CountFollowsTheEmissionRateAndNeverExceedsMaxParticles) {
    // expected is rate * frames / 60, rounded down and capped: 0.5 * 180 / 60 = 1.5 gives 1, 90 *
    // 20 / 60 gives 30, and 100 * 120 / 60 = 200 stops at 20.
    struct Case {
        float rate;
        int maxParticles;
        int frames;
        std::size_t expected;
    } cases[] = {
        {10, 100, 60, 10},                       // one second
        {10, 100, 150, 25},                      // fractions carried across frames
        {0.5f, 100, 180, 1}, {90, 100, 20, 30},  // more than one per frame
        {100, 20, 120, 20},                      // capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " max " << c.maxParticles);
        auto config = steadyConfig();
        config->emissionRate = c.rate;
        config->maxParticles = c.maxParticles;
        ParticleSystem system(config);
        // Steps by hand instead of calling run(), so that the cap is checked after each frame and
        // not just at the end.
        for (int i = 0; i < c.frames; ++i) {
            system.update(kFrame);
            ASSERT_LE(system.particleCount(), static_cast<std::size_t>(c.maxParticles));
        }
        EXPECT_EQ(system.particleCount(), c.expected);
    }
}

TEST(ParticleSystemTest, ParticlesDieAfterTheirLifespan) {
    auto config = steadyConfig();
    config->emissionRate = 60;
    config->maxParticles = 1000;
    config->lifespan = 0.5f;
    ParticleSystem system(config);
    run(system, 120);
    // One a frame, each living 30 frames.
    EXPECT_NEAR(static_cast<double>(system.particleCount()), 30, 1);
    // One more second shows that the count has settled, with births balancing deaths. The margin
    // of 1 allows for rounding in a particle's last frame.
    run(system, 60);
    EXPECT_NEAR(static_cast<double>(system.particleCount()), 30, 1);
}

TEST(ParticleSystemTest, DurationStopsEmissionAndTheLastParticlesStillLiveOut) {
    auto config = steadyConfig();
    config->emissionRate = 20;
    config->duration = 0.5f;
    config->lifespan = 1;
    config->lifespanVariance = 0.25f;
    ParticleSystem system(config);
    // 30 frames use up the whole duration of 0.5 seconds, and 20 * 0.5 = 10 particles.
    run(system, 30);
    EXPECT_EQ(system.particleCount(), 10u);
    EXPECT_FALSE(system.isActive());
    // The first was emitted on frame 3 and lives at least 45 frames, the last on frame 30 and
    // at most 75.
    run(system, 15);
    EXPECT_EQ(system.particleCount(), 10u);
    // This reaches frame 110, past the latest possible death at 30 + 75 = 105.
    run(system, 65);
    EXPECT_EQ(system.particleCount(), 0u);

    auto forever = steadyConfig();
    // -1 means no end. Ten seconds at 10 a second make exactly the 100 that maxParticles allows,
    // and the system stays active though full.
    forever->duration = -1;
    ParticleSystem endless(forever);
    run(endless, 600);
    EXPECT_TRUE(endless.isActive());
    EXPECT_EQ(endless.particleCount(), 100u);
}

TEST(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    auto config = steadyConfig();
    config->emissionRate = 40;
    config->angleVariance = 180;
    config->speed = 50;
    config->speedVariance = 40;
    // Lives range from 50 to 150 seconds, so none ends within the one second run and the counts
    // match whatever the seed.
    config->lifespanVariance = 50;
    config->startSizeVariance = 5;
    config->rotationEndVariance = 90;
    config->startColorVariance = {0.5f, 0.5f, 0.5f, 0.5f};
    config->sourcePositionVariance = {20, 20};

    // The lambda returns a copy, because its deduced type drops the reference. A reference would
    // point into a renderer that is destroyed on return.
    auto quadsAfterOneSecond = [&config](unsigned seed) {
        ParticleSystem system(config, seed);
        run(system, 60);
        RecordingRenderer renderer;
        return drawInParentSpace(system, renderer);
    };
    auto first = quadsAfterOneSecond(7);
    auto again = quadsAfterOneSecond(7);
    auto other = quadsAfterOneSecond(8);
    ASSERT_EQ(first.size(), 40u);
    ASSERT_EQ(again.size(), first.size());
    ASSERT_EQ(other.size(), first.size());
    bool anyDifference = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            // Compared exactly, without a tolerance, since the same seed must repeat the same
            // arithmetic. For the other seed a single differing x is enough.
            EXPECT_EQ(first[i].corner[k].x, again[i].corner[k].x);
            EXPECT_EQ(first[i].corner[k].y, again[i].corner[k].y);
            anyDifference |= first[i].corner[k].x != other[i].corner[k].x;
        }
        EXPECT_EQ(first[i].color.a, again[i].color.a);
    }
    EXPECT_TRUE(anyDifference);
}

TEST(ParticleSystemTest, VariancesSpreadBothWaysAroundTheBaseValue) {
    auto config = steadyConfig();
    // 6000 / 60 = 100 particles in a single update, enough samples for the extremes to fall near
    // the limits.
    config->emissionRate = 6000;
    config->sourcePositionVariance = {20, 10};
    ParticleSystem system(config);
    system.setPosition(200, 300);
    system.update(kFrame);
    RecordingRenderer renderer;
    const auto& quads = drawInParentSpace(system, renderer);
    ASSERT_EQ(quads.size(), 100u);
    Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    for (const Quad& quad : quads) {
        const Vec2 at = centre(quad);
        low = {std::min(low.x, at.x), std::min(low.y, at.y)};
        high = {std::max(high.x, at.x), std::max(high.y, at.y)};
    }
    // x may reach 20 either side of 200, and y 10 either side of 300. The outer bounds catch too
    // wide a spread, the inner ones a spread that is too narrow or one-sided.
    EXPECT_GE(low.x, 180);
    EXPECT_LT(low.x, 185);
    EXPECT_LE(high.x, 220);
    EXPECT_GT(high.x, 215);
    EXPECT_GE(low.y, 290);
    EXPECT_LT(low.y, 293);
    EXPECT_LE(high.y, 310);
    EXPECT_GT(high.y, 307);
}

TEST(ParticleSystemTest, GravityModeMovesByAngleSpeedAndAccelerations) {
    // Expected offsets come from 60 steps of 1/60 second. Falling: the speed after step n is 100 *
    // n / 60, so the drop is 100 * (1 + ... + 60) / 3600 = 50.8. Pushed outward: 59 accelerated
    // steps add 100 * (1 + ... + 59) / 3600 = 49.2 to the 10 covered at the starting speed, giving
    // 59.2. Pulled back loses the same 49.2 from 100.
    struct Case {
        const char* name;
        float angle, speed;
        Vec2 gravity;
        float radial;
        Vec2 expected;  // offset from the emitter after one second
        float tolerance;
    } cases[] = {
        {"right", 0, 100, {}, 0, {100, 0}, 0.5f},
        {"up", 90, 50, {}, 0, {0, 50}, 0.5f},
        {"down-left", 225, 100, {}, 0, {-70.71f, -70.71f}, 0.5f},
        // Stepped integration: v grows first, so the fall slightly exceeds g/2.
        {"falling", 0, 0, {0, -100}, 0, {0, -50.8f}, 0.5f},
        // No radial push on the first step, taken at the emission point itself.
        {"pushed outward", 0, 10, {}, 100, {59.2f, 0}, 0.5f},
        {"pulled back", 0, 100, {}, -100, {50.8f, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = singleConfig();
        config->angle = c.angle;
        config->speed = c.speed;
        config->gravity = c.gravity;
        config->radialAcceleration = c.radial;
        ParticleSystem system(config);
        system.setPosition(200, 300);
        run(system, 61);  // emitted on the first, moving from the second
        RecordingRenderer renderer;
        const auto& quads = drawInParentSpace(system, renderer);
        ASSERT_EQ(quads.size(), 1u);
        const Vec2 at = centre(quads[0]);
        EXPECT_NEAR(at.x, 200 + c.expected.x, c.tolerance);
        EXPECT_NEAR(at.y, 300 + c.expected.y, c.tolerance);
    }
}

TEST(ParticleSystemTest, PositiveTangentialAccelerationTurnsCounterClockwise) {
    auto config = singleConfig();
    config->speed = 100;
    config->tangentialAcceleration = 500;
    ParticleSystem system(config);
    run(system, 31);
    RecordingRenderer renderer;
    const Vec2 at = centre(drawInParentSpace(system, renderer).at(0));
    // Loose bounds, as the direction is what matters. The particle sets off to the right and must
    // bend upward; a clockwise push would make y negative.
    EXPECT_GT(at.x, 10);
    EXPECT_GT(at.y, 5);
}

TEST(ParticleSystemTest, RadiusModeCirclesTheEmissionPointFromMaxToMinRadius) {
    auto config = singleConfig();
    config->mode = ParticleConfig::Mode::Radius;
    config->lifespan = 2;
    config->maxRadius = 100;
    config->minRadius = 0;
    config->rotatePerSecond = 90;
    ParticleSystem system(config);
    system.setPosition(200, 300);
    // The new particle sits at angle 0 on the full radius, at (200 + 100, 300).
    system.update(kFrame);
    RecordingRenderer renderer;
    Vec2 at = centre(drawInParentSpace(system, renderer).at(0));
    EXPECT_NEAR(at.x, 300, 0.01);
    EXPECT_NEAR(at.y, 300, 0.01);

    // One second is half the life, so the radius is down to 50, and 90 degrees a second has
    // brought the particle straight above the centre, at (200, 300 + 50).
    run(system, 60);  // a quarter turn counter-clockwise, half way in
    at = centre(drawInParentSpace(system, renderer).at(0));
    EXPECT_NEAR(at.x, 200, 0.5);
    EXPECT_NEAR(at.y, 350, 0.5);
}

TEST(ParticleSystemTest, QuadsFollowColourSizeRotationTextureAspectAndOpacity) {
    // At half life red is 0.4, blue 0.2 and alpha 0.5, and the opacity of 0.8 lowers alpha to 0.4.
    // Times 255 that is 102, 51 and 102. Premultiplied blending also multiplies the colours by
    // alpha: 0.4 * 0.4 * 255 = 40.8 rounds to 41, and 0.2 * 0.4 * 255 = 20.4 to 20.
    struct Case {
        engine::BlendMode blend;
        uint8_t red, blue, alpha;
    } cases[] = {
        {engine::BlendMode::Alpha, 102, 51, 102},
        {engine::BlendMode::Additive, 102, 51, 102},
        {engine::BlendMode::PremultipliedAlpha, 41, 20, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.blend));
        auto config = singleConfig();
        config->lifespan = 1;
        config->startColor = {0.8f, 0, 0, 1};
        config->finishColor = {0, 0, 0.4f, 0};
        config->startSize = 10;
        config->finishSize = 30;
        config->rotationEnd = 90;
        config->blend = c.blend;
        config->texture = std::make_shared<TestPicture>(100, 50);
        ParticleSystem system(config);
        system.setPosition(200, 300);
        run(system, 31);  // half its life
        RecordingRenderer renderer;
        const auto& quads = drawInParentSpace(system, renderer, 0.8f);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(renderer.texture, config->texture.get());
        EXPECT_EQ(renderer.blend, c.blend);
        const Quad& quad = quads[0];
        EXPECT_EQ(quad.color.r, c.red);
        EXPECT_EQ(quad.color.g, 0);
        EXPECT_EQ(quad.color.b, c.blue);
        EXPECT_EQ(quad.color.a, c.alpha);

        // 20 wide, 10 high, turned 45 degrees clockwise about its centre.
        const Vec2 at = centre(quad);
        EXPECT_NEAR(at.x, 200, 0.01);
        EXPECT_NEAR(at.y, 300, 0.01);
        // Corners 0 and 1 span the bottom edge, corners 0 and 3 a side. The size half way is (10 +
        // 30) / 2 = 20 and sets the width; the 100 x 50 texture makes the height half of that.
        const Vec2 bottom{quad.corner[1].x - quad.corner[0].x, quad.corner[1].y - quad.corner[0].y};
        const Vec2 side{quad.corner[3].x - quad.corner[0].x, quad.corner[3].y - quad.corner[0].y};
        EXPECT_NEAR(std::hypot(bottom.x, bottom.y), 20, 0.01);
        EXPECT_NEAR(std::hypot(side.x, side.y), 10, 0.01);
        EXPECT_NEAR(bottom.x, 20 * std::sqrt(0.5f), 0.01);
        // Negative because a clockwise turn with y up tips the bottom edge downward to the right.
        EXPECT_NEAR(bottom.y, -20 * std::sqrt(0.5f), 0.01);
    }
}

TEST(ParticleSystemTest, ParticlesStayWhereTheyWereEmittedWhenTheEmitterMoves) {
    auto config = steadyConfig();
    config->emissionRate = 60;
    ParticleSystem system(config);
    system.setPosition(100, 100);
    system.update(kFrame);
    // The move falls between two emissions. If particles were drawn relative to the emitter's
    // current position, the first would jump to (400, 250) as well.
    system.setPosition(400, 250);
    system.update(kFrame);

    RecordingRenderer renderer;
    const auto& quads = drawInParentSpace(system, renderer);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(distance(centre(quads[0]), {100, 100}), 0, 0.01);
    EXPECT_NEAR(distance(centre(quads[1]), {400, 250}), 0, 0.01);
    EXPECT_NEAR(distance(quads[0].corner[0], quads[0].corner[1]), 10, 0.01);

    // Drawn through a parent that is itself moved and scaled on the frame.
    const Affine parentToFrame{2, 0, 0, 2, 50, 60};
    // (100, 100) becomes (2 * 100 + 50, 2 * 100 + 60) = (250, 260), and the edge of 10 doubles to
    // 20. The quads reference above now shows this draw too.
    system.draw(renderer, parentToFrame.then(system.nodeToParentTransform()), 1);
    EXPECT_NEAR(distance(centre(renderer.quads[0]), {250, 260}), 0, 0.01);
    EXPECT_NEAR(distance(renderer.quads[0].corner[0], renderer.quads[0].corner[1]), 20, 0.01);
}

TEST(ParticleSystemTest, FramesAllocateNothingBeyondThePoolMadeAtConstruction) {
    auto config = steadyConfig();
    config->maxParticles = 50;
    config->emissionRate = 200;
    // Lives of 0.1 to 0.5 seconds over a ten second run mean particles keep dying and being
    // replaced, so the test covers reuse of the pool and not just its first filling.
    config->lifespan = 0.3f;
    config->lifespanVariance = 0.2f;
    config->speed = 80;
    config->angleVariance = 180;
    RecordingRenderer renderer;
    // Counting starts after the config and renderer are built, which keeps their allocations out
    // of the comparison.
    const long before = testing_support::allocationCount();
    ParticleSystem system(config);
    const long pool = testing_support::allocationCount();
    for (int i = 0; i < 600; ++i) {
        system.update(kFrame);
        drawInParentSpace(system, renderer);
    }
    // Proves that the counter registers allocations; otherwise the equality below would also hold
    // for a counter that never moves.
    EXPECT_GT(pool, before);
    EXPECT_EQ(testing_support::allocationCount(), pool);
    EXPECT_GT(renderer.calls, 0);
}

TEST(ParticleSystemTest, CreateLoadsThroughTheParticleService) {
    testing_support::FakeServices services;
    services.particles.missing = {"gone.plist"};
    EXPECT_EQ(ParticleSystem::create("gone.plist"), nullptr);
    auto system = ParticleSystem::create("stars.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_STREQ(system->typeName(), "particles");

    // The fake's description is empty: no pool and no texture, so nothing to emit or draw.
    RecordingRenderer renderer;
    run(*system, 60);
    system->draw(renderer, Affine{}, 1);
    EXPECT_EQ(system->particleCount(), 0u);
    // An empty system must not call the renderer at all, not even with a count of zero.
    EXPECT_EQ(renderer.calls, 0);

    // Copies the working set and removes just the particle service, so the null result can be put
    // down to that alone.
    engine::Services none = services.services();
    none.particles = nullptr;
    engine::Director::instance().setServices(none);
    EXPECT_EQ(ParticleSystem::create("stars.plist"), nullptr);
}

}  // namespace
