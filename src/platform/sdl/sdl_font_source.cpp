/*
 * Opens TrueType fonts by file and size, keeps each result, and draws text with them into
 * pictures. A request goes from the cache to a file stream and then to SDL_ttf, which reads from
 * that stream for as long as the font is open. The source and its fonts share one session, so the
 * library is let go only after the last of them is gone.
 */
#include "platform/sdl/sdl_font_source.h"

#include <SDL_ttf.h>

#include "engine/log.h"
#include "platform/files/asset_path.h"
#include "platform/files/bounded_file.h"
#include "platform/sdl/file_stream.h"
#include "platform/sdl/sdl_picture.h"

namespace platform {

struct TtfSession {
    // TTF_Init counts its callers, so each session pairs with one TTF_Quit.
    TtfSession() : ready(TTF_Init() == 0) {}
    ~TtfSession() {
        // A failed TTF_Init added nothing to the count, so there is nothing to give back.
        if (ready) {
            TTF_Quit();
        }
    }
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;
    bool ready;
};

namespace {

class SdlFont : public engine::Font {
  public:
    SdlFont(std::shared_ptr<TtfSession> session, TTF_Font* font, std::string fontFile, int points)
        : session_(std::move(session)), font_(font) {
        // These two are inherited members, which the initialiser list cannot set.
        file = std::move(fontFile);
        size = points;
    }
    // The session is released after the font (and with it its file) is closed.
    ~SdlFont() override { TTF_CloseFont(font_); }
    SdlFont(const SdlFont&) = delete;
    SdlFont& operator=(const SdlFont&) = delete;

    TTF_Font* handle() const { return font_; }

  private:
    std::shared_ptr<TtfSession> session_;
    TTF_Font* font_;
};

}  // namespace

SdlFontSource::SdlFontSource(std::string assetsDir)
    : assetsDir_(std::move(assetsDir)), session_(std::make_shared<TtfSession>()) {
    if (!session_->ready) {
        engine::warn("fonts cannot be used: %s", TTF_GetError());
    }
}

engine::FontPtr SdlFontSource::font(const std::string& file, int size) {
    const auto key = std::make_pair(file, size);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) {
        return found->second;
    }
    engine::FontPtr font;
    // Each size reads its glyphs from the file as it needs them; a file that cannot be opened
    // is logged once, whatever the size asked for.
    std::string problem;
    // The stream is also null, with no problem set, when the session failed or the file is known
    // to be bad, so nothing is logged below. A missing file asked for at 12 and then 20 points is
    // tried and logged at 12 only.
    SDL_RWops* stream =
        session_->ready && !failedFiles_.contains(file)
            ? openFileStream(assetPath(assetsDir_, file), kMaxFontFileBytes, problem)
            : nullptr;
    if (stream == nullptr && !problem.empty()) {
        failedFiles_.insert(file);
        engine::warn("font \"%s\" cannot be loaded: %s", file.c_str(), problem.c_str());
    }
    // The 1 gives the stream to SDL_ttf, which closes it with the font, or at once if the font
    // does not open.
    TTF_Font* handle = stream != nullptr ? TTF_OpenFontRW(stream, 1, size) : nullptr;
    if (handle != nullptr) {
        font = std::make_shared<SdlFont>(session_, handle, file, size);
    } else if (stream != nullptr) {
        engine::warn("font \"%s\" cannot be loaded: %s", file.c_str(), TTF_GetError());
    }
    // Null is stored too, so a pair that failed is not tried again.
    fonts_.emplace(key, font);
    return font;
}

engine::PicturePtr SdlFontSource::renderText(const engine::Font& font, const std::string& text,
                                             engine::Color3B color) {
    // A font of another class gives null here and yields no picture, without a log line.
    const auto* sdlFont = dynamic_cast<const SdlFont*>(&font);
    if (sdlFont == nullptr || text.empty()) {
        return nullptr;
    }
    const SDL_Color fg{color.r, color.g, color.b, 255};
    engine::PicturePtr picture =
        SdlPicture::adopt(text, TTF_RenderUTF8_Blended(sdlFont->handle(), text.c_str(), fg));
    if (!picture) {
        engine::warn("text \"%s\" cannot be rendered in \"%s\": %s", text.c_str(),
                     font.file.c_str(), TTF_GetError());
    }
    return picture;
}

}  // namespace platform
