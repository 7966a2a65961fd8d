/*
 * Turns level numbers into settings keys and values, and reads or writes them. Without a store, or
 * for a level that has no key, a read gives 0 and a write does nothing.
 */
#include "shell/progress_store.h"

#include "engine/director.h"

namespace progress {

namespace {

bool hasKey(int level) {
    return level >= kFirstLockedLevel && level <= kLastLevel;
}

engine::SettingsStore* store() {
    return engine::Director::instance().services().settings;
}

}  // namespace

std::string unlockKey(int level) {
    return std::string("Unlock_") + (level < 10 ? "0" : "") + std::to_string(level);
}

// The loop gives shift one zero per digit of the level: 7 gives 10 and 1007, 12 gives 100 and
// 10012.
int unlockValue(int level) {
    int shift = 1;
    for (int rest = level; rest > 0; rest /= 10) {
        shift *= 10;
    }
    return 100 * shift + level;
}

bool isUnlocked(int level, int stored) {
    if (level == 1) {
        return true;
    }
    return hasKey(level) && stored == unlockValue(level);
}

int readUnlock(int level) {
    auto* settings = store();
    if (!settings || !hasKey(level)) {
        return 0;
    }
    return settings->getIntegerForKey(unlockKey(level), 0);
}

void recordUnlock(int level) {
    if (auto* settings = store(); settings && hasKey(level)) {
        settings->setIntegerForKey(unlockKey(level), unlockValue(level));
    }
}

}  // namespace progress
