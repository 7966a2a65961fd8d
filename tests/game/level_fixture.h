#pragma once

// A level scene on a 576 x 1024 (9:16) frame with recording services: scaleX is 0.75, scaleY 1.
// Touches are given in design units and sent as the host's window pixels; time is counted in
// frames of 1/60 s from the moment the scene is run.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/director.h"
#include "gameplay/level_router.h"
#include "gameplay/level_scene.h"
#include "shell/globals.h"
#include "support/fake_services.h"

class LevelFixture : public ::testing::Test {
  protected:
    static constexpr float kScaleX = 0.75f;
    /// Sizes the hit windows: the hit zone is 700 x 10 units (525 x 10 on screen) around y 512,
    /// so a 100-unit-high box overlaps it while its centre is within 55 units of the line.
    static constexpr engine::Size kLineSize{700, 10};

    LevelFixture() {
        resetGameGlobals();
        services.pictures.sizes["Line.png"] = kLineSize;
    }
    ~LevelFixture() override { resetGameGlobals(); }

    /// Sets IMG_CHANGE and runs the scene of the level's group in `table`; the layer, or null.
    LevelScene* start(int level, std::span<const LevelRow> table = kLevelTable) {
        IMG_CHANGE = level;
        engine::Director::instance().runWithScene(createLevelScene(level, table));
        frame = 0;
        return layer();
    }

    /// The layer of the newest scene.
    static engine::Layer* currentLayer() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        if (!scene || scene->children().empty()) {
            return nullptr;
        }
        return dynamic_cast<engine::Layer*>(scene->children().front().get());
    }
    static LevelScene* layer() { return dynamic_cast<LevelScene*>(currentLayer()); }
    static std::string sceneClass() {
        engine::Layer* current = currentLayer();
        return current ? current->className() : "";
    }

    /// A node of the newest layer by its name, at any depth; null when absent.
    static engine::Node* node(const std::string& name) {
        engine::Layer* root = currentLayer();
        return root ? find(*root, name) : nullptr;
    }

    /// A touch that begins and ends at a design position.
    static void tap(float designX, float designY) {
        auto& director = engine::Director::instance();
        const engine::Vec2 pixel{designX * kScaleX, 1024 - designY};
        director.touchBegan(0, pixel);
        director.touchEnded(0, pixel);
    }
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

    /// Effects played, by file name, in order.
    std::vector<std::string> effects() const {
        std::vector<std::string> files;
        for (const std::string& call : services.audio.calls) {
            if (call.rfind("playEffect ", 0) == 0) {
                files.push_back(call.substr(11, call.find(' ', 11) - 11));
            }
        }
        return files;
    }

    testing_support::FakeServices services;
    int frame = 0;

  private:
    static engine::Node* find(engine::Node& parent, const std::string& name) {
        for (const auto& child : parent.children()) {
            if (child->name() == name) {
                return child.get();
            }
            if (engine::Node* found = find(*child, name)) {
                return found;
            }
        }
        return nullptr;
    }
};
