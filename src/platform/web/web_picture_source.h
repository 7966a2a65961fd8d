#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services.h"

namespace platform {

/// Pictures decoded with stb_image from the assets folder of the page's packed file system.
class WebPictureSource : public engine::PictureSource {
  public:
    explicit WebPictureSource(std::string assetsDir);

    /// Decodes assetsDir/file once; a failure is logged once and remembered.
    engine::PicturePtr picture(const std::string& file) override;
    engine::PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes) override;

  private:
    std::string assetsDir_;
    /// Null entries are pictures that failed.
    std::unordered_map<std::string, engine::PicturePtr> byFile_;
    std::unordered_map<std::string, engine::PicturePtr> byKey_;
};

}  // namespace platform
