/*
 * Builds SdlPictures from encoded bytes, at once or when first drawn, and serves them by file
 * through one cache. Decoding ahead runs on a worker thread, and ahead_ keeps just a weak
 * reference to its future, so the returned handle decides how long the result lives. A later
 * request for the same file gives the cache a callback that collects that result. ahead_ has no
 * lock, so its calls belong on one thread.
 */
#include "platform/sdl/sdl_picture_source.h"

#include <utility>

#include "platform/files/asset_path.h"
#include "platform/files/picture_header.h"
#include "platform/sdl/sdl_picture.h"

namespace platform {

namespace {

// Copies the bytes, because a deferred picture reads them after the caller's view may have ended.
SdlPicture::Encoded keep(std::string_view bytes) {
    return std::make_shared<const std::string>(bytes);
}

/// The declared size of checked bytes (their header has been read once already).
PictureSize sizeOf(std::string_view bytes, std::string& problem) {
    return declaredPictureSize(bytes, problem).value_or(PictureSize{});
}

}  // namespace

engine::PicturePtr decodeSdlPictureNow(const std::string& name, std::string_view bytes,
                                       std::string& problem) {
    return SdlPicture::decode(name, keep(bytes), problem);
}

engine::PicturePtr decodeSdlPictureWhenDrawn(const std::string& name, std::string_view bytes,
                                             std::string& problem) {
    const PictureSize size = sizeOf(bytes, problem);
    return SdlPicture::deferred(name, int(size.width), int(size.height), keep(bytes));
}

engine::PicturePtr sdlPictureSizeOnly(const std::string& name, std::string_view bytes,
                                      std::string& problem) {
    const PictureSize size = sizeOf(bytes, problem);
    return SdlPicture::deferred(name, int(size.width), int(size.height), nullptr);
}

// The fallback is read back from cache_ because decode has already been moved into it; cache_ must
// therefore stay declared before aheadDecoder_.
SdlPictureSource::SdlPictureSource(std::string assetsDir, PictureDecoder decode,
                                   PictureDecoder ahead)
    : cache_(std::move(assetsDir), std::move(decode)),
      aheadDecoder_(ahead ? std::move(ahead) : cache_.decoder()) {}

engine::PicturePtr SdlPictureSource::picture(const std::string& file) {
    return cache_.picture(
        file, [&] { return takeDecodedAhead(file); }, lookOf(file));
}

engine::PicturePtr SdlPictureSource::pictureFromMemory(const std::string& key,
                                                       const std::vector<unsigned char>& bytes) {
    return cache_.pictureFromMemory(key, bytes);
}

std::shared_ptr<const void> SdlPictureSource::decodeAhead(const std::string& file) {
    if (cache_.failed(file)) {
        return nullptr;
    }
    // A picture still alive serves as its own handle, and holding it keeps it from being decoded
    // again.
    if (engine::PicturePtr live = cache_.live(file)) {
        return live;
    }
    // Two requests for one file share a single worker. The lookup may leave an empty entry, which
    // is filled below.
    if (auto running = ahead_[file].lock()) {
        return running;
    }
    // The worker owns copies of what it reads; the future's last holder waits for it.
    auto decoded = std::make_shared<const std::shared_future<engine::PicturePtr>>(
        std::async(std::launch::async, [look = lookOf(file), assetsDir = cache_.assetsDir(), file,
                                        decode = aheadDecoder_] {
            std::string problem;
            return withLook(loadPictureFile(assetPath(assetsDir, look.path), file, decode, problem),
                            look);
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
    // Blocks until the worker is done. The shared future hands out a copy, so the entry can be
    // read again while its handle is held.
    return decoded->get();
}

}  // namespace platform
