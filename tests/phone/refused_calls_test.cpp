// The host's calls that the game refuses: before the launch, from a thread other than the render
// thread, while the surface is gone, and with arguments it cannot use. Each is one log line and
// nothing else: no sound, no crash, no exception left pending, and the game plays on after.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.h"
#include "phone_stand_in.h"

namespace {

// One row for expectRefused: the first two fields go to StandIn::call, and the last must equal the
// whole log output of that call.
struct Refusal {
    std::string call;
    std::string where;  // "render" or "other"
    std::string line;   // the one log line it gives
};

constexpr const char* kBeforeLaunch = "the game has not been launched";
constexpr const char* kWrongThread = "not on the render thread that launched the game";
constexpr const char* kSurfaceGone = "the surface is gone (the app is in the background)";
constexpr const char* kNoReader =
    "the asset reader is null or has no method byte[] read(String, int)";
constexpr const char* kBadArrays = "ids, xs and ys are not three arrays of one length";

// Builds the full expected line: "frame" with kSurfaceGone gives "W laser-tap: phone host: frame
// refused: the surface is gone (the app is in the background)".
std::string refused(const std::string& call, const std::string& reason) {
    return "W laser-tap: phone host: " + call + " refused: " + reason;
}

// Looped over in each state of the game. The launch is left out because its reasons for refusal
// differ from those the other calls share.
const char* const kEveryCallButLaunch[] = {
    "surfaceChanged",   "frame",   "touchesBegan", "touchesMoved", "touchesEnded",
    "touchesCancelled", "backKey", "background",   "foreground",
};

class RefusedCalls : public ::testing::Test {
  protected:
    // Runs the cases in order against the same game. Log lines or sounds left from earlier steps
    // would be counted against the first case, so they must be taken beforehand.
    void expectRefused(const std::vector<Refusal>& cases) {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.call + " on " + c.where);
            // The output is read as one growing text, so its length before the call marks where
            // this call's own part begins.
            const std::string vmBefore = jni_test::TestJvm::output();
            phone.call(c.call, c.where);
            EXPECT_EQ(phone.takeLogLines(), std::vector<std::string>{c.line});
            EXPECT_EQ(phone.takeAudioCalls(), std::vector<std::string>{});
            EXPECT_FALSE(phone.jvm().env()->ExceptionCheck());
            const std::string printed = jni_test::TestJvm::output().substr(vmBefore.size());
            // Catches complaints the VM only prints, which the exception check above cannot see.
            EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
        }
    }

    phone_test::StandIn phone;
};

// Takes one game through four states: not launched, running, in the background, and in the
// foreground again. The order is fixed because a process can launch only once, so the refusals
// before the launch have to come first.
TEST_F(RefusedCalls, BeforeLaunchFromAnotherThreadAndWithoutASurfaceEachCallIsOneLine) {
    if (phone_test::StandIn::launchedInThisProcess()) {
        GTEST_SKIP() << "needs a process of its own";
    }
    phone.takeLogLines();

    std::vector<Refusal> beforeLaunch;
    for (const char* call : kEveryCallButLaunch) {
        beforeLaunch.push_back({call, "render", refused(call, kBeforeLaunch)});
    }
    // Launches that cannot start the game leave it unlaunched.
    const std::string noSize = "the surface size is not positive";
    beforeLaunch.push_back({"launchedWithoutAssets", "render", refused("launched", kNoReader)});
    beforeLaunch.push_back({"launchedWithNotAReader", "render", refused("launched", kNoReader)});
    beforeLaunch.push_back({"launchedWithoutSize", "render", refused("launched", noSize)});
    expectRefused(beforeLaunch);

    app_test::TempDir files;
    phone.launch(576, 1024, files.path().string(), LASERTAP_ASSETS_DIR);
    // Lets the game start up, after which its lines and sounds are thrown away so that the
    // refusals below begin with empty records.
    phone.frames(3);
    phone.takeLogLines();
    phone.takeAudioCalls();

    std::vector<Refusal> running;
    for (const char* call : kEveryCallButLaunch) {
        running.push_back({call, "other", refused(call, kWrongThread)});
    }
    // The same reason is expected on both threads, so a second launch is refused for being one
    // before its thread matters.
    const std::string again = refused("launched", "the game has already been launched");
    running.push_back({"launched", "other", again});
    running.push_back({"launched", "render", again});
    running.push_back({"touchesOfUnequalArrays", "render", refused("touchesBegan", kBadArrays)});
    running.push_back({"touchesOfNull", "render", refused("touchesEnded", kBadArrays)});
    running.push_back(
        {"foreground", "render", refused("foreground", "the app is not in the background")});
    expectRefused(running);

    phone.background();
    // Checks the order of the two pauses and also empties the record, as expectRefused wants no
    // sounds at all.
    EXPECT_EQ(phone.takeAudioCalls(),
              (std::vector<std::string>{"pauseBackgroundMusic", "pauseAllEffects"}));
    std::vector<Refusal> away;
    for (const char* call : kEveryCallButLaunch) {
        // Coming to the foreground is the valid call in this state; making it here would bring the
        // surface back and spoil the remaining cases.
        if (std::string(call) != "foreground") {
            away.push_back({call, "render", refused(call, kSurfaceGone)});
        }
    }
    // Wrong thread and missing surface both apply here, and the thread is the reason that must be
    // reported.
    away.push_back({"frame", "other", refused("frame", kWrongThread)});
    expectRefused(away);

    // The game plays on: back in the foreground with its sound, and drawing again.
    phone.foreground();
    EXPECT_EQ(phone.takeAudioCalls(),
              (std::vector<std::string>{"resumeBackgroundMusic", "resumeAllEffects"}));
    phone.frames(2);
    const std::vector<std::uint8_t> pixels = phone.pixels();
    long lit = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Joins the bits of red, green and blue and leaves alpha out. The result can exceed the
        // largest channel: 32, 8 and 1 join to 41, which counts as lit.
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) > 40 ? 1 : 0;
    }
    // More than half the pixels must be lit: for 576 by 1024 that is over 294912 of 589824. An
    // empty buffer fails too, since 0 is not greater than 0.
    EXPECT_GT(lit, static_cast<long>(pixels.size() / 4 / 2)) << "the home screen is drawn";
    EXPECT_EQ(phone.takeLogLines(), std::vector<std::string>{});
}

}  // namespace
