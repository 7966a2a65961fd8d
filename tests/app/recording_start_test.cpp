// The header of a recording: written, read back, and the progress a replay starts from.

#include "app/host/sdl/recording_start.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "platform/store/file_settings_store.h"

namespace {

using app::RecordingStart;

std::vector<std::string> headOf(const std::string& text) {
    std::istringstream in(text);
    return app::readRecordingHead(in);
}

TEST(RecordingStartTest, TheHeaderReadsBackAsWritten) {
    const RecordingStart starts[] = {
        {576, 1024, 0, 1, {}},
        {768, 1024, 7, 0, {{"Unlock_02", 1002}, {"Unlock_35", 10035}, {"Unlock_10", 7}}},
    };
    for (const RecordingStart& start : starts) {
        const std::string text = app::recordingHeader(start) + "frames 3\ndown 1 2\n";
        const auto head = headOf(text);
        ASSERT_FALSE(head.empty());
        // The replay reads up to the first line that is not a comment, and no further.
        EXPECT_EQ(head.back(), "frames 3");
        std::string error;
        const auto read = app::parseRecordingStart(head, error);
        ASSERT_TRUE(read.has_value()) << error;
        EXPECT_EQ(*read, start);
    }
}

TEST(RecordingStartTest, AnOrdinaryScriptIsNoRecordingAndOnlyItsFirstLineIsRead) {
    for (const std::string text : {"# open level 3\n# and dump\nwait 1\n", "wait 1\ndump\n", ""}) {
        SCOPED_TRACE(text);
        const auto head = headOf(text);
        EXPECT_LE(head.size(), 1u);
        std::string error;
        EXPECT_FALSE(app::parseRecordingStart(head, error).has_value());
        EXPECT_EQ(error, "");
    }
}

TEST(RecordingStartTest, AHeaderLineThatCannotBeReadIsNamed) {
    const std::string mark = std::string(app::kRecordingMark) + "\n";
    const struct {
        std::string lines, message;
    } cases[] = {
        {"# window 0x1024\n", "line 2 of the recording's header: cannot read '# window 0x1024'"},
        {"# window 576\n", "cannot read '# window 576'"},
        {"# window 576x1024\n# level 36\n", "line 3 of the recording's header"},
        {"# window 576x1024\n# unlocks Unlock_01=1001\n", "cannot read '# unlocks Unlock_01"},
        {"# window 576x1024\n# unlocks Unlock_02=ten\n", "cannot read '# unlocks Unlock_02=ten'"},
        {"# window 576x1024\n# unlocks\n", "cannot read '# unlocks'"},
        {"# level 3\n", "gives no '# window WxH' line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string error;
        EXPECT_FALSE(app::parseRecordingStart(headOf(mark + c.lines + "wait 1\n"), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(RecordingStartTest, AReplayGetsTheRecordedProgressOnlyWhereNoOtherIsKept) {
    const RecordingStart start{576, 1024, 0, 1, {{"Unlock_02", 1002}, {"Unlock_03", 1003}}};
    app_test::TempDir dir;
    std::string error;

    // A new directory gets the recorded unlocks; a second replay finds them and keeps them.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(app::prepareReplayProgress(start, dir.path() / "fresh", error)) << error;
        platform::FileSettingsStore store(dir.path() / "fresh");
        EXPECT_EQ(app::storedUnlocks(store), start.unlocks);
    }

    // Other progress is neither replayed over nor changed.
    {
        platform::FileSettingsStore store(dir.path() / "played");
        store.setIntegerForKey("Unlock_02", 1002);
    }
    EXPECT_FALSE(app::prepareReplayProgress(start, dir.path() / "played", error));
    EXPECT_EQ(error, "the recording started with unlocks Unlock_02=1002 Unlock_03=1003, but " +
                         (dir.path() / "played").string() +
                         " holds Unlock_02=1002; replay it with --data-dir set to a new directory");
    platform::FileSettingsStore store(dir.path() / "played");
    EXPECT_EQ(app::storedUnlocks(store), (std::map<std::string, int>{{"Unlock_02", 1002}}));
}

}  // namespace
