/*
 * Hands out pictures before their files have come and completes them later. picture() returns a
 * blank one of the declared size and records it in blank_; a later waiting() call overwrites that
 * same object with the decoded pixels, so its holders keep their pointers. byFile_ holds weak
 * references and never keeps a picture alive, while blank_ holds strong ones until the wait is
 * over.
 */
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
    Entry& entry = byFile_[file];
    // Tested before `failed`: a blank picture whose decoding failed is still shared while somebody
    // holds it, and null is returned only once it is gone.
    if (auto live = entry.picture.lock()) {
        return live;
    }
    if (entry.failed) {
        return nullptr;
    }
    const engine::PictureLook look = lookOf(file);
    // A blank needs both an unsettled file and a known size; in every other case the file is
    // decoded at once.
    const std::optional<engine::Size> size =
        files_.settled(look.path) ? std::nullopt : files_.declaredSize(look.path);
    std::shared_ptr<RgbaPicture> picture;
    if (size) {
        const int width = static_cast<int>(size->width);
        const int height = static_cast<int>(size->height);
        // Four zero bytes per pixel: 100 x 50 takes 20000 bytes. The cast comes first so that the
        // product is computed in size_t, not int.
        picture = std::make_shared<RgbaPicture>(
            file, width, height,
            std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 4, 0));
        blank_[file] = picture;
        files_.want(look.path);
    } else {
        picture = decode(file, look.path);
    }
    if (picture) {
        picture->contentScale = look.contentScale;
        picture->fit = look.fit;
    }
    entry.picture = picture;
    entry.failed = picture == nullptr;
    return picture;
}

bool ArrivingPictureSource::waiting() {
    bool waiting = false;
    for (auto it = blank_.begin(); it != blank_.end();) {
        const std::string& file = it->first;
        // A reference on purpose: a copied shared_ptr would raise use_count() to 2, and abandoned
        // pictures would never be found below.
        const std::shared_ptr<RgbaPicture>& picture = it->second;
        const engine::PictureLook look = lookOf(file);
        // Held by this source alone: no screen shows it; asked for again, it is decoded then.
        if (picture.use_count() == 1) {
            it = blank_.erase(it);
            continue;
        }
        if (!files_.settled(look.path)) {
            waiting = true;
            ++it;
            continue;
        }
        std::shared_ptr<RgbaPicture> decoded = decode(file, look.path);
        // The screen was laid out for the declared size, so on a mismatch the blank stays.
        // `failed` is not set, so a request after its last holder is gone decodes the file anew.
        if (decoded && (decoded->width != picture->width || decoded->height != picture->height)) {
            engine::warn("picture \"%s\" is not the size its header declared", file.c_str());
        } else if (!decoded) {
            byFile_[file].failed = true;
        } else {
            // The blank one takes the decoded pixels and identity: whoever holds it draws them.
            *picture = std::move(*decoded);
            // The assignment replaced the look set in picture() too, so it is put on again.
            picture->contentScale = look.contentScale;
            picture->fit = look.fit;
        }
        // Filled, mismatched or failed, the picture leaves the list, so it is not tried again on
        // the next call.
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
