#pragma once

// A screen on a 576 x 1024 (9:16) frame with recording services: scaleX is 0.75, scaleY 1.
// Touches are given in design units and sent as the host's window pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"
#include "shell/globals.h"
#include "support/fake_services.h"

class ScreenFixture : public ::testing::Test {
  protected:
    static constexpr float kScaleX = 0.75f;

    ScreenFixture() { resetGameGlobals(); }
    ~ScreenFixture() override { resetGameGlobals(); }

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

    /// A node of the newest layer by its name, at any depth; null when absent.
    static engine::Node* node(const std::string& name) {
        engine::Layer* root = layer();
        return root ? find(*root, name) : nullptr;
    }

    /// A touch from one design position to another.
    static void touch(float fromX, float fromY, float toX, float toY) {
        auto& director = engine::Director::instance();
        director.touchBegan(0, pixel(fromX, fromY));
        director.touchEnded(0, pixel(toX, toY));
    }
    static void tap(float x, float y) { touch(x, y, x, y); }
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

    testing_support::FakeServices services;

  private:
    static engine::Vec2 pixel(float x, float y) { return {x * kScaleX, 1024 - y}; }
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
