/*
 * Feeds tables of command lines to app::parseOptions and checks the settings or the error message
 * that come back. Each row is split into an argument list without a program name. Accepted rows
 * must have an empty error before their options are compared, while rejected rows must contain a
 * given piece of text in the error. Rows share no state, so a new option needs just another row in
 * the table that fits it.
 */
#include "app/host/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at whitespace and knows no quoting, so a row cannot contain an empty argument or one with
// a space. An empty string gives an empty list, the same as starting without arguments.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

TEST(OptionsTest, ValidCommandLinesGiveTheirSettings) {
    struct Case {
        const char* args;
        bool headless;
        std::string script;
        int width, height, fps, level;
        std::string dataDir, assetsDir;
    };
    // The first row pins the defaults: 60 frames per second, and 0 for a window size or level that
    // was not given. The others show that options may come in any order, that "--name value" and
    // "--name=value" are equivalent, and that leading zeros are accepted, so 007 is level 7.
    const Case cases[] = {
        {"", false, "", 0, 0, 60, 0, "", ""},
        {"--headless --script play.txt", true, "play.txt", 0, 0, 60, 0, "", ""},
        {"--headless --script -", true, "-", 0, 0, 60, 0, "", ""},
        {"--script s --headless --window 768x1024 --fps 30 --level 35 --data-dir d --assets a",
         true, "s", 768, 1024, 30, 35, "d", "a"},
        {"--headless --script=s --window=9x16 --fps=1 --level=1", true, "s", 9, 16, 1, 1, "", ""},
        {"--window 576x1024 --level 7", false, "", 576, 1024, 60, 7, "", ""},
        {"--level 007", false, "", 0, 0, 60, 7, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const app::ParsedOptions parsed = app::parseOptions(words(c.args));
        // Ends the test at the first rejected row, since its options would not be worth comparing.
        ASSERT_EQ(parsed.error, "");
        const app::Options& o = parsed.options;
        EXPECT_FALSE(o.help);
        EXPECT_EQ(o.headless, c.headless);
        EXPECT_EQ(o.script, c.script);
        EXPECT_EQ(o.windowWidth, c.width);
        EXPECT_EQ(o.windowHeight, c.height);
        EXPECT_EQ(o.fps, c.fps);
        EXPECT_EQ(o.level, c.level);
        // An absent directory is turned into an empty string, so "" in the table means that the
        // option was not given.
        EXPECT_EQ(o.dataDir.value_or("").string(), c.dataDir);
        EXPECT_EQ(o.assetsDir.value_or("").string(), c.assetsDir);
    }
}

TEST(OptionsTest, AutoplayAndRecordingSettings) {
    struct Case {
        const char* args;
        bool headless, autoplay;
        int from, to;
        std::string script, record;
    };
    // Autoplay covers levels 1 to 35 unless narrowed, and either end can be set alone: --from=35
    // gives 35 to 35 and --to 1 gives 1 to 1. With --autoplay, --headless is accepted without a
    // script.
    const Case cases[] = {
        {"--headless --autoplay", true, true, 1, 35, "", ""},
        {"--headless --autoplay --from 3 --to 9 --script -", true, true, 3, 9, "-", ""},
        {"--autoplay --from=35", false, true, 35, 35, "", ""},
        {"--record r.txt --autoplay --to 1", false, true, 1, 1, "", "r.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const app::ParsedOptions parsed = app::parseOptions(words(c.args));
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.headless, c.headless);
        EXPECT_EQ(parsed.options.autoplay, c.autoplay);
        EXPECT_EQ(parsed.options.autoplayFrom, c.from);
        EXPECT_EQ(parsed.options.autoplayTo, c.to);
        EXPECT_EQ(parsed.options.script, c.script);
        EXPECT_EQ(parsed.options.record, c.record);
    }
}

TEST(OptionsTest, TheWindowsTraceAndRendererOptions) {
    struct Case {
        const char* args;
        std::string trace;
        app::RendererRequest renderer;
    };
    // Leaving out --renderer gives the same result as asking for auto, and without --trace the
    // setting is an empty string.
    const Case cases[] = {
        {"", "", app::RendererRequest::Auto},
        {"--trace stderr --renderer software", "stderr", app::RendererRequest::Software},
        {"--trace=run.txt --renderer=gpu", "run.txt", app::RendererRequest::Gpu},
        {"--renderer auto", "", app::RendererRequest::Auto},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const app::ParsedOptions parsed = app::parseOptions(words(c.args));
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.trace, c.trace);
        EXPECT_EQ(parsed.options.renderer, c.renderer);
    }
}

TEST(OptionsTest, HelpWinsOverTheRestOfTheLine) {
    // Two of these lines would be errors without the help flag: --headless has no script, and
    // --bogus is unknown although it comes after --help.
    for (const char* args : {"--help", "-h", "--headless --help", "--level 3 --help --bogus"}) {
        SCOPED_TRACE(args);
        const app::ParsedOptions parsed = app::parseOptions(words(args));
        EXPECT_EQ(parsed.error, "");
        EXPECT_TRUE(parsed.options.help);
    }
    EXPECT_NE(app::usageText().find("--headless --script FILE"), std::string::npos);
}

TEST(OptionsTest, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        const char* args;
        const char* expected;  // part of the message
    };
    // 0 and 36 lie just outside the level range, and the twenty-digit level exceeds 64 bits yet
    // has to be reported as out of range. After --script, a word with two leading dashes counts as
    // the next option, so the value is missing; the -3 after --level is taken as a value and fails
    // on its range. 0x1024 is a window of zero width, not a hexadecimal number.
    const Case cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"-x", "unknown option '-x'"},
        {"stray", "unexpected argument 'stray'"},
        {"--headless", "--headless needs --script"},
        {"--script s", "only with --headless"},
        {"--fps 30", "only with --headless"},
        {"--headless --script", "--script needs a value"},
        {"--headless --script --fps 30", "--script needs a value"},
        {"--headless=1 --script s", "--headless takes no value"},
        {"--headless --script s --script t", "more than once"},
        {"--level", "--level needs a value"},
        {"--level 0", "1-35"},
        {"--level 36", "1-35"},
        {"--level -3", "1-35"},
        {"--level 3.0", "not '3.0'"},
        {"--level +3", "not '+3'"},
        {"--level 3x", "not '3x'"},
        {"--level 99999999999999999999", "1-35"},
        {"--window 576", "WIDTHxHEIGHT"},
        {"--window 576x", "WIDTHxHEIGHT"},
        {"--window x1024", "WIDTHxHEIGHT"},
        {"--window 0x1024", "WIDTHxHEIGHT"},
        {"--window 576X1024", "WIDTHxHEIGHT"},
        {"--window 576x1024x2", "WIDTHxHEIGHT"},
        {"--window 99999x1024", "WIDTHxHEIGHT"},
        {"--headless --script s --fps 0", "--fps"},
        {"--headless --script s --fps 2.5", "--fps"},
        {"--headless --script s --fps 1001", "--fps"},
        {"--data-dir=", "--data-dir needs a directory"},
        {"--assets=", "--assets needs a directory"},
        {"--from 3", "--from and --to choose the levels of --autoplay"},
        {"--headless --script s --to 3", "--from and --to choose the levels of --autoplay"},
        {"--headless --autoplay --level 3", "--autoplay starts at --from N, not --level"},
        {"--headless --autoplay --from 9 --to 3", "--from 9 is after --to 3"},
        {"--headless --autoplay --to 36", "--to wants a level number 1-35"},
        {"--headless --autoplay=yes", "--autoplay takes no value"},
        {"--trace=", "--trace needs 'stderr' or a file name"},
        {"--headless --script s --trace stderr", "--trace applies only to the window"},
        {"--renderer opengl", "auto, gpu or software, not 'opengl'"},
        {"--headless --script s --renderer gpu", "--renderer applies only to the window"},
        {"--record", "--record needs a value"},
        {"--headless --script s --record r", "--record records the window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const app::ParsedOptions parsed = app::parseOptions(words(c.args));
        // Matching a fragment leaves the rest of the wording free to change. A row that is wrongly
        // accepted fails here too, because its error is empty.
        EXPECT_NE(parsed.error.find(c.expected), std::string::npos) << parsed.error;
        EXPECT_FALSE(parsed.options.help);
    }
}

}  // namespace
