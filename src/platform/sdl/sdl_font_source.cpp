#include "platform/sdl/sdl_font_source.h"

#include <SDL_ttf.h>

#include "engine/log.h"
#include "platform/files/asset_path.h"
#include "platform/files/bounded_file.h"
#include "platform/sdl/sdl_picture.h"

namespace platform {

struct TtfSession {
    // TTF_Init counts its callers, so each session pairs with one TTF_Quit.
    TtfSession() : ready(TTF_Init() == 0) {}
    ~TtfSession() {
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
    SdlFont(std::shared_ptr<TtfSession> session, std::shared_ptr<const std::string> bytes,
            TTF_Font* font, std::string fontFile, int points)
        : session_(std::move(session)), bytes_(std::move(bytes)), font_(font) {
        file = std::move(fontFile);
        size = points;
    }
    // The session and the bytes are released after the font is closed.
    ~SdlFont() override { TTF_CloseFont(font_); }
    SdlFont(const SdlFont&) = delete;
    SdlFont& operator=(const SdlFont&) = delete;

    TTF_Font* handle() const { return font_; }

  private:
    std::shared_ptr<TtfSession> session_;
    std::shared_ptr<const std::string> bytes_;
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
    const std::shared_ptr<const std::string> bytes = session_->ready ? fileBytes(file) : nullptr;
    if (bytes != nullptr) {
        SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        TTF_Font* handle = stream != nullptr ? TTF_OpenFontRW(stream, 1, size) : nullptr;
        if (handle != nullptr) {
            font = std::make_shared<SdlFont>(session_, bytes, handle, file, size);
        } else {
            engine::warn("font \"%s\" cannot be loaded: %s", file.c_str(), TTF_GetError());
        }
    }
    fonts_.emplace(key, font);
    return font;
}

std::shared_ptr<const std::string> SdlFontSource::fileBytes(const std::string& file) {
    auto found = files_.find(file);
    if (found != files_.end()) {
        return found->second;
    }
    BoundedRead read = readBoundedFile(assetPath(assetsDir_, file), kMaxFontFileBytes);
    std::shared_ptr<const std::string> bytes;
    if (read.ok()) {
        bytes = std::make_shared<const std::string>(std::move(read.bytes));
    } else {
        engine::warn("font \"%s\" cannot be loaded: %s", file.c_str(), read.problem.c_str());
    }
    files_.emplace(file, bytes);
    return bytes;
}

engine::PicturePtr SdlFontSource::renderText(const engine::Font& font, const std::string& text,
                                             engine::Color3B color) {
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
