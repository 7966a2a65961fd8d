/*
 * Measures whole programs from outside, by spawning them and waiting for them to end. Each figure
 * works in a scratch directory of its own, runs ours and the floor for several rounds, and reports
 * the medians with the spread of the rounds. Where the floor needs to know what to draw or load, a
 * game is first built in this process and its screens are recorded into a list file. A child that
 * cannot start or does not exit with 0 throws, so no row is made from a failed run.
 */
#include "table/process_figures.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/director.h"
#include "table/bench_game.h"
#include "table/frame_list.h"
#include "table/frame_recorder.h"
#include "table/measure.h"

extern char** environ;

namespace bench {

namespace {

namespace fs = std::filesystem;

constexpr int kProcessRounds = 5;
constexpr int kStartUpRounds = 11;

struct Finished {
    int status = -1;
};

/// Runs `argv` with `extraEnv` added to this process's environment, its output dropped.
Finished runProcess(const std::vector<std::string>& argv,
                    const std::vector<std::string>& extraEnv) {
    // The added entries come first, so a getenv that scans from the front finds them before an
    // inherited variable of the same name.
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    // These hold bare pointers into the strings of argv and env. Both must be complete before the
    // pointers are taken, since a growing env would move its strings, and both must outlive the
    // spawn. The closing null marks the end of each array.
    std::vector<char*> args, envp;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    for (const auto& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The result is the error number itself, 0 on success. There is no search through PATH, so
    // argv[0] has to be a usable path.
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, which the callers' test for a
    // nonzero status also catches.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

/// Peak resident memory of `argv` in MiB, as GNU time reports it. Spawned from this large
/// process, a child would start its peak count from this process's size.
double peakMiB(const std::vector<std::string>& argv, const fs::path& report) {
    // %M is the peak in KiB, so a report of 51200 becomes 50 MiB. GNU time passes on the exit
    // status of the command it ran, so the check below sees a failure of the measured program too.
    std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", report.string()};
    timed.insert(timed.end(), argv.begin(), argv.end());
    const Finished finished = runProcess(timed, {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"});
    std::ifstream in(report);
    long kib = 0;
    if (finished.status != 0 || !(in >> kib)) {
        throw std::runtime_error(argv[0] + " failed in the play-through");
    }
    return static_cast<double>(kib) / 1024;
}

// CLOCK_MONOTONIC has one origin for all processes of the machine, so a time read here can be set
// against one that a child took from the same clock.
long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

/// Seconds from spawning `argv` to the return of its `presents`th SDL_RenderPresent.
double startUpSeconds(const std::vector<std::string>& argv, const fs::path& stamp, int presents) {
    // Without this, a run that presents nothing could be credited with the stamp of the round
    // before.
    fs::remove(stamp);
    const long long start = monotonicNanoseconds();
    // The preloaded probe learns from the environment where to write its stamp and which present
    // to wait for. Only the audio driver is a dummy here: the window has to be a real one.
    const Finished finished = runProcess(
        argv, {"LD_PRELOAD=" LASERTAP_FIRST_PRESENT_PROBE,
               "LASERTAP_FIRST_PRESENT_FILE=" + stamp.string(),
               "LASERTAP_PRESENT_COUNT=" + std::to_string(presents), "SDL_AUDIODRIVER=dummy"});
    std::ifstream in(stamp);
    long long presented = 0;
    if (finished.status != 0 || !(in >> presented)) {
        throw std::runtime_error(argv[0] + " presented no frame");
    }
    return static_cast<double>(presented - start) / 1e9;
}

/// Ours beside the floor, `rounds` interleaved runs each, as a row.
Row startUpRow(const std::string& figure, const std::vector<std::string>& ours, int oursPresents,
               const std::vector<std::string>& floor, const fs::path& stamp, double target) {
    std::vector<double> oursTimes, floorTimes;
    for (int round = 0; round < kStartUpRounds; ++round) {
        // Swapping the order every round spreads a slow drift of the machine over both sides.
        if (round % 2 == 0) {
            oursTimes.push_back(startUpSeconds(ours, stamp, oursPresents));
            floorTimes.push_back(startUpSeconds(floor, stamp, 1));
        } else {
            floorTimes.push_back(startUpSeconds(floor, stamp, 1));
            oursTimes.push_back(startUpSeconds(ours, stamp, oursPresents));
        }
    }
    // The times are in seconds and the row in milliseconds, so 0.25 is shown as 250 ms.
    Row row{figure, median(oursTimes) * 1e3, median(floorTimes) * 1e3, "ms", target};
    row.spread = spreadOf(oursTimes, floorTimes, 1e3, "ms");
    return row;
}

fs::path scratchDirectory() {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/laser-tap-bench-process-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("no temporary directory");
    }
    return pattern;
}

}  // namespace

std::vector<Row> startUpRows() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        // One row stands in for both start-up figures. Its numbers are not printed, but the floor
        // must be set for the table to show the target as a ratio, "<= 1.1 x".
        return {{"process start to the first presented window frame, 576 x 1024", 0, 1, "ms", 1.1,
                 "no X display (tools/bench.sh starts Xvfb)"}};
    }
    constexpr Window kWindow{576, 1024};
    const fs::path dir = scratchDirectory();
    {
        // The home screen's first frame, as the window shows it after the launch.
        BenchGame game(kWindow, 0, "");
        FrameRecorder recorder;
        engine::Director::instance().draw(recorder);
        // Closed at the end of this block, so the whole list is on disk before a floor program
        // reads it.
        std::ofstream list(dir / "window.list");
        list << "window " << kWindow.width << ' ' << kWindow.height << '\n'
             << "music " << (fs::path(LASERTAP_ASSETS_DIR) / "BGM.mp3").string() << '\n';
        writeFrameList(list, recorder, dir);
    }
    fs::create_directories(dir / "data");
    const std::vector<std::string> ours{LASERTAP_EXE,           "--window", "576x1024",
                                        "--renderer",           "software", "--data-dir",
                                        (dir / "data").string()};
    const std::vector<std::string> bare{LASERTAP_FLOOR, "open", (dir / "window.list").string()};
    const std::vector<std::string> floor{LASERTAP_FLOOR, "window", (dir / "window.list").string()};
    std::vector<Row> rows;
    rows.push_back(startUpRow(
        "process start to the first presented window frame, 576 x 1024 (Xvfb, software; floor: "
        "the window opened and cleared)",
        ours, 1, bare, dir / "stamp", 1.1));
    // Ours is the same command as in the row above, timed to its second present instead of its
    // first. The floor is timed to its first present in both rows.
    rows.push_back(startUpRow(
        "process start to the home screen's first frame, 576 x 1024 (Xvfb, software; floor: its "
        "pictures and music loaded, that frame drawn)",
        ours, 2, floor, dir / "stamp", 1.2));
    fs::remove_all(dir);
    return rows;
}

std::vector<Row> playThroughRows() {
    const fs::path dir = scratchDirectory();
    // Seconds of a whole headless play-through from a fresh data directory.
    const auto timed = [&](const char* program) {
        // Emptied before the clock starts: nothing saved by an earlier run carries over, and the
        // clearing is not part of the time.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        const auto start = std::chrono::steady_clock::now();
        const Finished finished =
            runProcess({program, "--headless", "--autoplay", "--data-dir", (dir / "data").string()},
                       {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (finished.status != 0) {
            throw std::runtime_error(std::string(program) + " failed in the play-through");
        }
        return took.count();
    };
    constexpr int kPlayThroughRounds = 7;
    std::vector<double> ours, floor;
    for (int round = 0; round < kPlayThroughRounds; ++round) {
        if (round % 2 == 0) {
            ours.push_back(timed(LASERTAP_EXE));
            floor.push_back(timed(LASERTAP_SIZE_ONLY));
        } else {
            floor.push_back(timed(LASERTAP_SIZE_ONLY));
            ours.push_back(timed(LASERTAP_EXE));
        }
    }
    fs::remove_all(dir);
    Row row{"headless play-through of all 35 levels (floor: the same run, pictures not decoded)",
            median(ours) * 1e3,
            median(floor) * 1e3,
            "ms",
            1.2,
            {}};
    row.spread = spreadOf(ours, floor, 1e3, "ms");
    return {row};
}

std::vector<Row> memoryRows() {
    constexpr Window kWindow{576, 1024};
    const fs::path dir = scratchDirectory();
    {
        // The screens of the play-through in order, each with the pictures it draws: home, the
        // level select, then every level in play followed by its level-complete popup.
        std::ofstream list(dir / "memory.list");
        list << "font " << (fs::path(LASERTAP_ASSETS_DIR) / "arial.ttf").string() << " 48\n";
        // Each call has its own recorder, so a screen lists just the pictures it draws itself.
        // Level 0 starts at home.
        auto record = [&](int level, const std::string& script) {
            BenchGame game(kWindow, level, script);
            FrameRecorder recorder;
            engine::Director::instance().draw(recorder);
            list << "screen\n";
            writePictures(list, recorder, dir);
        };
        record(0, "wait 1.3\n");
        record(0, "wait 1.3\n" + kWindow.at("tap", 384, 200) + "wait 0.6\n");
        // Every level adds two screens, so with home and the level select the list holds 2 + 35 *
        // 2 = 72.
        for (int level = 1; level <= 35; ++level) {
            record(level, "wait 0.6\n" + kWindow.at("tap", 384, 512) + "wait 3\n");
            list << "screen\n";
            // The popup is not recorded from a game; its pictures are named here and have to be
            // kept in step with what it shows.
            for (const char* popup :
                 {"popup_bg.png", "LevelComplt.png", "NextBtn.png", "restart.png", "home.png"}) {
                list << "picture " << (fs::path(LASERTAP_ASSETS_DIR) / popup).string() << '\n';
            }
        }
    }
    fs::create_directories(dir / "data");
    std::vector<double> ours, floor;
    for (int round = 0; round < kProcessRounds; ++round) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        // Both sides share one report file: time's -o overwrites it, and peakMiB has read it
        // before the next run begins.
        ours.push_back(peakMiB(
            {LASERTAP_EXE, "--headless", "--autoplay", "--data-dir", (dir / "data").string()},
            dir / "report"));
        floor.push_back(
            peakMiB({LASERTAP_FLOOR, "memory", (dir / "memory.list").string()}, dir / "report"));
    }
    fs::remove_all(dir);
    Row row{"peak memory, headless play-through of all 35 levels",
            median(ours),
            median(floor),
            "MiB",
            1.25,
            {}};
    // The peaks are already in MiB, hence the scale of 1.
    row.spread = spreadOf(ours, floor, 1, "MiB");
    return {row};
}

}  // namespace bench
