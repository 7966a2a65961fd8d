#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/frame_capture.h"
#include "app/host/autoplayer.h"
#include "app/host/host_core.h"
#include "app/host/sdl/game_session.h"
#include "app/host/sdl/script_line.h"

namespace app {

/// What the runner knows of a script before it runs it.
struct ScriptStart {
    /// The script's first lines, already taken from the stream.
    std::vector<std::string> lines;
    /// The last of them ended the script without its newline.
    bool lastCut = false;
    /// The script is a recording of a window session: it knows its own end.
    bool recording = false;
};

/// Plays a script against a launched game on a simulated clock: frames of exactly 1/fps s, input
/// between frames, nothing drawn unless a screenshot is asked for.
class HeadlessRunner {
  public:
    /// `session` must be launched already and outlive the runner.
    HeadlessRunner(GameSession& session, EventLines& out, int fps, int width, int height);

    /// Runs the lines of `script` in order. Returns the exit status: 0 at the end of the script
    /// or when the game hands the back key to the host; 2, after a message on stderr naming the
    /// line, at a line that cannot be parsed or a screenshot that cannot be written. A recording
    /// that was cut (it stops in the middle of a line, at its size limit or a failed write, or
    /// without its closing line) runs up to its last whole line, and a log line says where it
    /// was cut.
    int run(std::istream& script, const ScriptStart& start = ScriptStart());

    /// Lets `player` play, its touches going the way script touches go, one frame after another,
    /// until it is done (0) or fails (1, after a message on stderr).
    int autoplay(Autoplayer& player);

  private:
    /// One frame, unless the frame loop is stopped (in the background).
    void frame();
    void frames(std::int64_t count);
    /// False with the reason in `error` when the line fails.
    bool execute(const ScriptLine& line, std::string& error);

    GameSession& session_;
    EventLines& out_;
    int fps_;
    HostCore core_;
    int width_, height_;
    std::int64_t frame_ = 0;
    std::unique_ptr<FrameCapture> capture_;
};

}  // namespace app
