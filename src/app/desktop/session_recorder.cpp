#include "app/desktop/session_recorder.h"

#include <charconv>
#include <cstring>

namespace app {

namespace {

/// A plain decimal (script numbers have no exponent) that reads back as `value`: the shortest
/// one for the value as a double, since the runner reads a double and narrows it to a float.
std::string decimal(float value) {
    char text[512];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::fixed);
    return std::string(text, result.ptr);
}

constexpr const char* kFullNote = "# the recording stops here: it reached its size limit";

}  // namespace

bool SessionRecorder::open(const std::filesystem::path& file, std::string& error) {
    file_.open(file, std::ios::out | std::ios::trunc);
    if (!file_.is_open()) {
        error = "cannot write the recording '" + file.string() + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

void SessionRecorder::write(const std::string& line) {
    if (!file_.is_open() || full_) {
        return;
    }
    std::string text;
    if (pending_ > 0) {
        text = "frames " + std::to_string(pending_) + "\n";
    }
    text += line + "\n";
    if (written_ + text.size() + std::strlen(kFullNote) + 1 > kMaxBytes) {
        full_ = true;
        text = std::string(kFullNote) + "\n";
    }
    pending_ = 0;
    written_ += text.size();
    file_ << text << std::flush;
}

void SessionRecorder::comment(const std::string& text) {
    write("# " + text);
}

void SessionRecorder::start(const RecordingStart& start) {
    const std::string header = recordingHeader(start);
    write(header.substr(0, header.size() - 1));
}

void SessionRecorder::frameRan() {
    ++frames_;
    ++pending_;
}

void SessionRecorder::finish(std::string_view why) {
    comment("end: " + std::string(why));
}

void SessionRecorder::point(const char* word, int id, engine::Vec2 at) {
    const std::string where = decimal(at.x) + " " + decimal(at.y);
    if (id == touch_) {
        write(std::string(word) + " " + where);
    } else {
        comment("touch " + std::to_string(id) + " " + word + " " + where +
                " while another touch is down: a script has one touch, so the replay may differ "
                "from here");
    }
}

void SessionRecorder::touchBegan(int id, engine::Vec2 at) {
    if (touch_ < 0) {
        touch_ = id;
    }
    point("down", id, at);
}

void SessionRecorder::touchMoved(int id, engine::Vec2 at) {
    point("move", id, at);
}

void SessionRecorder::touchEnded(int id, engine::Vec2 at) {
    point("up", id, at);
    if (id == touch_) {
        touch_ = -1;
    }
}

void SessionRecorder::touchCancelled(int id) {
    if (id == touch_) {
        write("cancel");
        touch_ = -1;
    } else {
        comment("touch " + std::to_string(id) +
                " cancelled while another touch is down: a script has one touch");
    }
}

void SessionRecorder::keyReleased(SDL_Keycode key, bool back) {
    const char* name = back ? "back" : SDL_GetKeyName(key);
    if (name == nullptr || *name == '\0') {
        comment("a key without a name (code " + std::to_string(key) + ") was released");
        return;
    }
    write(std::string("key ") + name);
}

void SessionRecorder::background() {
    write("background");
}

void SessionRecorder::foreground() {
    write("foreground");
}

void SessionRecorder::stateRequested() {
    write("dump");
    if (printState_) {
        printState_(frames_);
    }
}

}  // namespace app
