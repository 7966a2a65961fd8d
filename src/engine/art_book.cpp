/*
 * Turns the text of an art book into a table keyed by picture name, and answers from it which file
 * to load, at what scale and with which fit. parse builds the whole book or returns an empty one;
 * chooseDensity then settles one density for the book, and locate picks the best copy of a picture
 * within that limit. Until chooseDensity runs, the density is 1 and locate returns plain file
 * names. PictureSource falls back to the same plain answer when it has no book.
 */
#include "engine/art_book.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace engine {

namespace {

constexpr int kMaxDensity = 4;
/// A density this close below what is asked for still counts as enough.
constexpr float kDensitySlack = 0.05f;

bool parseFit(std::string_view word, PictureFit& fit) {
    if (word == "stretch") {
        fit = PictureFit::Stretch;
    } else if (word == "contain") {
        fit = PictureFit::Contain;
    } else if (word == "cover") {
        fit = PictureFit::Cover;
    } else {
        return false;
    }
    return true;
}

// Takes exactly six hex digits, so a short or long word fails even if it is valid hex. "3366CC"
// gives 51, 102, 204: each shift moves one byte to the bottom and the cast drops the higher ones.
bool parseColour(std::string_view word, Color3B& colour) {
    unsigned value = 0;
    const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    if (word.size() != 6 || problem != std::errc() || end != word.data() + word.size()) {
        return false;
    }
    colour = {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
              static_cast<uint8_t>(value)};
    return true;
}

bool parseDensity(std::string_view word, int& density) {
    const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), density);
    // The end check rejects trailing characters such as "2x"; 1 is refused because the plain file
    // already stands for it.
    return problem == std::errc() && end == word.data() + word.size() && density >= 2 &&
           density <= kMaxDensity;
}

}  // namespace

ArtBook ArtBook::parse(std::string_view text, std::string& error) {
    ArtBook book;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        std::string problem;
        if (words.size() < 3) {
            problem = "too few words";
        } else if (words[0] == "picture") {
            // Creates the entry or reuses it, so picture and band lines for a name may come in
            // either order. A second picture line overrides the fit and adds its densities to the
            // earlier ones.
            Entry& entry = book.entries_[words[1]];
            if (!parseFit(words[2], entry.fit)) {
                problem = "unknown fit \"" + words[2] + "\"";
            }
            for (std::size_t k = 3; problem.empty() && k < words.size(); ++k) {
                int density = 0;
                if (!parseDensity(words[k], density)) {
                    problem = "bad density \"" + words[k] + "\"";
                }
                entry.densities.push_back(density);
                book.densities_.push_back(density);
            }
        } else if (words[0] == "band") {
            Entry& entry = book.entries_[words[1]];
            for (std::size_t k = 2; problem.empty() && k < words.size(); ++k) {
                Color3B colour;
                if (!parseColour(words[k], colour)) {
                    problem = "bad colour \"" + words[k] + "\"";
                }
                entry.edges.push_back(colour);
            }
        } else {
            problem = "unknown line \"" + words[0] + "\"";
        }
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return {};
        }
    }
    // chooseDensity relies on ascending order to stop at the smallest density that is enough.
    std::sort(book.densities_.begin(), book.densities_.end());
    book.densities_.erase(std::unique(book.densities_.begin(), book.densities_.end()),
                          book.densities_.end());
    error.clear();
    return book;
}

void ArtBook::chooseDensity(float texelsPerUnit) {
    // With densities 2 and 4, a request for 2.03 takes 2, since 2 is at least 1.98; a request for
    // 2.5 takes 4, and so does 6, because the loop then ends on the last one.
    density_ = 1;
    for (const int density : densities_) {
        density_ = density;
        if (static_cast<float>(density) >= texelsPerUnit - kDensitySlack) {
            break;
        }
    }
    // The loop never considers plain files, which suffice when about one pixel per unit is asked
    // for.
    if (1 >= texelsPerUnit - kDensitySlack) {
        density_ = 1;
    }
}

PictureLook ArtBook::locate(const std::string& file) const {
    const auto found = entries_.find(file);
    if (found == entries_.end()) {
        return {file, 1, PictureFit::Stretch};
    }
    const Entry& entry = found->second;
    // The densest copy that is not denser than the chosen density.
    int best = 1;
    // With a chosen density of 3 and copies at 2 and 4, this gives "2x/NAME" at scale 2. A picture
    // that exists only at 4 falls back to the plain file.
    for (const int density : entry.densities) {
        if (density <= density_) {
            best = std::max(best, density);
        }
    }
    if (best == 1) {
        return {file, 1, entry.fit};
    }
    return {std::to_string(best) + "x/" + file, static_cast<float>(best), entry.fit};
}

const std::vector<Color3B>& ArtBook::edgeColours(const std::string& file) const {
    // Static, so the returned reference stays valid for names the book lacks.
    static const std::vector<Color3B> none;
    const auto found = entries_.find(file);
    return found == entries_.end() ? none : found->second.edges;
}

PictureLook PictureSource::lookOf(const std::string& file) const {
    return art_ ? art_->locate(file) : PictureLook{file, 1, PictureFit::Stretch};
}

}  // namespace engine
