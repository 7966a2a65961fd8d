/*
 * Feeds a script to an istream through a buffer that reads the descriptor in blocks of up to 65536
 * bytes. open checks the file and attaches its descriptor, and must succeed before the stream is
 * read. A read error or too long a script throws inside the buffer; the istream catches that and
 * sets its badbit, and failure then gives the reason.
 */
#include "app/headless/script_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <streambuf>

#include "platform/files/bounded_file.h"

namespace app {

/// Reads a file descriptor with read(2), keeping the reason it stopped early.
class ScriptSource::Buffer : public std::streambuf {
  public:
    ~Buffer() override {
        // Standard input is not this buffer's to close, and -1 means nothing was attached.
        if (fd_ > STDIN_FILENO) {
            ::close(fd_);
        }
    }

    void attach(int fd, std::string name) {
        fd_ = fd;
        name_ = std::move(name);
    }
    const std::string& failure() const { return failure_; }

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        ssize_t count = -1;
        do {
            count = ::read(fd_, data_, sizeof data_);
        } while (count < 0 && errno == EINTR);
        if (count < 0) {
            stop("cannot read " + name_ + ": " + std::strerror(errno));
        }
        total_ += static_cast<std::size_t>(count);
        // Checked here as well as in open, since a pipe has no size to ask for and a file can grow
        // while it is read. The block that crosses the limit never reaches the reader.
        if (total_ > platform::kMaxScriptFileBytes) {
            stop(name_ + " is larger than " + platform::sizeText(platform::kMaxScriptFileBytes));
        }
        if (count == 0) {
            return traits_type::eof();
        }
        setg(data_, data_, data_ + count);
        return traits_type::to_int_type(*gptr());
    }

  private:
    /// The stream sets its badbit when its buffer throws, so the reading loop ends failed.
    [[noreturn]] void stop(std::string why) {
        failure_ = std::move(why);
        throw std::ios_base::failure(failure_);
    }

    int fd_ = -1;
    std::string name_;
    std::string failure_;
    std::size_t total_ = 0;
    char data_[65536];
};

// The buffer is declared before the stream, so it exists when the stream takes its pointer and is
// destroyed after it.
ScriptSource::ScriptSource() : buffer_(std::make_unique<Buffer>()), stream_(buffer_.get()) {}

ScriptSource::~ScriptSource() = default;

bool ScriptSource::open(const std::string& name, std::string& error) {
    if (name == "-") {
        buffer_->attach(STDIN_FILENO, "the script on standard input");
        return true;
    }
    // O_NONBLOCK: a pipe in the file's place is refused below, not waited on.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open script '" + name + "': " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Asked of the open descriptor rather than the name, so the file checked is the file read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? "script '" + name + "' is a directory"
                                      : "script '" + name +
                                            "' is not a regular file (give a pipe as standard "
                                            "input with --script -)";
        ::close(fd);
        return false;
    }
    if (static_cast<std::size_t>(info.st_size) > platform::kMaxScriptFileBytes) {
        error = "script '" + name + "' is larger than " +
                platform::sizeText(platform::kMaxScriptFileBytes);
        ::close(fd);
        return false;
    }
    // From here the buffer closes the descriptor; the failures above close it themselves.
    buffer_->attach(fd, "script '" + name + "'");
    return true;
}

std::istream& ScriptSource::stream() {
    return stream_;
}

const std::string& ScriptSource::failure() const {
    return buffer_->failure();
}

}  // namespace app
