/*
 * Serves pictures by joining an asset reader, the picture cache and the stb decoder. Requests go
 * straight to the cache, which is given one function to read a file's bytes and another to decode
 * them.
 */
#include "platform/decode/stb_picture_source.h"

#include "platform/decode/rgba_picture.h"

namespace platform {

engine::PicturePtr decodeStbPicture(const std::string& name, std::string_view bytes,
                                    std::string& problem) {
    return decodeCheckedPicture(name, reinterpret_cast<const unsigned char*>(bytes.data()),
                                bytes.size(), problem);
}

// The reading function holds `assets` by reference for as long as cache_ lives.
StbPictureSource::StbPictureSource(AssetReader& assets)
    : cache_([&assets](const std::string& file,
                       std::size_t maxBytes) { return assets.read(file, maxBytes); },
             decodeStbPicture) {}

engine::PicturePtr StbPictureSource::picture(const std::string& file) {
    return cache_.picture(file, {}, lookOf(file));
}

engine::PicturePtr StbPictureSource::pictureFromMemory(const std::string& key,
                                                       const std::vector<unsigned char>& bytes) {
    return cache_.pictureFromMemory(key, bytes);
}

}  // namespace platform
