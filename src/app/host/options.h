#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/level_table.h"

namespace app {

/// What the command line asks of the window's renderer: decide from the OpenGL driver, or one kind
/// whatever it is.
enum class RendererRequest { Auto, Gpu, Software };

/// What the command line asks for.
struct Options {
    bool help = false;
    bool headless = false;
    /// Script file; "-" is standard input. Headless only.
    std::string script;
    /// Window (or headless drawing surface) size in pixels; 0 x 0 when not given.
    int windowWidth = 0;
    int windowHeight = 0;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assetsDir;
    /// Frames per simulated second. Headless only.
    int fps = 60;
    /// Level to open right after launch, 1-kLevelCount; 0 for none.
    int level = 0;
    /// The game plays itself from level `autoplayFrom` to `autoplayTo`; a script given beside it
    /// runs after that.
    bool autoplay = false;
    int autoplayFrom = 1;
    int autoplayTo = kLevelCount;
    /// Where the window's trace lines go: "stderr", a file name, or empty for nowhere.
    /// Window only; headless runs print them on standard output.
    std::string trace;
    /// The window's renderer. Window only.
    RendererRequest renderer = RendererRequest::Auto;
    /// Window only: where the session's recording goes; empty for the data directory's file.
    std::string record;
};

struct ParsedOptions {
    Options options;
    /// Empty when the command line is valid.
    std::string error;
};

constexpr int kDefaultHeadlessWidth = 576;
constexpr int kDefaultHeadlessHeight = 1024;
/// Largest window side: beyond, a drawing surface or a screenshot costs gigabytes.
constexpr int kMaxWindowSide = 8192;
constexpr int kMaxFps = 1000;

/// The whole of `text` as a decimal integer: no sign other than '-', no spaces, no fraction.
bool parseWholeInt(std::string_view text, int& value);
/// "WIDTHxHEIGHT" in pixels, each 1 to kMaxWindowSide.
bool parseWindowSize(std::string_view text, int& width, int& height);

/// Parses the arguments after the program name. Values follow their option as the next argument
/// or after '='; each option may be given once.
ParsedOptions parseOptions(const std::vector<std::string>& args);

/// The usage text printed by --help.
std::string usageText();

}  // namespace app
