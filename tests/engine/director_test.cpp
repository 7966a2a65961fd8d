/*
 * Drives the director through scene changes, frames and drawing, and checks which scene is alive,
 * updated, drawn or given input at each moment. Probe scenes set a flag when destroyed and count
 * their input, which makes ownership and blocking visible from outside. Time advances only through
 * FakeServices::runFrames, at 60 frames a second, so a fade of 0.5 s lasts 30 frames. The last
 * tests cover reset and the log sink.
 */
#include "engine/director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "recording_renderer.h"
#include "support/fake_services.h"

namespace {

using engine::Director;
using engine::Node;
using engine::Scene;
using testing_support::FakeServices;

/// A scene that reports its own destruction and counts the input reaching it.
class ProbeScene : public Scene {
  public:
    // Both listeners are attached to the scene itself and capture it. The touch callback refuses
    // the touch, so it counts each one without claiming it or hiding it from other listeners.
    explicit ProbeScene(bool* destroyed) : destroyed_(destroyed) {
        auto touch = std::make_unique<engine::TouchListener>();
        touch->onTouchBegan = [this](const engine::Touch&) {
            ++touches;
            return false;
        };
        Director::instance().eventDispatcher().addTouchListener(std::move(touch), this);
        auto keys = std::make_unique<engine::KeyboardListener>();
        keys->onKeyReleased = [this](int) { ++keys_; };
        Director::instance().eventDispatcher().addKeyboardListener(std::move(keys), this);
    }
    ~ProbeScene() override { *destroyed_ = true; }
    int input() const { return touches + keys_; }

    int touches = 0;

  private:
    bool* destroyed_;
    int keys_ = 0;
};

// Two flags let a test tell the outgoing scene's end from the incoming one's.
class DirectorTest : public ::testing::Test {
  protected:
    // The director owns the scene from here on, so the returned pointer is good only until that
    // scene is dropped.
    ProbeScene* start() {
        auto scene = std::make_unique<ProbeScene>(&oldGone);
        ProbeScene* raw = scene.get();
        Director::instance().runWithScene(std::move(scene));
        return raw;
    }
    // Adds 2 to a listening ProbeScene's input(): one for the touch that began and one for the
    // key. The end of the touch adds nothing, as the scene never claims it.
    void input() {
        Director::instance().touchBegan(1, {5, 5});
        Director::instance().touchEnded(1, {5, 5});
        Director::instance().keyReleased(engine::kKeyBack);
    }

    FakeServices fake;
    bool oldGone = false;
    bool newGone = false;
};

TEST_F(DirectorTest, FadeBlocksInputRunsTheNewSceneAndDropsTheOldAtItsEnd) {
    auto& director = Director::instance();
    ProbeScene* old = start();
    Node* oldMover = old->addChild(std::make_unique<Node>());
    oldMover->runAction(engine::MoveTo::create(10, {1000, 0}));
    int oldTicks = 0;
    // An interval of 0 means every frame, so even a single update of the outgoing scene would show
    // in oldTicks.
    old->schedule(
        "tick", [&](float) { ++oldTicks; }, 0);

    auto next = std::make_unique<ProbeScene>(&newGone);
    ProbeScene* fresh = next.get();
    int newTicks = 0;
    fresh->schedule(
        "tick", [&](float) { ++newTicks; }, 0.1f);
    director.replaceScene(std::move(next), 0.5f);

    // The new scene counts as running from the moment of the call, not from the end of the fade.
    EXPECT_EQ(director.runningScene(), fresh);
    EXPECT_TRUE(director.isInTransition());
    // One frame short of the fade's end. 29 frames are 0.483 s, so the 0.1 s timer has fired at
    // 0.1, 0.2, 0.3 and 0.4: four ticks.
    FakeServices::runFrames(29);
    input();
    EXPECT_EQ(old->input() + fresh->input(), 0) << "no input reaches any scene during the fade";
    EXPECT_EQ(oldTicks, 0) << "the old scene is frozen";
    EXPECT_EQ(oldMover->position().x, 0);
    EXPECT_EQ(newTicks, 4) << "the new scene's timers run during the fade";
    EXPECT_FALSE(oldGone);

    FakeServices::runFrames(1);
    EXPECT_TRUE(oldGone);
    EXPECT_FALSE(director.isInTransition());
    input();
    EXPECT_EQ(fresh->input(), 2);
}

TEST_F(DirectorTest, ReplaceDuringAFadeDropsTheOlderOutgoingScene) {
    auto& director = Director::instance();
    start();
    bool middleGone = false;
    director.replaceScene(std::make_unique<ProbeScene>(&middleGone), 0.5f);
    FakeServices::runFrames(10);
    director.replaceScene(std::make_unique<ProbeScene>(&newGone), 0.5f);
    // The first outgoing scene goes as soon as the second replacement is made. The middle scene
    // takes its place as the outgoing one, so it must survive.
    EXPECT_TRUE(oldGone);
    EXPECT_FALSE(middleGone);
    // The second fade does not inherit the 10 frames already run; it takes 30 of its own.
    FakeServices::runFrames(29);
    EXPECT_FALSE(middleGone) << "the second fade runs its full length";
    FakeServices::runFrames(1);
    EXPECT_TRUE(middleGone);
    EXPECT_FALSE(newGone);
}

// The scene replaces itself twice inside its own timer, and the second replacement has no fade to
// keep it alive. Its child still has a timer due in the same frame, so destroying the scene at
// once would free nodes the update has yet to visit. It may go only once the frame's timers are
// done.
TEST_F(DirectorTest, SceneReplacedFromItsOwnTimerStaysAliveThroughTheFrame) {
    auto& director = Director::instance();
    ProbeScene* old = start();
    Node* child = old->addChild(std::make_unique<Node>());
    std::vector<std::string> calls;
    old->scheduleOnce(
        "leave",
        [&](float) {
            calls.push_back("leave");
            director.replaceScene(std::make_unique<ProbeScene>(&newGone), 0.5f);
            director.replaceScene(std::make_unique<ProbeScene>(&newGone), 0);
        },
        0.1f);
    child->scheduleOnce(
        "after", [&](float) { calls.push_back("after"); }, 0.1f);
    // Six frames make the 0.1 s at which both timers fall due.
    FakeServices::runFrames(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"leave", "after"}));
    EXPECT_TRUE(oldGone);
    EXPECT_FALSE(director.isInTransition());
}

TEST_F(DirectorTest, AFadeRequestedDuringAnUpdateCountsFromTheNextOne) {
    auto& director = Director::instance();
    ProbeScene* old = start();
    old->scheduleOnce(
        "leave",
        [&](float) { director.replaceScene(std::make_unique<ProbeScene>(&newGone), 0.5f); }, 0);
    // Frame 1 fires the timer and requests the fade, so only 29 of these frames count towards it
    // and the 31st completes it.
    FakeServices::runFrames(30);
    EXPECT_TRUE(director.isInTransition());
    FakeServices::runFrames(1);
    EXPECT_FALSE(director.isInTransition());
}

TEST_F(DirectorTest, EachFrameRunsActionsBeforeTimers) {
    ProbeScene* scene = start();
    Node* node = scene->addChild(std::make_unique<Node>());
    node->runAction(engine::MoveTo::create(0.5f, {300, 0}));
    float seen = -1;
    // Both the move and the timer are due on frame 30. If timers ran first, this would see the
    // position after 29 frames, 290.
    node->scheduleOnce(
        "look", [&](float) { seen = node->position().x; }, 0.5f);
    FakeServices::runFrames(30);
    EXPECT_EQ(seen, 300);
}

TEST(DirectorDrawTest, LayersChildrenByZAndFadesThroughBlack) {
    FakeServices big(1152, 2048);  // two pixels per design unit
    auto& director = Director::instance();
    // The size is needed to work out the parent's corners: 100 x 40 centred on (100, 100).
    big.pictures.sizes["parent.png"] = {100, 40};
    auto scene = Scene::create();
    auto* parent = scene->addChild(engine::Sprite::create("parent.png"));
    parent->setPosition(100, 100);
    parent->setOpacity(128);
    parent->addChild(engine::Sprite::create("above.png"), 1);
    // A negative z draws a child before its parent, the others after it, which gives the order
    // below, parent, above.
    parent->addChild(engine::Sprite::create("below.png"), -1);
    auto* hidden = parent->addChild(engine::Sprite::create("hidden.png"), 2);
    // Hiding a node must hide its subtree too, so neither this sprite nor its child may reach the
    // renderer.
    hidden->setVisible(false);
    hidden->addChild(engine::Sprite::create("hiddenChild.png"));
    director.runWithScene(std::move(scene));

    engine_tests::RecordingRenderer frame;
    director.draw(frame);
    EXPECT_EQ(frame.pictures(), (std::vector<std::string>{"below.png", "parent.png", "above.png"}));
    ASSERT_EQ(frame.quads.size(), 3u);
    // The second quad is the parent's. At two pixels a unit its left edge, 50, becomes 100, and
    // its bottom edge, 80, becomes 160 pixels up from the bottom of the frame.
    const engine::Quad& quad = frame.quads[1].quad;
    // Bottom-left corner (50, 80) in design units, top-right (150, 120), y flipped.
    EXPECT_FLOAT_EQ(quad.corner[0].x, 100);
    EXPECT_FLOAT_EQ(quad.corner[0].y, 2048 - 160);
    EXPECT_FLOAT_EQ(quad.corner[2].x, 300);
    EXPECT_FLOAT_EQ(quad.corner[2].y, 2048 - 240);
    EXPECT_EQ(quad.color.a, 128);
    EXPECT_EQ(frame.quads[2].quad.color.a, 128) << "opacity multiplies down the tree";
    EXPECT_TRUE(frame.fills.empty());

    auto next = Scene::create();
    next->addChild(engine::Sprite::create("next.png"));
    director.replaceScene(std::move(next), 0.5f);
    struct Case {
        int frames;
        const char* picture;
        uint8_t black;
    };
    // Frames add up across the cases to 0, 7, 15, 22 and 30. Black rises over the first 15 frames
    // and falls over the last 15: 7/15 of 255 is 119, and after 22 frames 8/15 of it is left, 136.
    // The pictures change over at full black.
    const Case cases[] = {{0, "parent.png", 0},
                          {7, "parent.png", 119},
                          {8, "next.png", 255},
                          {7, "next.png", 136},
                          {8, "next.png", 0}};
    for (const Case& c : cases) {
        FakeServices::runFrames(c.frames);
        engine_tests::RecordingRenderer r;
        director.draw(r);
        ASSERT_FALSE(r.quads.empty());
        // Only whether the new scene is drawn gets compared, because the old scene's first quad is
        // below.png rather than the parent named in the table.
        EXPECT_EQ(r.quads.front().picture == "next.png", std::string(c.picture) == "next.png");
        // After 30 frames the fade is over and no black quad may be drawn at all, so the last
        // case's 0 is not compared.
        if (director.isInTransition()) {
            ASSERT_EQ(r.fills.size(), 1u);
            EXPECT_EQ(r.fills[0].color.a, c.black);
            EXPECT_EQ(r.fills[0].width, 1152);
            EXPECT_EQ(r.fills[0].height, 2048);
        } else {
            EXPECT_TRUE(r.fills.empty());
        }
    }
}

TEST_F(DirectorTest, ResetDropsScenesViewAndSettingsButKeepsServices) {
    auto& director = Director::instance();
    start();
    // Each setting is moved away from its default first, so the checks after reset can fail.
    director.setDisplayStats(true);
    director.setAnimationInterval(0.5);
    director.stopAnimation();
    director.reset();
    EXPECT_TRUE(oldGone);
    EXPECT_EQ(director.runningScene(), nullptr);
    EXPECT_EQ(director.view(), nullptr);
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60);
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(director.services().pictures, &fake.pictures);
}

TEST_F(DirectorTest, LogFormatsLinesOfAnyLengthIntoTheSink) {
    const std::string longText(5000, 'x');
    engine::log("x==>%f,y==>%f", 1.5, 2.0);
    engine::log("%s!", longText.c_str());
    // Either side of the short-line buffer.
    for (std::size_t length : {254, 255, 256, 257}) {
        engine::log("%s", std::string(length, 'y').c_str());
    }
    ASSERT_EQ(fake.log.lines.size(), 6u);
    EXPECT_EQ(fake.log.lines[0], "x==>1.500000,y==>2.000000");
    EXPECT_EQ(fake.log.lines[1], longText + "!");
    for (std::size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(fake.log.lines[i], std::string(252 + i, 'y'));
    }
}

}  // namespace
