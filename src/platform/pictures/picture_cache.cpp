/*
 * Decodes pictures on request and shares each one for as long as somebody holds it. Requests by
 * file and by memory key each pick an entry and pass it to find with a function that makes the
 * picture, called only when the entry has neither a live picture nor a remembered failure. Encoded
 * bytes go through pictureBytesProblem before the decoder gets them. The maps are used without a
 * lock, so calls on one cache must not overlap.
 */
#include "platform/pictures/picture_cache.h"

#include <utility>

#include "engine/log.h"
#include "platform/files/asset_path.h"
#include "platform/files/bounded_file.h"
#include "platform/files/picture_header.h"
#include "platform/pictures/picture_structure.h"

namespace platform {

// The cheap limits come first; the walk through the structure runs only when the size check found
// nothing wrong.
std::string pictureBytesProblem(std::string_view bytes) {
    if (bytes.empty()) {
        return "no data";
    }
    if (bytes.size() > kMaxPictureFileBytes) {
        return "larger than " + sizeText(kMaxPictureFileBytes);
    }
    std::string problem = pictureSizeProblem(bytes);
    return problem.empty() ? pictureStructureProblem(bytes) : problem;
}

engine::PicturePtr loadPictureFile(const std::string& path, const std::string& name,
                                   const PictureDecoder& decode, std::string& problem) {
    return decodeRead(readBoundedFile(path, kMaxPictureFileBytes), name, decode, problem);
}

engine::PicturePtr decodeRead(const BoundedRead& read, const std::string& name,
                              const PictureDecoder& decode, std::string& problem) {
    problem = read.ok() ? pictureBytesProblem(read.bytes) : read.problem;
    if (!problem.empty()) {
        return nullptr;
    }
    engine::PicturePtr picture = decode(name, read.bytes, problem);
    // A decoder may return null without a reason; this gives the log line something to say.
    if (!picture && problem.empty()) {
        problem = "not decoded";
    }
    return picture;
}

engine::PicturePtr withLook(engine::PicturePtr picture, const engine::PictureLook& look) {
    // Null passes straight through, so a load can be wrapped without a check in between.
    if (picture) {
        // Decoders make their pictures as non-const objects; the const view is the cache's.
        auto own = std::const_pointer_cast<engine::Picture>(picture);
        own->contentScale = look.contentScale;
        own->fit = look.fit;
    }
    return picture;
}

PictureCache::PictureCache(std::string assetsDir, PictureDecoder decode)
    : assetsDir_(std::move(assetsDir)), decode_(std::move(decode)) {}

PictureCache::PictureCache(PictureReader read, PictureDecoder decode)
    : read_(std::move(read)), decode_(std::move(decode)) {}

template <typename Make>
engine::PicturePtr PictureCache::find(Entry& entry, const Make& make) {
    // Nothing resets this flag, so a failed entry stays failed for the life of the cache.
    if (entry.failed) {
        return nullptr;
    }
    // lock gives a shared owner, so the picture cannot disappear between this test and the return.
    if (engine::PicturePtr live = entry.picture.lock()) {
        return live;
    }
    engine::PicturePtr picture = make();
    // Only a weak reference is kept: after the last holder lets go, the next request runs `make`
    // again.
    entry.picture = picture;
    entry.failed = picture == nullptr;
    return picture;
}

engine::PicturePtr PictureCache::picture(const std::string& file,
                                         const std::function<engine::PicturePtr()>& madeElsewhere,
                                         const engine::PictureLook& look) {
    // The first request creates the entry. An unordered_map does not move its elements when it
    // grows, so the reference given to find stays valid.
    return find(byFile_[file], [&]() -> engine::PicturePtr {
        // A picture made elsewhere is returned as it is, without the look applied; null from there
        // leads to the ordinary load.
        if (madeElsewhere) {
            if (engine::PicturePtr made = madeElsewhere()) {
                return made;
            }
        }
        std::string problem;
        // Read through the host's reader, or from the folder.
        const auto load = [&](const std::string& source) {
            return read_ ? decodeRead(read_(source, kMaxPictureFileBytes), file, decode_, problem)
                         : loadPictureFile(assetPath(assetsDir_, source), file, decode_, problem);
        };
        engine::PicturePtr picture = withLook(load(look.path.empty() ? file : look.path), look);
        // The second attempt overwrites `problem`, so if both fail the warning gives the reason
        // for the 1x file. Its scale is 1 whatever the look asked for.
        if (!picture && !look.path.empty() && look.path != file) {
            // Without its denser copy a picture still shows, from its 1x file.
            picture = withLook(load(file), {file, 1, look.fit});
        }
        if (!picture) {
            engine::warn("picture \"%s\" cannot be loaded: %s", file.c_str(), problem.c_str());
        }
        return picture;
    });
}

engine::PicturePtr PictureCache::pictureFromMemory(const std::string& key,
                                                   const std::vector<unsigned char>& bytes) {
    // Keys have a map of their own, so they cannot collide with file names. While a picture lives
    // under `key`, `bytes` is ignored.
    return find(byKey_[key], [&]() -> engine::PicturePtr {
        const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string problem = pictureBytesProblem(view);
        engine::PicturePtr picture = problem.empty() ? decode_(key, view, problem) : nullptr;
        if (!picture) {
            engine::warn("picture \"%s\" cannot be decoded: %s", key.c_str(),
                         problem.empty() ? "not decoded" : problem.c_str());
        }
        return picture;
    });
}

engine::PicturePtr PictureCache::live(const std::string& file) const {
    // Uses find and not [], so that asking does not create an entry.
    const auto found = byFile_.find(file);
    return found == byFile_.end() ? nullptr : found->second.picture.lock();
}

bool PictureCache::failed(const std::string& file) const {
    const auto found = byFile_.find(file);
    return found != byFile_.end() && found->second.failed;
}

}  // namespace platform
