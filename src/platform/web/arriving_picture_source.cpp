#include "platform/web/arriving_picture_source.h"

#include <cstddef>
#include <utility>

#include "engine/log.h"
#include "platform/files/bounded_file.h"

namespace platform {

ArrivingPictureSource::ArrivingPictureSource(AssetReader& assets, PageFiles& files,
                                             engine::PictureSource& memory)
    : assets_(assets), files_(files), memory_(memory) {}

engine::PicturePtr ArrivingPictureSource::picture(const std::string& file) {
    if (const auto found = byFile_.find(file); found != byFile_.end()) {
        return found->second;
    }
    const engine::PictureLook look = lookOf(file);
    const std::optional<engine::Size> size =
        files_.settled(look.path) ? std::nullopt : files_.declaredSize(look.path);
    std::shared_ptr<RgbaPicture> picture;
    if (size) {
        const int width = static_cast<int>(size->width);
        const int height = static_cast<int>(size->height);
        picture = std::make_shared<RgbaPicture>(
            file, width, height,
            std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 4, 0));
        blank_.insert(file);
        files_.want(look.path);
    } else {
        picture = decode(file, look.path);
    }
    if (picture) {
        picture->contentScale = look.contentScale;
        picture->fit = look.fit;
    }
    byFile_.emplace(file, picture);
    return picture;
}

bool ArrivingPictureSource::waiting() {
    bool waiting = false;
    for (auto it = blank_.begin(); it != blank_.end();) {
        auto& picture = byFile_.at(*it);
        const engine::PictureLook look = lookOf(*it);
        // Held by this source alone: no screen shows it; asked for again, it is decoded then.
        if (picture.use_count() == 1) {
            byFile_.erase(*it);
            it = blank_.erase(it);
            continue;
        }
        if (!files_.settled(look.path)) {
            waiting = true;
            ++it;
            continue;
        }
        std::shared_ptr<RgbaPicture> decoded = decode(*it, look.path);
        if (decoded && (decoded->width != picture->width || decoded->height != picture->height)) {
            engine::warn("picture \"%s\" is not the size its header declared", it->c_str());
        } else if (decoded) {
            // The blank one takes the decoded pixels and identity: whoever holds it draws them.
            *picture = std::move(*decoded);
            picture->contentScale = look.contentScale;
            picture->fit = look.fit;
        }
        it = blank_.erase(it);
    }
    return waiting;
}

std::shared_ptr<RgbaPicture> ArrivingPictureSource::decode(const std::string& file,
                                                           const std::string& path) {
    const BoundedRead read = assets_.read(path, kMaxPictureFileBytes);
    std::string error = read.problem;
    std::shared_ptr<RgbaPicture> picture;
    if (read.ok()) {
        picture = decodePicture(file, reinterpret_cast<const unsigned char*>(read.bytes.data()),
                                read.bytes.size(), error);
    }
    if (!picture) {
        engine::warn("picture \"%s\" cannot be loaded: %s", file.c_str(), error.c_str());
    }
    return picture;
}

}  // namespace platform
