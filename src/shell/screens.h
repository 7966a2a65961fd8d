#pragma once

#include <memory>

#include "engine/scene.h"
#include "gameplay/level_table.h"

// The screens of the game, as every screen moves on to the next: each returns a new scene holding
// a freshly built screen (null when its set-up fails). Screens reach each other only through here.

namespace screens {

/// Levels 1..kLevelCount, the rows of the game's level table.
using ::kLevelCount;

/// The background every level shows.
inline constexpr char kLevelBackground[] = "L1_bg.png";

/// The home screen.
std::unique_ptr<engine::Scene> home();
/// The level select screen, on its first page.
std::unique_ptr<engine::Scene> levelSelect();
/// Level `level` in the class of its group; null for a number the level table has no row for.
std::unique_ptr<engine::Scene> level(int level);

}  // namespace screens
