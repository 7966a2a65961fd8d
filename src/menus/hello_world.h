#pragma once

#include <memory>

#include "engine/scene.h"

/// The home screen.
class HelloWorld : public engine::Layer {
public:
    /// Builds and sets up the screen; null when the set-up fails.
    static std::unique_ptr<HelloWorld> create();
    /// A new scene holding a freshly built screen as its only child.
    static std::unique_ptr<engine::Scene> createScene();

    const char* className() const override { return "HelloWorld"; }
};
