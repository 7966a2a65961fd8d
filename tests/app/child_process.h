#pragma once

// Runs a program as a child process with pipes on its standard streams, for the end-to-end tests
// of the real binary.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app_test {

class ChildProcess {
  public:
    /// Starts `argv[0]` with `argv`; `env` entries are set (an empty value unsets) on top of
    /// this process's environment. False when it cannot be started.
    bool start(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& env = {});
    /// Kills the child if it still runs.
    ~ChildProcess();

    /// Writes `text` to the child's standard input; `close` ends it.
    void writeInput(const std::string& text, bool close = true);
    /// Collects output until the child ends or `limit` passes (then it is killed). The exit
    /// status, or nothing when killed or ended by a signal.
    std::optional<int> wait(std::chrono::milliseconds limit);
    /// Collects output for up to `limit`, returning as soon as stdout holds `text`.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds limit);

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

  private:
    /// Reads what is available, waiting up to `timeoutMs`; false once both pipes are closed.
    bool pump(int timeoutMs);

    pid_t pid_ = -1;
    int in_ = -1, outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
};

struct RunResult {
    std::optional<int> status;
    std::string out, err;
    /// Standard output split into lines.
    std::vector<std::string> lines() const;
};
/// Runs `argv` to its end with `input` on its standard input (bounded by `limit`), with the SDL
/// dummy video and audio drivers and `env` set.
RunResult run(const std::vector<std::string>& argv, const std::string& input = {},
              const std::map<std::string, std::string>& env = {},
              std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace app_test
