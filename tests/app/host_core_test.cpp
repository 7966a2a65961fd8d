// The host core: what the game sees of a host's mouse and fingers, the background switch and the
// frame clock, and that a touch costs no allocation.

#include "app/host/host_core.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "support/allocation_count.h"
#include "support/fake_services.h"

namespace {

using app::HostCore;
using app::TouchPhase;
using engine::Director;

/// One call the game received, as the scene's listener saw it.
struct Seen {
    TouchPhase phase;
    int id;
    // Taken from the touch's `viewLocation`, which carries the point the host passed in, unscaled
    // and unflipped.
    engine::Vec2 at;
};

/// A scene that claims every touch and keeps what reaches it in room set aside beforehand, so
/// recording allocates nothing.
class TouchScene : public engine::Scene {
  public:
    // The four callbacks capture `this` and write through `see`, so the scene must stay at one
    // address for as long as the dispatcher can call them.
    TouchScene() {
        auto listener = std::make_unique<engine::TouchListener>();
        // The value returned here decides whether the scene claims the touch. `see` returns true
        // even when its array is full, so a claim does not depend on the room left.
        listener->onTouchBegan = [this](const engine::Touch& t) {
            return see(TouchPhase::Down, t);
        };
        listener->onTouchMoved = [this](const engine::Touch& t) { see(TouchPhase::Move, t); };
        listener->onTouchEnded = [this](const engine::Touch& t) { see(TouchPhase::Up, t); };
        listener->onTouchCancelled = [this](const engine::Touch& t) { see(TouchPhase::Cancel, t); };
        Director::instance().eventDispatcher().addTouchListener(std::move(listener), this);
    }

    // Copies out the filled part of the array. The vector allocates, so call this after the
    // allocation count has been read.
    std::vector<Seen> seen() const { return {calls_.begin(), calls_.begin() + count_}; }
    // Resets the count alone. Old entries stay in the array and are overwritten by the next calls.
    void forget() { count_ = 0; }

  private:
    // Stores the call in the next free slot. Calls past the 64th are left out of the record
    // without any sign, so a longer case would need a larger array.
    bool see(TouchPhase phase, const engine::Touch& touch) {
        if (count_ < calls_.size()) {
            calls_[count_++] = {phase, touch.id, touch.viewLocation};
        }
        return true;
    }

    // A fixed array inside the scene, because a growing vector would add its own allocations to
    // those being measured. The longest case sends 13 reports.
    std::array<Seen, 64> calls_{};
    std::size_t count_ = 0;
};

// Counts the two switch callbacks and stops or starts the director's animation in them, as a game
// would. The frame clock tests rely on that: `update` returns true after the return because
// animation was started again here.
class NoApplication : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Director::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Director::instance().startAnimation();
    }

    int backgrounds = 0;
    int foregrounds = 0;
};

/// What a host reports: the mouse (`finger` unused) or one of its fingers.
struct Report {
    bool mouse;
    TouchPhase phase;
    std::int64_t finger = 0;
};

constexpr TouchPhase kDown = TouchPhase::Down;
constexpr TouchPhase kMove = TouchPhase::Move;
constexpr TouchPhase kUp = TouchPhase::Up;
constexpr TouchPhase kCancel = TouchPhase::Cancel;

// Leaves `finger` at 0; the test loop does not read it for a mouse report.
Report mouse(TouchPhase phase) {
    return {true, phase};
}
Report finger(TouchPhase phase, std::int64_t id) {
    return {false, phase, id};
}

// Any phase other than down, move or up comes out as "cancel".
const char* word(TouchPhase phase) {
    return phase == kDown ? "down" : phase == kMove ? "move" : phase == kUp ? "up" : "cancel";
}

// Joins phases and ids in order of arrival, such as "down 0, move 0, up 0". Positions are left
// out, so the cases that use it compare order and ids alone.
std::string text(const std::vector<Seen>& calls) {
    std::string out;
    for (const Seen& call : calls) {
        out +=
            std::string(out.empty() ? "" : ", ") + word(call.phase) + " " + std::to_string(call.id);
    }
    return out;
}

class HostCoreTest : public ::testing::Test {
  protected:
    // The raw pointer is taken before the move, since `owned` is empty afterwards. The director
    // owns the scene, and `scene` is good only while the director keeps it.
    HostCoreTest() {
        auto owned = std::make_unique<TouchScene>();
        scene = owned.get();
        Director::instance().runWithScene(std::move(owned));
    }

    // Declared first, so the fakes exist before the constructor body reaches the director and are
    // destroyed after the other members.
    testing_support::FakeServices fake;
    NoApplication application;
    TouchScene* scene = nullptr;
};

TEST_F(HostCoreTest, MouseAndFingersReachTheGameAsWholeTouchesWithoutAllocating) {
    struct Case {
        const char* name;
        std::vector<Report> reports;
        const char* seen;
    };
    // Hosts name fingers as they like.
    const std::int64_t a = 700, b = -5, third = 1LL << 40;
    // Fingers 100 to 109 take ids 1 to 10, which leaves none for finger 110. Finger 102 holds id
    // 3, so when it lifts and 110 goes down again, 110 gets 3.
    std::vector<Report> elevenDown;
    for (std::int64_t f = 0; f < 11; ++f) {
        elevenDown.push_back(finger(kDown, 100 + f));
    }
    std::vector<Report> elevenThenOneLifts = elevenDown;
    elevenThenOneLifts.push_back(finger(kUp, 102));
    elevenThenOneLifts.push_back(finger(kDown, 110));
    const Case cases[] = {
        {"a click", {mouse(kDown), mouse(kMove), mouse(kUp)}, "down 0, move 0, up 0"},
        {"moves while released, a second press and a second release are dropped",
         {mouse(kMove), mouse(kUp), mouse(kDown), mouse(kDown), mouse(kUp), mouse(kUp),
          mouse(kMove)},
         "down 0, up 0"},
        {"a cancelled press", {mouse(kDown), mouse(kCancel), mouse(kUp)}, "down 0, cancel 0"},
        {"two fingers are 1 and 2 whichever lifts first",
         {finger(kDown, a), finger(kDown, b), finger(kUp, a), finger(kMove, b), finger(kUp, b)},
         "down 1, down 2, up 1, move 2, up 2"},
        {"a lifted finger's id goes to the next finger down",
         {finger(kDown, a), finger(kDown, b), finger(kUp, a), finger(kDown, third)},
         "down 1, down 2, up 1, down 1"},
        {"a finger not down is dropped, as is a second down",
         {finger(kMove, a), finger(kUp, a), finger(kCancel, a), finger(kDown, a), finger(kDown, a),
          finger(kCancel, a), finger(kUp, a)},
         "down 1, cancel 1"},
        {"the mouse and a finger at once",
         {mouse(kDown), finger(kDown, a), mouse(kUp), finger(kMove, a), finger(kUp, a)},
         "down 0, down 1, up 0, move 1, up 1"},
        {"an eleventh finger is dropped; once one lifts, the next gets its id", elevenThenOneLifts,
         "down 1, down 2, down 3, down 4, down 5, down 6, down 7, down 8, down 9, down 10, "
         "up 3, down 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second run counts: the first one leaves the scene runner's buffers grown.
        for (int run = 0; run < 2; ++run) {
            // A fresh core for each run, so no finger or button held at the end of one run affects
            // the ids of the next.
            HostCore core(application);
            scene->forget();
            // Read after the core is built and the record reset, so the difference covers just the
            // reports.
            const long before = testing_support::allocationCount();
            float x = 1;
            for (const Report& report : c.reports) {
                const engine::Vec2 at{x, 2 * x};
                x += 1;
                if (report.mouse) {
                    core.mouse(report.phase, at);
                } else {
                    core.finger(report.phase, report.finger, at);
                }
            }
            // Must come before the check below, because `seen` and `text` both allocate.
            const long allocations = testing_support::allocationCount() - before;
            EXPECT_EQ(text(scene->seen()), c.seen);
            if (run == 1) {
                EXPECT_EQ(allocations, 0);
            }
        }
    }
}

TEST_F(HostCoreTest, TheGameGetsTheHostsPointsAndTheObserverHearsWhatTheGameGot) {
    struct Heard : app::HostObserver {
        void touchBegan(int id, engine::Vec2 at) override { add("down", id, at); }
        void touchMoved(int id, engine::Vec2 at) override { add("move", id, at); }
        void touchEnded(int id, engine::Vec2 at) override { add("up", id, at); }
        // A cancel reaches the observer without a position, so it is logged as 0,0.
        void touchCancelled(int id) override { add("cancel", id, {}); }
        void background() override { lines.push_back("background"); }
        void foreground() override { lines.push_back("foreground"); }
        void add(const char* what, int id, engine::Vec2 at) {
            lines.push_back(std::string(what) + " " + std::to_string(id) + " " +
                            std::to_string(static_cast<int>(at.x)) + "," +
                            std::to_string(static_cast<int>(at.y)));
        }
        std::vector<std::string> lines;
    } heard;
    HostCore core(application);
    // `heard` is declared before `core`, so it outlives the core that points to it.
    core.observe(&heard);
    core.mouse(kDown, {10, 20});
    // A press while the button is already down. Neither this call nor its point 11,21 may appear
    // in the expected lines.
    core.mouse(kDown, {11, 21});
    core.finger(kDown, 9, {30, 40});
    core.mouse(kUp, {12, 22});
    core.finger(kCancel, 9, {31, 41});
    core.enterBackground();
    // The repeated switch is dropped too: one "background" line is expected for two calls.
    core.enterBackground();
    core.enterForeground();
    const std::vector<std::string> expected = {"down 0 10,20", "down 1 30,40", "up 0 12,22",
                                               "cancel 1 0,0", "background",   "foreground"};
    EXPECT_EQ(heard.lines, expected);
    const std::vector<Seen> seen = scene->seen();
    // Down 0, down 1, up 0 and cancel 1. Stops the test here if the count is wrong, since the
    // lines below index the third entry.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].at.x, 12);
    EXPECT_EQ(seen[2].at.y, 22);
}

TEST_F(HostCoreTest, TheSwitchRunsEachCallbackOncePerChangeAndTheClockSkipsTheTimeAway) {
    HostCore core(application);
    const double step = 1.0 / 60;
    EXPECT_DOUBLE_EQ(core.step(), step);
    // The first frame has no earlier one to measure from, so it gives one update whatever the
    // clock reads.
    EXPECT_EQ(core.beginFrame(100.0), 1);
    EXPECT_EQ(core.beginFrame(100.0 + step), 1);

    core.enterForeground();  // not in the background: nothing to do
    core.enterBackground();
    core.enterBackground();
    EXPECT_EQ(application.backgrounds, 1);
    EXPECT_TRUE(core.inBackground());
    EXPECT_EQ(core.beginFrame(110.0), 0);
    EXPECT_FALSE(core.update());

    core.enterForeground();
    core.enterForeground();
    EXPECT_EQ(application.foregrounds, 1);
    // Thirty seconds away: the frame after the return runs one update, not a tenth of a second.
    EXPECT_EQ(core.beginFrame(130.0), 1);
    // Time is measured from the frame at 130.0 again, so one step later exactly one update is due.
    EXPECT_EQ(core.beginFrame(130.0 + step), 1);
    EXPECT_TRUE(core.update());

    // The game's frame loop stopped without the background: nothing is due, nothing runs.
    Director::instance().stopAnimation();
    EXPECT_EQ(core.beginFrame(131.0), 0);
    EXPECT_FALSE(core.update());
    Director::instance().startAnimation();
    // Animation was restarted through the director, without telling the core. The nine seconds
    // since the last frame still give a single update.
    EXPECT_EQ(core.beginFrame(140.0), 1);
}

TEST_F(HostCoreTest, TheStepFollowsTheGamesIntervalUnlessTheHostFixesIt) {
    Director::instance().setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(HostCore(application).step(), 1.0 / 30);
    // Frames a twentieth of a second apart on a 1/30 s step: the remainder of each is carried.
    HostCore core(application);
    // Sets the starting time. Its one update is kept out of the sum below.
    EXPECT_EQ(core.beginFrame(0.0), 1);
    int updates = 0;
    // Each gap is one and a half steps. The whole 0.20 s holds six steps of 1/30 s; dropping the
    // half left over from each frame would give four.
    for (double now : {0.05, 0.10, 0.15, 0.20}) {
        updates += core.beginFrame(now);
    }
    EXPECT_EQ(updates, 6);
    // An interval of zero cannot serve as a step, so the core falls back to its default.
    Director::instance().setAnimationInterval(0);
    EXPECT_DOUBLE_EQ(HostCore(application).step(), app::kDefaultStep);
    // The fixed rate of 24 wins over the director's interval. The comparison is exact, so the step
    // must be divided in float and then widened; 1.0 / 24 in double is a slightly different
    // number.
    EXPECT_EQ(HostCore(application, 24).step(), static_cast<double>(1.0f / 24.0f));
}

}  // namespace
