/*
 * Checks on which step a node's timers run, written as lists of step or frame numbers. Most tests
 * drive a lone node through TimerProbe, which counts a step and then steps the timers, so a
 * recorded 1 means the first step. The last two tests put nodes into a running scene and let the
 * director drive them, because they depend on the order in which the tree is visited and on
 * actions running beside timers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/node.h"
#include "support/fake_services.h"

namespace {

using engine::Node;

/// Steps a lone node's timers with a fixed dt and records the step numbers of the calls.
struct TimerProbe {
    Node node;
    std::vector<int> calls;
    int steps = 0;

    // The callback holds a pointer to this probe, so the probe must stay where it is, neither
    // copied nor moved, while a timer may still call it.
    std::function<void(float)> recorder() {
        return [this](float) { calls.push_back(steps); };
    }
    // The count goes up before the timers are stepped, and it carries on over several calls: after
    // run(6) the next step is number 7.
    void run(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            ++steps;
            node.stepTimers(dt);
        }
    }
};

class TimerTest : public ::testing::Test {
  protected:
    testing_support::FakeServices fake;
};

TEST_F(TimerTest, FirstCallOneIntervalLaterAndOvershootCarried) {
    TimerProbe probe;
    probe.node.schedule("tick", probe.recorder(), 0.25f);
    // The first step that reaches a due time makes the call: 0.25 is met at 0.3 (step 3) and 0.75
    // at 0.8 (step 8), while 0.5 and 1.0 are met exactly.
    probe.run(10, 0.1f);
    // Due at 0.25, 0.5, 0.75, 1.0; a timer that dropped its overshoot would run at 3, 6, 9.
    EXPECT_EQ(probe.calls, (std::vector<int>{3, 5, 8, 10}));
}

TEST_F(TimerTest, OneStepCoveringSeveralPeriodsCallsForEach) {
    TimerProbe probe;
    probe.node.schedule("tick", probe.recorder(), 0.1f);
    // 0.35 s holds the periods ending at 0.1, 0.2 and 0.3 and leaves 0.05 over; the 0.05 s step
    // below completes the fourth.
    probe.run(1, 0.35f);
    EXPECT_EQ(probe.calls.size(), 3u);
    probe.run(1, 0.05f);
    EXPECT_EQ(probe.calls.size(), 4u);
}

TEST_F(TimerTest, NoDriftOverManyPeriods) {
    struct Case {
        float interval;
        float dt;
        int steps;
        int expectedCalls;
    };
    // Each row is an exact multiple: 300000 steps of 1/60 s are 5000 s, which is 10000 periods of
    // 0.5 s. Rounding errors that add up over such a run would move a call to another step.
    const Case cases[] = {
        {0.5f, 1.0f / 60, 300000, 10000},
        {0.25f, 0.1f, 25000, 10000},
        {1.1f, 1.0f / 60, 660000, 10000},
    };
    for (const Case& c : cases) {
        TimerProbe probe;
        probe.node.schedule("tick", probe.recorder(), c.interval);
        probe.run(c.steps, c.dt);
        // A wrong count ends the test here, so back() below is never asked of an empty list.
        ASSERT_EQ(static_cast<int>(probe.calls.size()), c.expectedCalls) << c.interval;
        EXPECT_EQ(probe.calls.back(), c.steps) << "the last period ends on the last step";
    }
}

TEST_F(TimerTest, DeadlinesLandOnTheExpectedFrame) {
    struct Case {
        float delay;
        int frame;
    };
    // The frame is the delay times 60, so 1.1 s falls on frame 66 and not 67 through rounding. A
    // delay of 0 runs on the first step, not inside the request.
    const Case cases[] = {{0.1f, 6}, {0.5f, 30}, {1.0f, 60}, {1.1f, 66}, {0, 1}};
    for (const Case& c : cases) {
        TimerProbe probe;
        probe.node.scheduleOnce("once", probe.recorder(), c.delay);
        // The five extra steps would show a second run of the one-shot.
        probe.run(c.frame + 5, 1.0f / 60);
        EXPECT_EQ(probe.calls, (std::vector<int>{c.frame})) << c.delay;
        EXPECT_FALSE(probe.node.isScheduled("once"));
    }
}

TEST_F(TimerTest, AskingAgainForAWaitingKeyOnlyChangesItsInterval) {
    TimerProbe probe;
    int secondCallbackCalls = 0;
    probe.node.schedule("tick", probe.recorder(), 1.0f);
    probe.run(6, 0.1f);
    // The key is still waiting with 0.6 s elapsed, so this request replaces the interval alone:
    // the elapsed time and the first callback stay, and the new callback is dropped.
    probe.node.schedule(
        "tick", [&](float) { ++secondCallbackCalls; }, 0.5f);
    EXPECT_TRUE(probe.node.isScheduled("tick"));
    probe.run(1, 0.1f);  // 0.7 s elapsed, kept: past the new interval
    EXPECT_EQ(probe.calls, (std::vector<int>{7}));
    probe.run(5, 0.1f);  // 0.2 s carried past the call, so the next is three steps on
    EXPECT_EQ(probe.calls, (std::vector<int>{7, 10}));
    EXPECT_EQ(secondCallbackCalls, 0);

    TimerProbe once;
    once.node.scheduleOnce("once", once.recorder(), 0.3f);
    once.run(2, 0.1f);
    // Asked again after 0.2 s, the timer still runs at step 3; a restarted wait would end at step
    // 5.
    once.node.scheduleOnce("once", once.recorder(), 0.3f);
    once.run(10, 0.1f);
    EXPECT_EQ(once.calls, (std::vector<int>{3})) << "one run, not two";
}

TEST_F(TimerTest, AKeyAskedForAgainAfterItsEndStartsAfresh) {
    TimerProbe probe;
    int secondCalls = 0;
    probe.node.scheduleOnce("end", probe.recorder(), 0.3f);
    probe.run(4, 0.1f);  // fired at step 3
    // The key has ended, so here the new callback does count, and its wait begins at step 4 and
    // ends at step 6. Step 7 shows that it does not repeat.
    probe.node.scheduleOnce(
        "end", [&](float) { ++secondCalls; }, 0.2f);
    probe.run(3, 0.1f);
    EXPECT_EQ(probe.calls, (std::vector<int>{3}));
    EXPECT_EQ(secondCalls, 1) << "the new callback, two steps after the request";

    // A repeating timer stopped, then a one-shot under its key: it runs once.
    probe.node.schedule("tick", probe.recorder(), 0.1f);
    // Steps 8 and 9 belong to the repeating timer and step 10 to the one-shot; the four steps
    // after that must add nothing.
    probe.run(2, 0.1f);
    probe.node.unschedule("tick");
    probe.node.scheduleOnce("tick", probe.recorder(), 0.1f);
    probe.run(5, 0.1f);
    EXPECT_EQ(probe.calls, (std::vector<int>{3, 8, 9, 10}));
}

TEST_F(TimerTest, UnscheduleCancelsFromOutsideAndFromCallbacks) {
    TimerProbe probe;
    std::vector<std::string> log;
    probe.node.schedule(
        "self",
        [&](float) {
            log.push_back("self");
            probe.node.unschedule("self");
        },
        0.1f);
    // Requested before "victim" and due on the same step, so it runs first and cancels "victim"
    // before that timer's first call.
    probe.node.schedule(
        "killer",
        [&](float) {
            log.push_back("killer");
            probe.node.unschedule("victim");
        },
        0.1f);
    probe.node.schedule(
        "victim", [&](float) { log.push_back("victim"); }, 0.1f);
    probe.node.schedule(
        "outside", [&](float) { log.push_back("outside"); }, 0.1f);
    probe.node.unschedule("outside");
    probe.run(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "killer", "killer", "killer"}));
    EXPECT_FALSE(probe.node.isScheduled("self"));
    EXPECT_FALSE(probe.node.isScheduled("victim"));
    EXPECT_TRUE(probe.node.isScheduled("killer"));

    // A repeating timer cancelled by its own callback while one step covers several periods.
    TimerProbe burst;
    // The 0.5 s step covers five periods; the cancel in the first call must drop the other four.
    burst.node.schedule(
        "burst",
        [&](float) {
            burst.calls.push_back(burst.steps);
            burst.node.unschedule("burst");
        },
        0.1f);
    burst.run(1, 0.5f);
    EXPECT_EQ(burst.calls.size(), 1u);
}

TEST_F(TimerTest, TimersRequestedDuringTheTimerPassStartCountingNextUpdate) {
    auto& director = engine::Director::instance();
    auto scene = engine::Scene::create();
    // The order of adding matters: the timer pass reaches "second" after "first", so a request
    // made in the callback of "first" lands on a node still to be visited in the same update.
    Node* first = scene->addChild(std::make_unique<Node>());
    Node* second = scene->addChild(std::make_unique<Node>());
    director.runWithScene(std::move(scene));

    int frame = 0;
    std::vector<std::string> log;
    first->scheduleOnce(
        "start",
        [&](float) {
            log.push_back("start@" + std::to_string(frame));
            // On a node the pass has not reached yet, on this node, and on a node added now.
            second->scheduleOnce(
                "later", [&](float) { log.push_back("second@" + std::to_string(frame)); }, 0);
            first->scheduleOnce(
                "again", [&](float) { log.push_back("first@" + std::to_string(frame)); }, 0);
            Node* added = first->addChild(std::make_unique<Node>());
            added->scheduleOnce(
                "new", [&](float) { log.push_back("added@" + std::to_string(frame)); }, 0);
        },
        0);
    // The callbacks read this counter by reference, so each log entry carries the update it ran
    // in. The third update would show a one-shot running twice.
    for (frame = 1; frame <= 3; ++frame) {
        director.update(1.0f / 60);
    }
    // Within update 2 the order is that of the tree: a node, then its child, then its sibling.
    EXPECT_EQ(log, (std::vector<std::string>{"start@1", "first@2", "added@2", "second@2"}));
}

TEST_F(TimerTest, CallbacksMayGrowTheTreeAndRunActions) {
    auto& director = engine::Director::instance();
    auto scene = engine::Scene::create();
    Node* root = scene->addChild(std::make_unique<Node>());
    director.runWithScene(std::move(scene));
    // The callback adds children to the very node whose timers are being stepped, 20 per frame, so
    // ten frames give 200.
    root->schedule(
        "spawn",
        [root](float) {
            for (int i = 0; i < 20; ++i) {
                Node* child = root->addChild(std::make_unique<Node>());
                child->runAction(engine::MoveTo::create(0.1f, {10, 10}));
            }
        },
        1.0f / 60);
    testing_support::FakeServices::runFrames(10);
    ASSERT_EQ(root->children().size(), 200u);
    EXPECT_FLOAT_EQ(root->children()[0]->position().x, 10);
    // The moves last 0.1 s, about six frames: those begun in the first frame are over by the
    // tenth, those begun in the last are still running.
    EXPECT_EQ(root->children()[0]->runningActionCount(), 0u);
    EXPECT_EQ(root->children()[199]->runningActionCount(), 1u);
}

}  // namespace
