#include "platform/sdl/sdl_picture_source.h"

#include <SDL_image.h>

#include <utility>

#include "engine/log.h"
#include "platform/files/bounded_file.h"
#include "platform/files/picture_header.h"
#include "platform/sdl/asset_path.h"
#include "platform/sdl/sdl_picture.h"

namespace platform {

SdlPictureSource::SdlPictureSource(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

engine::PicturePtr SdlPictureSource::picture(const std::string& file) {
    auto found = byFile_.find(file);
    if (found != byFile_.end()) {
        return found->second;
    }
    const BoundedRead read = readBoundedFile(assetPath(assetsDir_, file), kMaxPictureFileBytes);
    engine::PicturePtr picture;
    if (read.ok()) {
        picture = decode(file, read.bytes, "loaded");
    } else {
        engine::warn("picture \"%s\" cannot be loaded: %s", file.c_str(), read.problem.c_str());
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
    engine::PicturePtr picture =
        decode(key, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
               "decoded");
    byKey_.emplace(key, picture);
    return picture;
}

engine::PicturePtr SdlPictureSource::decode(const std::string& name, std::string_view bytes,
                                            const char* failed) {
    std::string problem;
    if (bytes.empty()) {
        problem = "no data";
    } else if (bytes.size() > kMaxPictureFileBytes) {
        problem = "larger than " + sizeText(kMaxPictureFileBytes);
    } else {
        problem = pictureSizeProblem(bytes);
    }
    if (problem.empty()) {
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        engine::PicturePtr picture =
            SdlPicture::adopt(name, stream ? IMG_Load_RW(stream, 1) : nullptr);
        if (picture) {
            return picture;
        }
        problem = SDL_GetError();
    }
    engine::warn("picture \"%s\" cannot be %s: %s", name.c_str(), failed, problem.c_str());
    return nullptr;
}

}  // namespace platform
