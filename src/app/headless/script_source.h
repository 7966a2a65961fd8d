#pragma once

#include <istream>
#include <memory>
#include <string>

namespace app {

/// The script of a headless run, from a regular file or from standard input, as a stream that
/// fails (its badbit set) on a read error or past the size limit, rather than ending as if the
/// script were over.
class ScriptSource {
  public:
    ScriptSource();
    ~ScriptSource();
    ScriptSource(const ScriptSource&) = delete;
    ScriptSource& operator=(const ScriptSource&) = delete;

    /// `name` "-" is standard input. False, with one line for the user in `error`, when the file
    /// cannot be opened or is not a regular file within the size limit.
    bool open(const std::string& name, std::string& error);

    std::istream& stream();
    /// Why the stream stopped early, for the user; empty when it ran to the script's end.
    const std::string& failure() const;

  private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    std::istream stream_;
};

}  // namespace app
