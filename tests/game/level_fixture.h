#pragma once

// A level scene (see ScreenFixture). Time is counted in frames of 1/60 s from the moment the
// scene is run.

#include <cmath>
#include <span>

#include "game/screen_fixture.h"
#include "gameplay/level_router.h"
#include "gameplay/level_scene.h"

class LevelFixture : public ScreenFixture {
  protected:
    /// Sizes the hit windows: the hit zone is 700 x 10 units (525 x 10 on screen) around y 512,
    /// so a 100-unit-high box overlaps it while its centre is within 55 units of the line.
    static constexpr engine::Size kLineSize{700, 10};

    LevelFixture() { services.pictures.sizes["Line.png"] = kLineSize; }

    /// Runs the scene of `level` of `table` (its group's class); the layer, or null.
    LevelScene* start(int level, std::span<const LevelRow> table = kLevelTable) {
        engine::Director::instance().runWithScene(createLevelScene(level, table));
        frame = 0;
        return layer();
    }

    static LevelScene* layer() { return ScreenFixture::layer<LevelScene>(); }

    /// Taps the tap-to-play picture (and, once the level runs, fires a shot there).
    static void tapCentre() { tap(384, 512); }

    void runFrames(int frames) {
        testing_support::FakeServices::runFrames(frames);
        frame += frames;
    }
    /// Runs frames until `seconds` after the scene was run.
    void runUntil(double seconds) {
        const int target = static_cast<int>(std::lround(seconds * 60));
        ASSERT_GE(target, frame) << "time runs forward only";
        runFrames(target - frame);
    }

    int frame = 0;
};
