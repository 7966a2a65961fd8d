/*
 * Runs a program with its three standard streams on pipes and collects what it prints. start forks
 * and keeps one end of each pipe; writeInput feeds the child, pump moves available output into
 * out_ and err_, and wait pumps until both streams end, then reaps the child. closeFd sets a
 * descriptor to -1, which the other methods take as closed. run does the whole sequence in one
 * call.
 */
#include "child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace app_test {

namespace {

using Clock = std::chrono::steady_clock;

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

bool ChildProcess::start(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env) {
    int in[2], out[2], err[2];
    if (argv.empty() || pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        return false;
    }
    // Without this, writing to a child that has already exited would kill the test process; now
    // write returns an error instead.
    signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ < 0) {
        return false;
    }
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // A write end of stdin left open here would keep the child from seeing the end of its own
        // input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            ::close(fd);
        }
        for (const auto& [name, value] : env) {
            // An empty value removes a variable the child would otherwise inherit.
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        std::vector<char*> args;
        for (const auto& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        // execv does not search PATH, so argv[0] must be a path. It returns only on failure, which
        // the parent then sees as exit status 127.
        execv(args[0], args.data());
        _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
    return true;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    closeFd(in_);
    closeFd(outFd_);
    closeFd(errFd_);
}

void ChildProcess::writeInput(const std::string& text, bool close) {
    std::size_t done = 0;
    while (in_ >= 0 && done < text.size()) {
        const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (close) {
        closeFd(in_);
    }
}

bool ChildProcess::pump(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) {
        return false;
    }
    // poll skips negative descriptors, so one closed stream needs no special case. A timeout also
    // returns true, as a stream is still open.
    if (poll(fds, 2, timeoutMs) <= 0) {
        return true;
    }
    int* fdOf[2] = {&outFd_, &errFd_};
    std::string* textOf[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(*fdOf[i], buffer, sizeof buffer);
        // Zero bytes mean the stream has ended; a read error closes it the same way.
        if (n > 0) {
            textOf[i]->append(buffer, static_cast<std::size_t>(n));
        } else {
            closeFd(*fdOf[i]);
        }
    }
    return true;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline && pump(50)) {
    }
    // A stream still open means the time ran out. Killing the child first keeps waitpid from
    // blocking; the same test below turns a timeout into no status, as does death by a signal.
    if (outFd_ >= 0 || errFd_ >= 0) {
        kill(pid_, SIGKILL);
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (outFd_ >= 0 || errFd_ >= 0 || !WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

bool ChildProcess::waitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (out_.find(text) == std::string::npos && Clock::now() < deadline && pump(50)) {
    }
    return out_.find(text) != std::string::npos;
}

std::vector<std::string> RunResult::lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

RunResult run(const std::vector<std::string>& argv, const std::string& input,
              const std::map<std::string, std::string>& env, std::chrono::milliseconds limit) {
    ChildProcess child;
    RunResult result;
    // These defaults keep SDL off the real screen and sound device. env can replace them, and an
    // empty value there unsets one.
    std::map<std::string, std::string> all{{"SDL_VIDEODRIVER", "dummy"},
                                           {"SDL_AUDIODRIVER", "dummy"}};
    for (const auto& [name, value] : env) {
        all.insert_or_assign(name, value);
    }
    if (!child.start(argv, all)) {
        return result;
    }
    child.writeInput(input);
    result.status = child.wait(limit);
    result.out = child.out();
    result.err = child.err();
    return result;
}

}  // namespace app_test
