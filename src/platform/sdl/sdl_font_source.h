#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/services.h"

namespace platform {

/// Keeps the TrueType library initialised while the source or any font it opened is alive.
struct TtfSession;

/// TrueType fonts from the assets directory, rendered into pictures.
class SdlFontSource : public engine::FontSource {
  public:
    explicit SdlFontSource(std::string assetsDir);

    /// Opens assetsDir/file at `size` points once; a failure is logged once and remembered.
    engine::FontPtr font(const std::string& file, int size) override;
    /// Anti-aliased text on a transparent picture named after the text.
    engine::PicturePtr renderText(const engine::Font& font, const std::string& text,
                                  engine::Color3B color) override;

  private:
    std::string assetsDir_;
    std::shared_ptr<TtfSession> session_;
    /// Null entries are fonts that failed to open.
    std::map<std::pair<std::string, int>, engine::FontPtr> fonts_;
    /// Files that could not be opened (each logged once).
    std::set<std::string> failedFiles_;
};

}  // namespace platform
