// Start-up: surface attributes, the view and the fixed-height design space, the first scene, and
// the frame loop across background and foreground.

#include <gtest/gtest.h>

#include <memory>

#include "engine/director.h"
#include "engine/scene.h"
#include "shell/app_delegate.h"
#include "shell/globals.h"
#include "support/fake_services.h"

namespace {

// MUSIC and the other game globals outlive a test, so they are reset both before and after each
// one.
class Launch : public ::testing::Test {
  protected:
    Launch() { resetGameGlobals(); }
    ~Launch() override { resetGameGlobals(); }

    // Gives an empty string when there is no running scene, no child, or a first child that is not
    // a layer, so a failed launch shows up as a mismatch instead of a crash.
    static std::string firstSceneClass() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        if (!scene || scene->children().empty()) {
            return "";
        }
        auto* layer = dynamic_cast<engine::Layer*>(scene->children().front().get());
        return layer ? layer->className() : "";
    }

    // Declared before the app, so it is built first and destroyed last.
    testing_support::FakeServices services;
    AppDelegate app;
};

TEST_F(Launch, AsksForEightBitColourAndAlphaWithDepthAndStencil) {
    // Zeroes first, so the values checked below can only come from the call under test.
    engine::Application::setSurfaceAttributes({0, 0, 0, 0, 0, 0});
    app.initSurfaceAttributes();
    const engine::SurfaceAttributes got = engine::Application::surfaceAttributes();
    EXPECT_EQ(got.red, 8);
    EXPECT_EQ(got.green, 8);
    EXPECT_EQ(got.blue, 8);
    EXPECT_EQ(got.alpha, 8);
    EXPECT_EQ(got.depth, 24);
    EXPECT_EQ(got.stencil, 8);
}

struct FrameCase {
    engine::Size frame;
    float visibleWidth;
};

TEST_F(Launch, SetsTheFixedHeightDesignSpaceOnTheHostsViewAndRunsTheHomeScreen) {
    // The width is the frame width over (frame height / 1024): 1080 / 1.875 = 576 and 1536 / 2 =
    // 768.
    const FrameCase cases[] = {
        {{576, 1024}, 576}, {{768, 1024}, 768}, {{1080, 1920}, 576}, {{1536, 2048}, 768}};
    auto& director = engine::Director::instance();
    for (const FrameCase& c : cases) {
        director.setView(std::make_unique<engine::View>("host", c.frame));
        // Stats and interval start at values the launch must change; otherwise the checks below
        // could pass on leftovers from the previous case.
        director.setDisplayStats(true);
        director.setAnimationInterval(0.5);

        EXPECT_TRUE(app.applicationDidFinishLaunching());

        ASSERT_NE(director.view(), nullptr);
        EXPECT_EQ(director.view()->name(), "host");
        EXPECT_EQ(director.view()->resolutionPolicy(), engine::ResolutionPolicy::FixedHeight);
        EXPECT_FLOAT_EQ(director.visibleSize().width, c.visibleWidth) << c.frame.width;
        EXPECT_FLOAT_EQ(director.visibleSize().height, 1024);
        EXPECT_FALSE(director.isDisplayStats());
        EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60);
        EXPECT_EQ(firstSceneClass(), "HelloWorld");
        // From the second case on, a scene is already running, and the home screen must still
        // replace it without a transition.
        EXPECT_FALSE(director.isInTransition());
    }
}

TEST_F(Launch, MakesItsOwnViewWhenTheHostHasNone) {
    auto& director = engine::Director::instance();
    // With no view to keep, the launch has to create one; the name checked below tells it from a
    // host's.
    director.setView(nullptr);
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_NE(director.view(), nullptr);
    EXPECT_EQ(director.view()->name(), "My Game");
    EXPECT_FLOAT_EQ(director.visibleSize().width, 576);
    EXPECT_FLOAT_EQ(director.visibleSize().height, 1024);
    EXPECT_EQ(firstSceneClass(), "HelloWorld");
}

TEST_F(Launch, TheFrameLoopStopsInTheBackgroundWhateverTheSwitch) {
    auto& director = engine::Director::instance();
    // Both switch positions are tried, because stopping and restarting the loop must neither
    // depend on MUSIC nor change it.
    for (int music : {1, 0}) {
        MUSIC = music;
        app.applicationDidEnterBackground();
        EXPECT_FALSE(director.isAnimating()) << music;
        app.applicationWillEnterForeground();
        EXPECT_TRUE(director.isAnimating()) << music;
        EXPECT_EQ(MUSIC, music);
    }
}

}  // namespace
