#pragma once

#include <memory>
#include <span>

#include "engine/scene.h"
#include "gameplay/level_table.h"

/// The scene that plays `level` of `table`: the class of its row's group, holding `table`; null
/// when `table` has no row for `level`.
std::unique_ptr<engine::Scene> createLevelScene(int level,
                                                std::span<const LevelRow> table = kLevelTable);

/// The scene of group `group`'s class playing `level` of `table`; null for a group without a
/// class.
std::unique_ptr<engine::Scene> createGroupScene(int group, int level,
                                                std::span<const LevelRow> table);
