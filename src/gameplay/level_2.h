#pragma once

#include <memory>

#include "engine/scene.h"

/// Level scene of group 2 (levels 11-20).
class Level_2 : public engine::Layer {
public:
    /// Builds and sets up the screen; null when the set-up fails.
    static std::unique_ptr<Level_2> create();
    /// A new scene holding a freshly built screen as its only child.
    static std::unique_ptr<engine::Scene> createScene();

    const char* className() const override { return "Level_2"; }
};
