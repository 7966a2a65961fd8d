#pragma once

// The menu screens (see ScreenFixture). Positions are given and read in design units.

#include <memory>

#include "game/screen_fixture.h"

class MenuFixture : public ScreenFixture {
  protected:
    /// Runs `scene` as the first scene and forgets the audio calls its set-up made.
    void run(std::unique_ptr<engine::Scene> scene, bool keepAudio = false) {
        engine::Director::instance().runWithScene(std::move(scene));
        if (!keepAudio) {
            services.audio.calls.clear();
        }
    }

    static bool inTransition() { return engine::Director::instance().isInTransition(); }

    /// A node's position in design units.
    static engine::Vec2 design(const engine::Node& node) {
        return {node.position().x / kScaleX, node.position().y};
    }

    using ScreenFixture::tap;
    static void tap(const engine::Node& node) {
        const engine::Vec2 at = design(node);
        tap(at.x, at.y);
    }

    static void runSeconds(double seconds) { testing_support::FakeServices::runSeconds(seconds); }
    static void runFrames(int frames) { testing_support::FakeServices::runFrames(frames); }
};
