#pragma once

#include <cstdint>
#include <string>

#include "app/host/event_lines.h"
#include "engine/geometry.h"
#include "engine/scene.h"
#include "gameplay/level_table.h"

namespace app {

/// Levels the game plays itself, first to last.
struct AutoplayRange {
    int from = 1;
    int to = kLevelCount;
};

/// A careful player that looks only at the running screen: on the home screen it taps play, on
/// the level select screen it pages to its level and taps it, in a level it taps "TAP TO PLAY",
/// then fires only while a box that is not yet hit (still shown) overlaps the hit zone and the
/// laser is idle, and on the level-complete popup it presses next. It prints one "autoplay: "
/// line per cleared level and one when the range is done. A level not cleared within
/// `kLevelLimitSeconds` of its start tap, `kStallLimitSeconds` with nothing to tap on the way to
/// a level or past its popup, a lost level or an unexpected screen ends the play with a failure.
class Autoplayer {
  public:
    static constexpr double kLevelLimitSeconds = 300;
    static constexpr double kStallLimitSeconds = 60;

    /// What the player does before the next frame: a touch begins or ends at a window pixel,
    /// nothing, or the play is over.
    struct Move {
        enum class Kind { None, Down, Up, Done, Failed };
        Kind kind = Kind::None;
        /// Down, Up: window pixels, origin top-left.
        engine::Vec2 at;
    };

    Autoplayer(EventLines& out, AutoplayRange range, int fps);

    /// Looks at the running screen after `frame` frames. At most one touch per frame: a touch
    /// begins in one frame gap and ends in the next, as a tap does.
    Move next(std::int64_t frame);

    /// Why the play failed; empty while it has not.
    const std::string& failure() const { return failure_; }

  private:
    enum class Stage { Seeking, AwaitingStart, Playing, Popup, Leaving, Done, Failed };

    /// The step for a screen that takes input now.
    Move seek(const engine::Layer& layer, std::int64_t frame);
    Move play(const engine::Layer& layer, std::int64_t frame);
    Move tap(const engine::Layer& layer, const engine::Node& node, std::int64_t frame);
    /// True once `node` has kept its position over two frames in a row (its slide is over).
    bool settled(const engine::Node& node, std::int64_t frame);
    Move fail(std::string why);
    double seconds(std::int64_t frames) const { return static_cast<double>(frames) / fps_; }

    EventLines& out_;
    AutoplayRange range_;
    int fps_;
    Stage stage_ = Stage::Seeking;
    int level_;
    /// The screen of the level being played, and whether the fade away from it has begun.
    const engine::Layer* levelLayer_ = nullptr;
    bool fadeSeen_ = false;

    std::int64_t lastTouchFrame_ = -1;
    std::int64_t lastTapFrame_ = 0;
    bool touchDown_ = false;
    engine::Vec2 touchAt_;

    const engine::Node* watched_ = nullptr;
    engine::Vec2 watchedAt_;
    std::int64_t watchedFrame_ = -1;
    int stillFrames_ = 0;

    std::int64_t startFrame_ = 0;
    std::int64_t lastShotFrame_ = 0;
    int boxes_ = 0;
    int shots_ = 0;
    int totalBoxes_ = 0;
    int totalShots_ = 0;
    double totalSeconds_ = 0;
    std::string failure_;
};

}  // namespace app
