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

TEST(RecordingStartTest, AHeaderLineThatCannotBeReadIsNamedWithWhatIsWrong) {
    const std::string mark = std::string(app::kRecordingMark) + "\n";
    const std::string window = "# window 576x1024\n";
    const struct {
        std::string lines, message;
    } cases[] = {
        {"# window 0x1024\n",
         "line 2 of the recording's header, '# window 0x1024': the window wants WIDTHxHEIGHT in "
         "pixels, each 1-8192"},
        {"# window 576\n", "'# window 576': the window wants"},
        // Beyond the command line's bound the replay's surface and screenshots cost gigabytes.
        {"# window 20000x20000\n", "'# window 20000x20000': the window wants"},
        {window + "# level 36\n",
         "line 3 of the recording's header, '# level 36': the level "
         "wants 0 (the home screen) to 35"},
        {window + "# music 2\n", "'# music 2': the music switch wants 0 or 1"},
        {window + "# unlocks Unlock_01=1001\n",
         "'Unlock_01=1001' is not Unlock_NN=VALUE with NN 02-35"},
        {window + "# unlocks Unlock_02=ten\n", "'Unlock_02=ten' wants a whole 32-bit value"},
        // 0 is what an absent key reads as: a header holding it would make the replay refuse
        // the directory it prepared itself.
        {window + "# unlocks Unlock_02=0\n",
         "'Unlock_02=0' wants a whole 32-bit value other "
         "than 0"},
        {window + "# unlocks Unlock_02=1002 Unlock_02=1002\n", "Unlock_02 is given twice"},
        {window + "# unlocks\n", "'# unlocks': it gives no key (write 'none')"},
        {window + "# window 768x1024\n", "'# window 768x1024': it repeats '# window'"},
        {"# level 3\n", "gives no '# window WxH' line"},
        // A bare '#' is a comment, however it ends.
        {"#\n", "gives no '# window WxH' line"},
        {"#\r\n", "gives no '# window WxH' line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string error;
        EXPECT_FALSE(app::parseRecordingStart(headOf(mark + c.lines + "wait 1\n"), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(RecordingStartTest, BareCommentsAndKeysOfALaterVersionInTheHeaderAreSkipped) {
    std::string error;
    const auto read = app::parseRecordingStart(
        headOf(std::string(app::kRecordingMark) +
               "\n#\n#\r\n# \n# window 768x1024\n# colour blue\n# level 4\nwait 1\n"),
        error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, (RecordingStart{768, 1024, 4, 1, {}}));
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
