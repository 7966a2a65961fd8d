#pragma once

#include <span>

#include "gameplay/level_row.h"

/// How many levels the game has: the rows of kLevelTable, numbered 1..kLevelCount in order
/// (level_table.cpp holds its rows to it). The level select, the unlock keys and the autoplay
/// count from it.
inline constexpr int kLevelCount = 35;

/// The game's levels, one row each, in level order; a row's group names the class that plays it.
/// The level after the last row is the level select screen.
extern const std::span<const LevelRow> kLevelTable;
