#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/services.h"
#include "platform/files/asset_reader.h"

namespace platform {

/// TrueType fonts from a host's assets, rasterised with stb_truetype into pictures. A font's
/// size is its em in pixels, as the desktop's font library takes a point size at 72 dpi.
class StbFontSource : public engine::FontSource {
  public:
    /// `assets` must outlive this source.
    explicit StbFontSource(AssetReader& assets);

    /// Opens the asset `file` at `size` once; a failure is logged once and remembered.
    engine::FontPtr font(const std::string& file, int size) override;
    /// Anti-aliased text on a transparent picture named after the text: as high as the font's
    /// ascent plus descent, as wide as the advances.
    engine::PicturePtr renderText(const engine::Font& font, const std::string& text,
                                  engine::Color3B color) override;

  private:
    struct FontFile;

    AssetReader& assets_;
    /// Font files by name, shared by every size; null entries failed to load.
    std::map<std::string, std::shared_ptr<const FontFile>> files_;
    std::map<std::pair<std::string, int>, engine::FontPtr> fonts_;
};

}  // namespace platform
