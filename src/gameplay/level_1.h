#pragma once

#include <memory>

#include "engine/scene.h"

/// Level scene of group 1 (levels 1-10).
class Level_1 : public engine::Layer {
public:
    /// Builds and sets up the screen; null when the set-up fails.
    static std::unique_ptr<Level_1> create();
    /// A new scene holding a freshly built screen as its only child.
    static std::unique_ptr<engine::Scene> createScene();

    const char* className() const override { return "Level_1"; }
};
