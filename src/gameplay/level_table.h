#pragma once

#include <span>

#include "gameplay/level_row.h"

/// The game's levels, one row each, in level order; a row's group names the class that plays it.
/// The level after the last row is the level select screen.
extern const std::span<const LevelRow> kLevelTable;
