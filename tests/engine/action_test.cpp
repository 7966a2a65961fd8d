/*
 * Steps timed actions on a single node by hand and compares its position, scale and rotation with
 * values worked out from elapsed time. The easing curves are checked first as plain functions,
 * since a later test takes its expected position from backOut. The action tests share one pattern:
 * set the node's start, run an action, step a known number of frames, then read the node. The
 * start has to be set before the action is run, because that is when the action reads it.
 */
#include "engine/action.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/easing.h"
#include "engine/node.h"
#include "support/fake_services.h"

namespace {

using engine::MoveTo;
using engine::Node;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60;

// The fake services are declared before the node, so they exist before it is built and outlive it.
class ActionTest : public ::testing::Test {
  protected:
    // Steps the node directly, so no scene or director frame is needed and dt can be far from a
    // real frame's.
    void steps(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            node.stepActions(dt);
        }
    }

    testing_support::FakeServices fake;
    Node node;
};

TEST(EasingTest, CurvesMatchTheirFormulas) {
    struct Case {
        float t, backOut, backInOut;
    };
    // Values of p = u^2((s+1)u+s)+1 and of the in-out form with s*1.525, worked out apart in
    // double precision.
    const Case cases[] = {
        {0, 0, 0},
        {0.1f, 0.408828f, -0.0375186f},
        {0.25f, 0.8174097f, -0.0996818f},
        {0.5f, 1.0876975f, 0.5f},
        {0.75f, 1.0641366f, 1.0996818f},
        {0.9f, 1.0143142f, 1.0375186f},
        {1, 1, 1},
    };
    // For t = 0.5, u is -0.5 and s is 1.70158, so backOut is 0.25 * (2.70158 * -0.5 + 1.70158) + 1
    // = 1.0876975.
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::easing::backOut(c.t), c.backOut, 1e-5) << c.t;
        EXPECT_NEAR(engine::easing::backInOut(c.t), c.backInOut, 1e-5) << c.t;
    }
}

TEST(EasingTest, BackOutPeaksNearOnePointOneAroundFiftyEightPercent) {
    float peak = 0, peakAt = 0;
    // Samples are 0.001 apart, well inside the 0.01 allowed for the peak's place.
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        if (engine::easing::backOut(t) > peak) {
            peak = engine::easing::backOut(t);
            peakAt = t;
        }
    }
    EXPECT_NEAR(peak, 1.1f, 1e-3);
    EXPECT_NEAR(peakAt, 0.58f, 0.01f);
}

TEST_F(ActionTest, FinishesOnTheExpectedFrameExactlyOnTarget) {
    struct Case {
        float duration;
        int frames;
    };
    // Sixty float steps of 1/60 need not add up to exactly 1, yet no case may take an extra frame.
    // A zero duration still needs one step to finish.
    const Case cases[] = {{1.0f, 60}, {1.1f, 66}, {0.5f, 30}, {0.1f, 6}, {0, 1}};
    for (const Case& c : cases) {
        // The previous case left the node on the target; without this reset the next move would
        // start at x = 100 and fail the check that it is still short of it.
        node.setPosition(0, 0);
        node.runAction(MoveTo::create(c.duration, {100, -30}));
        steps(c.frames - 1);
        if (c.frames > 1) {
            EXPECT_EQ(node.runningActionCount(), 1u) << c.duration;
            EXPECT_LT(node.position().x, 100) << c.duration;
        }
        steps(1);
        EXPECT_EQ(node.runningActionCount(), 0u) << c.duration;
        EXPECT_EQ(node.position().x, 100) << c.duration;
        EXPECT_EQ(node.position().y, -30) << c.duration;
    }
}

TEST_F(ActionTest, MoveToStartsFromWhereTheNodeIsWhenRun) {
    node.setPosition(10, 0);
    node.runAction(MoveTo::create(1, {110, 0}));
    node.setPosition(500, 500);  // after the start: the move ignores it
    steps(30);
    EXPECT_NEAR(node.position().x, 60, 1e-3);
    EXPECT_NEAR(node.position().y, 0, 1e-3);
}

// Each move writes the whole position, so the results do not add up to (50, 50): half way, the
// first writes (50, 0) and the second replaces it with (0, 50).
TEST_F(ActionTest, OfTwoMovesTheLaterStartedWritesLast) {
    node.runAction(MoveTo::create(1, {100, 0}));
    node.runAction(MoveTo::create(1, {0, 100}));
    steps(30);
    EXPECT_NEAR(node.position().x, 0, 1e-3);
    EXPECT_NEAR(node.position().y, 50, 1e-3);
    EXPECT_EQ(node.runningActionCount(), 2u);
    node.stopAllActions();
    EXPECT_EQ(node.runningActionCount(), 0u);
}

TEST_F(ActionTest, SequenceHandsLeftoverTimeToTheNextStep) {
    node.runAction(
        engine::makeSequence(MoveTo::create(0.25f, {100, 0}), MoveTo::create(0.25f, {100, 100})));
    // Three steps make 0.3 s. The first move uses 0.25 s, and the remaining 0.05 s is a fifth of
    // the second, hence y = 20.
    steps(3, 0.1f);  // 0.05 s into the second step, which started from (100, 0)
    EXPECT_NEAR(node.position().x, 100, 1e-3);
    EXPECT_NEAR(node.position().y, 20, 1e-3);
    steps(2, 0.1f);
    EXPECT_EQ(node.position().y, 100);
    EXPECT_EQ(node.runningActionCount(), 0u);
}

TEST_F(ActionTest, RepeatForeverCarriesLeftoverOverManyRounds) {
    struct Case {
        float dt;
        int steps;
        float x;
    };
    // One round: out to x = 100 in 0.5 s, back to 0 in 0.5 s.
    const Case cases[] = {
        {0.3f, 10, 0},       // 3 rounds exactly
        {0.3f, 11, 60},      // 0.3 s into round 4
        {0.3f, 3335, 100},   // 1000.5 s: half way, at the far end
        {kFrame, 60000, 0},  // 1000 rounds at 60 frames a round
        {kFrame, 60015, 50},
    };
    for (const Case& c : cases) {
        // A repeat never finishes by itself, so the one from the previous case would go on moving
        // the node.
        node.stopAllActions();
        node.setPosition(0, 0);
        node.runAction(engine::RepeatForever::create(
            engine::makeSequence(MoveTo::create(0.5f, {100, 0}), MoveTo::create(0.5f, {0, 0}))));
        steps(c.steps, c.dt);
        // The node moves 200 units a second, so 0.05 units allows a drift of only 0.00025 s, even
        // after 60000 steps.
        EXPECT_NEAR(node.position().x, c.x, 0.05) << c.dt << " x " << c.steps;
        EXPECT_EQ(node.runningActionCount(), 1u);
    }
}

TEST_F(ActionTest, ScaleToAndRotateToReadTheirStartAtRun) {
    node.setScale(2, 4);
    node.setRotation(350);
    node.runAction(engine::ScaleTo::create(1, 1, 1));
    node.runAction(engine::RotateTo::create(1, 10));
    steps(30);
    EXPECT_NEAR(node.scaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(node.scaleY(), 2.5f, 1e-4);
    EXPECT_NEAR(std::fmod(node.rotation(), 360.0f), 0, 1e-3) << "the short way, through 0";
    steps(30);
    EXPECT_EQ(node.scaleX(), 1);
    EXPECT_EQ(node.rotation(), 10);

    // Going forward would be 290 degrees, going back is 70. Half of that from 10 gives -25, so the
    // angle may be negative on the way.
    node.runAction(engine::RotateTo::create(1, 300));  // from 10: back through 0, not forward
    steps(30);
    EXPECT_NEAR(node.rotation(), -25, 1e-3);
}

TEST_F(ActionTest, EaseReshapesProgressAndEndsOnTarget) {
    node.runAction(engine::EaseBackOut::create(MoveTo::create(1, {100, 0})));
    steps(35);  // t = 0.5833: past the target
    EXPECT_NEAR(node.position().x, 100 * engine::easing::backOut(35.0f / 60), 1e-2);
    EXPECT_GT(node.position().x, 109);
    steps(25);
    EXPECT_EQ(node.position().x, 100);
    EXPECT_EQ(node.runningActionCount(), 0u);

    node.runAction(engine::EaseBackInOut::create(MoveTo::create(1, {0, 0})));
    steps(15);  // t = 0.25: backs away past the start first
    EXPECT_NEAR(node.position().x, 100 - 100 * -0.0996818f, 1e-2);
}

}  // namespace
