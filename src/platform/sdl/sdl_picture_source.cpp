#include "platform/sdl/sdl_picture_source.h"

#include <SDL_image.h>

#include <utility>

#include "engine/log.h"
#include "platform/sdl/asset_path.h"
#include "platform/sdl/sdl_picture.h"

namespace platform {

SdlPictureSource::SdlPictureSource(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

engine::PicturePtr SdlPictureSource::picture(const std::string& file) {
    auto found = byFile_.find(file);
    if (found != byFile_.end()) {
        return found->second;
    }
    engine::PicturePtr picture =
        SdlPicture::adopt(file, IMG_Load(assetPath(assetsDir_, file).c_str()));
    if (!picture) {
        engine::warn("picture \"%s\" cannot be loaded: %s", file.c_str(), SDL_GetError());
    }
    byFile_.emplace(file, picture);
    return picture;
}

engine::PicturePtr SdlPictureSource::pictureFromMemory(const std::string& key,
                                                       const std::vector<unsigned char>& bytes) {
    auto found = byKey_.find(key);
    if (found != byKey_.end()) {
        return found->second;
    }
    engine::PicturePtr picture;
    if (bytes.empty()) {
        engine::warn("picture \"%s\" cannot be decoded: no data", key.c_str());
    } else {
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        picture = SdlPicture::adopt(key, stream ? IMG_Load_RW(stream, 1) : nullptr);
        if (!picture) {
            engine::warn("picture \"%s\" cannot be decoded: %s", key.c_str(), SDL_GetError());
        }
    }
    byKey_.emplace(key, picture);
    return picture;
}

}  // namespace platform
