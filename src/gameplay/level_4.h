#pragma once

#include <memory>
#include <span>

#include "engine/scene.h"
#include "gameplay/level_scene.h"

/// Level scene of group 4 (levels 31-35).
class Level_4 : public LevelScene {
  public:
    Level_4();

    /// Builds and sets up the screen; null when the set-up fails.
    static std::unique_ptr<Level_4> create();
    /// A new scene holding a freshly built screen as its only child.
    static std::unique_ptr<engine::Scene> createScene();
    /// The group's level rows, in level order.
    static std::span<const LevelRow> rows();

    const char* className() const override { return "Level_4"; }
};
