#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/services.h"
#include "platform/files/asset_reader.h"
#include "platform/pictures/picture_cache.h"

namespace platform {

/// Decodes checked bytes with stb_image into an RgbaPicture (see PictureCache).
engine::PicturePtr decodeStbPicture(const std::string& name, std::string_view bytes,
                                    std::string& problem);

/// Pictures decoded with stb_image from the bytes of a host's assets, as RgbaPictures, under the
/// pictures' one cache policy (platform/pictures/picture_cache.h).
class StbPictureSource : public engine::PictureSource {
  public:
    /// `assets` must outlive this source.
    explicit StbPictureSource(AssetReader& assets);

    engine::PicturePtr picture(const std::string& file) override;
    engine::PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes) override;

  private:
    PictureCache cache_;
};

}  // namespace platform
