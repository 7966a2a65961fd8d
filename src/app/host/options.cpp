/*
 * Turns the command-line arguments into an `Options` record or one error message, without opening
 * a file or printing anything. `parseOptions` walks the arguments once, splits each into a name
 * and perhaps a value, and hands valued options to `apply`, which checks the value and stores it.
 * The first problem found ends the walk, leaving whatever was stored before it. Rules that involve
 * several options wait until the walk is over, so the order of the arguments does not matter to
 * them. `usageText` is separate prose that has to be kept in step by hand.
 */
#include "app/host/options.h"

#include <charconv>
#include <set>

#include "gameplay/level_table.h"

namespace app {

// Succeeds only when `from_chars` stops exactly at the end of the text, so "60" passes while
// "60x", " 60" and "+60" fail. A number too large for int fails too and leaves `value` as it was,
// but "60x" has already written 60 by the time false is returned. Callers must not rely on `value`
// after a failure.
bool parseWholeInt(std::string_view text, int& value) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool parseWindowSize(std::string_view text, int& width, int& height) {
    // Splits at the first 'x': "576x1024" gives 576 and 1024, while "1x2x3" fails because "2x3" is
    // not a whole integer. The locals keep the caller's width and height untouched unless both
    // sides pass.
    const auto x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !parseWholeInt(text.substr(0, x), w) ||
        !parseWholeInt(text.substr(x + 1), h) || w < 1 || h < 1 || w > kMaxWindowSide ||
        h > kMaxWindowSide) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

namespace {

/// Applies one option with its value; the error is empty on success.
std::string apply(Options& options, const std::string& name, const std::string& value) {
    // An unlisted name falls through to the empty string at the end, which means success.
    // `parseOptions` has already rejected unknown names, so a new valued option needs both an
    // entry in `kWithValue` and a branch here; with the entry alone its value would be silently
    // dropped.
    if (name == "--script") {
        if (value.empty()) {
            return "--script needs a file name (or - for standard input)";
        }
        options.script = value;
    } else if (name == "--window") {
        if (!parseWindowSize(value, options.windowWidth, options.windowHeight)) {
            return "--window wants WIDTHxHEIGHT in pixels, each 1-" +
                   std::to_string(kMaxWindowSide) + " (e.g. 576x1024), not '" + value + "'";
        }
    } else if (name == "--data-dir") {
        // An empty value can arrive as "--data-dir=". Storing it would set the optional to an
        // empty path, which is not the same as leaving the option out.
        if (value.empty()) {
            return "--data-dir needs a directory";
        }
        options.dataDir = value;
    } else if (name == "--assets") {
        if (value.empty()) {
            return "--assets needs a directory";
        }
        options.assetsDir = value;
    } else if (name == "--fps") {
        if (!parseWholeInt(value, options.fps) || options.fps < 1 || options.fps > kMaxFps) {
            return "--fps wants a whole number of frames per second, 1-" + std::to_string(kMaxFps) +
                   ", not '" + value + "'";
        }
    } else if (name == "--trace") {
        if (value.empty()) {
            return "--trace needs 'stderr' or a file name";
        }
        options.trace = value;
    } else if (name == "--renderer") {
        if (value == "auto") {
            options.renderer = RendererRequest::Auto;
        } else if (value == "gpu") {
            options.renderer = RendererRequest::Gpu;
        } else if (value == "software") {
            options.renderer = RendererRequest::Software;
        } else {
            return "--renderer wants auto, gpu or software, not '" + value + "'";
        }
    } else if (name == "--level" || name == "--from" || name == "--to") {
        // The three options share one check and differ only in the field they fill: "--from 4"
        // binds `level` to `autoplayFrom`. Validity is decided by finding a row in the level
        // table, and the message takes its bounds from the table's first and last rows.
        int& level = name == "--level"  ? options.level
                     : name == "--from" ? options.autoplayFrom
                                        : options.autoplayTo;
        if (!parseWholeInt(value, level) || !findRow(kLevelTable, level)) {
            return name + " wants a level number " + std::to_string(kLevelTable.front().level) +
                   "-" + std::to_string(kLevelTable.back().level) + ", not '" + value + "'";
        }
    } else if (name == "--record") {
        if (value.empty()) {
            return "--record needs a file name";
        }
        options.record = value;
    }
    return {};
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    static const std::set<std::string> kWithValue{
        "--script", "--window", "--data-dir", "--assets",   "--fps",   "--level",
        "--from",   "--to",     "--trace",    "--renderer", "--record"};
    static const std::set<std::string> kFlags{"--headless", "--autoplay"};
    ParsedOptions parsed;
    Options& options = parsed.options;
    std::set<std::string> seen;
    bool fpsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help wins over everything after it and skips the combination checks, so "--headless
        // --help" succeeds although no script is named. An error earlier on the line is still
        // reported instead, and in "--script -h" the second word is taken as the script's name.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return parsed;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Only the first '=' splits, so a value may itself contain '='. "--script=" yields a value
        // that is present but empty: it gets past the missing-value test below and is refused by
        // `apply`. This form is also the way to pass a value that begins with "--".
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (!kFlags.contains(name) && !kWithValue.contains(name)) {
            parsed.error = arg.rfind("-", 0) == 0 ? "unknown option '" + arg + "'"
                                                  : "unexpected argument '" + arg + "'";
            return parsed;
        }
        // Compares the name after splitting, so "--fps=30 --fps 60" counts as a repeat. The set is
        // read again after the loop to tell an option that was given from one left at its default.
        if (!seen.insert(name).second) {
            parsed.error = name + " is given more than once";
            return parsed;
        }
        // Any flag other than --headless switches autoplay on, so a third entry in `kFlags` needs
        // its own case here.
        if (kFlags.contains(name)) {
            if (value) {
                parsed.error = name + " takes no value";
                return parsed;
            }
            (name == "--headless" ? options.headless : options.autoplay) = true;
            continue;
        }
        // The test looks for two dashes, not one, so that "-" can reach --script as standard input
        // and "-5" can reach --fps, whose range check rejects it. Advancing `i` keeps the value
        // from being read as the next option.
        if (!value) {
            // An option word in a value's place means the value was left out.
            if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0) {
                parsed.error = name + " needs a value";
                return parsed;
            }
            value = args[++i];
        }
        fpsGiven = fpsGiven || name == "--fps";
        parsed.error = apply(options, name, *value);
        if (!parsed.error.empty()) {
            return parsed;
        }
    }
    // One message is reported, from the first rule that matches, so the order sets which complaint
    // the user sees. With "--from 9 --to 3" and no --autoplay, the complaint is the missing
    // --autoplay, not the reversed range.
    if (options.headless && options.script.empty() && !options.autoplay) {
        parsed.error = "--headless needs --script FILE (or --script - for standard input)";
    } else if (!options.autoplay && (seen.contains("--from") || seen.contains("--to"))) {
        parsed.error = "--from and --to choose the levels of --autoplay";
    } else if (options.autoplay && options.level > 0) {
        parsed.error = "--autoplay starts at --from N, not --level";
    } else if (options.autoplayFrom > options.autoplayTo) {
        parsed.error = "--from " + std::to_string(options.autoplayFrom) + " is after --to " +
                       std::to_string(options.autoplayTo);
    } else if (options.headless && !options.record.empty()) {
        parsed.error = "--record records the window; a headless run is its own script";
    } else if (!options.headless && !options.script.empty()) {
        parsed.error = "--script runs only with --headless";
    } else if (!options.headless && fpsGiven) {
        parsed.error = "--fps applies only with --headless (the window runs 60 updates a second)";
    } else if (options.headless && seen.contains("--trace")) {
        parsed.error =
            "--trace applies only to the window (headless runs print their trace on "
            "standard output)";
    } else if (options.headless && seen.contains("--renderer")) {
        parsed.error = "--renderer applies only to the window";
    }
    return parsed;
}

// The level count is filled in from `kLevelCount`, but the other figures are typed out: 576x1024,
// 60 frames per second and the exit statuses must be edited here when the constants and defaults
// behind them change.
std::string usageText() {
    const std::string last = std::to_string(kLevelCount);
    return "usage:\n"
           "  laser-tap [--window WxH] [--data-dir DIR] [--assets DIR] [--level N]\n"
           "            [--trace stderr|FILE] [--renderer auto|gpu|software]\n"
           "            [--record FILE] [--autoplay [--from N] [--to M]]\n"
           "  laser-tap --headless --script FILE [--window WxH] [--data-dir DIR] [--assets DIR]\n"
           "            [--fps N] [--level N]\n"
           "  laser-tap --headless --autoplay [--from N] [--to M] [--script FILE] [...]\n"
           "\n"
           "  --headless        play a script on a simulated clock, with no window and no sound\n"
           "  --script FILE     the script to play (- reads standard input)\n"
           "  --window WxH      window (headless: drawing surface) size in pixels;\n"
           "                    headless default 576x1024\n"
           "  --data-dir DIR    where progress is kept (default $XDG_DATA_HOME/laser-tap,\n"
           "                    else ~/.local/share/laser-tap); created if missing\n"
           "  --assets DIR      pictures, sounds, font and particle files (default: beside the\n"
           "                    executable)\n"
           "  --fps N           simulated frames per second, default 60\n"
           "  --level N         open level N (1-" +
           last +
           ") right after launch\n"
           "  --autoplay        the game plays itself through levels --from N (default 1) to\n"
           "                    --to M (default " +
           last +
           "); headless, --script FILE runs after it\n"
           "  --trace WHERE     the window's trace lines (audio:, store:, host:, log:) to\n"
           "                    stderr or to a file; by default only warnings are shown\n"
           "  --renderer KIND   auto (default: GPU unless OpenGL is a software rasteriser),\n"
           "                    gpu or software\n"
           "  --record FILE     window: record the session as a script for --headless\n"
           "                    (without it the data directory keeps the last session's)\n"
           "  --help            print this text\n"
           "\n"
           "exit status: 0 done, 1 no display for the window or a level autoplay could not "
           "clear,\n  2 bad command line, script or files, 3 progress that could not be saved\n";
}

}  // namespace app
