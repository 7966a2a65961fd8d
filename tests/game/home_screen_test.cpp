// The home screen through the engine: its nodes and intro, the play button, the sound switch, the
// back key and the touch log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprite.h"
#include "game/menu_fixture.h"
#include "menus/hello_world.h"

namespace {

// Runs the home screen on the menu fixture. Positions are compared in design units, 768 wide,
// while the visible width is 576, so x values and x scales shrink by 0.75 and y values do not.
class HomeScreen : public MenuFixture {
  protected:
    // The layer belongs to the scene just started, so a test that calls this again must go on with
    // the new pointer.
    HelloWorld* start() {
        run(HelloWorld::createScene());
        return layer<HelloWorld>();
    }
    // The cast to a reference throws for a node that is not a sprite, which fails the test; the
    // node itself must not be null.
    static const engine::Sprite& sprite(const engine::Node* node) {
        return dynamic_cast<const engine::Sprite&>(*node);
    }
};

struct Built {
    const char* name;
    const char* picture;  // null for the particles
    engine::Vec2 at;
    int z;
};

TEST_F(HomeScreen, BuildsItsNodesInOrderBelowAndAboveTheScreen) {
    for (int music : {1, 0}) {
        MUSIC = music;
        HelloWorld* home = start();
        ASSERT_NE(home, nullptr);
        EXPECT_FLOAT_EQ(home->scaleX, kScaleX);
        EXPECT_FLOAT_EQ(home->scaleY, 1);
        EXPECT_FLOAT_EQ(home->visibleSize.width, 576);
        // These are the places before the intro moves anything: the title waits 1000 above its
        // rest at y 618, the play button 1038 below 200 and the sound button 1000 below 70.
        const Built built[] = {
            {"background", "main_bg.png", {384, 512}, 0},
            {"title", "Title.png", {384, 1618}, 0},
            {"titleParticles", nullptr, {384, 512}, 1},
            {"playButton", "play.png", {384, -838}, 2},
            {"soundButton", music == 1 ? "sound_on.png" : "sound_off.png", {70, -930}, 99},
        };
        // The loop indexes both lists together, so a different length has to stop the test here.
        ASSERT_EQ(home->children().size(), std::size(built));
        for (std::size_t i = 0; i < std::size(built); ++i) {
            const engine::Node& node = *home->children()[i];
            const Built& want = built[i];
            EXPECT_EQ(node.name(), want.name);
            EXPECT_EQ(node.zOrder(), want.z) << want.name;
            EXPECT_FLOAT_EQ(design(node).x, want.at.x) << want.name;
            EXPECT_FLOAT_EQ(design(node).y, want.at.y) << want.name;
            if (want.picture) {
                EXPECT_EQ(sprite(&node).pictureName(), want.picture);
                EXPECT_FLOAT_EQ(node.scaleX(), kScaleX) << want.name;
                EXPECT_FLOAT_EQ(node.scaleY(), 1) << want.name;
            } else {
                EXPECT_STREQ(node.typeName(), "particles");
                EXPECT_FLOAT_EQ(node.scaleX(), 1);
            }
        }
        // The layer's own pointers must refer to the same nodes that are found by name, since
        // later tests work through them.
        EXPECT_EQ(home->title, node("title"));
        EXPECT_EQ(home->playButton, node("playButton"));
        EXPECT_EQ(home->soundButton, node("soundButton"));
    }
}

// The waits add up, so the checks fall at 0.5, 1.0, 1.1 and 2.0 s after the start.
TEST_F(HomeScreen, TheIntroGlidesInAndTheIdleActionsKeepTime) {
    HelloWorld* home = start();
    ASSERT_NE(home, nullptr);
    runSeconds(0.5);
    EXPECT_NEAR(home->title->rotation(), 2, 1e-3);
    runSeconds(0.5);
    EXPECT_NEAR(home->title->rotation(), -2, 1e-3);
    EXPECT_NEAR(home->playButton->scaleX(), 0.9 * kScaleX, 1e-4);
    EXPECT_NEAR(home->playButton->scaleY(), 0.9, 1e-4);

    // At 1.1 s the glides are over and the three nodes rest; other tests wait as long before
    // touching them.
    runSeconds(0.1);
    const std::pair<engine::Node*, engine::Vec2> atRest[] = {
        {home->title, {384, 618}}, {home->playButton, {384, 200}}, {home->soundButton, {70, 70}}};
    for (const auto& [node, at] : atRest) {
        EXPECT_NEAR(design(*node).x, at.x, 1e-3) << node->name();
        EXPECT_NEAR(design(*node).y, at.y, 1e-3) << node->name();
    }

    // At 2.0 s the play button, smallest at 1.0 s, is back at full size, while the title has only
    // now shrunk to 0.9: its cycle is slower.
    runSeconds(0.9);
    EXPECT_NEAR(home->title->scaleX(), 0.9 * kScaleX, 1e-4);
    EXPECT_NEAR(home->title->scaleY(), 0.9, 1e-4);
    EXPECT_NEAR(home->playButton->scaleX(), kScaleX, 1e-4);
}

struct PlayCase {
    int music;
    std::vector<std::string> audio;
};

TEST_F(HomeScreen, ATouchEndingOnPlayOpensTheLevelSelectClickingOnlyWhenTheSoundIsOn) {
    const PlayCase cases[] = {
        {1, {"playEffect Click.mp3 loop=0 pitch=1 pan=0 gain=1"}},
        {0, {}},
    };
    for (const PlayCase& c : cases) {
        MUSIC = c.music;
        HelloWorld* home = start();
        ASSERT_NE(home, nullptr);
        runSeconds(1.1);
        // Idle actions are already running on the button, so the touch is judged by one action
        // more, not by a fixed number.
        const std::size_t actions = home->playButton->runningActionCount();
        // The touch starts away from the button and ends on it; the end alone decides.
        touch(100, 900, 384, 200);
        EXPECT_EQ(services.audio.calls, c.audio) << c.music;
        EXPECT_EQ(home->playButton->runningActionCount(), actions + 1);
        EXPECT_TRUE(inTransition());
        EXPECT_EQ(sceneClass(), "Level_Screen");
        EXPECT_EQ(MUSIC, c.music);
    }
}

TEST_F(HomeScreen, OnlyTheEndOfATouchCounts) {
    HelloWorld* home = start();
    ASSERT_NE(home, nullptr);
    runSeconds(1.1);
    // The reverse case: both touches start on a button and end on an empty spot, so neither may
    // act.
    touch(384, 200, 384, 900);
    touch(70, 70, 384, 900);
    EXPECT_FALSE(inTransition());
    EXPECT_EQ(MUSIC, 1);
    EXPECT_TRUE(services.audio.calls.empty());
}

TEST_F(HomeScreen, TheSoundSwitchTogglesWithoutAClickAndTwiceRestores) {
    HelloWorld* home = start();
    ASSERT_NE(home, nullptr);
    runSeconds(1.1);
    // Only the picture may change with the switch, so the place, scale and z-order are checked
    // against those from before the tap.
    const engine::Vec2 before = home->soundButton->position();

    tap(70, 70);
    EXPECT_EQ(home->soundButton->pictureName(), "sound_off.png");
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(services.audio.calls,
              (std::vector<std::string>{"pauseAllEffects", "pauseBackgroundMusic"}));
    EXPECT_FLOAT_EQ(home->soundButton->position().x, before.x);
    EXPECT_FLOAT_EQ(home->soundButton->scaleX(), kScaleX);
    EXPECT_EQ(home->soundButton->zOrder(), 99);

    tap(70, 70);
    EXPECT_EQ(home->soundButton->pictureName(), "sound_on.png");
    EXPECT_EQ(MUSIC, 1);
    // The list still holds the two pauses of the first tap, so the second adds just the resumes,
    // and no click in either direction.
    EXPECT_EQ(services.audio.calls,
              (std::vector<std::string>{"pauseAllEffects", "pauseBackgroundMusic",
                                        "resumeAllEffects", "resumeBackgroundMusic"}));
    EXPECT_FALSE(inTransition());
}

TEST_F(HomeScreen, TheSwitchAnswersWhileItIsStillGliding) {
    HelloWorld* home = start();
    ASSERT_NE(home, nullptr);
    // At 0.7 s the button is above y 100 though its rest is 70, so the tap has to hit it where it
    // is now. The 0.4 s after the tap complete the 1.1 s of the intro, which the picture change
    // must not break off.
    runSeconds(0.7);
    ASSERT_GT(design(*home->soundButton).y, 100) << "still overshooting its place";
    tap(*home->soundButton);
    EXPECT_EQ(home->soundButton->pictureName(), "sound_off.png");
    EXPECT_EQ(MUSIC, 0);
    runSeconds(0.4);
    EXPECT_NEAR(design(*home->soundButton).y, 70, 1e-3);
}

TEST_F(HomeScreen, EveryTouchEndIsLoggedInLayerCoordinates) {
    HelloWorld* home = start();
    ASSERT_NE(home, nullptr);
    runSeconds(1.1);
    auto& director = engine::Director::instance();
    // The director takes y from the top: 1024 - 124 = 900 in the layer. A begin logs nothing, a
    // move only updates touchPoint, and the end writes the line.
    director.touchBegan(0, {288, 124});
    EXPECT_TRUE(touchLogs().empty());
    director.touchMoved(0, {150, 524});
    EXPECT_FLOAT_EQ(home->touchPoint.x, 150);
    EXPECT_FLOAT_EQ(home->touchPoint.y, 500);
    director.touchEnded(0, {288, 124});
    tap(70, 70);
    // The tap is given in design units, so its x is logged as 70 x 0.75 = 52.5 while y stays 70.
    EXPECT_EQ(touchLogs(), (std::vector<std::string>{"x==>288.000000,y==>900.000000",
                                                     "x==>52.500000,y==>70.000000"}));
}

TEST_F(HomeScreen, TheBackKeyGoesToTheHostAndNowhereElse) {
    ASSERT_NE(start(), nullptr);
    // Another key goes first, to show that the host is called for the back key alone.
    engine::Director::instance().keyReleased(engine::kKeyOther);
    EXPECT_TRUE(services.host.calls.empty());
    backKey();
    EXPECT_EQ(services.host.calls, std::vector<std::string>{"BackButtonClicked"});
    EXPECT_FALSE(inTransition());
    EXPECT_EQ(sceneClass(), "HelloWorld");
    EXPECT_TRUE(services.audio.calls.empty());
}

TEST_F(HomeScreen, MissingPicturesAndParticlesLeaveAWorkingScreen) {
    // Both sound pictures are listed, so the button cannot be built whichever way the switch
    // stands.
    services.pictures.missing = {"main_bg.png", "Title.png", "play.png", "sound_on.png",
                                 "sound_off.png"};
    services.particles.missing = {"star_color_bg.plist"};
    HelloWorld* home = start();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->children().empty());
    EXPECT_EQ(home->soundButton, nullptr);
    runSeconds(1.1);
    // Taps where the buttons would be: with soundButton null they must change nothing, yet both
    // are still logged.
    tap(384, 200);
    tap(70, 70);
    backKey();
    EXPECT_EQ(touchLogs().size(), 2u);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_FALSE(inTransition());
    EXPECT_EQ(services.host.calls, std::vector<std::string>{"BackButtonClicked"});
}

}  // namespace
