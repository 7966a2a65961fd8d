#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/services.h"

namespace platform {

/// Pictures decoded from the assets directory: regular files up to 16 MiB that declare at most
/// 4096 x 4096 pixels, checked before decoding. Needs no video subsystem, so it serves headless
/// runs as it serves the window.
class SdlPictureSource : public engine::PictureSource {
  public:
    explicit SdlPictureSource(std::string assetsDir);

    /// Decodes assetsDir/file once; a failure is logged once and remembered.
    engine::PicturePtr picture(const std::string& file) override;
    engine::PicturePtr pictureFromMemory(const std::string& key,
                                         const std::vector<unsigned char>& bytes) override;

  private:
    /// Checks the declared size, then decodes; null after one log line ("cannot be `failed`").
    engine::PicturePtr decode(const std::string& name, std::string_view bytes, const char* failed);

    std::string assetsDir_;
    /// Null entries are pictures that failed.
    std::unordered_map<std::string, engine::PicturePtr> byFile_;
    std::unordered_map<std::string, engine::PicturePtr> byKey_;
};

}  // namespace platform
