#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/desktop/window_input.h"
#include "app/host/sdl/recording_start.h"

namespace app {

/// Writes a window session as a headless play script, line by line as it happens: the frames run
/// between inputs ("frames N"), every touch of the window's first touch in frame pixels ("down",
/// "move", "up", "cancel"; the headless surface of the frame's launch size has the same pixels),
/// keys on release ("key NAME", "key back"), "background" and "foreground", and "dump" where the
/// player asked for the state. The header (`RecordingStart`) comes first. A second touch while one
/// is down cannot be written in a one-touch script: it becomes a comment saying so. The file stops
/// growing at `kMaxBytes`, or at a write that fails (a full disk), with a note; a cut write is
/// taken back to the last whole line, so what the file holds still replays, and the replay says
/// where it was cut.
class SessionRecorder : public InputObserver {
  public:
    static constexpr std::size_t kMaxBytes = 4 << 20;

    SessionRecorder() = default;
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    /// `printState(frames)` prints the state line of a dump after `frames` frames.
    void printStateWith(std::function<void(std::int64_t)> printState) {
        printState_ = std::move(printState);
    }

    /// Starts the recording as a new file in the place of `file` (see platform::openReplacing:
    /// no link is followed, no other game's recording is cut); while another game writes `file`,
    /// in `ifBusy` when that is given. False, with the reason in `error`, when it cannot be
    /// written; the recorder then still counts frames and serves dumps.
    bool open(const std::filesystem::path& file, std::string& error,
              const std::filesystem::path& ifBusy = {});
    /// The file the recording goes to; empty when none could be opened.
    const std::filesystem::path& path() const { return path_; }
    /// True once a write of the recording failed (it stopped there, logged once).
    bool failed() const { return failed_; }
    /// Writes the header; `start` names the game's frame, whose top-left corner lies at
    /// `frameOrigin` in the touches' pixels (a window of another shape than the frame's has bands).
    void start(const RecordingStart& start, engine::Vec2 frameOrigin = {});
    /// One game update ran.
    void frameRan();
    /// Frames run since launch.
    std::int64_t frames() const { return frames_; }
    /// Writes the frames still pending and a closing comment.
    void finish(std::string_view why);

    void touchBegan(int id, engine::Vec2 at) override;
    void touchMoved(int id, engine::Vec2 at) override;
    void touchEnded(int id, engine::Vec2 at) override;
    void touchCancelled(int id) override;
    void keyReleased(SDL_Keycode key, bool back) override;
    void background() override;
    void foreground() override;
    void stateRequested() override;

  private:
    /// Writes the pending frames, then `line`.
    void write(const std::string& line);
    void comment(const std::string& text);
    void point(const char* word, int id, engine::Vec2 at);

    /// Appends `text` whole; on failure the file is cut back to what it held before.
    bool append(const std::string& text);

    std::function<void(std::int64_t)> printState_;
    int fd_ = -1;
    std::filesystem::path path_;
    std::size_t written_ = 0;
    /// Nothing more is written: the size limit was reached or a write failed.
    bool stopped_ = false;
    bool failed_ = false;
    std::int64_t frames_ = 0;
    /// Subtracted from every touch, so the script's touches are in the frame's pixels.
    engine::Vec2 frameOrigin_;
    std::int64_t pending_ = 0;
    /// The touch the script follows; -1 while none is down.
    int touch_ = -1;
};

}  // namespace app
