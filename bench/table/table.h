#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

/// One line of the table: ours against the floor (`floor` set, target a ratio) or against an
/// absolute target (in ours' unit).
struct Row {
    Row(std::string figureText, double oursValue, std::optional<double> floorValue,
        std::string unitText, double targetValue, std::string unmeasuredText = {})
        : figure(std::move(figureText)),
          ours(oursValue),
          floor(floorValue),
          unit(std::move(unitText)),
          target(targetValue),
          unmeasured(std::move(unmeasuredText)) {}

    std::string figure;
    double ours = 0;
    std::optional<double> floor;
    std::string unit;
    double target = 0;
    /// Printed instead of numbers when the figure could not be measured.
    std::string unmeasured;
    /// The lowest and highest of the rounds, ours then the floor's, where a figure has few.
    std::string spread;

    bool pass() const;
};

/// The table in Markdown.
std::string markdown(const std::vector<Row>& rows);

}  // namespace bench
