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

engine::PicturePtr SdlPictureSource::find(Entry& entry, const auto& make) {
    if (entry.failed) {
        return nullptr;
    }
    if (engine::PicturePtr live = entry.picture.lock()) {
        return live;
    }
    engine::PicturePtr picture = make();
    entry.picture = picture;
    entry.failed = picture == nullptr;
    return picture;
}

engine::PicturePtr SdlPictureSource::picture(const std::string& file) {
    return find(byFile_[file], [&]() -> engine::PicturePtr {
        const BoundedRead read = readBoundedFile(assetPath(assetsDir_, file), kMaxPictureFileBytes);
        if (!read.ok()) {
            engine::warn("picture \"%s\" cannot be loaded: %s", file.c_str(), read.problem.c_str());
            return nullptr;
        }
        return decode(file, read.bytes, "loaded");
    });
}

engine::PicturePtr SdlPictureSource::pictureFromMemory(const std::string& key,
                                                       const std::vector<unsigned char>& bytes) {
    return find(byKey_[key], [&] {
        return decode(key,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      "decoded");
    });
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
