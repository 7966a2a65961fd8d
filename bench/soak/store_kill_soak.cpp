// Soak: real games killed at random moments while they save, two or three at once on one data
// directory. An unlock counts as written only once the game has announced it ("store: set KEY
// VALUE"); after each round, with every game of it dead, a start on a copy of the directory must
// read back every unlock announced there. The rounds take every write path: a save, a save that
// merges another game's keys, a first save killed before its rename (recovered by the next start,
// also by one that finds the lock held), a damaged file kept aside, and saves a held lock refused,
// made later at a set, at the background or before the exit.
//
// Usage: store-kill-soak GAME [kills, default 1000]
// Prints the figures; exit status 1 when an announced unlock was lost or a path the rounds force
// (a damaged file, a held lock) was never taken.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/services.h"
#include "platform/store/directory_lock.h"
#include "platform/store/file_settings_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// Rounds a data directory lives for before a fresh one (so saves keep writing new keys).
constexpr int kRoundsPerDirectory = 3;
/// Longest wait before a game is killed; most games are killed while they play and save.
constexpr int kMaxKillDelayMs = 70;
/// Longer than a save waits for the lock (2 s) and than a start waits for it (250 ms).
constexpr std::chrono::milliseconds kLockHeld(2300);
/// Rounds with a held lock: those refuse saves and put off recoveries, and each costs the hold.
constexpr int kLockRounds = 10;
constexpr int kLockRoundEvery = 60;
constexpr int kFirstLockRound = 5;
constexpr int kDamageEvery = 7;

/// Swallows the log of the checking store (its recoveries are the games' business).
class QuietLog : public engine::LogSink {
  public:
    void write(std::string_view) override {}
};

struct Game {
    pid_t pid = -1;
    int out = -1;
    std::string text;
    Clock::time_point killAt;
    bool running = true;
};

/// How often each write path was taken, from the games' own lines and the directory's state.
struct Paths {
    long announced = 0;
    long unsaved = 0;
    long savedLater = 0;
    long recovered = 0;
    long recoveredLockHeld = 0;
    long keptAside = 0;
    long firstSaveKilled = 0;
    long lockRounds = 0;
};

Game spawn(const std::string& exe, const std::vector<std::string>& args) {
    int pipeFds[2];
    Game game;
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return game;
    }
    game.pid = ::fork();
    if (game.pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    game.out = pipeFds[0];
    ::fcntl(game.out, F_SETFL, O_NONBLOCK);
    return game;
}

/// Reads what the games print until each has ended, killing each one still running at its
/// moment. Returns how many were killed while running.
int play(std::vector<Game>& games) {
    int killed = 0;
    for (bool open = true; open;) {
        std::vector<pollfd> fds;
        for (const Game& game : games) {
            if (game.out >= 0) {
                fds.push_back({game.out, POLLIN, 0});
            }
        }
        ::poll(fds.data(), fds.size(), 1);
        open = false;
        for (Game& game : games) {
            char buffer[65536];
            ssize_t count = 0;
            while (game.out >= 0 && (count = ::read(game.out, buffer, sizeof buffer)) > 0) {
                game.text.append(buffer, static_cast<std::size_t>(count));
            }
            if (game.out >= 0 && count == 0) {  // the game is gone: exited or killed
                ::close(game.out);
                game.out = -1;
            }
            if (game.out >= 0 && game.running && Clock::now() >= game.killAt) {
                ::kill(game.pid, SIGKILL);
                ++killed;
                game.running = false;
            }
            open = open || game.out >= 0;
        }
    }
    for (Game& game : games) {
        int status = 0;
        ::waitpid(game.pid, &status, 0);
    }
    return killed;
}

/// The whole lines of `text` (a line cut by the kill was never printed whole).
std::vector<std::string> wholeLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

void count(const std::vector<std::string>& lines, std::map<std::string, int>& announced,
           Paths& paths) {
    std::map<std::string, bool> refused;
    for (const std::string& line : lines) {
        char key[32];
        int value = 0;
        if (std::sscanf(line.c_str(), "store: set %31s %d", key, &value) == 2) {
            announced[key] = value;
            ++paths.announced;
            if (refused[key]) {
                ++paths.savedLater;
                refused[key] = false;
            }
        } else if (std::sscanf(line.c_str(), "store: unsaved %31s %d", key, &value) == 2) {
            ++paths.unsaved;
            refused[key] = true;
        } else if (line.find("recovered the save left in") != std::string::npos) {
            ++paths.recovered;
            if (line.find("another game holds the lock") != std::string::npos) {
                ++paths.recoveredLockHeld;
            }
        } else if (line.find("damaged progress file kept as") != std::string::npos) {
            ++paths.keptAside;
        }
    }
}

/// A first save killed between its temporary file and its rename: no progress file, a temporary.
bool firstSaveWasKilled(const fs::path& dir) {
    if (fs::exists(dir / platform::kProgressFileName)) {
        return false;
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with("progress.txt.tmp-")) {
            return true;
        }
    }
    return false;
}

/// The announced unlocks a start on a copy of `dir` does not read back (the copy, so that the
/// next round's games meet the directory as the kills left it); each is counted once.
int lostUnlocks(const fs::path& dir, const fs::path& scratch,
                std::map<std::string, int>& announced) {
    fs::remove_all(scratch);
    fs::copy(dir, scratch, fs::copy_options::recursive);
    platform::FileSettingsStore store(scratch);
    int lost = 0;
    for (auto entry = announced.begin(); entry != announced.end();) {
        const auto& [key, value] = *entry;
        if (store.getIntegerForKey(key, 0) == value) {
            ++entry;
            continue;
        }
        std::printf("LOST: %s=%d announced, %d read back in %s\n", key.c_str(), value,
                    store.getIntegerForKey(key, 0), dir.c_str());
        ++lost;
        entry = announced.erase(entry);
    }
    return lost;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: store-kill-soak GAME [kills]\n");
        return 2;
    }
    const std::string exe = argv[1];
    const long target = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1000;
    std::string pattern = (fs::temp_directory_path() / "laser-tap-kill-soak-XXXXXX").string();
    if (target < 1 || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "store-kill-soak: bad kill count or no temporary directory\n");
        return 2;
    }
    const fs::path root = pattern;
    QuietLog quiet;
    engine::Services services;
    services.log = &quiet;
    engine::Director::instance().setServices(services);
    // After its autoplay each game goes to the background and back, then ends.
    const fs::path script = root / "after.txt";
    std::ofstream(script) << "wait 0.1\nbackground\nforeground\nwait 0.1\n";

    std::mt19937 random(20251226);
    const auto started = Clock::now();
    Paths paths;
    long kills = 0, games = 0, rounds = 0;
    int lost = 0, directories = 0, roundsInDirectory = kRoundsPerDirectory;
    fs::path dir;
    std::map<std::string, int> announced;
    bool recoveryWaiting = false;
    while (kills < target) {
        ++rounds;
        if (roundsInDirectory >= kRoundsPerDirectory && !recoveryWaiting) {
            dir = root / ("data-" + std::to_string(++directories));
            fs::create_directory(dir);
            announced.clear();
            roundsInDirectory = 0;
        }
        ++roundsInDirectory;
        const fs::path progress = dir / platform::kProgressFileName;
        if (rounds % kDamageEvery == 0 && fs::exists(progress)) {
            // A line the game cannot read: its next save keeps the file aside, losing nothing.
            std::ofstream(progress, std::ios::app) << "not a key line\n";
        }
        // A held lock: when a killed first save waits for its recovery, and now and then.
        const bool lockRound = paths.lockRounds < kLockRounds &&
                               (recoveryWaiting || rounds % kLockRoundEvery == kFirstLockRound);
        std::optional<platform::DirectoryLock> lock;
        if (lockRound) {
            std::string error;
            lock = platform::DirectoryLock::take(dir, std::chrono::milliseconds(0), error);
            ++paths.lockRounds;
        }

        std::vector<Game> round;
        const int count = 2 + static_cast<int>(random() % 2);
        const auto release = Clock::now() + (lock ? kLockHeld : std::chrono::milliseconds(0));
        for (int i = 0; i < count; ++i) {
            const int from = 1 + static_cast<int>(random() % 34);
            const int to = std::min(35, from + 1 + static_cast<int>(random() % 4));
            Game game = spawn(
                exe, {"--headless", "--autoplay", "--from", std::to_string(from), "--to",
                      std::to_string(to), "--data-dir", dir.string(), "--script", script.string()});
            game.killAt = release + std::chrono::milliseconds(random() % (kMaxKillDelayMs + 1));
            round.push_back(std::move(game));
        }
        games += count;
        if (lock) {
            std::this_thread::sleep_until(release);
            lock.reset();
        }
        kills += play(round);

        for (const Game& game : round) {
            ::count(wholeLines(game.text), announced, paths);
        }
        recoveryWaiting = firstSaveWasKilled(dir);
        paths.firstSaveKilled += recoveryWaiting ? 1 : 0;
        lost += lostUnlocks(dir, root / "check", announced);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    fs::remove_all(root);

    std::printf(
        "kills: %ld in %ld rounds of 2-3 games on one data directory (%ld games, %d "
        "directories), %.1f s\n"
        "unlocks announced: %ld, lost: %d\n"
        "write paths: first saves killed before their rename %ld, recovered at a start %ld (%ld "
        "with the lock held by another), damaged files kept aside %ld, saves refused by a held "
        "lock %ld (in %ld rounds), of those announced at a later save %ld\n",
        kills, rounds, games, directories, seconds, paths.announced, lost, paths.firstSaveKilled,
        paths.recovered, paths.recoveredLockHeld, paths.keptAside, paths.unsaved, paths.lockRounds,
        paths.savedLater);
    // The paths the rounds make happen must be taken; a kill inside a first save's few
    // milliseconds is luck (on a memory file system rare), and is only reported.
    const bool everyPath = paths.keptAside > 0 && paths.unsaved > 0 && paths.savedLater > 0;
    if (!everyPath) {
        std::printf("not every write path was taken\n");
    }
    if (paths.firstSaveKilled == 0) {
        std::printf(
            "no first save was killed before its rename this run (the recovery paths are "
            "covered by the store's kill tests)\n");
    }
    return lost == 0 && everyPath ? 0 : 1;
}
