#pragma once

#include <memory>
#include <span>

#include "engine/scene.h"
#include "gameplay/level_scene.h"

/// Level scene of group 3 (levels 21-30).
class Level_3 : public LevelScene {
  public:
    Level_3();

    /// Builds and sets up the screen; null when the set-up fails.
    static std::unique_ptr<Level_3> create();
    /// A new scene holding a freshly built screen as its only child.
    static std::unique_ptr<engine::Scene> createScene();
    /// The group's level rows, in level order.
    static std::span<const LevelRow> rows();

    const char* className() const override { return "Level_3"; }
};
