#pragma once

#include <memory>

#include "engine/scene.h"

/// The level select screen: four pages of ten level buttons.
class Level_Screen : public engine::Layer {
public:
    /// Builds and sets up the screen; null when the set-up fails.
    static std::unique_ptr<Level_Screen> create();
    /// A new scene holding a freshly built screen as its only child.
    static std::unique_ptr<engine::Scene> createScene();

    const char* className() const override { return "Level_Screen"; }
};
