#include "platform/decode/stb_picture_source.h"

#include "engine/log.h"
#include "platform/decode/rgba_picture.h"
#include "platform/files/bounded_file.h"

namespace platform {

StbPictureSource::StbPictureSource(AssetReader& assets) : assets_(assets) {}

engine::PicturePtr StbPictureSource::picture(const std::string& file) {
    auto found = byFile_.find(file);
    if (found != byFile_.end()) {
        return found->second;
    }
    std::shared_ptr<RgbaPicture> picture;
    engine::PictureLook look = lookOf(file);
    std::string error;
    // Without its denser copy a picture still shows, from its 1x file.
    for (const bool dense : {true, false}) {
        if (!dense) {
            if (look.path == file) {
                break;
            }
            look = {file, 1, look.fit};
        }
        const BoundedRead read = assets_.read(look.path, kMaxPictureFileBytes);
        error = read.problem;
        if (read.ok()) {
            picture = decodePicture(file, reinterpret_cast<const unsigned char*>(read.bytes.data()),
                                    read.bytes.size(), error);
        }
        if (picture) {
            break;
        }
    }
    if (picture) {
        picture->contentScale = look.contentScale;
        picture->fit = look.fit;
    }
    if (!picture) {
        engine::warn("picture \"%s\" cannot be loaded: %s", file.c_str(), error.c_str());
    }
    byFile_.emplace(file, picture);
    return picture;
}

engine::PicturePtr StbPictureSource::pictureFromMemory(const std::string& key,
                                                       const std::vector<unsigned char>& bytes) {
    auto found = byKey_.find(key);
    if (found != byKey_.end()) {
        return found->second;
    }
    std::string error;
    engine::PicturePtr picture = decodePicture(key, bytes.data(), bytes.size(), error);
    if (!picture) {
        engine::warn("picture \"%s\" cannot be decoded: %s", key.c_str(), error.c_str());
    }
    byKey_.emplace(key, picture);
    return picture;
}

}  // namespace platform
