#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench {

/// One line of the table: ours against the floor (`floor` set, target a ratio) or against an
/// absolute target (in ours' unit).
struct Row {
    std::string figure;
    double ours = 0;
    std::optional<double> floor;
    std::string unit;
    double target = 0;
    /// Printed instead of numbers when the figure could not be measured.
    std::string unmeasured;

    bool pass() const;
};

/// The table in Markdown.
std::string markdown(const std::vector<Row>& rows);

}  // namespace bench
