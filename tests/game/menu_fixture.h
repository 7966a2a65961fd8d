#pragma once

// The menu screens on a 576 x 1024 (9:16) frame with recording services: scaleX is 0.75, scaleY 1.
// Positions are given and read in design units; touches are sent as the host's window pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"
#include "shell/globals.h"
#include "support/fake_services.h"

class MenuFixture : public ::testing::Test {
  protected:
    static constexpr float kScaleX = 0.75f;

    MenuFixture() { resetGameGlobals(); }
    ~MenuFixture() override { resetGameGlobals(); }

    /// Runs `scene` as the first scene and forgets the audio calls its set-up made.
    void run(std::unique_ptr<engine::Scene> scene, bool keepAudio = false) {
        engine::Director::instance().runWithScene(std::move(scene));
        if (!keepAudio) {
            services.audio.calls.clear();
        }
    }

    /// The layer of the newest scene, as T; null when it is not one.
    template <class T = engine::Layer>
    static T* layer() {
        engine::Scene* scene = engine::Director::instance().runningScene();
        if (!scene || scene->children().empty()) {
            return nullptr;
        }
        return dynamic_cast<T*>(scene->children().front().get());
    }
    static std::string sceneClass() {
        auto* current = layer();
        return current ? current->className() : "";
    }
    static bool inTransition() { return engine::Director::instance().isInTransition(); }

    /// A direct child of the newest layer by name; null when absent.
    static engine::Node* node(const std::string& name) {
        if (auto* root = layer()) {
            for (const auto& child : root->children()) {
                if (child->name() == name) {
                    return child.get();
                }
            }
        }
        return nullptr;
    }

    /// A node's position in design units.
    static engine::Vec2 design(const engine::Node& node) {
        return {node.position().x / kScaleX, node.position().y};
    }

    /// A touch from one design position to another.
    static void touch(float fromX, float fromY, float toX, float toY) {
        auto& director = engine::Director::instance();
        director.touchBegan(0, pixel(fromX, fromY));
        director.touchEnded(0, pixel(toX, toY));
    }
    static void tap(float x, float y) { touch(x, y, x, y); }
    static void tap(const engine::Node& node) {
        const engine::Vec2 at = design(node);
        tap(at.x, at.y);
    }
    static void backKey() {
        engine::Director::instance().keyPressed(engine::kKeyBack);
        engine::Director::instance().keyReleased(engine::kKeyBack);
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
    /// The "x==>..,y==>.." lines logged.
    std::vector<std::string> touchLogs() const {
        std::vector<std::string> lines;
        for (const std::string& line : services.log.lines) {
            if (line.rfind("x==>", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    static void runSeconds(double seconds) { testing_support::FakeServices::runSeconds(seconds); }
    static void runFrames(int frames) { testing_support::FakeServices::runFrames(frames); }

    testing_support::FakeServices services;

  private:
    static engine::Vec2 pixel(float x, float y) { return {x * kScaleX, 1024 - y}; }
};
