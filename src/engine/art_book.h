#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"
#include "engine/services.h"

namespace engine {

/// What the art says of its pictures (the assets' "art.txt"): how each one fills a squeezed box,
/// at which densities it also exists (file "2x/NAME" holds NAME at 2 pixels per design unit), and
/// the colours down a background's side edges, which the host continues into the bands around a
/// frame. A picture the book does not name is read as named, at 1 pixel per unit, stretched.
class ArtBook {
  public:
    /// Lines "picture NAME stretch|contain|cover [DENSITY...]" and "band NAME RRGGBB...", blank
    /// lines and "#" comments. On a bad line the book is empty and `error` says which and why.
    static ArtBook parse(std::string_view text, std::string& error);

    /// Takes copies at the smallest density that gives at least `texelsPerUnit` pixels per design
    /// unit (the largest when none does; 1 when the book lists none).
    void chooseDensity(float texelsPerUnit);
    int density() const { return density_; }
    PictureLook locate(const std::string& file) const;
    /// Colours down the side edges of `file`, top first; empty when the book has none.
    const std::vector<Color3B>& edgeColours(const std::string& file) const;

  private:
    struct Entry {
        PictureFit fit = PictureFit::Stretch;
        std::vector<int> densities;
        std::vector<Color3B> edges;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::vector<int> densities_;
    int density_ = 1;
};

}  // namespace engine
