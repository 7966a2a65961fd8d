#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services.h"
#include "platform/files/asset_reader.h"

namespace platform {

/// Pictures decoded with stb_image from the bytes of a host's assets, as RgbaPictures.
class StbPictureSource : public engine::PictureSource {
  public:
    /// `assets` must outlive this source.
    explicit StbPictureSource(AssetReader& assets);

    /// Decodes the asset `file` once; a failure is logged once and remembered.
    engine::PicturePtr picture(const std::string& file) override;
    engine::PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes) override;

  private:
    AssetReader& assets_;
    /// Null entries are pictures that failed.
    std::unordered_map<std::string, engine::PicturePtr> byFile_;
    std::unordered_map<std::string, engine::PicturePtr> byKey_;
};

}  // namespace platform
