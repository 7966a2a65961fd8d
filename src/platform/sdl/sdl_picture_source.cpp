#include "platform/sdl/sdl_picture_source.h"

#include <SDL_image.h>

#include <utility>

#include "engine/log.h"
#include "platform/files/asset_path.h"
#include "platform/files/bounded_file.h"
#include "platform/files/picture_header.h"
#include "platform/sdl/sdl_picture.h"

namespace platform {

namespace {

/// Null with the reason in `problem` when `bytes` are not a picture within the limits.
engine::PicturePtr decodeBytes(const std::string& name, std::string_view bytes,
                               std::string& problem) {
    if (bytes.empty()) {
        problem = "no data";
    } else if (bytes.size() > kMaxPictureFileBytes) {
        problem = "larger than " + sizeText(kMaxPictureFileBytes);
    } else {
        problem = pictureSizeProblem(bytes);
    }
    if (!problem.empty()) {
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    engine::PicturePtr picture = SdlPicture::adopt(name, stream ? IMG_Load_RW(stream, 1) : nullptr);
    if (!picture) {
        problem = SDL_GetError();
    }
    return picture;
}

}  // namespace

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
        if (engine::PicturePtr ahead = takeDecodedAhead(file)) {
            return ahead;
        }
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
    engine::PicturePtr picture = decodeBytes(name, bytes, problem);
    if (!picture) {
        engine::warn("picture \"%s\" cannot be %s: %s", name.c_str(), failed, problem.c_str());
    }
    return picture;
}

std::shared_ptr<const void> SdlPictureSource::decodeAhead(const std::string& file) {
    if (const auto known = byFile_.find(file); known != byFile_.end()) {
        if (known->second.failed) {
            return nullptr;
        }
        if (engine::PicturePtr live = known->second.picture.lock()) {
            return live;
        }
    }
    if (auto running = ahead_[file].lock()) {
        return running;
    }
    // The worker owns copies of what it reads; the future's last holder waits for it.
    auto decoded = std::make_shared<const std::shared_future<engine::PicturePtr>>(
        std::async(std::launch::async, [path = assetPath(assetsDir_, file), file] {
            const BoundedRead read = readBoundedFile(path, kMaxPictureFileBytes);
            std::string problem;
            return read.ok() ? decodeBytes(file, read.bytes, problem) : nullptr;
        }).share());
    ahead_[file] = decoded;
    return decoded;
}

engine::PicturePtr SdlPictureSource::takeDecodedAhead(const std::string& file) {
    const auto found = ahead_.find(file);
    if (found == ahead_.end()) {
        return nullptr;
    }
    const auto decoded = found->second.lock();
    if (!decoded) {
        ahead_.erase(found);
        return nullptr;
    }
    return decoded->get();
}

}  // namespace platform
