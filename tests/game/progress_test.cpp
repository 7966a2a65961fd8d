// Unlock keys and values, and the unlock test against what the store holds.

#include <gtest/gtest.h>

#include "engine/director.h"
#include "shell/progress_store.h"
#include "support/fake_services.h"

namespace {

struct KeyCase {
    int level;
    const char* key;
    int value;
};

// The value is the digits 100 followed by the level without padding, not 1000 plus the level: 9
// gives 1009, but 10 gives 10010. Only the key pads the level to two digits.
TEST(Progress, KeysHaveTwoDigitsAndValuesAreOneHundredThenTheLevel) {
    const KeyCase cases[] = {
        {2, "Unlock_02", 1002},   {9, "Unlock_09", 1009},   {10, "Unlock_10", 10010},
        {11, "Unlock_11", 10011}, {21, "Unlock_21", 10021}, {35, "Unlock_35", 10035},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(progress::unlockKey(c.level), c.key) << c.level;
        EXPECT_EQ(progress::unlockValue(c.level), c.value) << c.level;
    }
}

struct UnlockCase {
    const char* what;
    int level;
    int stored;
    bool unlocked;
};

// The stored number must equal the level's own value. A larger number, a plain 1 or another
// level's value leaves the level locked, and level 36 stays locked even with the value computed
// for it.
TEST(Progress, OnlyTheExactUnlockValueUnlocks) {
    const UnlockCase cases[] = {
        {"level 1 needs no key", 1, 0, true},
        {"absent key", 2, 0, false},
        {"level 2 value", 2, 1002, true},
        {"level 2 with a five-digit value", 2, 10002, false},
        {"level 10 value", 10, 10010, true},
        {"level 10 with a four-digit value", 10, 1010, false},
        {"another level's value", 5, 1004, false},
        {"one", 5, 1, false},
        {"larger", 35, 10036, false},
        {"negative", 35, -10035, false},
        {"no level 36", 36, progress::unlockValue(36), false},
    };
    for (const UnlockCase& c : cases) {
        EXPECT_EQ(progress::isUnlocked(c.level, c.stored), c.unlocked) << c.what;
    }
}

class ProgressStore : public ::testing::Test {
  protected:
    testing_support::FakeServices services;
};

TEST_F(ProgressStore, ReadsWithDefaultZeroAndKeysAreIndependent) {
    services.store.values["Unlock_05"] = 1005;
    // 1010 has one digit too few for level 10, which needs 10010, so the level reads as locked
    // below.
    services.store.values["Unlock_10"] = 1010;
    EXPECT_EQ(progress::readUnlock(4), 0);
    EXPECT_EQ(progress::readUnlock(5), 1005);
    EXPECT_TRUE(progress::isUnlocked(5, progress::readUnlock(5)));
    EXPECT_FALSE(progress::isUnlocked(4, progress::readUnlock(4)));
    EXPECT_FALSE(progress::isUnlocked(10, progress::readUnlock(10)));
}

TEST_F(ProgressStore, RecordsOnlyLevelsTwoToThirtyFive) {
    for (int level : {1, 2, 11, 35, 36, 0}) {
        progress::recordUnlock(level);
    }
    // The whole list is compared, so a write for level 0, 1 or 36, or a change of order, fails the
    // test.
    EXPECT_EQ(services.store.writes,
              (std::vector<std::string>{"Unlock_02 1002", "Unlock_11 10011", "Unlock_35 10035"}));
    EXPECT_TRUE(progress::isUnlocked(11, progress::readUnlock(11)));
}

TEST_F(ProgressStore, WithoutAStoreEveryLevelButTheFirstIsLocked) {
    engine::Director::instance().setServices({});
    progress::recordUnlock(2);
    EXPECT_EQ(progress::readUnlock(2), 0);
    // The fake store still exists but is no longer installed, so an empty list shows that
    // recordUnlock did not reach it.
    EXPECT_TRUE(services.store.writes.empty());
}

}  // namespace
