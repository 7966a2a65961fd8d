#pragma once

#include <map>
#include <memory>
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
    /// The file's bytes; null after one log line when it cannot be read.
    std::shared_ptr<const std::string> fileBytes(const std::string& file);

    std::string assetsDir_;
    std::shared_ptr<TtfSession> session_;
    /// Null entries are fonts that failed to open.
    std::map<std::pair<std::string, int>, engine::FontPtr> fonts_;
    /// Each font file's bytes, read once (a regular file of at most 16 MiB) and shared by its
    /// sizes, which read glyphs from them while they live; null for a file that cannot be read.
    std::map<std::string, std::shared_ptr<const std::string>> files_;
};

}  // namespace platform
