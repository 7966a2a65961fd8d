#pragma once

#include <memory>
#include <span>

#include "engine/scene.h"
#include "gameplay/level_scene.h"
#include "gameplay/level_table.h"

/// The level scene class of one level group: it plays the rows of `Group` in a level table.
template <class Self, int Group>
class LevelGroupScene : public LevelScene {
  public:
    LevelGroupScene(std::span<const LevelRow> table, int level) : LevelScene(table, level, Group) {}

    /// A new scene holding a freshly built screen of `level` as its only child.
    static std::unique_ptr<engine::Scene> createScene(
        int level, std::span<const LevelRow> table = kLevelTable) {
        return engine::createSceneWith<Self>(table, level);
    }
};

/// Levels of group 1 (1-10 in the game's table).
class Level_1 : public LevelGroupScene<Level_1, 1> {
  public:
    using LevelGroupScene::LevelGroupScene;
    const char* className() const override { return "Level_1"; }
};

/// Levels of group 2 (11-20).
class Level_2 : public LevelGroupScene<Level_2, 2> {
  public:
    using LevelGroupScene::LevelGroupScene;
    const char* className() const override { return "Level_2"; }
};

/// Levels of group 3 (21-30).
class Level_3 : public LevelGroupScene<Level_3, 3> {
  public:
    using LevelGroupScene::LevelGroupScene;
    const char* className() const override { return "Level_3"; }
};

/// Levels of group 4 (31-35).
class Level_4 : public LevelGroupScene<Level_4, 4> {
  public:
    using LevelGroupScene::LevelGroupScene;
    const char* className() const override { return "Level_4"; }
};
