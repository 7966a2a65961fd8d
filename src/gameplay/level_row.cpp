/*
 * Finds a level's row by linear search; the first match wins.
 */
#include "gameplay/level_row.h"

const LevelRow* findRow(std::span<const LevelRow> rows, int level) {
    for (const LevelRow& row : rows) {
        if (row.level == level) {
            return &row;
        }
    }
    return nullptr;
}
