/*
 * Finds the scene for a level by asking each group's rows in turn for that number and calling the
 * factory of the first group that has it; a number in none of them gives null.
 */
#include "gameplay/level_scenes.h"

#include "gameplay/level_1.h"
#include "gameplay/level_2.h"
#include "gameplay/level_3.h"
#include "gameplay/level_4.h"

namespace {

struct GroupClass {
    std::span<const LevelRow> (*rows)();
    SceneFactory scene;
};

constexpr GroupClass kGroupClasses[] = {
    {&Level_1::rows, &Level_1::createScene},
    {&Level_2::rows, &Level_2::createScene},
    {&Level_3::rows, &Level_3::createScene},
    {&Level_4::rows, &Level_4::createScene},
};

}  // namespace

std::unique_ptr<engine::Scene> createSceneForLevel(int level) {
    for (const GroupClass& group : kGroupClasses) {
        if (findRow(group.rows(), level)) {
            return group.scene();
        }
    }
    return nullptr;
}
