#pragma once

#include <string>

#include "gameplay/level_table.h"

// The player's progress: one integer key per level 2-35 in the settings store. A level is
// unlocked exactly when its key holds its unlock value.

namespace progress {

inline constexpr int kFirstLockedLevel = 2;
/// Every level of the game after the first has a key.
inline constexpr int kLastLevel = kLevelCount;
static_assert(kLastLevel <= 99, "an unlock key gives its level exactly two digits");

/// "Unlock_02" .. "Unlock_35".
std::string unlockKey(int level);
/// The digits 100 followed by the level's digits: 1002..1009, 10010..10035.
int unlockValue(int level);
/// Level 1 always; level n when `stored` equals its unlock value exactly.
bool isUnlocked(int level, int stored);
/// The key's integer, 0 when absent.
int readUnlock(int level);
/// Records that `level` (2-35) may be played.
void recordUnlock(int level);

}  // namespace progress
