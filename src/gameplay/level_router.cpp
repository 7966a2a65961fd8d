/*
 * Turns a level or group number into a scene through a table of factories ordered by group.
 */
#include "gameplay/level_router.h"

#include "gameplay/level_groups.h"

namespace {

using GroupScene = std::unique_ptr<engine::Scene> (*)(int, std::span<const LevelRow>);

/// The class of each group, group 1 first.
constexpr GroupScene kGroupScenes[] = {
    &Level_1::createScene,
    &Level_2::createScene,
    &Level_3::createScene,
    &Level_4::createScene,
};

}  // namespace

// Level 11 has a row of group 2, so Level_2 is built.
std::unique_ptr<engine::Scene> createLevelScene(int level, std::span<const LevelRow> table) {
    const LevelRow* row = findRow(table, level);
    return row ? createGroupScene(row->group, level, table) : nullptr;
}

std::unique_ptr<engine::Scene> createGroupScene(int group, int level,
                                                std::span<const LevelRow> table) {
    // Group 1 uses index 0 and group 4 index 3; 0 and 5 give null.
    if (group < 1 || group > static_cast<int>(std::size(kGroupScenes))) {
        return nullptr;
    }
    return kGroupScenes[group - 1](level, table);
}
