/*
 * Judges measured rows and lays them out as a Markdown table. A row with a floor is held to a
 * ratio, one without to a limit in its own unit, and one that could not be measured shows the
 * reason in place of a verdict.
 */
#include "table/table.h"

#include <cstdio>

namespace bench {

namespace {

std::string number(double value, const std::string& unit) {
    char text[64];
    // Three significant digits below 10, four from there on: 1.234 gives 1.23 and 123.46 gives
    // 123.5.
    std::snprintf(text, sizeof text, value != 0 && value < 10 ? "%.3g %s" : "%.4g %s", value,
                  unit.c_str());
    return text;
}

}  // namespace

bool Row::pass() const {
    if (!unmeasured.empty()) {
        return false;
    }
    // With a floor of 20 and a target of 1.5, ours may be up to 30.
    return floor ? ours <= target * *floor : ours <= target;
}

std::string markdown(const std::vector<Row>& rows) {
    std::string out =
        "| figure | ours | floor | ratio | target | result | spread "
        "|\n|---|---|---|---|---|---|---|\n";
    for (const Row& row : rows) {
        out += "| " + row.figure + " | ";
        if (!row.unmeasured.empty()) {
            out += "- | - | - | " +
                   (row.floor ? "<= " + number(row.target, "x")
                              : "<= " + number(row.target, row.unit)) +
                   " | not measured: " + row.unmeasured + " | - |\n";
            continue;
        }
        out += number(row.ours, row.unit) + " | ";
        if (row.floor) {
            char ratio[32];
            // Rounded for show only: pass() compares the full values, so a ratio of 1.204 against
            // 1.2 prints as 1.20x and still fails.
            std::snprintf(ratio, sizeof ratio, "%.2fx", row.ours / *row.floor);
            char target[32];
            std::snprintf(target, sizeof target, "<= %.2fx", row.target);
            out += number(*row.floor, row.unit) + " | " + ratio + " | " + target;
        } else {
            out += "- | - | " +
                   (row.target == 0 ? std::string("0") : "<= " + number(row.target, row.unit));
        }
        out += std::string(" | ") + (row.pass() ? "pass" : "**fail**") + " | " +
               (row.spread.empty() ? "-" : row.spread) + " |\n";
    }
    return out;
}

}  // namespace bench
